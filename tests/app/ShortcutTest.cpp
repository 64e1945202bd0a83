// The keys a desktop user expects, each shown in its menu: Quit, Close window, Help, Save next
// frame, Return on a camera, and F11 for the live view.
#include "AppFixture.h"

#include "app/CHelpDlg.h"
#include "core/ActionCodes.h"
#include "discovery/CListFrame.h"
#include "live/CFinderFrame.h"
#include "live/LiveMenu.h"
#include "windows/CInfoFrame.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace apptest;

namespace {
// The main window's menu item of that text (ampersands left out), in any of its menus.
QAction* MenuItem(CMainFrame& frame, const QString& text)
{
    // Searches just the direct items of each top menu, in menu bar order, and gives back the first
    // match; submenus are not entered.
    for (QAction* top : frame.menuBar()->actions()) {
        // An entry of the bar may be a plain action, whose menu() is null.
        if (!top->menu())
            continue;
        for (QAction* item : top->menu()->actions()) {
            // The compare is exact once the ampersands are gone: "E&xit" is found as "Exit", but
            // not as "exit".
            if (QString(item->text()).remove(QLatin1Char('&')) == text)
                return item;
        }
    }
    return nullptr;
}

// Qt delivers a shortcut only where the window it belongs to is active, so a test that presses
// keys calls this first.
void Activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
}

void Press(QWidget* at, const QKeySequence& key)
{
    // With a null target the keys go to the widget that has the focus at that moment.
    QTest::keySequence(at ? at : QApplication::focusWidget(), key);
    // Runs what the key has posted; an effect that takes longer is awaited with PumpUntil by the
    // caller.
    QCoreApplication::processEvents();
}
} // namespace

TEST(Shortcuts, TheMenusShowTheDesktopsStandardKeys)
{
    AppFixture app;
    const std::pair<const char*, QKeySequence::StandardKey> items[] = {
        {"Save next frame", QKeySequence::Save},
        {"Exit", QKeySequence::Quit},
        {"Close window", QKeySequence::Close},
        {"Vistrel Help", QKeySequence::HelpContents},
    };
    for (const auto& [text, key] : items) {
        QAction* item = MenuItem(*app.frame, QString::fromLatin1(text));
        ASSERT_NE(item, nullptr) << text;
        EXPECT_FALSE(item->shortcut().isEmpty()) << text;
        // A platform may bind nothing to a standard key. The item must still have some shortcut,
        // as checked above, but there is no list to compare it with.
        if (!QKeySequence::keyBindings(key).isEmpty()) {
            EXPECT_EQ(item->shortcuts(), QKeySequence::keyBindings(key)) << text;
        }
    }
    // The menu bar's items stay as they were, "Help" last.
    QStringList bar;
    for (QAction* top : app.frame->menuBar()->actions())
        bar << top->text();
    // The ampersands stay in here, so a changed mnemonic fails as well as a changed order.
    EXPECT_EQ(bar.join('|').toStdString(), "&File|&Window|Help");
}

TEST(Shortcuts, ReturnOnACameraOpensItsLiveViewAndCloseWindowClosesIt)
{
    AppFixture app;
    Activate(*app.frame);
    QTreeWidget* tree = app.frame->ListFrame()->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    // The selection decides which camera Return acts on, and the focus puts the key in the tree.
    app.frame->ListFrame()->SelectCamera(MonoId);
    tree->setFocus();
    Press(tree, QKeySequence(Qt::Key_Return));
    // The record is looked up anew on each try and may be null, so it is tested before its window
    // is asked for.
    ASSERT_TRUE(app.PumpUntil([&] {
        const CameraRecord* record = app.frame->FindRecord(MonoId);
        return record && record->Window<CFinderFrame>();
    }));
    CFinderFrame* live = app.frame->FindRecord(MonoId)->Window<CFinderFrame>();
    app.frame->MdiArea()->setActiveSubWindow(live);

    Press(live, QKeySequence::Close);
    // The record outlives its window: it is still found, and just its window pointer turns null.
    EXPECT_TRUE(app.PumpUntil([&] { return !app.frame->FindRecord(MonoId)->Window<CFinderFrame>(); }));
    // The camera list is no camera's window: the key leaves it.
    app.frame->MdiArea()->setActiveSubWindow(app.frame->ListFrame());
    Press(tree, QKeySequence::Close);
    EXPECT_TRUE(app.frame->ListFrame()->isVisible());
}

TEST(Shortcuts, F11ShowsTheLiveViewAloneOnTheScreenAndEscapeOrItsEndBringTheWindowsBack)
{
    AppFixture app;
    Activate(*app.frame);
    app.Act(MonoId, ID_CAMERA_INFO);
    app.Act(MonoId, ID_CAMERA_LIVE);
    ASSERT_TRUE(app.PumpUntil([&] { return app.frame->FindRecord(MonoId)->Window<CFinderFrame>(); }));
    CFinderFrame* live = app.frame->FindRecord(MonoId)->Window<CFinderFrame>();
    app.frame->MdiArea()->setActiveSubWindow(live);
    EXPECT_EQ(live->ContextMenu()->Action(LiveMenu::FullScreen)->shortcut(), QKeySequence(Qt::Key_F11));

    // Both rounds enter with F11; the first leaves with F11 and the second with Escape, which also
    // shows that the state can be entered again.
    for (const QKeySequence& leave : {QKeySequence(Qt::Key_F11), QKeySequence(Qt::Key_Escape)}) {
        Press(live->widget(), QKeySequence(Qt::Key_F11));
        EXPECT_TRUE(app.frame->isFullScreen());
        EXPECT_TRUE(live->isMaximized());
        EXPECT_FALSE(app.frame->menuBar()->isVisible());
        EXPECT_FALSE(app.frame->statusBar()->isVisible());
        EXPECT_TRUE(live->ContextMenu()->Action(LiveMenu::FullScreen)->isChecked());
        Press(live->widget(), leave);
        EXPECT_FALSE(app.frame->isFullScreen()) << leave.toString().toStdString();
        EXPECT_FALSE(live->isMaximized());
        EXPECT_TRUE(app.frame->menuBar()->isVisible());
        EXPECT_TRUE(app.frame->statusBar()->isVisible());
    }
    // Escape alone, with the view in its window, changes nothing.
    Press(live->widget(), QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(app.frame->isFullScreen());

    // Here the view is closed while it fills the screen. The live pointer is not used after
    // RequestClose, as the window may be gone once Pump has run.
    Press(live->widget(), QKeySequence(Qt::Key_F11));
    ASSERT_TRUE(app.frame->isFullScreen());
    live->RequestClose();
    app.Pump();
    EXPECT_FALSE(app.frame->isFullScreen());
    EXPECT_TRUE(app.frame->menuBar()->isVisible());
}

TEST(Shortcuts, F1ShowsTheUsageAndQuitClosesTheMainWindow)
{
    AppFixture app;
    Activate(*app.frame);
    Press(app.frame, QKeySequence::HelpContents);
    auto* help = app.frame->findChild<CHelpDlg*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QString usage = CHelpDlg::UsageText();
    EXPECT_TRUE(usage.startsWith(QStringLiteral("## Usage"))) << usage.left(40).toStdString();
    EXPECT_TRUE(usage.contains(QStringLiteral("vistrel [--demo]")));
    EXPECT_FALSE(usage.contains(QStringLiteral("](docs/")));
    help->close();

    // The help window may have taken the activation, so the main window gets it back before the
    // next key.
    Activate(*app.frame);
    // The desktop's key, or Ctrl+Q where it names none (as the offscreen platform does).
    Press(app.frame, MenuItem(*app.frame, QStringLiteral("Exit"))->shortcut());
    EXPECT_FALSE(app.frame->isVisible());
}
