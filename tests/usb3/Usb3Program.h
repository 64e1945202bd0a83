#pragma once
// The whole program on the Aravis backend over our emulated USB3 Vision camera: a main frame
// with scripted prompts, the camera's unique id once it is listed, and the window thread's
// longest stall per scenario.

#include "ScriptedPrompts.h"
#include "StallMonitor.h"
#include "U3vPeer.h"
#include "app/CMainFrame.h"
#include "camlib/aravis/AravisLibrary.h"

#include <QPointer>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class CChildFrame;
class CFinderFrame;

namespace usb3 {

// Under AddressSanitizer (an unoptimised build) everything runs several times slower, and the
// suite looks there for memory faults: its time limits stretch by this much. The limits that
// count are the optimised build's.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int TimingScale = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int TimingScale = 4;
#else
inline constexpr int TimingScale = 1;
#endif
#else
inline constexpr int TimingScale = 1;
#endif

class Usb3Program : public testing::Test {
protected:
    static constexpr int ListTimeoutMs = 15000;
    static constexpr int FrameTimeoutMs = 10000;
    // The windows may not be held longer than this in any scenario.
    static constexpr auto StallLimit = std::chrono::milliseconds(300);

    explicit Usb3Program(const char* serial, std::vector<std::string> options = {});

    void SetUp() override;
    void TearDown() override;

    // Starts the library and the main frame as the program does, and waits until the camera
    // is listed.
    void StartProgram();
    // The camera's entry in `library`'s list, or none.
    bool FindEntry(camlib::aravis::AravisLibrary& library, camlib::CameraListEntry& entry) const;
    bool Listed() const;
    void Act(uint32_t action);
    CFinderFrame* Live() const;
    // Pumps until the live window has shown a frame and streams on.
    static bool ShowsFrames(CFinderFrame* live);
    std::vector<QPointer<CChildFrame>> CameraWindows() const;
    static bool AllGone(const std::vector<QPointer<CChildFrame>>& windows);
    QStringList TakeBoxes();
    static std::string Quoted(const QStringList& boxes);
    // Prints and records the longest stall since the monitor's restart, and checks it.
    void Report(const char* scenario, std::chrono::milliseconds limit = StallLimit);

    const char* const m_serial;
    const std::vector<std::string> m_options;
    U3vPeer m_peer;
    std::unique_ptr<camlib::aravis::AravisLibrary> m_library;
    ScriptedPrompts m_prompts;
    CMainFrame* m_frame = nullptr;
    uint32_t m_uid = 0;
    StallMonitor m_monitor;
};

} // namespace usb3
