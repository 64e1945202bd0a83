#pragma once
// What the camera list and the per-camera windows need of the main frame: where to send their
// notices, the MDI area they live in, the prompts, the status bar's fields, and how a camera
// is used.

#include <cstdint>

class LinkLoad;
class Prompts;
class QMdiArea;
class QObject;
class QString;

class FrameHost {
public:
    // The fields at the right of the main window's status bar, each kept by the window that
    // shows it: the active live window's statistics, and what lies under the pointer in a view.
    enum class StatusField { Statistics, Pixel };
    // How the program uses a camera at the moment.
    struct CameraUse {
        bool open = false;
        bool readOnly = false;
        bool streaming = false;
    };

    virtual ~FrameHost() = default;
    virtual QObject* MessageTarget() = 0;
    virtual QMdiArea* MdiArea() = 0;
    virtual Prompts& GetPrompts() = 0;
    // Shows the text in the field until it is replaced; an empty text takes the field away.
    // Temporary messages (menu and toolbar tips) pass over the fields without hiding them.
    virtual void SetStatusField(StatusField field, const QString& text) = 0;
    // A notice in the status bar for a few seconds, over its usual text.
    virtual void ShowStatusMessage(const QString& text) { (void)text; }
    // The streams on each of the host's network links; null where nobody keeps them.
    virtual LinkLoad* Links() { return nullptr; }
    virtual CameraUse UseOf(uint32_t uniqueId) = 0;
};
