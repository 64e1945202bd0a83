/*
 * Follows camera events from the library's callback to the lines of the log window. Records passed
 * to OnCameraEvents wait in a queue, a posted notice brings the window's thread to drain them, and
 * the drain turns ticks into seconds and appends to the list. Most tests call the callback
 * themselves with automatic events off, so the lines depend only on the ticks given; two near the
 * end let the library's own thread deliver. The camera has to be open before the window, and the
 * window has to be gone before the camera closes.
 */
#include "events/CEventsFrame.h"

#include "FakeFrameHost.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "core/Messages.h"
#include "events/CEventsView.h"
#include "windows/LogList.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using camlib::CameraEventRecord;
using camlib::sim::SimAttributeSpec;
using camlib::sim::SimCameraSpec;

namespace {

constexpr uint32_t CameraId = 6100;
// One tick is a microsecond, so events at 5'000'000 and 7'000'000 ticks are 2.00 seconds apart in
// the list.
constexpr uint32_t TicksPerSecond = 1'000'000;

SimCameraSpec EventsCamera()
{
    SimCameraSpec camera;
    camera.uniqueId = CameraId;
    camera.displayName = "Events Cam";
    camera.serialNumber = "EV-1";
    // The camera has this single attribute because the window needs the frequency to turn ticks
    // into seconds; one test makes reading it fail.
    camera.attributes = {SimAttributeSpec::Uint32("TimeStampFrequency", "/Info", camlib::AttributeFlagRead,
                                                  TicksPerSecond, 0, 0xFFFFFFFF)};
    return camera;
}

// Splits the 64-bit tick count into the two 32-bit halves of the record. Data words after the
// first stay zero, which is why Line can spell them out as constants.
CameraEventRecord Event(uint64_t ticks, uint32_t id = 1, uint32_t data0 = 0)
{
    CameraEventRecord record{};
    record.eventId = id;
    record.timestampLo = static_cast<uint32_t>(ticks);
    record.timestampHi = static_cast<uint32_t>(ticks >> 32);
    record.data[0] = data0;
    return record;
}

// Builds the text the window should show for an event. The time comes in already padded to ten
// characters, as in six blanks and "0.00", so the tests check the column width too.
std::string Line(const char* time, uint32_t id, uint32_t data0 = 0)
{
    char line[128];
    std::snprintf(line, sizeof line, "%s : %u [0x%08X,0x00000000,0x00000000,0x00000000]", time, id, data0);
    return line;
}

class EventsWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(library.StartLibrary(), camlib::ErrSuccess);
        // Without this the simulated camera would add events of its own, and the exact line lists
        // expected below would not hold.
        library.SetAutomaticEvents(false);
        ASSERT_EQ(library.OpenCamera(CameraId, camlib::AccessFull, &handle), camlib::ErrSuccess);
        ASSERT_EQ(library.DescribeCamera(CameraId, &description, sizeof description), camlib::ErrSuccess);
    }
    void TearDown() override
    {
        // A test that closes the window itself sets frame to null, so it is not destroyed a second
        // time here.
        if (frame)
            frame->DestroyWindow();
        // DestroyWindow leaves the object to a deferred deletion, and no event loop runs here to
        // carry it out. Sending those events by hand deletes the window while the library and the
        // handle it was given are still in use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        library.CloseCamera(handle);
        library.StopLibrary();
    }

    // The fixture never deletes the pointer: the window goes through DestroyWindow and its
    // deferred deletion.
    void Open() { frame = new CEventsFrame(host, library, handle, description); }

    // Hands a batch over as the library's thread would, and lets the posted message arrive.
    void Deliver(std::vector<CameraEventRecord> batch)
    {
        CEventsFrame::OnCameraEvents(frame->ListenerContext(), handle, batch.data(),
                                     static_cast<uint32_t>(batch.size()));
        // Sends only this window's posted events, at once and on this thread, so the list can be
        // read as soon as Deliver returns.
        QCoreApplication::sendPostedEvents(frame);
    }

    QListWidget* List() const { return frame->View()->List(); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < List()->count(); ++i)
            lines.push_back(List()->item(i)->text().toStdString());
        return lines;
    }

    camlib::sim::SimulatedLibrary library{{EventsCamera()}};
    camlib::CameraHandle handle = nullptr;
    camlib::CameraDescription description{};
    FakeFrameHost host;
    CEventsFrame* frame = nullptr;
};

TEST_F(EventsWindowTest, OpensAsAFixedSizeEventsWindowWithAutoScrollTicked)
{
    Open();
    EXPECT_EQ(frame->windowTitle(), "EV-1 (Events Cam) - Events");
    EXPECT_EQ(frame->size(), QSize(CEventsFrame::FrameWidth, CEventsFrame::FrameHeight));
    EXPECT_TRUE(frame->View()->AutoScrollBox()->isChecked());
    EXPECT_EQ(frame->View()->PauseButton()->text(), "Pause");
}

TEST_F(EventsWindowTest, OneBatchBecomesItsLinesInArrivalOrderTimedFromTheFirstEvent)
{
    Open();
    Deliver({Event(5'000'000, 7, 0xAB), Event(7'000'000, 8), Event(5'500'000, 9)});
    // The first event sets the reference at 5'000'000 ticks. The third, at 5'500'000, stays behind
    // the one at 7'000'000: lines keep the order of arrival and are not sorted by time.
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line("      0.00", 7, 0xAB), Line("      2.00", 8),
                                                 Line("      0.50", 9)}));
    EXPECT_EQ(List()->currentRow(), 2);

    // An event older than the reference gives 4'000'000 - 5'000'000 = -1'000'000 ticks, or -1.00.
    // The difference has to be signed, since an unsigned one would wrap to a huge time.
    Deliver({Event(4'000'000, 10)});
    EXPECT_EQ(Lines().back(), Line("     -1.00", 10));
}

TEST_F(EventsWindowTest, EventsWithTimestampZeroLeaveTheReferenceUntaken)
{
    Open();
    Deliver({Event(0, 1)});
    Deliver({Event(3'000'000, 2), Event(4'000'000, 3)});
    // The event with timestamp zero shows 0.00 but does not start the clock. Had it done so, the
    // next two would read 3.00 and 4.00; instead the reference is 3'000'000 and they read 0.00 and
    // 1.00.
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line("      0.00", 1), Line("      0.00", 2),
                                                 Line("      1.00", 3)}));
}

TEST_F(EventsWindowTest, AnUnreadableFrequencyKeepsTheLineInShape)
{
    // Set before the window opens, so the read fails whether the window asks for the frequency on
    // opening or with the first event.
    library.FailAttribute("GetUintValue", "TimeStampFrequency", camlib::ErrCameraFault);
    Open();
    Deliver({Event(100, 1), Event(200, 2)});
    // The second event is 100 ticks past the reference, and in floating point 100 divided by zero
    // is inf, padded to the same ten characters. The first must read 0.00, not the nan that zero
    // over zero would give.
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line("      0.00", 1), Line("       inf", 2)}));
}

TEST_F(EventsWindowTest, AnEmptyBatchSelectsTheLastLineAgainUnlessAutoScrollIsOff)
{
    Open();
    Deliver({Event(1), Event(2), Event(3)});
    // The current row is put back to 0 in each round, so a move to the end can be seen. With auto
    // scroll off it stays there through the empty batch and the next event. With it on, the empty
    // batch alone selects the last of four rows, and the new event the last of five.
    for (bool autoScroll : {false, true}) {
        frame->View()->AutoScrollBox()->setChecked(autoScroll);
        List()->setCurrentRow(0);
        Deliver({});
        EXPECT_EQ(List()->currentRow(), autoScroll ? List()->count() - 1 : 0) << autoScroll;
        Deliver({Event(4)});
        EXPECT_EQ(List()->currentRow(), autoScroll ? List()->count() - 1 : 0) << autoScroll;
    }
}

TEST_F(EventsWindowTest, ADrainEmptiesAListLongerThanTheThresholdFirst)
{
    // The threshold itself is still allowed: a list of exactly LogListThreshold rows is kept and
    // grows by two, and one row more empties it, leaving just the two new lines. The length is
    // judged before the batch is added, not after.
    for (int before : {LogListThreshold, LogListThreshold + 1}) {
        Open();
        // Fills the list directly, since rows sent as events would set off the very emptying that
        // is being tested.
        for (int i = 0; i < before; ++i)
            List()->addItem(QStringLiteral("old"));
        Deliver({Event(1), Event(2)});
        EXPECT_EQ(List()->count(), before > LogListThreshold ? 2 : before + 2) << before;
        frame->DestroyWindow();
        frame = nullptr;
    }
}

TEST_F(EventsWindowTest, PausedEventsWaitForResumeAndClearLeavesTheClock)
{
    Open();
    Deliver({Event(1'000'000, 1)});
    frame->View()->PauseButton()->click();
    EXPECT_TRUE(frame->IsPaused());
    EXPECT_EQ(frame->View()->PauseButton()->text(), "Resume");

    Deliver({Event(2'000'000, 2)});
    Deliver({Event(3'500'000, 3)});
    EXPECT_EQ(List()->count(), 1);
    // Clear empties the list only. The two events held back by the pause stay queued, and the
    // reference stays at 1'000'000 ticks although its line is gone, so they come out below as 1.00
    // and 2.50.
    frame->View()->ClearButton()->click();
    EXPECT_EQ(List()->count(), 0);

    // Resuming shows the held events by itself, with no further batch to trigger it.
    frame->View()->PauseButton()->click();
    EXPECT_EQ(frame->View()->PauseButton()->text(), "Pause");
    EXPECT_EQ(Lines(), (std::vector<std::string>{Line("      1.00", 2), Line("      2.50", 3)}));
}

TEST_F(EventsWindowTest, APauseLongerThanTheQueueKeepsTheNewestEventsAndSaysSo)
{
    Open();
    frame->View()->PauseButton()->click();
    std::vector<CameraEventRecord> batch;
    // Five more than the queue holds, so the events with ids 0 to 4 are dropped and id 5 is the
    // oldest one kept.
    for (uint32_t i = 0; i < EventQueue::DefaultLimit + 5; ++i)
        batch.push_back(Event(1'000'000 + i, i));
    Deliver(batch);
    frame->View()->PauseButton()->click();
    // The extra row is the line that tells of the dropped events; it comes before the events that
    // were kept.
    ASSERT_EQ(List()->count(), static_cast<int>(EventQueue::DefaultLimit) + 1);
    EXPECT_EQ(List()->item(0)->text(), "(5 earlier events dropped)");
    // The id is what proves that the oldest were dropped. The time could not: five ticks are
    // 0.000005 seconds, which prints as 0.00 in either case.
    EXPECT_EQ(List()->item(1)->text().toStdString(), Line("      0.00", 5));
}

// Counts the "CameraEvent" notices that reach a window.
class NoticeCounter : public QObject {
public:
    int notices = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // From gives null for an event of another kind, so the comparison adds one for a
        // CameraEvent notice and zero for the rest.
        notices += msg::CameraEvent::From(event) != nullptr;
        // False lets the event go on to the window, which still has to drain its queue.
        return false;
    }
};

TEST_F(EventsWindowTest, BatchesWhileTheWindowThreadIsHeldUpShareOneNotice)
{
    Open();
    NoticeCounter counter;
    frame->installEventFilter(&counter);
    constexpr uint32_t Batches = 25'000;
    for (uint32_t b = 0; b < Batches; ++b) {
        const CameraEventRecord event = Event(1'000'000 + b, b);
        // Called directly and not through Deliver, which would let the notice arrive after each
        // batch and so never show that they share one.
        CEventsFrame::OnCameraEvents(frame->ListenerContext(), handle, &event, 1);
    }
    QCoreApplication::sendPostedEvents(frame);
    EXPECT_EQ(counter.notices, 1);
    // 25'000 batches of one event are more than the queue holds, so this covers the dropping as
    // well: the newest DefaultLimit events and one line for the rest.
    ASSERT_EQ(List()->count(), static_cast<int>(EventQueue::DefaultLimit) + 1);
    EXPECT_EQ(List()->item(0)->text().toStdString(),
              "(" + std::to_string(Batches - EventQueue::DefaultLimit) + " earlier events dropped)");

    // Taking the records makes way for the next notice.
    Deliver({Event(2'000'000, 7)});
    EXPECT_EQ(counter.notices, 2);
    EXPECT_EQ(List()->count(), 1) << "emptied first, as the list was past the threshold";
}

TEST_F(EventsWindowTest, ClosingDropsWhatIsQueuedAndAFailedSubscriptionIsNotEnded)
{
    // Has to come before Open, as the window subscribes when it is created.
    library.FailOperation("AddEventListener", camlib::ErrCameraFault, 1);
    Open();
    const CameraEventRecord event = Event(1);
    CEventsFrame::OnCameraEvents(frame->ListenerContext(), handle, &event, 1);
    // The pointer stays good after DestroyWindow because the deletion is deferred, and sending
    // this window's posted events outside an event loop does not carry it out.
    CEventsFrame* closing = frame;
    frame->DestroyWindow();
    frame = nullptr;
    // The notice posted before the close finds nothing left to show.
    QCoreApplication::sendPostedEvents(closing);
    EXPECT_EQ(closing->View()->List()->count(), 0);
    const auto calls = library.Calls();
    // The listener was never added, so the close must not ask the library to remove one.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "RemoveEventListener"), calls.end());
}

TEST_F(EventsWindowTest, ClosingEndsTheSubscriptionAndDropsLaterBatchesWithoutAPost)
{
    Open();
    CEventsFrame* closing = frame;
    frame->DestroyWindow();
    frame = nullptr;
    EXPECT_EQ(host.recorder.Count(msg::ChildEvent::Id), 1);

    // The frame object lives until its deferred deletion; a batch meanwhile is dropped and posts nothing.
    CameraEventRecord late = Event(1);
    CEventsFrame::OnCameraEvents(closing->ListenerContext(), handle, &late, 1);
    QCoreApplication::sendPostedEvents(closing);
    EXPECT_EQ(closing->View()->List()->count(), 0);

    // The library no longer calls back for this window.
    library.QueueEvents(CameraId, {Event(2)});
    const auto calls = library.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "RemoveEventListener"), calls.end());
}

TEST_F(EventsWindowTest, ASubscriptionTheLibraryWillNotEndNeverCallsIntoTheGoneWindow)
{
    Open();
    library.FailOperation("RemoveEventListener", camlib::ErrCameraFault, 1);
    frame->DestroyWindow();
    frame = nullptr;
    // Deletes the window object before the library calls again. The context handed over at
    // subscription therefore has to outlive the window, or the kept listener would reach freed
    // memory.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The library still calls the listener it kept; what it reaches is closed and posts nothing.
    library.QueueEvents(CameraId, {Event(1), Event(2)});
    // Waits until the library has made its calls; otherwise the test could end before the listener
    // it is about was reached.
    ASSERT_TRUE(library.WaitIdle());
    QCoreApplication::sendPostedEvents();
}

TEST_F(EventsWindowTest, BatchesFromTheLibrarysThreadReachTheLog)
{
    Open();
    constexpr int Batches = 50;
    for (int b = 0; b < Batches; ++b)
        library.QueueEvents(CameraId,
                            {Event(1'000'000 * (b + 1), b), Event(1'000'000 * (b + 1) + 500'000, b)});
    QElapsedTimer waited;
    waited.start();
    // The notices are posted from another thread, so events have to be processed until all 100
    // lines are there. How batches share notices is left open, and five seconds bound the wait if
    // lines go missing.
    while (List()->count() < 2 * Batches && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(List()->count(), 2 * Batches);
    // The last event is at 50'500'000 ticks and the reference at 1'000'000, which leaves
    // 49'500'000 ticks, or 49.50 seconds, with id 49.
    EXPECT_EQ(List()->item(2 * Batches - 1)->text().toStdString(), Line("     49.50", Batches - 1));
}

TEST_F(EventsWindowTest, ClosingWhileTheLibraryDeliversIsSafe)
{
    // A batch every millisecond makes it likely that one is being delivered just as the window
    // closes, and five rounds give that overlap several chances.
    library.SetEventPeriod(std::chrono::milliseconds(1));
    library.SetAutomaticEvents(true);
    for (int round = 0; round < 5; ++round) {
        Open();
        QElapsedTimer waited;
        waited.start();
        // Three lines show that delivery is under way before the close; closing at once might meet
        // no callback at all.
        while (List()->count() < 3 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_GE(List()->count(), 3);
        frame->DestroyWindow();
        frame = nullptr;
        QCoreApplication::processEvents();
        // Deletes this round's window before the next opens, while the library goes on delivering.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

namespace {

TEST_F(EventsWindowTest, SavesItsLogToATextFile)
{
    Open();
    Deliver({Event(5'000'000, 7, 0xAB), Event(7'000'000, 8)});
    QTemporaryDir dir;
    // Queues the answer the save prompt will give, so it has to be there before the button is
    // clicked.
    host.prompts.saveAnswers.push_back(dir.filePath("events.txt"));
    frame->View()->SaveButton()->click();
    QFile saved(dir.filePath("events.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Each line ends in a line break, the last one too.
    EXPECT_EQ(saved.readAll().toStdString(),
              Line("      0.00", 7, 0xAB) + "\n" + Line("      2.00", 8) + "\n");
    // The proposed name is made from the camera's serial number, EV-1.
    EXPECT_EQ(host.prompts.saveRequests.back().proposedPath, "EV-1-events.txt");
}

} // namespace
