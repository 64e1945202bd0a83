// Loading a saved setup through the main frame, as the camera list's toolbar asks for it: on
// every demo camera, export, change several values, load the export, export again, and the
// two files are the same, with the camera streaming meanwhile.
#include "AppFixture.h"
#include "StallMonitor.h"
#include "SteadyLines.h"

#include "attributes/AttributeTree.h"
#include "attributes/CCtrlFrame.h"
#include "core/ActionCodes.h"
#include "export/SetupFile.h"
#include "live/CFinderFrame.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <iostream>

using namespace apptest;

namespace {

constexpr uint32_t DemoMono = 101;
// Not present at the start: the fixture has to plug it in.
constexpr uint32_t DemoRemote = 106;
// Refuses full access, so it opens for reading only.
constexpr uint32_t DemoMonitor = 104;
const char* const LoadTitle = "Loading camera setup ...";

class SetupRoundTrip : public testing::TestWithParam<uint32_t> {
protected:
    // A failed assertion here makes googletest skip the test body, so no test runs without its
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (GetParam() == DemoRemote) {
            // The pump lets the frame take in the arrival before a test sends it an action for
            // this camera.
            app.library.Plug(DemoRemote);
            app.Pump();
        }
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Looked up afresh at each call, so no reference is kept between actions. The frame must
    // already know the camera, as the result is not tested for null.
    CameraRecord& Record() { return *app.frame->FindRecord(GetParam()); }

    void Export(const QString& path)
    {
        // The answer is queued before the action, because the file prompt comes up while Act runs.
        app.prompts.saveAnswers.push_back(path);
        app.Act(GetParam(), ID_CAMERA_EXPORT);
    }

    // Different values for several attributes of the image, the exposure, the stream and the identity.
    void ChangeValues()
    {
        camlib::CameraLibrary& library = app.library;
        // The handle is there only while something keeps the camera open; the test opens the
        // controls window first.
        const camlib::CameraHandle handle = Record().handle;
        uint32_t width = 0, height = 0;
        ASSERT_EQ(library.GetUintValue(handle, "Width", &width), camlib::ErrSuccess);
        ASSERT_EQ(library.GetUintValue(handle, "Height", &height), camlib::ErrSuccess);
        // Half of the current size differs from the exported one on any camera, whatever its
        // sensor. The stream must be stopped here, as the camera refuses the size and the format
        // while it acquires.
        ASSERT_EQ(library.SetUintValue(handle, "Width", width / 2), camlib::ErrSuccess);
        ASSERT_EQ(library.SetUintValue(handle, "Height", height / 2), camlib::ErrSuccess);
        ASSERT_EQ(library.SetEnumValue(handle, "PixelFormat", "Bgra32"), camlib::ErrSuccess);
        ASSERT_EQ(library.SetFloatValue(handle, "FrameRate", 7.25f), camlib::ErrSuccess);
        ASSERT_EQ(library.SetEnumValue(handle, "ExposureMode", "Auto"), camlib::ErrSuccess);
        ASSERT_EQ(library.SetUintValue(handle, "GainValue", 5), camlib::ErrSuccess);
        ASSERT_EQ(library.SetUintValue(handle, "PacketSize", 1500), camlib::ErrSuccess);
        // The value contains the separator of the setup file's own lines. If the load failed to
        // restore the name, the second export would carry this text and the comparison would fail.
        ASSERT_EQ(library.SetStringValue(handle, "CameraName", "moved = elsewhere"), camlib::ErrSuccess);
    }

    AppFixture app{camlib::sim::SimulatedLibrary::DemoCatalogue()};
    QTemporaryDir dir;
};

TEST_P(SetupRoundTrip, ExportChangeLoadAndExportAgainGiveTheSameFile)
{
    app.Act(GetParam(), ID_CAMERA_CONTROLS);
    ASSERT_NE(Record().Window<CCtrlFrame>(), nullptr);
    // The camera streams throughout; the load stops it around the writes the camera refuses
    // while it acquires (the format and the size).
    app.Act(GetParam(), ID_CAMERA_LIVE);
    // The live view and its stream may come up some time after the action, so the window is tested
    // for null before it is asked.
    ASSERT_TRUE(app.PumpUntil(
        [&] { return Record().Window<CFinderFrame>() && Record().Window<CFinderFrame>()->IsStreaming(); }));
    Export(Path("before.txt"));
    // Stopped for the direct writes and started again, so that the load meets a streaming camera
    // and has to deal with that itself.
    Record().Window<CFinderFrame>()->StopStreaming(true);
    ChangeValues();
    Record().Window<CFinderFrame>()->StartStreaming(true);
    ASSERT_TRUE(Record().Window<CFinderFrame>()->IsStreaming());

    app.prompts.openAnswers.push_back(Path("before.txt"));
    app.Act(GetParam(), ID_CAMERA_LOAD);
    ASSERT_EQ(app.prompts.shown.size(), 1u) << app.prompts.Texts().join('\n').toStdString();
    const auto& summary = app.prompts.shown.front();
    EXPECT_EQ(summary.title, LoadTitle);
    // The load has to start again the stream it stopped.
    EXPECT_TRUE(Record().Window<CFinderFrame>()->IsStreaming());
    Export(Path("after.txt"));

    const std::string before = SteadyLines(app.library, Record().handle, Path("before.txt"));
    EXPECT_EQ(SteadyLines(app.library, Record().handle, Path("after.txt")), before);
    // Two empty texts would also be equal. This shows that the first export has real content and
    // holds the name from before the change.
    EXPECT_NE(before.find("CameraName = SimCam"), std::string::npos) << before;
    // Only the lines of read-only attributes are left unapplied, and that is no failure.
    EXPECT_EQ(summary.icon, Prompts::Icon::Information) << summary.text.toStdString();
    EXPECT_TRUE(summary.text.contains(" lines of read-only attributes were skipped: "))
        << summary.text.toStdString();
    EXPECT_TRUE(summary.text.contains("FirmwareVersion")) << summary.text.toStdString();
    EXPECT_FALSE(summary.text.contains("Line ")) << summary.text.toStdString();
    // The controls window shows the loaded values, not those it read before.
    QTreeWidgetItem* width = Record().Window<CCtrlFrame>()->Tree()->FindPath("/ImageFormat/Width", true);
    ASSERT_NE(width, nullptr);
    // The item's text is the name, a tab and the value, and the section after the first tab is the
    // value. For a value of 640 the search is for "Width = 640" with its line end, which keeps
    // 6400 from matching.
    EXPECT_NE(before.find("Width = " + width->text(0).section(QLatin1Char(9), 1).toStdString() + "\n"),
              std::string::npos);
    std::cout << "round trip on " << Record().description.serialNumber << ": "
              << summary.text.section('\n', 0, 0).toStdString()
              << " The export after the load is the same.\n";
}

// Camera 104 is left out because it opens for reading only; a test of its own below covers the
// refusal.
INSTANTIATE_TEST_SUITE_P(DemoCameras, SetupRoundTrip, testing::Values(101u, 102u, 103u, 105u, 106u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             // Googletest takes only letters, digits and underscores in these
                             // names, and each must be unique.
                             return "Camera" + std::to_string(info.param);
                         });

TEST(SetupLoad, ACameraOpenForReadingOnlyIsRefusedWithOneBox)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.txt"));
    // The file comes from this same camera, so the refusal is due to the access and not to the
    // contents.
    app.prompts.saveAnswers.push_back(path);
    app.Act(DemoMonitor, ID_CAMERA_EXPORT);
    app.prompts.openAnswers.push_back(path);
    app.Act(DemoMonitor, ID_CAMERA_LOAD);
    EXPECT_EQ(app.prompts.Texts(),
              QStringList{"The camera is open for reading only: its setup cannot be loaded"});
    // No window uses the camera, so both the export and the load must have closed what they
    // opened.
    EXPECT_EQ(app.frame->FindRecord(DemoMonitor)->handle, nullptr);
}

TEST(SetupLoad, CancellingOpensNothingAndAnUnreadableFileIsReported)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    // No answer is queued, which stands for a cancelled prompt: the title is recorded and no box
    // follows.
    app.Act(DemoMono, ID_CAMERA_LOAD);
    EXPECT_EQ(app.prompts.openRequests, QStringList{LoadTitle});
    EXPECT_TRUE(app.prompts.shown.empty());

    QTemporaryDir dir;
    // A folder exists but cannot be read as a file. The message gives its name without the path.
    app.prompts.openAnswers.push_back(dir.path());
    app.Act(DemoMono, ID_CAMERA_LOAD);
    const QString folder = QFileInfo(dir.path()).fileName();
    EXPECT_EQ(app.prompts.Texts(),
              QStringList{"Failed to read the setup file " + folder + ": it is not a file"});
    EXPECT_EQ(app.frame->FindRecord(DemoMono)->handle, nullptr);
}

TEST(SetupLoad, ALongReportListsTheFirstLinesAndKeepsThemAllInItsDetails)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("many.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 3000; ++i)
        file.write(QByteArray("Missing") + QByteArray::number(i) + " = " + QByteArray::number(i) + "\n");
    // The one line that can be applied, after 3000 unknown names: 1 of 3001.
    file.write("GainValue = 4\n");
    file.close();
    app.prompts.openAnswers.push_back(file.fileName());
    app.Act(DemoMono, ID_CAMERA_LOAD);
    ASSERT_EQ(app.prompts.shown.size(), 1u);
    const auto& box = app.prompts.shown.front();
    EXPECT_EQ(box.icon, Prompts::Icon::Warning);
    EXPECT_TRUE(box.text.startsWith("many.txt: 1 of 3001 lines applied.")) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith("... and 2985 more.")) << box.text.toStdString();
    EXPECT_TRUE(box.details.contains("Line 3000, \"Missing3000\": Camera or attribute not found"));
    // The camera was opened for the load only.
    EXPECT_EQ(app.frame->FindRecord(DemoMono)->handle, nullptr);
}

// A mebibyte of valid lines (some 72,000 writes) is read beside the windows and applied in
// slices between which they paint, with the camera streaming and its controls open.
TEST(SetupLoad, AMebibyteOfLinesKeepsTheWindowsPainting)
{
    AppFixture app(camlib::sim::SimulatedLibrary::DemoCatalogue());
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("large.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    size_t lines = 0;
    // The longest line, with a two-digit value, is 15 bytes, so the last write cannot pass the
    // limit from 32 bytes below it.
    while (file.size() < LargestSetupFile - 32) {
        // The values run from 0 to 24 and start over, so neighbouring lines differ and each one is
        // a real change.
        file.write("GainValue = " + QByteArray::number(int(lines % 25)) + "\n");
        ++lines;
    }
    file.close();
    app.Act(DemoMono, ID_CAMERA_CONTROLS);
    app.Act(DemoMono, ID_CAMERA_LIVE);
    ASSERT_TRUE(app.PumpUntil([&] {
        const CameraRecord* record = app.frame->FindRecord(DemoMono);
        return record && record->Window<CFinderFrame>() && record->Window<CFinderFrame>()->IsStreaming();
    }));
    app.prompts.openAnswers.push_back(file.fileName());
    StallMonitor monitor;
    app.Pump();
    // Restarted after the pump, so that stalls from opening the windows and writing the file are
    // not counted.
    monitor.Restart();
    const auto before = std::chrono::steady_clock::now();
    // Act returns when the load is done, as the box is checked straight after it without further
    // pumping.
    app.Act(DemoMono, ID_CAMERA_LOAD);
    const auto took = std::chrono::steady_clock::now() - before;
    ASSERT_EQ(app.prompts.shown.size(), 1u);
    // arg replaces both places marked %1, so every line written must also have been applied.
    EXPECT_TRUE(
        app.prompts.shown[0].text.startsWith(QStringLiteral("large.txt: %1 of %1 lines applied.").arg(lines)))
        << app.prompts.shown[0].text.toStdString();
    std::cout << lines << " lines loaded in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms; the longest stall of the window thread was " << monitor.Longest().count() << " ms\n";
    // The bound is on the longest single stall. The total time depends on the machine and is just
    // printed.
    EXPECT_LE(monitor.Longest(), std::chrono::milliseconds(300));
}

} // namespace
