#pragma once
// A real main frame over simulated cameras, reached through a recording library, with
// scripted prompts.

#include "RecordingLibrary.h"
#include "RegistryCheck.h"
#include "ScriptedPrompts.h"
#include "app/CMainFrame.h"

#include <functional>
#include <string>
#include <vector>

class CChildFrame;

namespace hardening {

// The demo's cameras: 101 streams Mono8, 102 Bayer8, 103 Yuv422 on FireWire, 104 refuses full
// access, 105 has no serial port, 106 is not connected at start.
inline constexpr uint32_t MonoId = 101;
inline constexpr uint32_t BayerId = 102;
inline constexpr uint32_t ReadOnlyId = 104;
inline constexpr uint32_t LateId = 106;
inline constexpr uint32_t LateAddress = camlib::sim::Ipv4(192, 168, 1, 60);

// The demo catalogue with small, fast pictures, so that frames are always in flight.
std::vector<camlib::sim::SimCameraSpec> SmallFastCatalogue();

// Scripted prompts that can act while a save dialog would be open, as a user working in
// another window meanwhile.
class HookedPrompts : public ScriptedPrompts {
public:
    QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                            const QString& filter, const QString& defaultSuffix) override;

    std::function<void()> whileSaving;
};

class HardeningApp {
public:
    // `beforeShow` runs after the library has started and before the main frame shows its
    // camera list, so that failures can meet the list's creation.
    explicit HardeningApp(const std::function<void(HardeningApp&)>& beforeShow = {});
    ~HardeningApp();
    HardeningApp(const HardeningApp&) = delete;
    HardeningApp& operator=(const HardeningApp&) = delete;

    // Posts an action as the camera list would and lets it run.
    void Act(uint32_t uniqueId, uint32_t action);
    // Runs posted messages, those of the library's threads included, for a while.
    void Pump(int milliseconds = 0);
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 3000);

    // The open per-camera windows of one camera (all cameras with 0).
    std::vector<CChildFrame*> OpenWindows(uint32_t uniqueId = 0) const;
    QStringList TakeBoxes();

    camlib::sim::SimulatedLibrary sim;
    RecordingLibrary library{sim};
    HookedPrompts prompts;
    CMainFrame* frame = nullptr;
};

} // namespace hardening
