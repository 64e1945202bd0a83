#pragma once
// A main frame over a small simulated catalogue, with scripted prompts.

#include "EventPump.h"
#include "ScriptedPrompts.h"
#include "app/CMainFrame.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "core/Messages.h"

#include <functional>
#include <memory>

namespace apptest {

inline constexpr uint32_t MonoId = 101;
inline constexpr uint32_t ReadOnlyId = 102;
inline constexpr uint32_t FireWireId = 103;
inline constexpr uint32_t LateId = 104; // not connected at start; answers at 192.168.7.9

std::vector<camlib::sim::SimCameraSpec> Catalogue();

class AppFixture {
public:
    explicit AppFixture(std::vector<camlib::sim::SimCameraSpec> cameras = Catalogue());
    ~AppFixture();

    // Posts an action as the camera list would and lets it run.
    void Act(uint32_t uniqueId, uint32_t action);
    // Runs posted messages (and those the library threads post) for a while.
    void Pump(int milliseconds = 0);
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 2000)
    {
        return PumpEventsUntil(done, milliseconds);
    }

    camlib::sim::SimulatedLibrary library;
    ScriptedPrompts prompts;
    CMainFrame* frame = nullptr;
};

} // namespace apptest
