#include "AppFixture.h"

#include "core/ActionCodes.h"
#include "windows/CChildFrame.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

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
        AppFixture app;
        app.frame->resize(mainSize);
        app.Pump();
        for (const uint32_t action : {ID_CAMERA_INFO, ID_CAMERA_EVENTS, ID_CAMERA_SERIAL, ID_CAMERA_CONTROLS,
                                      ID_CAMERA_LIVE, ID_CAMERA_HISTOGRAM})
            app.Act(MonoId, action);
        for (const uint32_t uid : {ReadOnlyId, FireWireId}) {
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
    }
}

} // namespace
