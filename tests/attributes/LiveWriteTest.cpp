// Writes that reach the image format, against a simulated camera that streams: the camera
// refuses them with code 20 while acquiring, so a write that succeeds proves the stream stopped.

#include "FakeFrameHost.h"
#include "attributes/AttributeTree.h"
#include "attributes/CAttrTreeView.h"
#include "attributes/CColumnTreeCtrl.h"
#include "attributes/CCtrlFrame.h"
#include "attributes/CEnumValueView.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "core/Messages.h"
#include "live/CFinderFrame.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTreeWidgetItem>
#include <algorithm>
#include <gtest/gtest.h>

using namespace camlib;

namespace {

constexpr uint32_t MonoCamera = 101;

// A live window and a control window share one library and one camera handle. Each test starts
// with the stream running and the control window knowing the live window.
class LiveWriteTest : public ::testing::Test {
protected:
    FakeFrameHost host;
    sim::SimulatedLibrary library;
    CameraDescription description{};
    CameraHandle handle = nullptr;
    CFinderFrame* live = nullptr;
    CCtrlFrame* controls = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(library.StartLibrary(), ErrSuccess);
        ASSERT_EQ(library.DescribeCamera(MonoCamera, &description, sizeof description), ErrSuccess);
        ASSERT_EQ(library.OpenCamera(MonoCamera, AccessFull, &handle), ErrSuccess);
        live = new CFinderFrame(host, library, handle, description, 1360, 1024);
        // Delivers the start message waiting for the live window, so the stream runs without an
        // event loop.
        QCoreApplication::sendPostedEvents(live, msg::LiveStart::Id);
        ASSERT_TRUE(live->IsStreaming());
        controls = new CCtrlFrame(host, library, handle, description, true);
        // This refresh also tells the control window which live window to stop around a write. The
        // last test takes that away by posting null.
        controls->PostCtrlRefresh(live);
        QCoreApplication::sendPostedEvents(controls, msg::CtrlRefresh::Id);
    }

    void TearDown() override
    {
        // Both windows were given the handle, so they are destroyed, deferred deletes included,
        // before the camera is closed and the library stopped.
        controls->DestroyWindow();
        live->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        library.CloseCamera(handle);
        library.StopLibrary();
    }

    void Select(const char* path)
    {
        QTreeWidgetItem* item = controls->Tree()->FindPath(path, true);
        ASSERT_NE(item, nullptr) << path;
        controls->TreeView()->Tree()->setCurrentItem(item);
        ASSERT_NE(controls->Editor(), nullptr) << path;
    }

    // The library calls from the first one named `from` on, of the names that tell the story.
    std::vector<std::string> Story(const std::string& from)
    {
        const std::vector<std::string> calls = library.Calls();
        std::vector<std::string> story;
        // When no call has that name the story stays empty, and the comparison in the test fails.
        auto start = std::find(calls.begin(), calls.end(), from);
        for (auto it = start; it != calls.end(); ++it)
            if (*it == "EndCapture" || *it == "StartCapture" || *it == "SetEnumValue" ||
                *it == "SetUintValue")
                story.push_back(*it);
        return story;
    }

    std::vector<qintptr> ErrorCodes()
    {
        // Delivers reports still waiting for the host. The recorder is not emptied, so the codes
        // cover the whole test so far.
        QCoreApplication::sendPostedEvents(host.MessageTarget());
        std::vector<qintptr> codes;
        for (const auto& m : host.recorder.received)
            if (m.type == msg::ErrorReport::Id)
                codes.push_back(m.number);
        return codes;
    }
};

TEST_F(LiveWriteTest, PixelFormatIsWrittenWithTheStreamStoppedAndTheStreamRestarts)
{
    Select("/ImageFormat/PixelFormat");
    EXPECT_TRUE(controls->AffectsImage());
    auto* list = controls->Editor()->findChild<QComboBox*>(QString::number(CEnumValueView::ListId));
    ASSERT_NE(list, nullptr);
    list->setCurrentText("Mono16");
    // Drops the calls made while setting up and selecting, so the story holds only what applying
    // the value caused.
    library.ClearCalls();
    controls->OnValueAction(true);
    EXPECT_EQ(ErrorCodes(), std::vector<qintptr>{});
    EXPECT_EQ(Story("EndCapture"), (std::vector<std::string>{"EndCapture", "SetEnumValue", "StartCapture"}));
    EXPECT_TRUE(live->IsStreaming());
    char value[64] = {};
    // Asks the camera directly, so the result does not depend on what the window shows.
    ASSERT_EQ(library.GetEnumValue(handle, "PixelFormat", value, sizeof value, nullptr), ErrSuccess);
    EXPECT_STREQ(value, "Mono16");
}

TEST_F(LiveWriteTest, RefusedWriteStillRestartsTheStream)
{
    Select("/ImageFormat/PixelFormat");
    // The failure strikes after the stream was stopped for the write, so the restart must not
    // depend on the write succeeding.
    library.FailAttribute("SetEnumValue", "PixelFormat", ErrCameraFault, 1);
    controls->OnValueAction(true);
    EXPECT_EQ(ErrorCodes(), std::vector<qintptr>{ErrCameraFault});
    EXPECT_TRUE(live->IsStreaming());
}

TEST_F(LiveWriteTest, WriteOutsideTheImageLeavesTheStreamRunning)
{
    Select("/Controls/Gain/GainValue");
    EXPECT_FALSE(controls->AffectsImage());
    library.ClearCalls();
    controls->OnValueAction(true);
    // No StartCapture follows the write, since an attribute that does not affect the image needs
    // no restart.
    EXPECT_EQ(Story("SetUintValue"), std::vector<std::string>{"SetUintValue"});
    EXPECT_TRUE(live->IsStreaming());
}

TEST_F(LiveWriteTest, WithoutTheStreamStopTheCameraRefusesTheFormatWithCode20)
{
    Select("/ImageFormat/Width");
    // Width does affect the image format, but with no live window to stop, the write meets a
    // running stream and is refused with ErrForbidden.
    controls->PostCtrlRefresh(nullptr); // the live window is no longer known
    QCoreApplication::sendPostedEvents(controls, msg::CtrlRefresh::Id);
    controls->OnValueAction(true);
    EXPECT_EQ(ErrorCodes(), std::vector<qintptr>{ErrForbidden});
    EXPECT_TRUE(live->IsStreaming());
}

} // namespace
