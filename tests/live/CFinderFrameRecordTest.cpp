// Recording from the live window: every good frame of the stream, not only those shown, the
// raw samples as the camera sent them, the menu item that starts and stops it, the line that
// shows it, and the report when it fails.
#include "FakeStreamLibrary.h"
#include "LiveHarness.h"
#include "TiffReading.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"
#include "live/LiveMenu.h"
#include "live/TiffWriter.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace camlib;

namespace {

CameraHandle const Handle = reinterpret_cast<CameraHandle>(0x1234);

// Opens a streaming live window over a fake library, with a temporary folder for the files.
// Members are destroyed in reverse order, so the window goes before the library it refers to, and
// the folder goes last.
class LiveRecording : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(live.Open(Handle));
    }

    // Hidden files are listed too, so the size checks also notice a file left under a hidden name.
    // Sorting by name lets a test compare the files with the order of recording.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Stops the recording and waits until its last frame is written.
    void Finish()
    {
        // Stopping only asks for the end; frames already taken may still be waiting to be written,
        // so files and counts are read after the Finished state. A failed wait leaves this helper
        // but not the test that called it.
        live.frame->StopRecording();
        ASSERT_TRUE(LiveHarness::PumpUntil(
            [&] { return live.frame->RecordingProgress().state == FrameRecorder::State::Finished; }));
    }

    QTemporaryDir dir;
    FakeStreamLibrary library;
    LiveHarness live{library};
};

TEST_F(LiveRecording, RecordsEveryGoodFrameInOrderNotOnlyTheOneShown)
{
    ASSERT_TRUE(live.frame->StartRecording({dir.path(), 0, 0}));
    EXPECT_TRUE(live.frame->IsRecording());
    // Four completions arrive before the first tick, one of them incomplete. The display shows
    // only the last, while the recording must keep the three good ones.
    library.Complete(ErrSuccess, Mono8, 4, 4, 0x11);
    library.Complete(ErrDataMissing, Mono8, 4, 4, 0x22);
    library.Complete(ErrSuccess, Mono8, 4, 4, 0x33);
    library.Complete(ErrSuccess, Mono8, 4, 4, 0x44);
    live.Tick();
    EXPECT_EQ(live.frame->View()->Image().Bits()[0], 0x44) << "only the newest is shown";
    library.Complete(ErrSuccess, Mono8, 4, 4, 0x55);
    live.Tick();
    Finish();

    const QStringList files = Files();
    ASSERT_EQ(files.size(), 4);
    const uint8_t fills[] = {0x11, 0x33, 0x44, 0x55};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(files[i].startsWith("S_")) << files[i].toStdString();
        // A 4 by 4 Mono8 frame is 16 bytes of one fill value, so the samples tell which frame each
        // file holds. 0x22 must be absent.
        EXPECT_EQ(ReadTiff(dir.filePath(files[i])).samples, std::vector<uint8_t>(16, fills[i])) << i;
    }
    EXPECT_EQ(live.frame->RecordingProgress().written, 4u);
    // The incomplete frame does not show up here: the drop count follows the stream's statistics,
    // which this test leaves unchanged.
    EXPECT_EQ(live.frame->RecordingProgress().dropped, 0u);
    EXPECT_TRUE(live.Errors().empty());
}

// Frames the camera sent while no record was queued (the five records and the display tick
// cap what reaches the window) and frames delivered incomplete were not recorded: dropped.
TEST_F(LiveRecording, FramesTheStreamLostOrBrokeWhileRecordingCountAsDropped)
{
    // The totals at the start are the baseline, so drops from before the recording do not count.
    // By the end the third counter has grown by 1900 - 1000 = 900, and the other 2 of the expected
    // 902 are a growth of two.
    library.streamStatistics = StreamStatistics{400, 3, 1000};
    ASSERT_TRUE(live.frame->StartRecording({dir.path(), 0, 0}));
    library.Complete(ErrSuccess, Mono8, 4, 4, 1);
    live.Tick();
    library.streamStatistics = StreamStatistics{401, 4, 1600};
    live.frame->UpdateStatistics();
    // Set after the last explicit update, so finishing has to read the statistics once more. The
    // values before it would give only 600 + 1 = 601.
    library.streamStatistics = StreamStatistics{402, 5, 1900};
    Finish();
    EXPECT_EQ(live.frame->RecordingProgress().written, 1u);
    EXPECT_EQ(live.frame->RecordingProgress().dropped, 902u);
    EXPECT_EQ(live.frame->RecordingLabel()->text(), "Recorded: 1 frames written, 902 dropped");
}

TEST_F(LiveRecording, RecordsTheRawSamplesOfAFrameTheDisplayChangesInPlace)
{
    ASSERT_TRUE(live.frame->StartRecording({dir.path(), 0, 0}));
    FrameRecord* frame = library.Complete(ErrSuccess, Bayer16, 2, 2, 0x0A);
    // The bytes are copied before the tick, because displaying the frame changes its buffer in
    // place. The copied record below points at this vector, which must live until the expected
    // file is written.
    std::vector<uint8_t> raw(static_cast<uint8_t*>(frame->imageBuffer),
                             static_cast<uint8_t*>(frame->imageBuffer) + frame->imageSize);
    FrameRecord original = *frame;
    original.imageBuffer = raw.data();
    ASSERT_TRUE(WriteTiffFrame(dir.filePath("expected.tiff"), original));
    live.Tick();
    Finish();
    // The filter matches the whole name, so expected.tiff in the same folder is not taken for a
    // recording.
    const QStringList recorded = QDir(dir.path()).entryList({"*.tif"}, QDir::Files);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(ReadTiff(dir.filePath(recorded[0])).samples, ReadTiff(dir.filePath("expected.tiff")).samples);
}

TEST_F(LiveRecording, TheMenuItemStartsAndStopsAndTheLineShowsTheCounts)
{
    // No answer is scripted yet, so the prompt counts the request and returns as cancelled.
    live.frame->ContextMenu()->Action(LiveMenu::Record)->trigger();
    EXPECT_EQ(live.host.prompts.recordingRequests, 1);
    EXPECT_FALSE(live.frame->IsRecording()) << "the dialog was cancelled";

    live.host.prompts.recordingAnswers.push_back({dir.path(), 2, 0});
    live.frame->ContextMenu()->Action(LiveMenu::Record)->trigger();
    ASSERT_TRUE(live.frame->IsRecording());
    // The item's text is brought up to date when the menu is prepared, so the test does this
    // before each look at the text.
    live.frame->PrepareContextMenu();
    EXPECT_EQ(live.frame->ContextMenu()->Action(LiveMenu::Record)->text(), "Stop recording");
    ASSERT_NE(live.frame->RecordingLabel(), nullptr);
    EXPECT_TRUE(live.frame->RecordingLabel()->isVisible());
    EXPECT_TRUE(
        live.frame->RecordingLabel()->text().startsWith("Recording 0:00: 0 frames written, 0 dropped"));

    // Two frames are all it asked for.
    for (int i = 0; i < 3; ++i) {
        // The third frame comes after the limit of two is reached. It must be neither written nor
        // counted as dropped, and the recording finishes without a call to stop it.
        library.Complete(ErrSuccess, Mono8, 4, 4, uint8_t(i));
        live.Tick();
    }
    ASSERT_TRUE(LiveHarness::PumpUntil(
        [&] { return live.frame->RecordingProgress().state == FrameRecorder::State::Finished; }));
    EXPECT_EQ(live.frame->RecordingLabel()->text(), "Recorded: 2 frames written, 0 dropped");
    live.frame->PrepareContextMenu();
    EXPECT_EQ(live.frame->ContextMenu()->Action(LiveMenu::Record)->text(), "Record...");
    EXPECT_TRUE(live.frame->ContextMenu()->Action(LiveMenu::Record)->isEnabled());
    EXPECT_EQ(Files().size(), 2);

    live.host.prompts.recordingAnswers.push_back({dir.path(), 0, 0});
    live.frame->ContextMenu()->Action(LiveMenu::Record)->trigger();
    ASSERT_TRUE(live.frame->IsRecording());
    // While recording, the same item stops without asking, so the request count stays at 3.
    live.frame->ContextMenu()->Action(LiveMenu::Record)->trigger();
    EXPECT_FALSE(live.frame->IsRecording());
    EXPECT_EQ(live.host.prompts.recordingRequests, 3);
}

TEST_F(LiveRecording, AFolderGoneMidwayStopsTheRecordingWithAReport)
{
    const QString folder = dir.filePath("takes");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(live.frame->StartRecording({folder, 0, 0}));
    library.Complete(ErrSuccess, Mono8, 4, 4, 1);
    live.Tick();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Each pass offers another frame, since the missing folder is only noticed when the recorder
    // has something to write. The failure may therefore take several passes to appear.
    ASSERT_TRUE(LiveHarness::PumpUntil([&] {
        library.Complete(ErrSuccess, Mono8, 4, 4, 2);
        live.Tick();
        return live.frame->RecordingProgress().state == FrameRecorder::State::Failed;
    }));
    live.Deliver();
    // Exactly one report is expected, however many frames were offered after the folder went.
    EXPECT_EQ(live.Errors(), (std::vector<std::pair<std::string, uint32_t>>{
                                 {"The recording folder is gone: " + folder.toStdString(), 0}}));
    EXPECT_FALSE(live.frame->IsRecording());
    EXPECT_TRUE(live.frame->IsStreaming()) << "the stream goes on";
    EXPECT_TRUE(live.frame->RecordingLabel()->text().startsWith("Recording stopped: "));
}

TEST_F(LiveRecording, AFolderThatCannotTakeFilesIsReportedAtOnce)
{
    // The refusal comes back as the return value and also as a report, which is read after
    // delivery. The folder is checked at the start, so no frame is needed to find the fault.
    EXPECT_FALSE(live.frame->StartRecording({dir.filePath("missing"), 0, 0}));
    live.Deliver();
    EXPECT_EQ(live.Errors(),
              (std::vector<std::pair<std::string, uint32_t>>{
                  {"The recording folder does not exist: " + dir.filePath("missing").toStdString(), 0}}));
    EXPECT_FALSE(live.frame->IsRecording());
}

TEST_F(LiveRecording, ClosingTheWindowWritesWhatWasTaken)
{
    ASSERT_TRUE(live.frame->StartRecording({dir.path(), 0, 0}));
    library.Complete(ErrSuccess, Mono8, 4, 4, 1);
    library.Complete(ErrSuccess, Mono8, 4, 4, 2);
    live.Tick();
    // There is no Finish and no pumping after this, so closing must itself wait until both frames
    // are on disk.
    live.frame->DestroyWindow();
    EXPECT_EQ(Files().size(), 2);
}

} // namespace
