/*
 * Exercises a camera's child window against a fake host whose recorder keeps the messages the
 * window sends. The tests cover the title, the close that waits while the window is busy, the
 * activation and destruction notices, fitting to the main area, posted reports, and requests
 * answered by the host. No event loop runs, so a test calls sendPostedEvents itself when something
 * posted has to arrive. Frames made with new are destroyed through their own close or
 * DestroyWindow and deleted by the DeferredDelete flush at the end of the test.
 */
#include "windows/CChildFrame.h"

#include "FakeFrameHost.h"
#include "core/Messages.h"

#include <QCoreApplication>
#include <QIcon>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// The description starts zeroed and strncpy leaves out the last byte of each field, so a text that
// is too long is cut but still terminated.
camlib::CameraDescription Describe(uint32_t uid, const char* serial, const char* name)
{
    camlib::CameraDescription description{};
    description.uniqueId = uid;
    std::strncpy(description.serialNumber, serial, sizeof description.serialNumber - 1);
    std::strncpy(description.displayName, name, sizeof description.displayName - 1);
    return description;
}

// Counts the calls of StopActivity, which lets a test see that a close request reached the
// window's activity even though the window is still there.
class StoppingFrame : public CChildFrame {
public:
    using CChildFrame::CChildFrame;
    void StopActivity() override { ++stops; }
    int stops = 0;
};
} // namespace

TEST(ChildFrame, TitlesFollowTheKind)
{
    const auto description = Describe(7, "S", "N");
    const std::pair<ChildKind, const char*> cases[] = {
        {ChildKind::Controls, "S (N) - Controls"},   {ChildKind::ControlsReadOnly, "S (N) - Controls (RO)"},
        {ChildKind::View, "S (N) - View"},           {ChildKind::Information, "S (N) - Information"},
        {ChildKind::Histogram, "S (N) - Histogram"}, {ChildKind::Events, "S (N) - Events"},
        {ChildKind::SerialIO, "S (N) - SerialIO"},
    };
    for (const auto& [kind, title] : cases)
        EXPECT_EQ(CChildFrame::Title(description, kind).toStdString(), title);
    // Cameras' texts are UTF-8.
    EXPECT_EQ(CChildFrame::Title(Describe(7, "S\xc3\xbc", "K\xc3\xa4mera"), ChildKind::View),
              QStringLiteral(u"S\u00fc (K\u00e4mera) - View"));
}

TEST(ChildFrame, BusyCloseWaitsForCloseIfPending)
{
    FakeFrameHost host;
    const auto description = Describe(42, "S", "N");
    auto* frame = new StoppingFrame(host, description, ChildKind::View);
    frame->ShowAndActivate(QIcon());

    // Without an earlier request this has to do nothing, or a view that merely finishes its work
    // would vanish.
    frame->CloseIfPending();
    EXPECT_FALSE(frame->IsDestroyed()) << "no close was asked for";

    frame->SetBusy(true);
    // A busy frame is told to stop, once, but neither goes away nor reports Destroyed yet.
    frame->RequestClose();
    EXPECT_EQ(frame->stops, 1);
    EXPECT_FALSE(frame->IsDestroyed());
    // The one notice subtracted is the activation from ShowAndActivate.
    EXPECT_EQ(host.recorder.Count(msg::ChildEvent::Id) - 1, 0) << "only the activation notice so far";

    frame->SetBusy(false);
    // The close asked for earlier is carried out here, once the frame is no longer busy.
    frame->CloseIfPending();
    EXPECT_TRUE(frame->IsDestroyed());
    const auto& last = host.recorder.received.back();
    EXPECT_EQ(last.type, msg::ChildEvent::Id);
    EXPECT_EQ(last.number, uint32_t(msg::ChildEvent::What::Destroyed));
    // The pointer may still be compared because deletion is deferred until the flush below.
    EXPECT_EQ(last.frame, frame);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ChildFrame, ActivationNamesTheCamera)
{
    FakeFrameHost host;
    // Larger than 2147483647, so an id that passed through a signed 32-bit integer on its way
    // would show up as negative.
    const auto description = Describe(4000000000u, "S", "N");
    auto* frame = new CChildFrame(host, description, ChildKind::Information);
    frame->ShowAndActivate(QIcon());
    ASSERT_GE(host.recorder.Count(msg::ChildEvent::Id), 1);
    const auto& first = host.recorder.received.front();
    EXPECT_EQ(first.number, uint32_t(msg::ChildEvent::What::Activated));
    EXPECT_EQ(first.uniqueId, 4000000000u);
    frame->DestroyWindow();
    frame->DestroyWindow(); // a second destroy sends nothing more
    // One activation and one destruction, in spite of the two calls.
    EXPECT_EQ(host.recorder.Count(msg::ChildEvent::Id), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ChildFrame, FitClientAreaKeepsTheFrameInsideTheMainArea)
{
    FakeFrameHost host;
    const auto description = Describe(1, "S", "N");
    auto* frame = new CChildFrame(host, description, ChildKind::View);
    frame->ShowAndActivate(QIcon());
    const QSize client = host.area.viewport()->size();

    // A request far beyond the area is cut so that the outer frame stays 25 pixels short of the
    // viewport in both directions.
    frame->FitClientArea(100000, 100000);
    EXPECT_EQ(frame->width(), client.width() - 25);
    EXPECT_EQ(frame->height(), client.height() - 25);

    frame->FitClientArea(200, 100);
    // When there is room, the size asked for is that of the contents, with borders and caption
    // added outside it.
    EXPECT_EQ(frame->contentsRect().size(), QSize(200, 100));
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ChildFrame, ReportsArePostedWithTheirTexts)
{
    FakeFrameHost host;
    const auto description = Describe(3, "S", "N");
    // Lives on the stack, as this test never shows or destroys the window.
    CChildFrame frame(host, description, ChildKind::Events);
    {
        // The texts are the report's own: what the sender built may go at once.
        const QString text = QStringLiteral("Streaming error %1").arg(QStringLiteral("detected"));
        frame.ReportError(text, 11);
        frame.ReportWarning(text);
    }
    // Has to be checked before the flush, which delivers both reports in the order they were made.
    EXPECT_TRUE(host.recorder.received.empty()) << "reports are posted, not sent";
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(host.recorder.received.size(), 2u);
    EXPECT_EQ(host.recorder.received[0].type, msg::ErrorReport::Id);
    EXPECT_EQ(host.recorder.received[0].text, "Streaming error detected");
    EXPECT_EQ(host.recorder.received[0].number, 11u);
    EXPECT_EQ(host.recorder.received[1].type, msg::WarningReport::Id);
    EXPECT_EQ(host.recorder.received[1].text, "Streaming error detected");
}

TEST(ChildFrame, HandleAndForwardingGoThroughTheMainFrame)
{
    FakeFrameHost host;
    const auto description = Describe(9, "S", "N");
    CChildFrame frame(host, description, ChildKind::View);
    int marker = 0;
    // Plays the main frame: it answers a handle query with the marker's address, and a forwarded
    // command with the camera id found in its notice.
    host.recorder.answer = [&](QEvent* event) {
        if (auto* query = msg::CommandGetHandle::From(event))
            query->Answer(&marker);
        if (auto* forwarding = msg::CommandForwarding::From(event))
            forwarding->SetResult(forwarding->Notice().uniqueId);
    };
    EXPECT_EQ(frame.GetCameraHandle(), &marker);
    CommandNotice notice{0, CommandNoticeCommandRun, "AcquisitionStart"};
    // The notice starts with id 0, so a result of 9 shows that the frame entered its own camera's
    // id before the host saw the notice. The next check shows that the caller's notice was changed
    // too.
    EXPECT_EQ(frame.ForwardCommand(msg::ForwardTo::Controls, notice), 9);
    EXPECT_EQ(notice.uniqueId, 9u);
}
