// A recording that meets a full disk or a folder that turns read-only stops with the reason,
// and every file it leaves is whole. The file systems are small memory ones mounted in the
// test's own mount namespace.
#include "MountNamespace.h"
#include "TestFrames.h"
#include "TiffReading.h"
#include "live/FrameRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using State = FrameRecorder::State;

namespace {

constexpr uint32_t Side = 256;
constexpr unsigned long SmallDisk = 1 << 20;

class RecordingDisk : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (!MountNamespace::Entered() || !MountNamespace::MountSmall(dir.path(), SmallDisk))
            GTEST_SKIP() << "no mount namespace of our own for small file systems";
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            MountNamespace::Unmount(dir.path());
    }

    // Offers frames until the recording has ended (bounded), as the stream would.
    FrameRecorder::Progress OfferUntilEnd(FrameRecorder& recorder,
                                          const std::function<void(int)>& each = nullptr)
    {
        TestFrame frame = MakeFrame(camlib::Mono8, Side, Side, 8);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        FrameRecorder::Progress progress = recorder.Poll();
        for (int i = 0; progress.state == State::Recording && std::chrono::steady_clock::now() < deadline;
             ++i) {
            frame.Randomise(uint32_t(i));
            recorder.Offer(frame.record);
            if (each)
                each(i);
            std::this_thread::sleep_for(2ms);
            progress = recorder.Poll();
        }
        while (progress.state == State::Finishing && std::chrono::steady_clock::now() < deadline)
            progress = recorder.Poll();
        return progress;
    }

    // Every file left is a whole frame; nothing half-written hides under another name.
    void ExpectOnlyWholeFiles(uint64_t written)
    {
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(uint64_t(files.size()), written);
        for (const QString& file : files) {
            EXPECT_TRUE(file.endsWith(".tif") && !file.startsWith('.')) << file.toStdString();
            const TiffContents tiff = ReadTiff(dir.filePath(file));
            EXPECT_EQ(tiff.samples.size(), size_t(Side) * Side) << file.toStdString();
        }
    }

    QTemporaryDir dir;
    bool mounted = false;
    QString failure;
};

TEST_F(RecordingDisk, AFullDiskStopsTheRecordingAndLeavesWholeFiles)
{
    auto recorder = FrameRecorder::Start({dir.path(), 0, 0}, "SN", Side * Side, &failure);
    ASSERT_TRUE(recorder) << failure.toStdString();
    const FrameRecorder::Progress progress = OfferUntilEnd(*recorder);
    EXPECT_EQ(progress.state, State::Failed);
    EXPECT_EQ(progress.failure, "The disk is full: " + dir.path());
    EXPECT_GT(progress.written, 3u);
    ExpectOnlyWholeFiles(progress.written);
}

TEST_F(RecordingDisk, AFolderThatTurnsReadOnlyStopsTheRecording)
{
    ASSERT_TRUE(MountNamespace::SetReadOnly(dir.path(), true));
    EXPECT_FALSE(FrameRecorder::Start({dir.path(), 0, 0}, "SN", Side * Side, &failure));
    EXPECT_EQ(failure, "The recording folder cannot be written: " + dir.path());
    ASSERT_TRUE(MountNamespace::SetReadOnly(dir.path(), false));

    auto recorder = FrameRecorder::Start({dir.path(), 0, 0}, "SN", Side * Side, &failure);
    ASSERT_TRUE(recorder) << failure.toStdString();
    bool readOnly = false;
    // A file being written keeps the remount from happening: it is tried again with the next frame.
    const FrameRecorder::Progress progress = OfferUntilEnd(*recorder, [&](int i) {
        if (i >= 3 && !readOnly)
            readOnly = MountNamespace::SetReadOnly(dir.path(), true);
    });
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(progress.state, State::Failed);
    EXPECT_EQ(progress.failure, "The recording folder cannot be written: " + dir.path());
    ExpectOnlyWholeFiles(progress.written);
}

} // namespace

int main(int argc, char** argv)
{
    // First, while the process has a single thread: the namespace is per thread.
    MountNamespace::Enter();
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
