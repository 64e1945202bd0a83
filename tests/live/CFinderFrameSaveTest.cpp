/*
 * Tests how a live camera window saves what it receives, either a grabbed record as TIFF or the
 * picture on screen as BMP. The tests script the save dialog, trigger a save, and then look at the
 * file, the reported errors and whether the record went back to the fake library. A TIFF save is
 * armed first and runs while the message posted by a later tick is delivered; a BMP save runs
 * directly in the call. A hook called while the dialog is open lets a test stream more frames or
 * close the window in the middle of a save.
 */
#include "FakeStreamLibrary.h"
#include "LiveHarness.h"
#include "TiffReading.h"
#include "live/CImageView.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Scripted prompts that also run a step while the save dialog is "open".
class DialogPrompts : public ScriptedPrompts {
public:
    // The hook runs before the base class answers, so whatever it does happens in the middle of
    // the caller's save, and nested ticks and deliveries meet a window that is busy.
    QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                            const QString& filter, const QString& defaultSuffix) override
    {
        if (duringDialog)
            duringDialog();
        return ScriptedPrompts::AskSaveFileName(parent, caption, proposedPath, filter, defaultSuffix);
    }
    std::function<void()> duringDialog;
};

// The harness's fake main frame, with the prompts above.
class DialogHost : public FrameHost {
public:
    DialogHost(FakeFrameHost& inner, Prompts& prompts) : m_inner(inner), m_prompts(prompts) {}
    QObject* MessageTarget() override { return m_inner.MessageTarget(); }
    QMdiArea* MdiArea() override { return m_inner.MdiArea(); }
    Prompts& GetPrompts() override { return m_prompts; }
    void SetStatusField(StatusField field, const QString& text) override
    {
        m_inner.SetStatusField(field, text);
    }
    CameraUse UseOf(uint32_t uniqueId) override { return m_inner.UseOf(uniqueId); }

private:
    FakeFrameHost& m_inner;
    Prompts& m_prompts;
};

using Errors = std::vector<std::pair<std::string, uint32_t>>;

// Opens a 4 x 4 window on the fake library with the hooked prompts and lets its start-up messages
// through, so that a test begins with a streaming window.
class LiveWindowSave : public testing::Test {
protected:
    void SetUp() override
    {
        // The snapshot of "as BMP" goes to the temporary folder; keep it where the test sees it.
        previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        // 64 bytes leave room for 4 x 4 pixels at two bytes each, which take 32, so the 16-bit
        // case is not limited by the size of the buffer.
        library.uints["TotalBytesPerFrame"] = 64;
        live.frame = new CFinderFrame(host, library, reinterpret_cast<camlib::CameraHandle>(1),
                                      live.description, 4, 4);
        live.frame->ShowAndActivate(QIcon());
        live.Deliver();
    }
    // A test that closed the window itself may still find the object here, awaiting its deletion,
    // so DestroyWindow has to bear a second call.
    void TearDown() override
    {
        // The window goes before the host it was made with.
        if (live.frame)
            live.frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("TMPDIR", previousTemp);
    }

    // Completes a frame and runs the tick that handles it, and any save it leads to.
    camlib::FrameRecord* Stream(uint32_t format, uint8_t fill)
    {
        camlib::FrameRecord* frame = library.Complete(camlib::ErrSuccess, format, 4, 4, fill);
        live.Tick();
        live.Deliver();
        return frame;
    }

    QString Target(const char* name) const { return files.filePath(name); }
    bool TempIsEmpty() const
    {
        return QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Two folders, so that a snapshot left behind is told apart from a file saved at the chosen
    // path. The order of the members matters: live refers to library, and host to live.host and
    // prompts, so each is built after what it uses and destroyed before it.
    QTemporaryDir temp, files;
    QByteArray previousTemp;
    FakeStreamLibrary library;
    LiveHarness live{library};
    DialogPrompts prompts;
    DialogHost host{live.host, prompts};
};

TEST_F(LiveWindowSave, GrabbedFrameIsWrittenAsTiffAndQueuedAgain)
{
    prompts.saveAnswers.push_back(Target("frame.tif"));
    live.frame->RequestFrameSave(true);
    camlib::FrameRecord* frame = Stream(camlib::Mono8, 0x55);

    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_EQ(prompts.saveRequests[0].filter, "TIFF Files (*.tif)");
    const TiffContents tiff = ReadTiff(Target("frame.tif"));
    EXPECT_EQ(tiff.width, 4u);
    EXPECT_EQ(tiff.samples, std::vector<uint8_t>(16, 0x55));
    EXPECT_TRUE(library.IsQueued(frame));
    EXPECT_FALSE(live.frame->IsBusy());
    EXPECT_TRUE(live.Errors().empty());
}

// One way a TIFF save can end without a file; dialogs is 0 where the format is refused before the
// user is asked.
struct TiffOutcome {
    const char* name;
    uint32_t format;
    const char* answer; // nullptr: the dialog is cancelled
    int dialogs;
    Errors errors;
};

class LiveWindowTiffOutcome : public LiveWindowSave, public testing::WithParamInterface<TiffOutcome> {};

TEST_P(LiveWindowTiffOutcome, ReportsWhatWentWrongAndGivesTheFrameBack)
{
    const TiffOutcome& c = GetParam();
    if (c.answer)
        prompts.saveAnswers.push_back(Target(c.answer));
    live.frame->RequestFrameSave(true);
    camlib::FrameRecord* frame = Stream(c.format, 0x10);
    EXPECT_EQ(int(prompts.saveRequests.size()), c.dialogs);
    EXPECT_EQ(live.Errors(), c.errors);
    // A failed save leaves nothing behind, neither a partial file nor a folder made for the
    // missing path.
    EXPECT_TRUE(QDir(files.path()).isEmpty());
    EXPECT_TRUE(library.IsQueued(frame));
    EXPECT_FALSE(live.frame->IsBusy());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LiveWindowTiffOutcome,
    testing::Values(
        TiffOutcome{
            "Yuv422", camlib::Yuv422, "frame.tif", 0, {{"Sorry, YUV formated frame cannot be saved.", 0}}},
        TiffOutcome{"Cancelled", camlib::Mono8, nullptr, 1, {}},
        TiffOutcome{
            "Uncreatable", camlib::Mono8, "missing/frame.tif", 1, {{"Failed to save the grabbed frame!", 0}}},
        // The fake delivers only half the bytes a 16-bit frame needs.
        TiffOutcome{
            "ShortFrame", camlib::Mono16, "frame.tif", 1, {{"Failed to save the grabbed frame!", 0}}}),
    [](const testing::TestParamInfo<TiffOutcome>& info) { return std::string(info.param.name); });

TEST_F(LiveWindowSave, StreamGoesOnDuringTheTiffDialogAndACloseWaitsForIt)
{
    prompts.saveAnswers.push_back(Target("frame.tif"));
    live.frame->RequestFrameSave(true);
    camlib::FrameRecord* held = nullptr;
    prompts.duringDialog = [&] {
        EXPECT_TRUE(live.frame->IsBusy());
        camlib::FrameRecord* shown = library.Complete(camlib::ErrSuccess, camlib::Mono8, 4, 4, 0x77);
        live.Tick();
        // The display follows the new frame, 0x77, while the save still works on the grabbed one,
        // 0x55.
        EXPECT_EQ(live.frame->View()->Image().Row(0)[0], 0x77);
        EXPECT_TRUE(library.IsQueued(shown));
        EXPECT_FALSE(library.IsQueued(held));
        live.frame->RequestClose();
        EXPECT_FALSE(live.frame->IsDestroyed());
    };
    held = Stream(camlib::Mono8, 0x55);

    // The close asked for in the dialog is put off, so the chosen file is still written before the
    // window goes.
    EXPECT_TRUE(QFileInfo::exists(Target("frame.tif")));
    EXPECT_TRUE(live.frame->IsDestroyed());
    // The close stopped the stream, so the record is not queued again after the write.
    EXPECT_FALSE(library.IsQueued(held));
}

TEST_F(LiveWindowSave, AFrameGrabbedAsTheWindowBeginsToCloseAsksNothing)
{
    // The TIFF grab's message is on its way when the user closes the window from within the
    // BMP dialog.
    prompts.saveAnswers.push_back(QString());
    live.frame->RequestFrameSave(true);
    camlib::FrameRecord* held = nullptr;
    prompts.duringDialog = [&] {
        // The tick takes this frame for the armed TIFF grab and posts its message; the close comes
        // before the delivery, so the message reaches a window already waiting to close.
        held = library.Complete(camlib::ErrSuccess, camlib::Mono8, 4, 4, 0x55);
        live.Tick();
        live.frame->RequestClose();
        live.Deliver();
    };
    live.frame->OnSaveBitmap();

    EXPECT_EQ(prompts.saveRequests.size(), 1u) << "only the BMP dialog";
    EXPECT_TRUE(live.frame->IsDestroyed());
    EXPECT_FALSE(library.IsQueued(held));
    EXPECT_EQ(live.frame->RecordCensus().held, 0);
    EXPECT_TRUE(live.Errors().empty());
}

TEST_F(LiveWindowSave, BitmapHoldsThePictureOnScreenWhenChosen)
{
    Stream(camlib::Mono8, 0x20);
    prompts.saveAnswers.push_back(Target("view.bmp"));
    prompts.duringDialog = [&] {
        EXPECT_TRUE(live.frame->IsBusy());
        Stream(camlib::Mono8, 0x90); // a new picture while the dialog is open
    };
    live.frame->OnSaveBitmap();

    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_EQ(prompts.saveRequests[0].filter, "BMP Files (*.bmp)");
    QFile file(Target("view.bmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 54 bytes of headers, then 24-bit rows of 4 * 3 = 12 bytes, already a multiple of four and so
    // without padding: 54 + 48 = 102 in all.
    ASSERT_EQ(bytes.size(), 54 + 4 * 12);
    // 0x20 is the first picture; 0x90 would mean that the pixels were taken after the dialog.
    EXPECT_EQ(bytes.mid(54), QByteArray(4 * 12, char(0x20)));
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_FALSE(live.frame->IsBusy());
    EXPECT_TRUE(live.Errors().empty());
}

TEST_F(LiveWindowSave, BitmapBeforeAnyFrameHasTheHeadersAlone)
{
    prompts.saveAnswers.push_back(Target("empty.bmp"));
    live.frame->OnSaveBitmap();
    // With no picture yet the file is still written, 14 + 40 bytes of headers and no pixels.
    EXPECT_EQ(QFileInfo(Target("empty.bmp")).size(), 54);
}

TEST_F(LiveWindowSave, CancelledBitmapLeavesNoFileAndACloseWaitsForTheDialog)
{
    Stream(camlib::Mono8, 0x20);
    prompts.duringDialog = [&] { live.frame->RequestClose(); };
    live.frame->OnSaveBitmap();
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_TRUE(QDir(files.path()).isEmpty());
    EXPECT_TRUE(live.frame->IsDestroyed());
}

} // namespace
