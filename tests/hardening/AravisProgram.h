#pragma once
// The whole program on the Aravis backend over Aravis's fake GigE Vision camera, in a
// loopback-only network namespace: a main frame with scripted prompts, and the means to act
// on the camera as its list would.

#include "FakeGigECamera.h"
#include "ScriptedPrompts.h"
#include "app/CMainFrame.h"
#include "camlib/aravis/AravisLibrary.h"

#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class CFinderFrame;

namespace hardening {

class AravisProgram : public testing::Test {
protected:
    static constexpr int ListTimeoutMs = 15000;
    static constexpr int UnplugTimeoutMs = 20000;
    static constexpr int FrameTimeoutMs = 10000;

    // `serial`: the fake camera's serial number, so that suites never meet each other's
    // camera; `description`: a GenICam description the camera serves instead of its own.
    explicit AravisProgram(const char* serial, std::string description = {});

    void SetUp() override;
    void TearDown() override;

    // Starts the library and the main frame as the program does, and waits until the camera
    // is listed. `scanInterval` 0 keeps the program's own.
    void StartProgram(std::chrono::milliseconds scanInterval = std::chrono::milliseconds(0));
    // The fake camera's unique id in `library`'s list, 0 while it is not listed.
    uint32_t CameraId(camlib::aravis::AravisLibrary& library) const;
    // The camera shows in the program's list.
    bool Listed() const;
    // Posts an action as the camera list would and lets it run.
    void Act(uint32_t action);
    // Pumps until the live window has shown a frame and streams on.
    static bool ShowsFrames(CFinderFrame* live);
    QStringList TakeBoxes();
    // The boxes' texts for a failure message.
    static std::string Quoted(const QStringList& boxes);
    // The camera's window of a class, null while there is none, or no record yet (a loaded
    // machine may not have described the camera by the time a test looks).
    template <typename Frame> Frame* WindowOf()
    {
        const CameraRecord* record = m_frame->FindRecord(m_uid);
        return record ? record->Window<Frame>() : nullptr;
    }

    const char* const m_serial;
    const std::string m_description;
    camlib::aravis::test::FakeGigECamera m_peer;
    std::unique_ptr<camlib::aravis::AravisLibrary> m_library;
    ScriptedPrompts m_prompts;
    CMainFrame* m_frame = nullptr;
    uint32_t m_uid = 0;
};

} // namespace hardening
