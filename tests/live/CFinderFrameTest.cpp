/*
 * Tests the live camera window against a fake stream library: starting and stopping the stream,
 * handling completed frames, closing, the context menu and the statistics. Opening the window
 * starts the stream with a ring of five records queued in the library. Tests complete records, let
 * a tick sort them into shown, saved, requeued or dropped, and deliver the posted messages, such
 * as errors and stops, which take effect only then. They set captureStarted by hand before a stop
 * that is to find a capture running; a start with it set is refused. Window deletion is deferred,
 * so closing tests send that event themselves.
 */
#include "live/CFinderFrame.h"

#include "EventPump.h"
#include "FakeStreamLibrary.h"
#include "LiveHarness.h"
#include "live/CImageView.h"
#include "live/LiveMenu.h"

#include <QMenu>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

using namespace camlib;

namespace {

using Errors = std::vector<std::pair<std::string, uint32_t>>;
CameraHandle const Handle = reinterpret_cast<CameraHandle>(0x1234);

class LiveWindow : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may use live.frame
    // unchecked.
    void SetUp() override { ASSERT_TRUE(live.Open(Handle)); }

    // Declared before live, which is built on it and must be gone before it.
    FakeStreamLibrary library;
    LiveHarness live{library};
};

} // namespace

TEST_F(LiveWindow, StartQueuesTheRingAndForwardsTheCommand)
{
    EXPECT_EQ(library.queued.size(), 5u);
    for (const FrameRecord* frame : library.queued) {
        EXPECT_EQ(frame->imageBufferSize, 16u);
        EXPECT_EQ(frame->ancillaryBufferSize, 256u);
    }
    EXPECT_EQ(library.Count("NegotiatePacketSize 1500"), 1);
    EXPECT_TRUE(live.frame->IsStreaming());
    EXPECT_TRUE(live.frame->IsDisplayTimerRunning());
    EXPECT_EQ(live.forwarded, std::vector<std::string>{"AcquisitionStart"});
    EXPECT_TRUE(live.Errors().empty());
}

// Each row makes one step of the start fail. The second value of an expected error is the
// library's code, or 0 where the window itself found the fault. ErrForbidden from AcquisitionStart
// does not count as an error: the timer stays on, whereas ErrCameraFault from the same command
// ends the start.
TEST(LiveWindowStart, FailuresAreReportedAndEndTheSequence)
{
    struct Case {
        const char* failing;
        ErrorCode code;
        Errors expected;
        bool timer;
    };
    const Case cases[] = {
        {"QueryCapture", ErrCameraFault, {{"Failed to talk to the camera", 1}}, false},
        {"StartCapture", ErrBadHandle, {{"Failed to start continuous capture", 3}}, false},
        {"TotalBytesPerFrame", ErrUnavailable, {{"Failed to talk to the camera", 21}}, false},
        {"QueueFrame", ErrQueueFull, {{"Some error occured when enqueuing frames", 12}}, false},
        {"AcquisitionStart", ErrCameraFault, {{"Some error occured when starting acquisition", 1}}, false},
        {"AcquisitionStart", ErrForbidden, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        FakeStreamLibrary library;
        // Set before Open(), which already runs the start sequence.
        library.failures[c.failing] = c.code;
        LiveHarness live(library);
        ASSERT_TRUE(live.Open(Handle));
        live.Deliver();
        EXPECT_EQ(live.Errors(), c.expected);
        EXPECT_EQ(live.frame->IsDisplayTimerRunning(), c.timer);
        EXPECT_TRUE(library.queued.empty() || library.queued.size() == 5u)
            << "no record lost on a failed queue";
    }

    FakeStreamLibrary empty;
    empty.uints["TotalBytesPerFrame"] = 0;
    LiveHarness zero(empty);
    ASSERT_TRUE(zero.Open(Handle));
    zero.Deliver();
    EXPECT_EQ(zero.Errors(), (Errors{{"Incorrect frame size", 0}}));

    FakeStreamLibrary busy;
    busy.captureStarted = true;
    LiveHarness notIdle(busy);
    ASSERT_TRUE(notIdle.Open(Handle));
    notIdle.Deliver();
    EXPECT_EQ(notIdle.Errors(), (Errors{{"Camera is not in IDLE mode", 0}}));
    EXPECT_EQ(busy.Count("StartCapture"), 0);
}

TEST_F(LiveWindow, ShowsTheNewestFrameAndGivesOlderOnesBack)
{
    // Both frames complete before a single tick, so the tick must choose: 0x22 came last and is
    // shown, 0x11 is passed over.
    library.Complete(ErrSuccess, Mono8, 4, 4, 0x11);
    library.Complete(ErrSuccess, Mono8, 4, 4, 0x22);
    live.Tick();
    const DisplayImage& image = live.frame->View()->Image();
    ASSERT_EQ(image.Width(), 4u);
    EXPECT_EQ(image.Bits()[0], 0x22);
    EXPECT_EQ(library.queued.size(), 5u) << "both records went back";
}

// A frame that failed on the way goes straight back for another try, while a cancelled one stays
// out, since requeuing it would undo the cancel. The last case therefore leaves four records
// queued.
TEST_F(LiveWindow, FrameStatusesDecideWhatGoesBack)
{
    struct Case {
        ErrorCode status;
        bool queuedAgain;
    };
    for (const Case c : {Case{ErrDataMissing, true}, Case{ErrDataLost, true}, Case{ErrTimeout, true},
                         Case{ErrCancelled, false}}) {
        FrameRecord* frame = library.Complete(c.status);
        live.Tick();
        EXPECT_EQ(library.IsQueued(frame), c.queuedAgain) << "status " << c.status;
        EXPECT_TRUE(live.frame->View()->Image().IsEmpty()) << "an error frame is never shown";
    }
}

// The first bandwidth error sets a latch and posts one report and one stop; a second finds the
// latch set and posts nothing. Until those messages are delivered the stream is still on, so a
// good frame is requeued as usual and clears the latch.
TEST_F(LiveWindow, BandwidthErrorStopsOnceAndAGoodFrameClearsTheLatch)
{
    FrameRecord* first = library.Complete(ErrBandwidth);
    live.Tick();
    FrameRecord* second = library.Complete(ErrBandwidth);
    live.Tick();
    EXPECT_FALSE(library.IsQueued(first));
    EXPECT_FALSE(library.IsQueued(second)) << "latched: not given back";
    FrameRecord* good = library.Complete(ErrSuccess);
    live.Tick();
    EXPECT_TRUE(library.IsQueued(good)) << "the good frame cleared the latch";

    // The stop asks for the capture state before it sends AcquisitionStop, so the fake has to
    // report a running one.
    library.captureStarted = true;
    live.Deliver(); // the posted "LiveErr" and "LiveStop"
    EXPECT_EQ(live.Errors(), (Errors{{"Streaming error detected", 11}}));
    EXPECT_EQ(library.Count("AcquisitionStop"), 1);
    EXPECT_FALSE(live.frame->IsStreaming());
    EXPECT_FALSE(live.frame->IsDisplayTimerRunning());
}

TEST_F(LiveWindow, FramesAfterTheStopAreDropped)
{
    // The library keeps its records through the clear, so one can still complete after the stop.
    library.honourClear = false;
    live.frame->StopStreaming(true);
    FrameRecord* late = library.Complete(ErrSuccess);
    live.Tick();
    EXPECT_FALSE(library.IsQueued(late));
    EXPECT_TRUE(live.frame->View()->Image().IsEmpty());
}

// A pending save takes the next good frame whole: the tick neither shows nor converts it but posts
// it on, and the record stays out of circulation until ReturnGrabbedFrame.
TEST_F(LiveWindow, SavingABayer16FrameKeepsItRawAndHeld)
{
    live.frame->RequestFrameSave(true);
    FrameRecord* frame = library.Complete(ErrSuccess, Bayer16, 2, 2, 0xAB);
    live.Tick();
    live.Deliver();
    EXPECT_FALSE(live.frame->IsFrameSavePending());
    EXPECT_EQ(live.catcher.grabbed, std::vector<FrameRecord*>{frame});
    EXPECT_TRUE(live.frame->View()->Image().IsEmpty()) << "not shown that tick";
    // A 2 x 2 frame at two bytes a pixel has 8 bytes, so index 7 is the last.
    EXPECT_EQ(static_cast<uint8_t*>(frame->imageBuffer)[7], 0xAB) << "raw samples intact";
    EXPECT_FALSE(library.IsQueued(frame));

    // A restart meanwhile leaves the held record alone.
    library.captureStarted = true;
    live.frame->StopStreaming(true);
    live.frame->StartStreaming(true);
    // Four of the five: the restart neither waits for the held record nor queues it.
    EXPECT_EQ(library.queued.size(), 4u);
    EXPECT_FALSE(library.IsQueued(frame));
    live.frame->ReturnGrabbedFrame(frame);
    EXPECT_TRUE(library.IsQueued(frame));
}

TEST_F(LiveWindow, RestartReallocatesOnlyWhenTheFramesGrow)
{
    // Sorted, as the records may be queued in another order after a restart and only the set of
    // buffers counts.
    auto buffers = [&] {
        std::vector<void*> pointers;
        for (const FrameRecord* frame : library.queued)
            pointers.push_back(frame->imageBuffer);
        std::sort(pointers.begin(), pointers.end());
        return pointers;
    };
    const auto before = buffers();
    library.captureStarted = true;
    live.frame->StopStreaming(true);
    live.frame->StartStreaming(true);
    EXPECT_EQ(buffers(), before);

    // 4096 bytes no longer fit the 16 byte buffers. The sizes are compared and not the addresses,
    // as the allocator may hand out a freed address again.
    library.uints["TotalBytesPerFrame"] = 4096;
    library.captureStarted = true;
    live.frame->StopStreaming(true);
    live.frame->StartStreaming(true);
    ASSERT_EQ(library.queued.size(), 5u);
    for (const FrameRecord* frame : library.queued)
        EXPECT_EQ(frame->imageBufferSize, 4096u);

    // Smaller frames fit the buffers there are: no new ones, nor the wait for them.
    const auto large = buffers();
    library.uints["TotalBytesPerFrame"] = 1024;
    library.captureStarted = true;
    live.frame->StopStreaming(true);
    live.frame->StartStreaming(true);
    EXPECT_EQ(buffers(), large);
    for (const FrameRecord* frame : library.queued)
        EXPECT_EQ(frame->imageBufferSize, 4096u);
}

// StopStreaming(true) called directly holds the stream stopped until StartStreaming(true); posted
// starts are ignored in between. A posted stop holds nothing, so the posted start after it works.
TEST_F(LiveWindow, AStreamHeldStoppedForAWriteStartsOnlyWhenTheWriteEnds)
{
    library.captureStarted = true;
    live.frame->StopStreaming(true);
    ASSERT_FALSE(live.frame->IsStreaming());
    // A restart posted meanwhile (frames grown larger than the buffers, say) would stream
    // again while the write is still to come.
    msg::Post<msg::LiveStop>(live.frame);
    msg::Post<msg::LiveStart>(live.frame);
    PumpEvents();
    EXPECT_FALSE(live.frame->IsStreaming());
    EXPECT_EQ(library.Count("StartCapture"), 1) << "only the first start";
    live.frame->StartStreaming(true);
    EXPECT_TRUE(live.frame->IsStreaming());
    EXPECT_TRUE(live.Errors().empty());

    // Unheld, posted requests are carried out as ever.
    library.captureStarted = true;
    msg::Post<msg::LiveStop>(live.frame);
    PumpEvents();
    EXPECT_FALSE(live.frame->IsStreaming());
    msg::Post<msg::LiveStart>(live.frame);
    PumpEvents();
    EXPECT_TRUE(live.frame->IsStreaming());
}

// The stop that closing brings clears the queue, and the end of the window must not do so a second
// time. The queue has to be empty before the buffers are freed, or the library could still write
// into them.
TEST_F(LiveWindow, ClosingStopsOnceAndCancelsBeforeReleasing)
{
    library.captureStarted = true;
    live.frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(live.frame.isNull());
    EXPECT_EQ(library.Count("AcquisitionStop"), 1);
    EXPECT_EQ(library.Count("ClearFrameQueue"), 1);
    EXPECT_TRUE(library.queued.empty());
}

TEST_F(LiveWindow, RecordsTheLibraryKeepsPastTheCloseAreNeverTouchedFreed)
{
    // The stop's query fails, and the library does not give records back on a clear.
    library.failures["QueryCapture"] = ErrCameraFault;
    library.honourClear = false;
    live.frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_GE(library.Count("ClearFrameQueue"), 1) << "cancelled whatever the stop did";
    // The library still holds all five records, so the ring may not free them with the window;
    // each completion below reaches a ring that has no window any more.
    ASSERT_EQ(library.queued.size(), 5u);
    while (!library.queued.empty())
        library.Complete(ErrSuccess); // the ring outlives the window and frees itself at the last one
}

TEST(LiveWindowClose, RecordsAClosedCameraKeptGoWithTheWindowOrAfterIt)
{
    // The stop's query fails and the library keeps the records through the clear; the closed
    // camera gives them back to no one. The ring and its buffers go all the same, whether the
    // camera closes as the window ends or later (LeakSanitizer sees to that in its build).
    for (const bool closedWithTheWindow : {true, false}) {
        SCOPED_TRACE(closedWithTheWindow ? "closed as the window ends" : "closed later");
        FakeStreamLibrary library;
        LiveHarness live(library);
        ASSERT_TRUE(live.Open(Handle));
        library.failures["QueryCapture"] = ErrCameraFault;
        library.honourClear = false;
        if (closedWithTheWindow) {
            // As the main frame does when the camera's last window ends.
            live.host.recorder.answer = [](QEvent* event) {
                // The ring learns of the closed camera while DestroyWindow is still at work, so
                // its release and the window's end overlap.
                const auto* child = msg::ChildEvent::From(event);
                if (child && child->Kind() == msg::ChildEvent::What::Destroyed)
                    FrameRing::CameraClosed(Handle);
            };
        }
        live.frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(live.frame.isNull());
        EXPECT_EQ(library.queued.size(), 5u);
        if (!closedWithTheWindow)
            FrameRing::CameraClosed(Handle);
        // A library that completes them all the same, against its word, reaches nothing that
        // is gone (AddressSanitizer's build sees to that); only the callback is called, as the
        // records themselves went with the ring.
        for (FrameRecord* frame : library.queued)
            FrameRing::OnFrameDone(frame);
        library.queued.clear();
    }
}

TEST_F(LiveWindow, ACompletionOfARecordTheLibraryDoesNotHoldIsIgnored)
{
    // Every record is with the library; one comes back twice.
    FrameRecord* frame = library.Complete(ErrSuccess);
    // The first completion moved the record out of those the library holds, so the second is
    // dropped and completed stays at 1. Accepting it would put the same record in the ring's count
    // twice.
    FrameRing::OnFrameDone(frame);
    EXPECT_EQ(live.frame->RecordCensus().completed, 1);
    EXPECT_TRUE(live.frame->RecordCensus().consistent);
}

// QueryCapture fails, so the stop never gets to send AcquisitionStop, yet the window still turns
// off the stream and the timer; an unplugged camera would otherwise leave it ticking.
TEST_F(LiveWindow, UnpluggedCameraStopsTheStreamWithAReport)
{
    library.failures["QueryCapture"] = ErrUnplugged;
    live.frame->StopStreaming(true);
    live.Deliver();
    EXPECT_EQ(live.Errors(), (Errors{{"Failed to talk to the camera", 8}}));
    EXPECT_FALSE(live.frame->IsStreaming());
    EXPECT_FALSE(live.frame->IsDisplayTimerRunning());
    EXPECT_EQ(library.Count("AcquisitionStop"), 0);
}

// A close asked for while busy splits in two: the stream stops at once, the window ends later.
// Clearing the busy state does not close it; CloseIfPending does, and must follow SetBusy(false).
TEST_F(LiveWindow, BusyCloseStopsNowAndClosesAfterwards)
{
    library.captureStarted = true;
    live.frame->SetBusy(true);
    live.frame->RequestClose();
    EXPECT_FALSE(live.frame->IsStreaming());
    EXPECT_FALSE(live.frame->IsDestroyed());
    live.frame->SetBusy(false);
    live.frame->CloseIfPending();
    EXPECT_TRUE(live.frame->IsDestroyed());
    EXPECT_EQ(library.Count("AcquisitionStop"), 1) << "stopped once";
}

TEST_F(LiveWindow, ContextMenuListsTheCommandsInOrder)
{
    QStringList texts;
    for (QAction* action : live.frame->ContextMenu()->Menu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts.join('|').toStdString(),
              "Save to disk ...|Record...|Color Interpolation|Show ancillary data|Scale|"
              "Digital gain ...|-|100%|90%|80%|70%|60%|50%|40%|30%|20%|10%|-|Show statistics|Zoom|"
              "Full screen");
    QStringList zoom;
    for (QAction* action : live.frame->ContextMenu()->ZoomMenu()->actions())
        zoom << action->text() + QLatin1Char('=') + action->shortcut().toString();
    EXPECT_EQ(zoom.join('|').toStdString(), "Zoom in=Ctrl++|Zoom out=Ctrl+-|One to one=Ctrl+0|Fit=");
    EXPECT_EQ(live.frame->ContextMenu()->Action(2000)->text(), "as TIFF");
    EXPECT_EQ(live.frame->ContextMenu()->Action(2001)->text(), "as BMP");
    EXPECT_EQ(live.frame->ContextMenu()->Action(2001)->parent(),
              live.frame->ContextMenu()->Action(2000)->parent());
    // Gain k has the command 2004 + k, so the gains 0 to 6 take 2004 to 2010.
    for (int k = 0; k <= 6; ++k)
        EXPECT_EQ(live.frame->ContextMenu()->Action(2004 + k)->text(), QString::number(k));
    EXPECT_TRUE(live.frame->ContextMenu()->Action(2003)->isChecked());
    EXPECT_TRUE(live.frame->ContextMenu()->Action(2012)->isChecked());
}

TEST_F(LiveWindow, EveryCommandIsOneActionCarryingItsId)
{
    // The set drops repeated pointers, so its size equals the number of commands only if no two
    // ids share an action. The ids must run without a gap from SaveTiff to LastCommand.
    std::set<QAction*> actions;
    for (int id = LiveMenu::SaveTiff; id <= LiveMenu::LastCommand; ++id) {
        QAction* action = live.frame->ContextMenu()->Action(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_EQ(action->data().toInt(), id);
        actions.insert(action);
    }
    EXPECT_EQ(actions.size(), size_t(LiveMenu::LastCommand - LiveMenu::SaveTiff + 1));
    EXPECT_EQ(live.frame->ContextMenu()->Action(LiveMenu::LastCommand + 1), nullptr);

    // The zoom keys are the same actions, at work in the window with the menu closed.
    for (const int id : {LiveMenu::ZoomIn, LiveMenu::ZoomOut, LiveMenu::OneToOne, LiveMenu::FullScreen})
        EXPECT_TRUE(live.frame->actions().contains(live.frame->ContextMenu()->Action(id))) << id;
    // A zoom other than 1 first, so that the 1.0 below can only come from the triggered action.
    live.frame->View()->SetZoom(4);
    live.frame->ContextMenu()->Action(LiveMenu::OneToOne)->trigger();
    EXPECT_EQ(live.frame->View()->Zoom(), 1.0);
}

TEST_F(LiveWindow, CommandsSetTheViewOptions)
{
    CImageView* view = live.frame->View();
    // Gain 3 is 2007 - 2004; the next three are toggles for interpolation, ancillary data and
    // scaling to the window, of which the first starts on and so goes off.
    live.frame->ContextMenu()->Action(2007)->trigger();
    live.frame->ContextMenu()->Action(2003)->trigger();
    live.frame->ContextMenu()->Action(2002)->trigger();
    live.frame->ContextMenu()->Action(2011)->trigger();
    live.frame->PrepareContextMenu();
    EXPECT_EQ(view->Options().gain, 3);
    EXPECT_TRUE(live.frame->ContextMenu()->Action(2007)->isChecked());
    EXPECT_FALSE(live.frame->ContextMenu()->Action(2004)->isChecked());
    EXPECT_FALSE(view->Options().interpolate);
    EXPECT_FALSE(live.frame->ContextMenu()->Action(2003)->isChecked());
    EXPECT_TRUE(view->Options().showAncillary);
    EXPECT_TRUE(live.frame->ContextMenu()->Action(2002)->isChecked());
    EXPECT_TRUE(view->IsStretched());
    EXPECT_TRUE(live.frame->ContextMenu()->Action(2011)->isChecked());

    // The command only arms the save; it stays pending until a tick finds a good frame.
    live.frame->ContextMenu()->Action(2000)->trigger();
    EXPECT_TRUE(live.frame->IsFrameSavePending());
}

// Gains 5 and 6, commands 2009 and 2010, are offered only if SensorBits reads exactly 14: 16 bits
// do not qualify, and a failed read counts as not 14. Gain 4, command 2008, is offered in each of
// these cases.
TEST(LiveWindowMenu, HighGainsOnlyForFourteenBitSensors)
{
    struct Case {
        uint32_t sensorBits;
        bool readFails;
        bool enabled;
    };
    for (const Case c :
         {Case{12, false, false}, Case{14, false, true}, Case{14, true, false}, Case{16, false, false}}) {
        FakeStreamLibrary library;
        library.uints["SensorBits"] = c.sensorBits;
        if (c.readFails)
            library.failures["SensorBits"] = ErrUnavailable;
        LiveHarness live(library);
        ASSERT_TRUE(live.Open(Handle));
        live.frame->PrepareContextMenu();
        EXPECT_EQ(live.frame->ContextMenu()->Action(2009)->isEnabled(), c.enabled) << c.sensorBits;
        EXPECT_EQ(live.frame->ContextMenu()->Action(2010)->isEnabled(), c.enabled);
        EXPECT_TRUE(live.frame->ContextMenu()->Action(2008)->isEnabled());
    }

    // The first preparation disables the high gains for good; a later reading of 14 does not bring
    // them back in this window.
    FakeStreamLibrary library;
    LiveHarness live(library);
    ASSERT_TRUE(live.Open(Handle));
    live.frame->PrepareContextMenu();
    library.uints["SensorBits"] = 14;
    live.frame->PrepareContextMenu();
    EXPECT_FALSE(live.frame->ContextMenu()->Action(2009)->isEnabled()) << "never enabled again";
}

TEST(LiveWindowMenu, ANewWindowStartsWithTheOptionsLastChosen)
{
    FakeStreamLibrary library;
    library.uints["SensorBits"] = 14;
    {
        LiveHarness first(library);
        ASSERT_TRUE(first.Open(Handle));
        for (const int command : {2002, 2003, 2011, 2010}) // ancillary, interpolation, scale, gain 6
            first.frame->ContextMenu()->Action(command)->trigger();
    }
    // The first window is gone by now, so the options must have been kept outside it.
    LiveHarness second(library);
    ASSERT_TRUE(second.Open(Handle));
    const ConversionOptions& options = second.frame->View()->Options();
    EXPECT_TRUE(options.showAncillary);
    EXPECT_FALSE(options.interpolate);
    EXPECT_EQ(options.gain, 6);
    EXPECT_TRUE(second.frame->View()->IsStretched());
    second.frame->PrepareContextMenu();
    EXPECT_TRUE(second.frame->ContextMenu()->Action(2010)->isChecked());
    EXPECT_TRUE(second.frame->ContextMenu()->Action(2011)->isChecked());
    EXPECT_FALSE(second.frame->ContextMenu()->Action(2003)->isChecked());

    // A camera whose menu has no gain 6 starts without gain.
    FakeStreamLibrary twelveBits;
    LiveHarness third(twelveBits);
    ASSERT_TRUE(third.Open(Handle));
    // Only the gain falls back, to 0; the other kept options still apply.
    EXPECT_EQ(third.frame->View()->Options().gain, 0);
    EXPECT_TRUE(third.frame->View()->Options().showAncillary);
}

// Command 2012 + n stands for 100 - 10 * n percent, so 2017 is 50% and 2021 is 10%. Fractions are
// rounded up: 10% of 1024 x 768 is 102.4 x 76.8 and gives 103 x 77.
TEST(LiveWindowMenu, ScaleItemsSizeTheClientArea)
{
    struct Case {
        uint32_t width, height;
        int command;
        QSize client;
    };
    for (const Case c : {Case{1000, 750, 2017, {500, 375}}, Case{1024, 768, 2021, {103, 77}},
                         Case{320, 240, 2012, {320, 240}}}) {
        FakeStreamLibrary library;
        LiveHarness live(library);
        live.host.area.resize(1600, 1200);
        ASSERT_TRUE(live.Open(Handle, c.width, c.height));
        live.frame->showMaximized();
        live.frame->ContextMenu()->Action(c.command)->trigger();
        EXPECT_FALSE(live.frame->isMaximized());
        EXPECT_EQ(live.frame->View()->size(), c.client) << c.command;
        EXPECT_TRUE(live.frame->ContextMenu()->Action(c.command)->isChecked());
        EXPECT_EQ(live.frame->ContextMenu()->Action(2012)->isChecked(), c.command == 2012);
    }
}

TEST_F(LiveWindow, StatisticsFillTheStatusFieldAndOnRequestALineInTheView)
{
    using Field = FrameHost::StatusField;
    auto field = [&](Field which) { return live.host.statusFields[size_t(which)].toStdString(); };
    library.streamStatistics = StreamStatistics{2, 1, 3};
    library.Complete(ErrSuccess);
    library.Complete(ErrDataMissing);
    // The last frame is smaller, as the text names the size of the newest one, 4 x 2.
    library.Complete(ErrSuccess, Mono8, 4, 2);
    live.Tick();
    live.frame->UpdateStatistics();
    const std::string text = live.frame->StatisticsText().toStdString();
    // The rates depend on the time that passed, so only their form is checked; the counts and the
    // format are compared exactly.
    const QRegularExpression expected(
        QStringLiteral("^Received [0-9.]+ fps, shown [0-9.]+ fps, [0-9.]+ MB/s, "
                       "1 incomplete, 3 lost, 4 x 2 Mono8$"));
    EXPECT_TRUE(expected.match(QString::fromStdString(text)).hasMatch()) << text;
    EXPECT_EQ(field(Field::Statistics), text) << "the active live window fills the field";
    EXPECT_TRUE(live.frame->View()->Footer().isEmpty());

    live.frame->ContextMenu()->Action(LiveMenu::Statistics)->trigger();
    EXPECT_EQ(live.frame->View()->Footer().toStdString(), text);
    // The library stops answering once its capture ended: the last counts stay.
    library.streamStatistics.reset();
    live.frame->UpdateStatistics();
    EXPECT_TRUE(live.frame->StatisticsText().contains(QStringLiteral("1 incomplete, 3 lost")));
    live.frame->ContextMenu()->Action(LiveMenu::Statistics)->trigger();
    EXPECT_TRUE(live.frame->View()->Footer().isEmpty());

    // The deferred deletion is not sent here, so the object is still there for the late update
    // below.
    live.frame->DestroyWindow();
    EXPECT_EQ(field(Field::Statistics), "") << "a closed window leaves no statistics behind";
    // Its timer may still fire before it is deleted, as while a box is open.
    live.frame->UpdateStatistics();
    EXPECT_EQ(field(Field::Statistics), "");
}
