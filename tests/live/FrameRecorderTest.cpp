// The recorder on its own: every frame offered is written in order as a TIFF file of its
// raw samples; copies that fill their memory drop frames instead of waiting, whatever size the
// frames grow to; limits end a recording; a folder that goes away ends it with the reason,
// leaving no half-written file; giving up never waits for a stalled disk.
#include "live/FrameRecorder.h"
#include "TestFrames.h"
#include "TiffReading.h"

#include <QDir>
#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using State = FrameRecorder::State;

namespace {

constexpr uint32_t SmallFrameBytes = 16;

// Polls until the recording has ended (bounded).
FrameRecorder::Progress WaitForEnd(FrameRecorder& recorder)
{
    // The steady clock keeps the bound correct if the system time is changed. When the ten seconds
    // run out, the last progress is returned as it is, so callers have to check its state or
    // counts.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    FrameRecorder::Progress progress = recorder.Poll();
    while ((progress.state == State::Recording || progress.state == State::Finishing) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        progress = recorder.Poll();
    }
    return progress;
}

// A writer that holds every write until released, as a disk that stalls. A write given up
// on may still be under way after its recorder has gone, so the writer shares the disk.
class StalledWriter : public std::enable_shared_from_this<StalledWriter> {
public:
    FrameRecorder::Writer Writer()
    {
        return [self = shared_from_this()](const QString&, const camlib::FrameRecord&) {
            std::unique_lock lock(self->m_lock);
            self->m_wake.wait(lock, [&] { return self->m_released; });
            ++self->written;
            return true;
        };
    }
    void Release()
    {
        {
            const std::scoped_lock lock(m_lock);
            m_released = true;
        }
        m_wake.notify_all();
    }
    int written = 0;

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_released = false;
};

// Polls until `count` frames are written (bounded).
bool WaitForWritten(FrameRecorder& recorder, uint64_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (recorder.Poll().written < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class FrameRecorderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A limit of 0 means none: the recording then runs until it is stopped or fails.
    RecordingRequest Request(uint32_t frameLimit = 0, uint32_t secondsLimit = 0) const
    {
        return {dir.path(), frameLimit, secondsLimit};
    }

    // Hidden files are listed too, so that a leftover under a hidden name would be noticed. The
    // order by name lets a test match the i-th file to the i-th frame.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    QString failure;
};

TEST_F(FrameRecorderTest, WritesEveryFrameInOrderAsATiffOfItsSamples)
{
    auto recorder = FrameRecorder::Start(Request(), QStringLiteral("SN-7"), SmallFrameBytes, &failure);
    ASSERT_TRUE(recorder) << failure.toStdString();
    std::vector<TestFrame> frames;
    for (uint32_t i = 0; i < 5; ++i) {
        frames.push_back(MakeFrame(camlib::Mono8, 4, 4, 8));
        frames.back().Randomise(i);
        recorder->Offer(frames.back().record);
        // The frame's own buffer is the stream's again at once: only the copy is written.
        frames.back().Randomise(100 + i);
    }
    // Stop does not discard the frames still waiting; they are written in the Finishing state, and
    // the result counts only after that.
    recorder->Stop();
    const FrameRecorder::Progress progress = WaitForEnd(*recorder);
    EXPECT_EQ(progress.state, State::Finished);
    EXPECT_EQ(progress.written, 5u);
    EXPECT_EQ(progress.dropped, 0u);

    const QStringList files = Files();
    ASSERT_EQ(files.size(), 5);
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(files[i].startsWith("SN-7_")) << files[i].toStdString();
        // Numbers start at 1 and are padded to six digits: the first file ends in _000001.tif.
        EXPECT_TRUE(files[i].endsWith(QStringLiteral("_%1.tif").arg(i + 1, 6, 10, QLatin1Char('0'))));
        TestFrame expected = MakeFrame(camlib::Mono8, 4, 4, 8);
        // The same seed makes the same samples again; the original buffer has been overwritten
        // since.
        expected.Randomise(uint32_t(i));
        const TiffContents tiff = ReadTiff(dir.filePath(files[i]));
        EXPECT_EQ(tiff.samples, expected.pixels) << files[i].toStdString();
    }
}

TEST_F(FrameRecorderTest, DropsAndCountsWhatFindsNoRoomWithoutWaitingItself)
{
    auto disk = std::make_shared<StalledWriter>();
    // Room for four copies of 4 x 4 frames.
    auto recorder = FrameRecorder::Start(Request(), QStringLiteral("SN"), SmallFrameBytes, &failure,
                                         disk->Writer(), 4 * SmallFrameBytes);
    ASSERT_TRUE(recorder);
    TestFrame frame = MakeFrame(camlib::Mono8, 4, 4, 8);
    constexpr int Offered = 10;
    for (int i = 0; i < Offered; ++i)
        recorder->Offer(frame.record);
    FrameRecorder::Progress progress = recorder->Poll();
    EXPECT_EQ(progress.dropped, uint64_t(Offered - 4));
    EXPECT_EQ(progress.written, 0u);
    EXPECT_EQ(progress.bufferBytes, 4 * SmallFrameBytes);

    disk->Release();
    recorder->Stop();
    progress = WaitForEnd(*recorder);
    EXPECT_EQ(progress.written, 4u);
    EXPECT_EQ(progress.dropped, uint64_t(Offered - 4));
    EXPECT_EQ(disk->written, 4);
}

// Frames that grow while the disk stalls (a setup loaded mid-recording raised Width, Height
// and the bits a pixel) never take the copies past their memory, and frames that shrink again
// let the large copies go.
TEST_F(FrameRecorderTest, FramesThatGrowWhileRecordingStayWithinTheMemory)
{
    auto disk = std::make_shared<StalledWriter>();
    constexpr size_t Memory = size_t(1) << 20;
    auto recorder =
        FrameRecorder::Start(Request(), QStringLiteral("SN"), 16 * 16, &failure, disk->Writer(), Memory);
    ASSERT_TRUE(recorder);
    TestFrame small = MakeFrame(camlib::Mono8, 16, 16, 8);
    TestFrame large = MakeFrame(camlib::Rgb48, 256, 256, 12);
    const size_t largeBytes = large.record.imageSize;
    size_t most = 0;
    auto offer = [&](TestFrame& frame, int count) {
        for (int i = 0; i < count; ++i) {
            recorder->Offer(frame.record);
            most = std::max(most, recorder->Poll().bufferBytes);
        }
    };
    offer(small, 50);
    offer(large, 10);
    EXPECT_LE(most, Memory);
    // The 50 small copies wait for the stalled disk; what room is left takes two large ones.
    const size_t largeTaken = (Memory - 50 * small.record.imageSize) / largeBytes;
    FrameRecorder::Progress progress = recorder->Poll();
    EXPECT_EQ(progress.dropped, 10 - largeTaken);
    EXPECT_EQ(progress.waiting, 50 + largeTaken);

    disk->Release();
    ASSERT_TRUE(WaitForWritten(*recorder, 50 + largeTaken));
    // Only copies of the size the frames have now are kept once written.
    EXPECT_EQ(recorder->Poll().bufferBytes, largeTaken * largeBytes);
    offer(small, 1);
    EXPECT_LE(recorder->Poll().bufferBytes, small.record.imageSize + largeBytes);
    recorder->Stop();
    progress = WaitForEnd(*recorder);
    EXPECT_EQ(progress.written, 51 + largeTaken);
    EXPECT_EQ(progress.dropped, 10 - largeTaken);
    EXPECT_LE(most, Memory);
}

// Every frame the stream delivered but the recording did not write counts: those the camera
// lost for want of a queued record and those delivered incomplete, from the recording's start,
// across a restart of the stream's counters.
TEST_F(FrameRecorderTest, FramesTheStreamLostOrBrokeCountAsDropped)
{
    auto recorder = FrameRecorder::Start(Request(), QStringLiteral("SN"), SmallFrameBytes, &failure);
    ASSERT_TRUE(recorder);
    recorder->CountStream({1000, 7, 300}); // before the recording: not its frames
    recorder->CountStream({1010, 9, 340});
    EXPECT_EQ(recorder->Poll().dropped, 42u);
    recorder->CountStream({5, 1, 2}); // the stream started anew
    EXPECT_EQ(recorder->Poll().dropped, 45u);
    recorder->Stop();
    recorder->CountStream({50, 10, 20});
    EXPECT_EQ(WaitForEnd(*recorder).dropped, 45u) << "nothing counts once the recording has stopped";
}

// Giving up (the window closes and the user does not wait) drops what waits and never waits
// long for a write that hangs; the write ends by itself afterwards.
TEST_F(FrameRecorderTest, GivingUpDropsWhatWaitsAndLeavesAHangingWriteBehind)
{
    auto disk = std::make_shared<StalledWriter>();
    auto recorder =
        FrameRecorder::Start(Request(), QStringLiteral("SN"), SmallFrameBytes, &failure, disk->Writer());
    ASSERT_TRUE(recorder);
    TestFrame frame = MakeFrame(camlib::Mono8, 4, 4, 8);
    for (int i = 0; i < 5; ++i)
        recorder->Offer(frame.record);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(recorder->Abandon(50ms), 5u);
    EXPECT_EQ(recorder->Poll().dropped, 5u);
    recorder.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, FrameRecorder::AbandonWait + 200ms);
    disk->Release();
}

TEST_F(FrameRecorderTest, EndsByItselfAfterItsFramesOrItsSeconds)
{
    TestFrame frame = MakeFrame(camlib::Mono8, 4, 4, 8);
    auto counted = FrameRecorder::Start(Request(3), QStringLiteral("SN"), SmallFrameBytes, &failure);
    ASSERT_TRUE(counted);
    // Stop is never called: the third frame ends the recording, and the two offers after it leave
    // no files.
    for (int i = 0; i < 5; ++i)
        counted->Offer(frame.record);
    EXPECT_EQ(WaitForEnd(*counted).written, 3u);
    EXPECT_EQ(Files().size(), 3);

    auto timed = FrameRecorder::Start(Request(0, 1), QStringLiteral("SN"), SmallFrameBytes, &failure);
    ASSERT_TRUE(timed);
    timed->Offer(frame.record);
    EXPECT_EQ(timed->Poll().state, State::Recording);
    std::this_thread::sleep_for(1100ms);
    // This frame comes after the one second allowed and is not written, which leaves the count at
    // 1.
    timed->Offer(frame.record);
    const FrameRecorder::Progress progress = WaitForEnd(*timed);
    EXPECT_EQ(progress.state, State::Finished);
    EXPECT_EQ(progress.written, 1u);
}

TEST_F(FrameRecorderTest, AFolderThatGoesAwayEndsTheRecordingWithItsReason)
{
    const QString folder = dir.filePath(QStringLiteral("takes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto recorder = FrameRecorder::Start({folder, 0, 0}, QStringLiteral("SN"), SmallFrameBytes, &failure);
    ASSERT_TRUE(recorder);
    TestFrame frame = MakeFrame(camlib::Mono8, 4, 4, 8);
    // It does not matter whether this frame is written before the folder is removed, because the
    // loop below offers more until a write fails.
    recorder->Offer(frame.record);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Frames keep coming until the worker has found out.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (recorder->Poll().state == State::Recording && std::chrono::steady_clock::now() < deadline) {
        recorder->Offer(frame.record);
        std::this_thread::sleep_for(1ms);
    }
    const FrameRecorder::Progress progress = WaitForEnd(*recorder);
    EXPECT_EQ(progress.state, State::Failed);
    EXPECT_EQ(progress.failure, "The recording folder is gone: " + folder);
    // The copies still waiting are given up on failure, and the folder is not created again for
    // them.
    EXPECT_EQ(progress.waiting, 0u);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(FrameRecorderTest, RefusesAMissingFolderAndEndsOnAFrameTiffCannotHold)
{
    EXPECT_FALSE(FrameRecorder::Start({dir.filePath("missing"), 0, 0}, "SN", SmallFrameBytes, &failure));
    EXPECT_EQ(failure, "The recording folder does not exist: " + dir.filePath("missing"));
    EXPECT_FALSE(FrameRecorder::Start({QString(), 0, 0}, "SN", SmallFrameBytes, &failure));
    EXPECT_FALSE(FrameRecorder::Start(Request(), "SN", uint32_t(FrameRecorder::QueueBytes + 1), &failure));
    EXPECT_EQ(failure, "Frames of 268435457 bytes are larger than the 256 MiB a recording may hold");

    auto recorder = FrameRecorder::Start(Request(), QStringLiteral("SN"), SmallFrameBytes, &failure);
    ASSERT_TRUE(recorder);
    TestFrame yuv = MakeFrame(camlib::Yuv422, 4, 4, 8);
    recorder->Offer(yuv.record);
    const FrameRecorder::Progress progress = WaitForEnd(*recorder);
    EXPECT_EQ(progress.state, State::Failed);
    EXPECT_EQ(progress.failure, "Sorry, YUV formated frame cannot be saved.");
    EXPECT_TRUE(Files().isEmpty());
}

TEST(FrameRecorderNames, NameFilesAfterTheSerialTheTimeAndTheNumber)
{
    const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    EXPECT_EQ(FrameRecorder::FileName("SIM-0101", time, 7), "SIM-0101_20240102-030405-006_000007.tif");
    // Dots, the slash, the space and the accented letter each become one underscore, so the serial
    // cannot lead to another folder. Six digits are a minimum: a seventh is kept.
    EXPECT_EQ(FrameRecorder::FileName("../a b\xc3\xa9", time, 1234567),
              "___a_b__20240102-030405-006_1234567.tif");
    EXPECT_EQ(FrameRecorder::FileName("", time, 1), "camera_20240102-030405-006_000001.tif");
}

TEST(FrameRecorderNames, StatusLinesSayWhatWasWrittenAndDropped)
{
    FrameRecorder::Progress progress;
    progress.written = 1068;
    progress.dropped = 2;
    progress.waiting = 3;
    // Part seconds are cut off: 72.5 seconds read 1:12. The waiting frames are named only while
    // finishing.
    progress.elapsed = 72500ms;
    EXPECT_EQ(FrameRecorder::StatusText(progress), "Recording 1:12: 1068 frames written, 2 dropped");
    progress.state = State::Finishing;
    EXPECT_EQ(FrameRecorder::StatusText(progress),
              "Writing the last 3 frames: 1068 frames written, 2 dropped");
    progress.state = State::Finished;
    EXPECT_EQ(FrameRecorder::StatusText(progress), "Recorded: 1068 frames written, 2 dropped");
}

} // namespace
