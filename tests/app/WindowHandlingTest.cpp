/*
 * Checks how the main window places, stacks, lists and closes the windows inside its MDI area, and
 * how it keeps its own size and place. Each test builds an AppFixture, opens camera windows with
 * Act, lets events run with Pump where a layout or a closing must settle, and then reads the state
 * back from the area or the camera records. Menu commands go through OpenMenu, which brings the
 * items up to date, then Item and trigger. TopWindow, WindowAt and CaptionReachable turn the
 * stacking order into what a user would see or click. The camera list is checked apart, because it
 * stays above normal windows.
 */
#include "AppFixture.h"

#include "attributes/CCtrlFrame.h"
#include "core/ActionCodes.h"
#include "discovery/CListFrame.h"
#include "events/CEventsFrame.h"
#include "live/CFinderFrame.h"
#include "live/CHistFrame.h"
#include "windows/CChildFrame.h"
#include "windows/CInfoFrame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

using namespace apptest;

namespace {

// Cameras of the demo catalogue, which stream.
constexpr uint32_t DemoMono = 101;
constexpr uint32_t DemoColour = 102;
constexpr uint32_t DemoFireWire = 103;

// The window menu's items as the user sees them when it opens.
QStringList OpenMenu(QMenu& menu)
{
    // The menu brings its window list up to date on this signal. Nothing is popped up, so the test
    // does not block, and Item should be used after this call.
    emit menu.aboutToShow();
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QAction* Item(QMenu& menu, const QString& text)
{
    // The text must match with its ampersands, as in "&Cascade"; nullptr means that there is no
    // such item.
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The window drawn over all others in the area, or over all but the camera list, which is kept
// above them.
const QMdiSubWindow* TopWindow(const QMdiArea& area, bool withList = true)
{
    // Qt keeps sibling widgets in stacking order, the topmost last, so the last visible sub-window
    // met here is the one on top.
    const QMdiSubWindow* top = nullptr;
    for (const QObject* child : area.viewport()->children()) {
        const auto* window = qobject_cast<const QMdiSubWindow*>(child);
        if (window && window->isVisible() && (withList || !qobject_cast<const CListFrame*>(window)))
            top = window;
    }
    return top;
}

TEST(WindowHandling, StatusFieldsStayBesideTheMessagePaneUntilEmptied)
{
    AppFixture app;
    auto* statistics = app.frame->findChild<QLabel*>(QStringLiteral("statisticsField"));
    auto* pixel = app.frame->findChild<QLabel*>(QStringLiteral("pixelField"));
    ASSERT_NE(statistics, nullptr);
    ASSERT_NE(pixel, nullptr);
    EXPECT_FALSE(statistics->isVisible());

    app.frame->SetStatusField(FrameHost::StatusField::Statistics, QStringLiteral("30.0 fps"));
    app.frame->SetStatusField(FrameHost::StatusField::Pixel, QStringLiteral("(10, 20)"));
    // A menu or toolbar tip passes over the message pane, not over the fields.
    app.frame->statusBar()->showMessage(QStringLiteral("Show camera's info"));
    EXPECT_TRUE(statistics->isVisible());
    EXPECT_EQ(statistics->text(), "30.0 fps");
    EXPECT_EQ(pixel->text(), "(10, 20)");
    EXPECT_LT(statistics->x(), pixel->x());

    // An empty text hides its own field and leaves the other in place.
    app.frame->SetStatusField(FrameHost::StatusField::Statistics, QString());
    EXPECT_FALSE(statistics->isVisible());
    EXPECT_TRUE(pixel->isVisible());
}

TEST(WindowHandling, NewWindowsOpenWhollyInsideTheAreaAtEverySize)
{
    for (const QSize mainSize : {QSize(1280, 860), QSize(1024, 700), QSize(800, 600), QSize(640, 400)}) {
        // A new fixture for each size, so that windows placed at one size cannot influence the
        // next.
        AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
        app.frame->resize(mainSize);
        app.Pump();
        for (const uint32_t action : {ID_CAMERA_INFO, ID_CAMERA_EVENTS, ID_CAMERA_SERIAL, ID_CAMERA_CONTROLS,
                                      ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM})
            app.Act(DemoMono, action);
        for (const uint32_t uid : {DemoColour, DemoFireWire}) {
            app.Act(uid, ID_CAMERA_CONTROLS);
            app.Act(uid, ID_CAMERA_SERIAL);
        }
        const QRect visible = app.frame->MdiArea()->viewport()->rect();
        int placed = 0;
        for (const QMdiSubWindow* window : app.frame->MdiArea()->subWindowList()) {
            if (!window->isVisible())
                continue;
            ++placed;
            const QRect frame = window->geometry();
            // A window that fits must lie wholly inside. A larger one cannot, so it starts at the
            // origin, where its caption stays in view.
            if (frame.width() <= visible.width() && frame.height() <= visible.height())
                EXPECT_TRUE(visible.contains(frame))
                    << mainSize.width() << " " << window->windowTitle().toStdString();
            else
                EXPECT_EQ(frame.topLeft(), QPoint(0, 0)) << window->windowTitle().toStdString();
        }
        // Six windows of the mono camera, two each of two others and the camera list: 6 + 4 + 1 =
        // 11.
        EXPECT_EQ(placed, 11) << mainSize.width();
        EXPECT_EQ(app.prompts.Texts(), QStringList());
    }
}

TEST(WindowHandling, WindowMenuListsTheOpenWindowsAndBringsTheCameraListBack)
{
    AppFixture app;
    QMenu& menu = *app.frame->WindowMenu();
    // With no camera window open the list between the separators is empty, which leaves two of
    // them in a row.
    EXPECT_EQ(OpenMenu(menu), QStringList({"&Cascade", "&Tile", "-", "Cameras", "-", "-", "Close &window",
                                           "Close all windows of the active camera"}));
    EXPECT_FALSE(Item(menu, "Close all windows of the active camera")->isEnabled());

    app.Act(MonoId, ID_CAMERA_INFO);
    app.Act(MonoId, ID_CAMERA_CONTROLS);
    EXPECT_EQ(OpenMenu(menu),
              QStringList({"&Cascade", "&Tile", "-", "Cameras", "-", "&1 S-101 (Bench mono) - Information",
                           "&2 S-101 (Bench mono) - Controls", "-", "Close &window",
                           "Close all windows of the active camera"}));
    EXPECT_TRUE(Item(menu, "&2 S-101 (Bench mono) - Controls")->isChecked());
    EXPECT_FALSE(Item(menu, "&1 S-101 (Bench mono) - Information")->isChecked());

    Item(menu, "&1 S-101 (Bench mono) - Information")->trigger();
    const QMdiSubWindow* info = app.frame->FindRecord(MonoId)->Window<CInfoFrame>();
    EXPECT_EQ(app.frame->MdiArea()->activeSubWindow(), info);
    // Activation and stacking differ: the information window is active and above the other camera
    // windows, yet the camera list is still drawn over it.
    EXPECT_EQ(TopWindow(*app.frame->MdiArea(), false), info);
    EXPECT_EQ(TopWindow(*app.frame->MdiArea()), app.frame->ListFrame());

    Item(menu, "Cameras")->trigger();
    EXPECT_EQ(app.frame->MdiArea()->activeSubWindow(), app.frame->ListFrame());
    EXPECT_EQ(TopWindow(*app.frame->MdiArea()), app.frame->ListFrame());
}

TEST(WindowHandling, CloseAllWindowsOfTheActiveCameraLeavesTheOthers)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    for (const uint32_t action : {ID_CAMERA_INFO, ID_CAMERA_CONTROLS, ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM})
        app.Act(DemoFireWire, action);
    // The mono camera's windows are opened last, which makes it the active camera; the next check
    // makes sure of that before anything is closed.
    for (const uint32_t action : {ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM, ID_CAMERA_EVENTS, ID_CAMERA_INFO})
        app.Act(DemoMono, action);
    ASSERT_EQ(app.frame->ActiveCamera(), DemoMono);

    QMenu& menu = *app.frame->WindowMenu();
    OpenMenu(menu);
    Item(menu, "Close all windows of the active camera")->trigger();
    app.Pump();
    EXPECT_FALSE(app.frame->FindRecord(DemoMono)->HasWindows());
    // The record stays after its last window, but the camera's handle has been given up.
    EXPECT_EQ(app.frame->FindRecord(DemoMono)->handle, nullptr);
    const CameraRecord* other = app.frame->FindRecord(DemoFireWire);
    EXPECT_TRUE(other->Window<CInfoFrame>() && other->Window<CCtrlFrame>() && other->Window<CFinderFrame>() &&
                other->Window<CHistFrame>());
    EXPECT_EQ(app.prompts.Texts(), QStringList());
}

TEST(WindowHandling, CascadeBringsEveryWindowBackInsideAndKeepsTheSizesThatFit)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    app.frame->resize(1280, 860);
    for (const uint32_t action : {ID_CAMERA_INFO, ID_CAMERA_CONTROLS, ID_CAMERA_EVENTS, ID_CAMERA_LIVE})
        app.Act(DemoMono, action);
    QMdiArea& area = *app.frame->MdiArea();
    std::map<const QMdiSubWindow*, QSize> sizes;
    // Sizes are noted before the move, to compare them after the cascade. The camera list is left
    // alone, since the cascade goes beside it and must not shift it.
    for (QMdiSubWindow* window : area.subWindowList()) {
        sizes[window] = window->size();
        if (window != app.frame->ListFrame())
            window->move(900, 700); // dragged far out
    }
    const QPoint listPlace = app.frame->ListFrame()->pos();
    const QMdiSubWindow* active = area.activeSubWindow();

    OpenMenu(*app.frame->WindowMenu());
    Item(*app.frame->WindowMenu(), "&Cascade")->trigger();
    std::set<int> tops;
    for (const QMdiSubWindow* window : area.subWindowList()) {
        const std::string title = window->windowTitle().toStdString();
        EXPECT_TRUE(area.viewport()->rect().contains(window->geometry())) << title;
        if (window == app.frame->ListFrame())
            continue;
        // Beside the camera list, one caption lower than the window before.
        EXPECT_GT(window->x(), app.frame->ListFrame()->geometry().right()) << title;
        tops.insert(window->y());
        // The large live view is made smaller to end inside; the others keep their sizes.
        if (window != app.frame->FindRecord(DemoMono)->Window<CFinderFrame>()) {
            EXPECT_EQ(window->size(), sizes[window]) << title;
        }
    }
    // Four camera windows are open, so four distinct tops mean that each has a height of its own.
    EXPECT_EQ(tops.size(), 4u);
    EXPECT_EQ(TopWindow(area, false), active);
    EXPECT_EQ(app.frame->ListFrame()->pos(), listPlace);
}

// The window of the area at a point of its viewport, as a click there would find it.
const QMdiSubWindow* WindowAt(const QMdiArea& area, const QPoint& point)
{
    // childAt gives the innermost widget at the point, so the loop climbs its parents up to the
    // sub-window. Over bare area childAt gives null, and so does this function.
    for (const QWidget* widget = area.viewport()->childAt(point); widget; widget = widget->parentWidget()) {
        if (const auto* window = qobject_cast<const QMdiSubWindow*>(widget))
            return window;
    }
    return nullptr;
}

// Whether some point of the window's caption is the window's own, so that a click reaches it.
bool CaptionReachable(const QMdiArea& area, const QMdiSubWindow& window)
{
    // The top contents margin is taken as the caption's height, so half of it below the top edge
    // is the caption's middle: y = 100 with a margin of 30 gives 115. Window and point share the
    // viewport's coordinates.
    const int middle = window.y() + window.contentsMargins().top() / 2;
    // Tries a point each 4 px and leaves 2 px at both ends out: a window at x = 0, 100 px wide, is
    // probed at 2, 6 and so on up to 94. One hit is enough, as a partly covered caption can still
    // be clicked.
    for (int x = window.x() + 2; x < window.x() + window.width() - 2; x += 4) {
        if (WindowAt(area, QPoint(x, middle)) == &window)
            return true;
    }
    return false;
}

// The demo's windows a bench engineer has open after a while: two cameras' serial ports, a
// mono camera's every window, another's events and a live view of a third.
void OpenBenchWindows(AppFixture& app)
{
    for (const uint32_t action :
         {ID_CAMERA_INFO, ID_CAMERA_CONTROLS, ID_CAMERA_SERIAL, ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM})
        app.Act(DemoMono, action);
    app.Act(DemoColour, ID_CAMERA_SERIAL);
    app.Act(DemoColour, ID_CAMERA_EVENTS);
    // The eighth window; with the camera list this makes the nine that the tile and cascade test
    // counts.
    app.Act(105, ID_CAMERA_LIVE);
}

TEST(WindowHandling, TileAndCascadeKeepTheMainWindowAndEveryCaptionInReach)
{
    // The main window's sizes on screens of 1024 x 768, 1600 x 1000 and 2560 x 1600.
    for (const QSize mainSize : {QSize(870, 653), QSize(1360, 850), QSize(2176, 1360)}) {
        AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
        // Each size is 85 % of its screen, the share a new main window takes: 1024 x 0.85 gives
        // 870 and 768 x 0.85 gives 653 after rounding.
        app.frame->resize(mainSize);
        app.Pump();
        OpenBenchWindows(app);
        ASSERT_EQ(app.prompts.Texts(), QStringList());
        QMdiArea& area = *app.frame->MdiArea();
        // The second Tile starts from cascaded windows, so the result must not depend on where
        // they stood before.
        for (const char* command : {"&Tile", "&Cascade", "&Tile"}) {
            OpenMenu(*app.frame->WindowMenu());
            Item(*app.frame->WindowMenu(), command)->trigger();
            app.Pump();
            const std::string where = std::to_string(mainSize.width()) + " " + command;
            EXPECT_EQ(app.frame->size(), mainSize) << where;
            const QRect visible = area.viewport()->rect();
            int shown = 0;
            for (const QMdiSubWindow* window : area.subWindowList()) {
                if (window->isHidden())
                    continue;
                ++shown;
                const std::string title = where + " " + window->windowTitle().toStdString();
                EXPECT_TRUE(visible.contains(window->geometry())) << title;
                EXPECT_TRUE(CaptionReachable(area, *window)) << title;
                // Equal minimum and maximum mean a window of fixed size, which both commands must
                // place without stretching it.
                if (window->minimumSize() == window->maximumSize()) {
                    EXPECT_EQ(window->size(), window->minimumSize()) << title;
                }
            }
            EXPECT_EQ(shown, 9) << where;
            // The camera list stays above the others.
            EXPECT_EQ(TopWindow(area), app.frame->ListFrame()) << where;
        }
    }
}

TEST(WindowHandling, TheCameraListStaysAboveALargeLiveViewButNotAMaximisedOne)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    app.frame->resize(870, 653);
    app.Act(DemoMono, ID_CAMERA_LIVE); // 1360 x 1024: as large as the area allows
    QMdiArea& area = *app.frame->MdiArea();
    auto* live = app.frame->FindRecord(DemoMono)->Window<CFinderFrame>();
    // Without an overlap the stacking checks below would prove nothing.
    ASSERT_TRUE(live && live->geometry().intersects(app.frame->ListFrame()->geometry()));
    EXPECT_EQ(area.activeSubWindow(), live);
    EXPECT_EQ(TopWindow(area), app.frame->ListFrame());
    // The next camera's window opens from the list without a menu.
    app.Act(DemoColour, ID_CAMERA_INFO);
    EXPECT_EQ(TopWindow(area), app.frame->ListFrame());

    // A maximised view is the exception: it covers the list, and the list comes back on top once
    // the view is normal again.
    live->showMaximized();
    app.Pump();
    EXPECT_EQ(TopWindow(area), live);
    live->showNormal();
    app.Pump();
    EXPECT_EQ(TopWindow(area), app.frame->ListFrame());
}

TEST(WindowHandling, MainWindowFitsTheScreenAndComesBackWhereTheUserLeftIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect left;
    {
        // The inner scope ends the first run, so its stored geometry is there for the second to
        // read.
        AppFixture app;
        EXPECT_EQ(app.frame->size(), available.size() * 0.85);
        EXPECT_TRUE(available.contains(app.frame->frameGeometry()));
        EXPECT_EQ(app.frame->geometry().center(), available.center());
        app.frame->setGeometry(40, 50, 500, 420);
        left = app.frame->geometry();
    } // closing the main window keeps its geometry
    AppFixture again;
    EXPECT_EQ(again.frame->geometry(), left);
}

TEST(WindowHandling, TheCameraListLearnsHowEachCameraIsUsed)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    constexpr uint32_t DemoMonitor = 104; // refuses full access
    app.Act(DemoMono, ID_CAMERA_LIVE);
    app.Act(DemoMonitor, ID_CAMERA_EVENTS);
    app.Act(DemoFireWire, ID_CAMERA_INFO);
    // Packs the three flags in the order open, read-only, streaming, so that one comparison covers
    // them.
    const auto use = [&](uint32_t uid) {
        const FrameHost::CameraUse u = app.frame->UseOf(uid);
        return std::tuple(u.open, u.readOnly, u.streaming);
    };
    // A live view opens the camera with full access and streams.
    EXPECT_EQ(use(DemoMono), std::tuple(true, false, true));
    EXPECT_EQ(use(DemoMonitor), std::tuple(true, true, false));
    // The information window alone does not keep the camera open.
    EXPECT_EQ(use(DemoFireWire), std::tuple(false, false, false));
    EXPECT_EQ(use(DemoColour), std::tuple(false, false, false)); // never asked for
}

} // namespace
