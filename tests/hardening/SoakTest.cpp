// Soak tests: the live window opened and closed over and over with frames in flight, a
// streaming camera unplugged and plugged again, and the stream stopped and started from the
// controls window while a histogram is attached and a TIFF save is pending. Every frame
// record stays accounted for and no window outlives its camera's record. The counts are
// short by default; VISTREL_SOAK_SCALE multiplies them up to the long counts (scripts/soak).

#include "HardeningApp.h"
#include "SoakCount.h"

#include "attributes/AttributeTree.h"
#include "attributes/CAttrTreeView.h"
#include "attributes/CColumnTreeCtrl.h"
#include "attributes/CCtrlFrame.h"
#include "attributes/CValueView.h"
#include "core/ActionCodes.h"
#include "discovery/CListFrame.h"
#include "live/CFinderFrame.h"
#include "live/CHistFrame.h"
#include "live/CImageView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <algorithm>
#include <gtest/gtest.h>

using namespace hardening;

namespace {

CFinderFrame* Live(HardeningApp& app, uint32_t uid)
{
    return LiveWindow(*app.frame, uid);
}

// Pumps until the live window has shown a frame and the library holds records again.
bool ShowsFrames(HardeningApp& app, CFinderFrame* live)
{
    return app.PumpUntil([&] {
        return live->IsStreaming() && !live->View()->Image().IsEmpty() && live->RecordCensus().queued > 0;
    });
}

} // namespace

TEST(Soak, LiveWindowOpenedStreamedAndClosedWithFramesInFlight)
{
    const int rounds = SoakCount(50, 1000);
    HardeningApp app;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        app.Act(MonoId, ID_CAMERA_LIVE);
        QPointer<CFinderFrame> live = Live(app, MonoId);
        ASSERT_TRUE(live) << "round " << round;
        ASSERT_TRUE(ShowsFrames(app, live)) << "round " << round;
        ASSERT_EQ(CensusFaults(*live), "") << "round " << round;
        // Half the rounds end by the close box, half as the main frame ends windows.
        if (round % 2)
            live->close();
        else
            live->RequestClose();
        app.Pump();
        ASSERT_TRUE(live.isNull()) << "round " << round << ": the window outlived its close";
        ASSERT_EQ(RegistryFaults(*app.frame, {MonoId}), "") << "round " << round;
        ASSERT_EQ(app.frame->FindRecord(MonoId)->handle, nullptr) << "round " << round;
    }
    EXPECT_EQ(app.TakeBoxes(), QStringList{});
    Report("open, stream, close", rounds, clock);
}

TEST(Soak, StreamingCameraUnpluggedAndPluggedAgain)
{
    const int rounds = SoakCount(10, 100);
    const QString unplugged = QStringLiteral("Failed to talk to the camera : Camera was unplugged");
    HardeningApp app;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        for (uint32_t action : {ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM, ID_CAMERA_CONTROLS, ID_CAMERA_EVENTS,
                                ID_CAMERA_SERIAL, ID_CAMERA_INFO})
            app.Act(MonoId, action);
        QPointer<CFinderFrame> live = Live(app, MonoId);
        ASSERT_TRUE(live) << "round " << round;
        ASSERT_TRUE(ShowsFrames(app, live)) << "round " << round;
        std::vector<QPointer<CChildFrame>> windows;
        for (CChildFrame* window : app.OpenWindows(MonoId))
            windows.emplace_back(window);
        ASSERT_EQ(windows.size(), 6u) << "round " << round;

        app.sim.Unplug(MonoId);
        ASSERT_TRUE(app.PumpUntil([&] {
            return app.frame->FindRecord(MonoId) == nullptr &&
                   std::all_of(windows.begin(), windows.end(), [](const auto& w) { return w.isNull(); });
        })) << "round "
            << round << ": a window outlived its camera's record";
        ASSERT_EQ(RegistryFaults(*app.frame, {MonoId}), "") << "round " << round;
        // The live window's stop meets the unplugged camera and says so, once.
        ASSERT_EQ(app.TakeBoxes(), QStringList{unplugged}) << "round " << round;

        app.sim.Plug(MonoId);
        ASSERT_TRUE(app.PumpUntil([&] { return app.frame->ListFrame()->Root()->childCount() == 6; }))
            << "round " << round;
    }
    Report("unplug a streaming camera", rounds, clock);
}

TEST(Soak, StreamStoppedAndStartedFromTheControlsWhileHistogramAndTiffSaveArePending)
{
    const int rounds = SoakCount(20, 400);
    QTemporaryDir files;
    const QString tiff = files.filePath(QStringLiteral("frame.tif"));
    HardeningApp app;
    app.Act(MonoId, ID_CAMERA_LIVE);
    app.Act(MonoId, ID_CAMERA_HISTOGRAM);
    app.Act(MonoId, ID_CAMERA_CONTROLS);
    CameraRecord* record = app.frame->FindRecord(MonoId);
    ASSERT_TRUE(record && record->Window<CFinderFrame>() && record->Window<CHistFrame>() &&
                record->Window<CCtrlFrame>());
    QPointer<CFinderFrame> live = record->Window<CFinderFrame>();
    auto* controls = record->Window<CCtrlFrame>();
    ASSERT_TRUE(ShowsFrames(app, live));
    // "Width" is part of the image format, so writing it stops and restarts the stream.
    controls->TreeView()->Tree()->setCurrentItem(controls->Tree()->FindPath("/ImageFormat/Width", true));
    ASSERT_TRUE(controls->AffectsImage());
    ASSERT_NE(controls->Editor(), nullptr);
    auto* apply = controls->Editor()->findChild<QPushButton*>(QString::number(CValueView::ApplyId));
    ASSERT_NE(apply, nullptr);
    const auto pauseStream = [apply] { apply->click(); };

    QElapsedTimer clock;
    clock.start();
    int saved = 0;
    for (int round = 0; round < rounds; ++round) {
        // A save waiting for its frame stays requested across the pause.
        live->RequestFrameSave(true);
        pauseStream();
        ASSERT_TRUE(live->IsStreaming()) << "round " << round;
        ASSERT_TRUE(live->IsFrameSavePending()) << "round " << round;
        ASSERT_EQ(CensusFaults(*live), "") << "round " << round;

        // Then the stream pauses again while the frame it took waits in the save dialog.
        std::string whileSaving = "the save dialog never opened";
        app.prompts.whileSaving = [&] {
            const FrameRing::Census before = live->RecordCensus();
            pauseStream();
            const FrameRing::Census after = live->RecordCensus();
            whileSaving = CensusFaults(*live);
            if (before.held != 1 || after.held != 1)
                whileSaving += "the saved frame was not held through the pause";
        };
        app.prompts.saveAnswers = {tiff};
        ASSERT_TRUE(app.PumpUntil([&] { return app.prompts.saveAnswers.empty(); })) << "round " << round;
        app.prompts.whileSaving = nullptr;
        ASSERT_EQ(whileSaving, "") << "round " << round;
        saved += QFile::exists(tiff);
        QFile::remove(tiff);

        // The held record went back to the library, and all five circulate again.
        ASSERT_TRUE(app.PumpUntil([&] {
            const FrameRing::Census census = live->RecordCensus();
            return census.held == 0 && census.idle == 0;
        })) << "round "
            << round;
        ASSERT_EQ(CensusFaults(*live), "") << "round " << round;
        ASSERT_EQ(RegistryFaults(*app.frame, {MonoId}), "") << "round " << round;
    }
    EXPECT_EQ(saved, rounds);
    EXPECT_EQ(app.TakeBoxes(), QStringList{});
    ASSERT_TRUE(record->Window<CHistFrame>());
    Report("pause the stream from the controls with a histogram and a TIFF save pending", rounds, clock,
           ", " + std::to_string(2 * rounds) + " pauses, " + std::to_string(saved) + " frames saved");

    live->StopStreaming(true);
    const FrameRing::Census stopped = live->RecordCensus();
    EXPECT_EQ(stopped.queued + stopped.completed, 0) << "a stopped stream leaves no record with the library";
}

TEST(Soak, CameraUnpluggedWhileItsLiveWindowSavesClosesThatWindowAfterTheDialog)
{
    // The one window allowed to outlive its camera's record: a live window busy with a save
    // dialog when its camera goes. It stops at once and closes when the dialog ends.
    const int rounds = SoakCount(5, 50);
    QTemporaryDir files;
    const QString tiff = files.filePath(QStringLiteral("frame.tif"));
    HardeningApp app;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        app.Act(MonoId, ID_CAMERA_LIVE);
        QPointer<CFinderFrame> live = Live(app, MonoId);
        ASSERT_TRUE(live && ShowsFrames(app, live)) << "round " << round;
        std::string duringDialog = "the save dialog never opened";
        app.prompts.whileSaving = [&] {
            app.sim.Unplug(MonoId);
            const bool removed = app.PumpUntil([&] { return app.frame->FindRecord(MonoId) == nullptr; });
            duringDialog = CensusFaults(*live);
            if (!removed || !live->IsClosePending() || live->IsStreaming() || live->RecordCensus().held != 1)
                duringDialog += "the busy window did not stop and wait for its dialog";
        };
        app.prompts.saveAnswers = {tiff};
        live->RequestFrameSave(true);
        ASSERT_TRUE(app.PumpUntil([&] { return app.prompts.saveAnswers.empty(); })) << "round " << round;
        app.prompts.whileSaving = nullptr;
        ASSERT_EQ(duringDialog, "") << "round " << round;
        app.Pump();
        ASSERT_TRUE(live.isNull()) << "round " << round << ": the window outlived its dialog";
        ASSERT_TRUE(QFile::remove(tiff)) << "round " << round << ": the held frame was still saved";
        ASSERT_TRUE(app.OpenWindows().empty()) << "round " << round;
        ASSERT_EQ(app.TakeBoxes(),
                  QStringList{QStringLiteral("Failed to talk to the camera : Camera was unplugged")})
            << "round " << round;
        app.sim.Plug(MonoId);
        ASSERT_TRUE(app.PumpUntil([&] { return app.frame->ListFrame()->Root()->childCount() == 6; }))
            << "round " << round;
    }
    Report("unplug a camera whose live window is saving", rounds, clock);
}
