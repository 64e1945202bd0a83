/*
 * Drives the camera list window over a simulated library and checks what it shows and what it
 * sends on. Plug and unplug notices reach the list as posted messages, and the list in turn posts
 * camera actions, removals and errors to the fake host, whose recorder the tests read. Because of
 * this posting, a test has to deliver events between an act and its check: sendPostedEvents() is
 * enough for messages posted directly, while notices that start in the library are waited for.
 * User input comes through toolbar actions, mouse and help events, and prepared answers to the
 * address prompt.
 */
#include "discovery/CListFrame.h"

#include "EventPump.h"
#include "FakeFrameHost.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "core/ActionCodes.h"
#include "core/Messages.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

using camlib::sim::SimCameraSpec;

namespace {
std::vector<SimCameraSpec> Cameras(int count, int connected)
{
    std::vector<SimCameraSpec> cameras;
    for (int i = 0; i < count; ++i) {
        SimCameraSpec camera;
        camera.uniqueId = 500 + i;
        camera.displayName = "Cam" + std::to_string(i);
        camera.serialNumber = "SN" + std::to_string(i);
        camera.connectedAtStart = i < connected;
        camera.ipAddress = camlib::sim::Ipv4(192, 168, 1, static_cast<uint8_t>(i + 1));
        cameras.push_back(camera);
    }
    return cameras;
}

// Owns the library, the host and the list frame. The frame uses the other two, so it is deleted
// first, and the events still queued are delivered before the members go.
struct ListFixture {
    explicit ListFixture(std::vector<SimCameraSpec> cameras) : library(std::move(cameras))
    {
        library.StartLibrary();
        list = CListFrame::Open(library, host).release();
        created = list != nullptr;
    }
    ~ListFixture()
    {
        // May be null here: a test that deletes the list itself clears the pointer, and deleting
        // null does nothing.
        delete list;
        library.StopLibrary();
        QCoreApplication::sendPostedEvents();
    }
    QStringList Items() const
    {
        QStringList texts;
        for (int i = 0; i < list->Root()->childCount(); ++i)
            texts << list->Root()->child(i)->text(0);
        return texts;
    }
    // Gives the text of the current item, which can also be the root "Host", and an empty string
    // when there is no current item.
    QString Selected() const
    {
        const QTreeWidgetItem* item = list->Tree()->currentItem();
        return item ? item->text(0) : QString();
    }
    // For effects that start in the library, where a single delivery of posted events may come too
    // early.
    bool PumpUntil(const std::function<bool()>& done) { return PumpEventsUntil(done, 2000); }
    // Finds the toolbar action by the command number kept in its data and triggers it, then
    // delivers the messages it posted so that the recorder is up to date on return. A command no
    // action carries triggers nothing.
    void Trigger(uint32_t command)
    {
        for (QAction* action : list->ToolBar()->actions()) {
            if (action->data().toUInt() == command)
                action->trigger();
        }
        QCoreApplication::sendPostedEvents();
    }

    camlib::sim::SimulatedLibrary library;
    FakeFrameHost host;
    CListFrame* list = nullptr;
    bool created = false;
};
} // namespace

TEST(CameraList, ListsConnectedCamerasWithTheFirstSelected)
{
    ListFixture f(Cameras(4, 3));
    ASSERT_TRUE(f.created);
    EXPECT_EQ(f.list->windowTitle(), "Cameras");
    EXPECT_EQ(f.list->Root()->text(0), "Host");
    // The fourth camera, SN3, is not connected and so has no row.
    EXPECT_EQ(f.Items(), QStringList({"SN0 (Cam0)", "SN1 (Cam1)", "SN2 (Cam2)"}));
    EXPECT_EQ(f.Selected(), "SN0 (Cam0)");
    EXPECT_TRUE(f.list->Root()->isExpanded());
    EXPECT_EQ(f.list->ToolBar()->actions().size(), 9);
    // The tips are looked up by position, so this also pins the order of the toolbar.
    EXPECT_EQ(f.list->ToolBar()->actions()[2]->statusTip(), "Show live view from the camera");
    EXPECT_EQ(f.list->ToolBar()->actions()[8]->statusTip(), "Load the camera's setup from a file");
}

// With too many cameras connected, none of the 51 is listed, not merely those beyond the limit,
// and nothing is selected.
TEST(CameraList, MoreConnectedThanListedShowsOnlyTheRoot)
{
    ListFixture f(Cameras(51, 51));
    EXPECT_TRUE(f.Items().isEmpty());
    EXPECT_EQ(f.Selected(), "");
}

TEST(CameraList, FollowsPlugAndUnplug)
{
    ListFixture f(Cameras(3, 2));
    f.library.Plug(502);
    ASSERT_TRUE(f.PumpUntil([&] { return f.Items().size() == 3; }));
    EXPECT_EQ(f.Items().last(), "SN2 (Cam2)");
    EXPECT_EQ(f.Selected(), "SN0 (Cam0)") << "a plug keeps the selection";

    // A second plug notice for a listed camera adds nothing.
    msg::Post<msg::OrvixCameraEvent>(f.list, camlib::LinkPlugged, 502);
    // The notice was posted straight to the list, so this delivers it without waiting for the
    // library.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.Items().size(), 3);

    // Camera 500 is the selected one, so its removal forces the selection to move.
    f.library.Unplug(500);
    ASSERT_TRUE(f.PumpUntil([&] { return f.Items().size() == 2; }));
    EXPECT_EQ(f.Selected(), "SN1 (Cam1)") << "the new first camera is selected";
    // The removal is passed on to the host by a message of its own, hence the second wait after
    // the row has gone.
    ASSERT_TRUE(f.PumpUntil([&] { return f.host.recorder.Count(msg::CameraRemoval::Id) == 1; }));
    EXPECT_EQ(f.host.recorder.received.back().uniqueId, 500u);

    // An unplug of an unlisted camera still reaches the main frame while any camera is listed.
    msg::Post<msg::OrvixCameraEvent>(f.list, camlib::LinkUnplugged, 999);
    EXPECT_TRUE(f.PumpUntil([&] { return f.host.recorder.Count(msg::CameraRemoval::Id) == 2; }));
}

// Passes if nothing crashes: there is no window left whose state could be checked.
TEST(CameraList, NoticesAfterARefusedUnsubscribeReachNoWindow)
{
    ListFixture fixture(Cameras(2, 1));
    // Makes the unsubscribing fail when the list is deleted on the next line, so the library keeps
    // its listener.
    fixture.library.FailOperation("RemoveLinkListener", camlib::ErrCameraFault);
    delete fixture.list;
    // Keeps the fixture's destructor from deleting the list a second time.
    fixture.list = nullptr;
    // The library still calls the listener it was not allowed to drop.
    fixture.library.Plug(501);
    // The library must have finished its notices before the events are delivered, or a late one
    // would escape the test.
    ASSERT_TRUE(fixture.library.WaitIdle());
    QCoreApplication::sendPostedEvents();
}

TEST(CameraList, UnplugOfTheLastCameraLeavesNothingSelected)
{
    ListFixture f(Cameras(1, 1));
    msg::Post<msg::OrvixCameraEvent>(f.list, camlib::LinkUnplugged, 500);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(f.Items().isEmpty());
    EXPECT_EQ(f.Selected(), "");
    // The same notice again, now with an empty list. The count stays at 1, whereas an unlisted
    // camera's unplug is passed on while other cameras are listed.
    msg::Post<msg::OrvixCameraEvent>(f.list, camlib::LinkUnplugged, 500);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.host.recorder.Count(msg::CameraRemoval::Id), 1) << "an empty list ignores unplugs";
}

TEST(CameraList, CommandsNeedASelectedCamera)
{
    ListFixture f(Cameras(2, 2));
    // Moves away from camera 500, which is selected at the start, so the id in the message shows
    // that the selection was used.
    f.list->SelectCamera(501);
    f.Trigger(ID_CAMERA_LIVE);
    ASSERT_EQ(f.host.recorder.Count(msg::CameraAction::Id), 1);
    EXPECT_EQ(f.host.recorder.received.back().uniqueId, 501u);
    EXPECT_EQ(f.host.recorder.received.back().number, ID_CAMERA_LIVE);

    // The root is a current item but no camera, so the command ends in an error report and the
    // count of actions stays at 1.
    f.list->Tree()->setCurrentItem(f.list->Root());
    f.Trigger(ID_CAMERA_INFO);
    EXPECT_EQ(f.host.recorder.Count(msg::CameraAction::Id), 1);
    ASSERT_EQ(f.host.recorder.Count(msg::ErrorReport::Id), 1);
    EXPECT_EQ(f.host.recorder.received.back().text, "You must select a camera first.");
}

TEST(CameraList, AddressLookup)
{
    ListFixture f(Cameras(3, 2));
    // Cancelled, then an incomplete address: nothing is asked of the library.
    f.Trigger(ID_CAMERA_BY_ADDRESS);
    // Zero stands for an address left incomplete. The trigger before it found no answer prepared,
    // which counts as cancelling.
    f.host.prompts.addressAnswers = {0};
    f.Trigger(ID_CAMERA_BY_ADDRESS);
    EXPECT_EQ(f.host.recorder.Count(msg::ErrorReport::Id), 0);

    f.host.prompts.addressAnswers = {camlib::sim::Ipv4(10, 9, 9, 9)};
    f.Trigger(ID_CAMERA_BY_ADDRESS);
    ASSERT_EQ(f.host.recorder.Count(msg::ErrorReport::Id), 1);
    EXPECT_EQ(f.host.recorder.received.back().text, "Sorry, no such camera was detected.");

    // A camera that answers is listed only when its plug notice follows, and is then selected.
    f.host.prompts.addressAnswers = {camlib::sim::Ipv4(192, 168, 1, 3)};
    f.Trigger(ID_CAMERA_BY_ADDRESS);
    // The camera at .3 is 502, not connected at the start. It answers the lookup, so the one error
    // is still that for 10.9.9.9.
    EXPECT_EQ(f.host.recorder.Count(msg::ErrorReport::Id), 1);
    ASSERT_TRUE(f.PumpUntil([&] { return f.Items().size() == 3; }));
    EXPECT_EQ(f.Items().last(), "SN2 (Cam2)");
    EXPECT_EQ(f.Selected(), "SN2 (Cam2)");
    EXPECT_EQ(f.host.prompts.addressRequests, 4);

    // One already listed is selected at once.
    f.host.prompts.addressAnswers = {camlib::sim::Ipv4(192, 168, 1, 2)};
    f.Trigger(ID_CAMERA_BY_ADDRESS);
    EXPECT_EQ(f.Selected(), "SN1 (Cam1)");
    EXPECT_EQ(f.host.recorder.Count(msg::ErrorReport::Id), 1);
}

namespace {
// A double click as the window system delivers it: a click, then a press that is a double click.
void DoubleClick(QWidget* widget, QPoint point)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
}

// The centre of a camera's row in the tree's viewport.
QPoint RowCentre(const ListFixture& f, int child)
{
    // The rectangle is in viewport coordinates and is of use only once the tree is laid out, so
    // tests show the list before they ask for it.
    return f.list->Tree()->visualItemRect(f.list->Root()->child(child)).center();
}

// A separator has no text and so appears as an empty string, which the expected list has to
// contain too.
QStringList MenuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}
} // namespace

TEST(CameraList, DoubleClickOnACameraOpensItsLiveView)
{
    ListFixture f(Cameras(3, 3));
    f.list->show();
    QWidget* viewport = f.list->Tree()->viewport();
    DoubleClick(viewport, RowCentre(f, 1));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(f.host.recorder.Count(msg::CameraAction::Id), 1);
    EXPECT_EQ(f.host.recorder.received.back().uniqueId, 501u);
    EXPECT_EQ(f.host.recorder.received.back().number, ID_CAMERA_LIVE);

    // On "Host" a double click only folds the tree.
    DoubleClick(viewport, f.list->Tree()->visualItemRect(f.list->Root()).center());
    // Unlike a toolbar command with the root selected, the double click there also reports no
    // error.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.host.recorder.Count(msg::CameraAction::Id), 1);
    EXPECT_EQ(f.host.recorder.Count(msg::ErrorReport::Id), 0);
}

TEST(CameraList, RightClickOnACameraOffersTheToolbarsActions)
{
    ListFixture f(Cameras(3, 3));
    f.list->show();
    QWidget* viewport = f.list->Tree()->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, RowCentre(f, 2),
                            viewport->mapToGlobal(RowCentre(f, 2)));
    // Returns with the menu still open, so it can be picked up as the active popup.
    QCoreApplication::sendEvent(viewport, &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList toolbar;
    for (const QAction* action : f.list->ToolBar()->actions())
        toolbar << action->text();
    // A GigE Vision camera's IP configuration after them.
    toolbar << QString() << QStringLiteral("IP configuration...");
    EXPECT_EQ(MenuTexts(*menu), toolbar);
    // The right click has moved the selection from the first camera to the clicked row, and the
    // action triggered next acts on that camera.
    EXPECT_EQ(f.Selected(), "SN2 (Cam2)");
    menu->actions()[1]->trigger(); // "Show camera's attributes"
    // Triggering an action from code doesn't close the menu, so it is closed here.
    menu->close();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(f.host.recorder.Count(msg::CameraAction::Id), 1);
    EXPECT_EQ(f.host.recorder.received.back().uniqueId, 502u);
    EXPECT_EQ(f.host.recorder.received.back().number, ID_CAMERA_CONTROLS);

    // Off the cameras, only the lookup by address makes sense.
    QMenu* elsewhere = f.list->ShowContextMenu(QPoint(5, viewport->height() - 5));
    // The point lies near the bottom of the viewport, below the three camera rows.
    EXPECT_EQ(MenuTexts(*elsewhere), QStringList({"Seek a camera by using its IP address"}));
    elsewhere->close();
}

TEST(CameraList, ACamerasTipHasItsWholeNameInterfaceAddressAndState)
{
    std::vector<SimCameraSpec> cameras = Cameras(2, 2);
    cameras[1].displayName = "SimCam GigE Monochrome 5MP";
    cameras[1].interfaceType = camlib::InterfaceFireWire;
    ListFixture f(std::move(cameras));
    f.list->show();
    EXPECT_EQ(f.list->ToolTipFor(f.list->Root()->child(0)),
              "SN0 (Cam0)\nInterface: Giga-Ethernet\nIP address: 192.168.1.1\nState: closed");

    // Set after the list was opened, so the tip has to ask the host for the state when it is
    // built. The flags are, in order, open, read-only and streaming.
    f.host.uses[501] = {true, true, true};
    QWidget* viewport = f.list->Tree()->viewport();
    QHelpEvent help(QEvent::ToolTip, RowCentre(f, 1), viewport->mapToGlobal(RowCentre(f, 1)));
    // Goes through the event the window system would send, which covers finding the row under the
    // pointer as well as the text.
    QCoreApplication::sendEvent(viewport, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "SN1 (SimCam GigE Monochrome 5MP)\nInterface: Firewire\n"
                                              "State: open, read-only, streaming");

    f.host.uses[500] = {true, false, false};
    EXPECT_EQ(f.list->ToolTipFor(f.list->Root()->child(0)),
              "SN0 (Cam0)\nInterface: Giga-Ethernet\nIP address: 192.168.1.1\nState: open");
    EXPECT_TRUE(f.list->ToolTipFor(f.list->Root()).isEmpty());
}
