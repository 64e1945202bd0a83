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
    emit menu.aboutToShow();
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QAction* Item(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The window drawn over all others in the area.
const QMdiSubWindow* TopWindow(const QMdiArea& area)
{
    const QMdiSubWindow* top = nullptr;
    for (const QObject* child : area.viewport()->children()) {
        if (const auto* window = qobject_cast<const QMdiSubWindow*>(child); window && window->isVisible())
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

    app.frame->SetStatusField(FrameHost::StatusField::Statistics, QString());
    EXPECT_FALSE(statistics->isVisible());
    EXPECT_TRUE(pixel->isVisible());
}

TEST(WindowHandling, NewWindowsOpenWhollyInsideTheAreaAtEverySize)
{
    for (const QSize mainSize : {QSize(1280, 860), QSize(1024, 700), QSize(800, 600), QSize(640, 400)}) {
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
            if (frame.width() <= visible.width() && frame.height() <= visible.height())
                EXPECT_TRUE(visible.contains(frame))
                    << mainSize.width() << " " << window->windowTitle().toStdString();
            else
                EXPECT_EQ(frame.topLeft(), QPoint(0, 0)) << window->windowTitle().toStdString();
        }
        EXPECT_EQ(placed, 11) << mainSize.width();
        EXPECT_EQ(app.prompts.Texts(), QStringList());
    }
}

TEST(WindowHandling, WindowMenuListsTheOpenWindowsAndBringsTheCameraListBack)
{
    AppFixture app;
    QMenu& menu = *app.frame->WindowMenu();
    EXPECT_EQ(OpenMenu(menu), QStringList({"&Cascade", "&Tile", "-", "Cameras", "-", "-",
                                           "Close all windows of the active camera"}));
    EXPECT_FALSE(Item(menu, "Close all windows of the active camera")->isEnabled());

    app.Act(MonoId, ID_CAMERA_INFO);
    app.Act(MonoId, ID_CAMERA_CONTROLS);
    EXPECT_EQ(
        OpenMenu(menu),
        QStringList({"&Cascade", "&Tile", "-", "Cameras", "-", "&1 S-101 (Bench mono) - Information",
                     "&2 S-101 (Bench mono) - Controls", "-", "Close all windows of the active camera"}));
    EXPECT_TRUE(Item(menu, "&2 S-101 (Bench mono) - Controls")->isChecked());
    EXPECT_FALSE(Item(menu, "&1 S-101 (Bench mono) - Information")->isChecked());

    Item(menu, "&1 S-101 (Bench mono) - Information")->trigger();
    const QMdiSubWindow* info = app.frame->FindRecord(MonoId)->Window<CInfoFrame>();
    EXPECT_EQ(app.frame->MdiArea()->activeSubWindow(), info);
    EXPECT_EQ(TopWindow(*app.frame->MdiArea()), info);

    Item(menu, "Cameras")->trigger();
    EXPECT_EQ(app.frame->MdiArea()->activeSubWindow(), app.frame->ListFrame());
    EXPECT_EQ(TopWindow(*app.frame->MdiArea()), app.frame->ListFrame());
}

TEST(WindowHandling, CloseAllWindowsOfTheActiveCameraLeavesTheOthers)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    for (const uint32_t action : {ID_CAMERA_INFO, ID_CAMERA_CONTROLS, ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM})
        app.Act(DemoFireWire, action);
    for (const uint32_t action : {ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM, ID_CAMERA_EVENTS, ID_CAMERA_INFO})
        app.Act(DemoMono, action);
    ASSERT_EQ(app.frame->ActiveCamera(), DemoMono);

    QMenu& menu = *app.frame->WindowMenu();
    OpenMenu(menu);
    Item(menu, "Close all windows of the active camera")->trigger();
    app.Pump();
    EXPECT_FALSE(app.frame->FindRecord(DemoMono)->HasWindows());
    EXPECT_EQ(app.frame->FindRecord(DemoMono)->handle, nullptr);
    const CameraRecord* other = app.frame->FindRecord(DemoFireWire);
    EXPECT_TRUE(other->Window<CInfoFrame>() && other->Window<CCtrlFrame>() && other->Window<CFinderFrame>() &&
                other->Window<CHistFrame>());
    EXPECT_EQ(app.prompts.Texts(), QStringList());
}

TEST(WindowHandling, CascadeKeepsSizesAndBringsEveryWindowBackInside)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    app.frame->resize(1280, 860);
    for (const uint32_t action : {ID_CAMERA_INFO, ID_CAMERA_CONTROLS, ID_CAMERA_EVENTS, ID_CAMERA_LIVE})
        app.Act(DemoMono, action);
    QMdiArea& area = *app.frame->MdiArea();
    std::map<const QMdiSubWindow*, QSize> sizes;
    for (QMdiSubWindow* window : area.subWindowList()) {
        sizes[window] = window->size();
        if (window != app.frame->ListFrame())
            window->move(900, 700); // dragged far out
    }
    const QPoint listPlace = app.frame->ListFrame()->pos();
    const QMdiSubWindow* active = area.activeSubWindow();

    OpenMenu(*app.frame->WindowMenu());
    Item(*app.frame->WindowMenu(), "&Cascade")->trigger();
    std::set<int> lefts;
    for (const QMdiSubWindow* window : area.subWindowList()) {
        EXPECT_EQ(window->size(), sizes[window]) << window->windowTitle().toStdString();
        if (window == app.frame->ListFrame())
            continue;
        EXPECT_TRUE(area.viewport()->rect().contains(window->geometry()) || window->pos() == QPoint(0, 0))
            << window->windowTitle().toStdString();
        lefts.insert(window->x());
    }
    EXPECT_EQ(lefts.size(), 4u);
    EXPECT_EQ(TopWindow(area), active);
    EXPECT_EQ(app.frame->ListFrame()->pos(), listPlace);
}

TEST(WindowHandling, MainWindowFitsTheScreenAndComesBackWhereTheUserLeftIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect left;
    {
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
    const auto use = [&](uint32_t uid) {
        const FrameHost::CameraUse u = app.frame->UseOf(uid);
        return std::tuple(u.open, u.readOnly, u.streaming);
    };
    EXPECT_EQ(use(DemoMono), std::tuple(true, false, true));
    EXPECT_EQ(use(DemoMonitor), std::tuple(true, true, false));
    EXPECT_EQ(use(DemoFireWire), std::tuple(false, false, false));
    EXPECT_EQ(use(DemoColour), std::tuple(false, false, false)); // never asked for
}

} // namespace
