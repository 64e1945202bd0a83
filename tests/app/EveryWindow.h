#pragma once
// Every kind of window the program shows, open at once over one of the demo's cameras, for the
// tests that look at all of them: their colours, sizes, names and texts.

#include "AppFixture.h"

#include <QList>

class QWidget;

namespace apptest {

// The demo's monochrome GigE camera, which has every window, the serial port among them.
inline constexpr uint32_t DemoMonoId = 101;

// The main window over the demo's cameras, with the camera list and every window of `uniqueId`
// open, and an attribute with an editor selected in its controls window.
class EveryWindow : public AppFixture {
public:
    explicit EveryWindow(uint32_t uniqueId = DemoMonoId);

    // The camera list, then the camera's windows in the order of the camera list's toolbar.
    QList<QWidget*> Windows() const;

    const uint32_t camera;
};

} // namespace apptest
