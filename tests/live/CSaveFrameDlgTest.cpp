#include "live/CSaveFrameDlg.h"
#include "CutLabels.h"
#include "core/ActiveFrameSaver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The main frame as the tool sees it: one active live window's save request.
class FakeSaver : public ActiveFrameSaver {
public:
    void RequestActiveFrameSave(bool on) override
    {
        requests.push_back(on);
        pending = on;
    }
    bool IsActiveFrameSavePending() override { return pending; }

    bool pending = false;
    std::vector<bool> requests;
};

class CSaveFrameDlgTest : public testing::Test {
protected:
    QString Status() const { return dialog.findChild<QLabel*>("1018")->text(); }
    QPushButton* Button(const char* id) const { return dialog.findChild<QPushButton*>(id); }

    // Lets timers run for up to `ms`, ending early once `done` holds.
    template <typename Done> bool RunEventsUntil(Done done, int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    FakeSaver saver;
    CSaveFrameDlg dialog{saver, nullptr};
};

TEST_F(CSaveFrameDlgTest, StartsIdleWithOneVisibleButton)
{
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Save next frame ...");
    EXPECT_EQ(Status(), "Click on 'Save' when ready ...");
    EXPECT_EQ(Button("1")->text(), "Save frame");
    EXPECT_TRUE(Button("1")->isVisible());
    EXPECT_FALSE(Button("2")->isVisible());
    EXPECT_TRUE(saver.requests.empty());
}

TEST_F(CSaveFrameDlgTest, ButtonArmsTheRequestAndWithdrawsItWhileWaiting)
{
    dialog.show();
    EXPECT_EQ(CutLabels(dialog), QStringList());
    Button("1")->click();
    EXPECT_EQ(saver.requests, std::vector<bool>{true});
    EXPECT_EQ(Status(), "Waiting for a frame ...");
    EXPECT_EQ(CutLabels(dialog), QStringList());
    EXPECT_EQ(Button("1")->text(), "Cancel");

    Button("1")->click();
    EXPECT_EQ(saver.requests, (std::vector<bool>{true, false}));
    EXPECT_EQ(Status(), "Click on 'Save' when ready ...");
    EXPECT_EQ(Button("1")->text(), "Save frame");
}

TEST_F(CSaveFrameDlgTest, ReturnsToIdleOnceTheFrameIsTaken)
{
    Button("1")->click();
    // Still pending: the tool keeps waiting over several watch periods.
    EXPECT_FALSE(RunEventsUntil([&] { return Status() != "Waiting for a frame ..."; },
                                3 * CSaveFrameDlg::WatchPeriod));

    saver.pending = false; // the live window took a frame, or the active camera has none
    EXPECT_TRUE(
        RunEventsUntil([&] { return Button("1")->text() == "Save frame"; }, 20 * CSaveFrameDlg::WatchPeriod));
    EXPECT_EQ(Status(), "Click on 'Save' when ready ...");
    EXPECT_EQ(saver.requests, std::vector<bool>{true}); // nothing withdrawn
}

TEST_F(CSaveFrameDlgTest, ClosingOnlyHidesAndKeepsTheRequest)
{
    dialog.show();
    Button("1")->click();
    dialog.reject(); // Escape or the close box
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(saver.pending);
    EXPECT_EQ(saver.requests, std::vector<bool>{true});
}

} // namespace
