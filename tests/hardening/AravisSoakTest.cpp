// Soak tests over a real GigE Vision peer: the program's main frame on the Aravis backend with
// Aravis's fake camera, in a loopback-only network namespace. The live window is opened,
// streamed and closed over and over, and the streaming camera is pulled from the network and
// brought back. Every frame record stays accounted for and no window outlives its camera's
// record. Short counts by default; VISTREL_SOAK_SCALE multiplies them (scripts/soak).

#include "AravisProgram.h"
#include "EventPump.h"
#include "RegistryCheck.h"
#include "SoakCount.h"
#include "core/ActionCodes.h"
#include "live/CFinderFrame.h"

#include <QPointer>
#include <algorithm>

using namespace hardening;

namespace {

constexpr auto ScanInterval = std::chrono::milliseconds(200);

class AravisSoak : public AravisProgram {
protected:
    AravisSoak() : AravisProgram("VS01") {}
    void SetUp() override
    {
        AravisProgram::SetUp();
        if (!IsSkipped() && !HasFailure())
            StartProgram(ScanInterval);
    }
};

} // namespace

TEST_F(AravisSoak, LiveWindowOpenedStreamedAndClosed)
{
    const int rounds = SoakCount(10, 200);
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        Act(ID_CAMERA_LIVE);
        QPointer<CFinderFrame> live = LiveWindow(*m_frame, m_uid);
        ASSERT_TRUE(live) << "round " << round;
        ASSERT_TRUE(ShowsFrames(live)) << "round " << round << ": " << Quoted(TakeBoxes());
        ASSERT_EQ(CensusFaults(*live), "") << "round " << round;
        live->RequestClose();
        PumpEvents();
        ASSERT_TRUE(live.isNull()) << "round " << round << ": the window outlived its close";
        ASSERT_EQ(RegistryFaults(*m_frame, {m_uid}), "") << "round " << round;
        ASSERT_EQ(m_frame->FindRecord(m_uid)->handle, nullptr) << "round " << round;
    }
    EXPECT_EQ(TakeBoxes(), QStringList{});
    Report("open, stream, close over GigE Vision", rounds, clock);
}

TEST_F(AravisSoak, StreamingCameraPulledFromTheNetworkAndBroughtBack)
{
    const int rounds = SoakCount(2, 20);
    const QString unplugged = QStringLiteral("Failed to talk to the camera : Camera was unplugged");
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        for (uint32_t action :
             {ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM, ID_CAMERA_CONTROLS, ID_CAMERA_EVENTS, ID_CAMERA_INFO})
            Act(action);
        QPointer<CFinderFrame> live = LiveWindow(*m_frame, m_uid);
        ASSERT_TRUE(live) << "round " << round;
        ASSERT_TRUE(ShowsFrames(live)) << "round " << round << ": " << Quoted(TakeBoxes());
        ASSERT_EQ(TakeBoxes(), QStringList{}) << "round " << round;
        std::vector<QPointer<CChildFrame>> windows;
        for (CChildFrame* window : OpenWindows(*m_frame, m_uid))
            windows.emplace_back(window);
        ASSERT_EQ(windows.size(), 5u) << "round " << round;

        m_peer.Stop();
        ASSERT_TRUE(PumpEventsUntil(
            [&] {
                return m_frame->FindRecord(m_uid) == nullptr &&
                       std::all_of(windows.begin(), windows.end(), [](const auto& w) { return w.isNull(); });
            },
            UnplugTimeoutMs))
            << "round " << round << ": a window outlived its camera's record";
        ASSERT_EQ(RegistryFaults(*m_frame, {m_uid}), "") << "round " << round;
        ASSERT_EQ(TakeBoxes(), QStringList{unplugged}) << "round " << round;

        ASSERT_EQ(m_peer.Start(m_serial), "") << "round " << round;
        ASSERT_TRUE(PumpEventsUntil([&] { return Listed(); }, ListTimeoutMs)) << "round " << round;
        ASSERT_EQ(CameraId(*m_library), m_uid)
            << "round " << round << ": the camera came back under another id";
    }
    Report("pull a streaming GigE Vision camera from the network", rounds, clock);
}
