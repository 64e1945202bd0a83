// A live window closing while its recording still has frames for a stalled disk: the user is
// asked, leaving them goes at once, waiting shows the progress and can be cancelled, and a
// backlog the disk clears at once asks nothing.
#include "live/RecordingClose.h"
#include "ScriptedPrompts.h"
#include "TestFrames.h"

#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// A disk whose writes wait until it is released; shared with writes still under way after
// their recorder has gone.
struct SlowDisk {
    // Guards both fields below: the recorder's writes and the test's thread touch them at the same
    // time.
    std::mutex lock;
    std::condition_variable wake;
    // Nothing sets this back to false, so one release also lets every later write pass without
    // waiting.
    bool released = false;
    int written = 0;

    // Sets the flag under the lock, so a write between checking it and going to sleep cannot miss
    // the wake-up, and notifies after letting the lock go, so a woken write finds it free.
    void Release()
    {
        {
            const std::scoped_lock held(lock);
            released = true;
        }
        wake.notify_all();
    }
};

class RecordingClose : public testing::Test {
protected:
    // Starts a recorder whose write function blocks on `disk`, then offers the same 4 by 4 frame
    // `frames` times. Until the disk is released none of them counts as written, not even the one
    // whose write has begun.
    std::unique_ptr<FrameRecorder> StartWithBacklog(int frames)
    {
        QString failure;
        auto recorder = FrameRecorder::Start({dir.path(), 0, 0}, "SN", 16, &failure,
                                             [disk = disk](const QString&, const camlib::FrameRecord&) {
                                                 std::unique_lock held(disk->lock);
                                                 disk->wake.wait(held, [&] { return disk->released; });
                                                 ++disk->written;
                                                 return true;
                                             });
        for (int i = 0; i < frames; ++i)
            recorder->Offer(frame.record);
        return recorder;
    }

    QTemporaryDir dir;
    std::shared_ptr<SlowDisk> disk = std::make_shared<SlowDisk>();
    TestFrame frame = MakeFrame(camlib::Mono8, 4, 4, 8);
    ScriptedPrompts prompts;
};

TEST_F(RecordingClose, LeavingTheFramesUnwrittenEndsWithinASecond)
{
    // No answer is scripted here, and the close takes the path that leaves the frames.
    auto recorder = StartWithBacklog(191);
    const auto before = std::chrono::steady_clock::now();
    EndRecordingAtClose(std::move(recorder), prompts, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].first,
              "The recording still has 191 frames to write. Wait until they are written, or leave them "
              "unwritten?");
    EXPECT_EQ(prompts.questions[0].second, (QStringList{"Wait", "Leave unwritten"}));
    EXPECT_TRUE(prompts.progressTexts.empty());
    EXPECT_TRUE(prompts.shown.empty()) << "the question told the count";
    // The write still stalled waits on the shared disk, and this lets it return.
    disk->Release();
}

TEST_F(RecordingClose, WaitingShowsTheProgressUntilTheLastFrameIsWritten)
{
    auto recorder = StartWithBacklog(20);
    // Index 0 picks "Wait", the first of the two choices.
    prompts.choiceAnswers = {0};
    // Closing blocks this thread, so another one has to release the disk. The 500 ms must outlast
    // the time until the first progress text, which is expected to count 0 frames written.
    std::thread late([&] {
        std::this_thread::sleep_for(500ms);
        disk->Release();
    });
    EndRecordingAtClose(std::move(recorder), prompts, nullptr);
    // Joined before the assertions: a failing ASSERT returns from the test, and destroying a
    // thread not yet joined ends the process.
    late.join();
    ASSERT_EQ(prompts.progressTexts.size(), 1u);
    EXPECT_EQ(prompts.progressTexts[0].front(), "Writing the last 20 frames: 0 frames written, 0 dropped");
    EXPECT_EQ(prompts.progressTexts[0].back(), "Recorded: 20 frames written, 0 dropped");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(disk->written, 20);
}

TEST_F(RecordingClose, CancellingTheWaitTellsHowManyFramesWereNotWritten)
{
    auto recorder = StartWithBacklog(30);
    prompts.choiceAnswers = {0};
    // The disk stays stalled past this moment, so all 30 frames are still unwritten when the wait
    // is cancelled.
    prompts.progressCancelAfter = 100ms;
    const auto before = std::chrono::steady_clock::now();
    EndRecordingAtClose(std::move(recorder), prompts, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "30 recorded frames were not written.");
    disk->Release();
}

TEST_F(RecordingClose, ABacklogTheDiskClearsAtOnceAsksNothing)
{
    auto recorder = StartWithBacklog(5);
    // Released before the close begins, so the five writes run unhindered and the backlog is gone
    // before a question is due.
    disk->Release();
    EndRecordingAtClose(std::move(recorder), prompts, nullptr);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(disk->written, 5);
}

} // namespace
