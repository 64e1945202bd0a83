#include "AppFixture.h"

#include <QLabel>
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

} // namespace
