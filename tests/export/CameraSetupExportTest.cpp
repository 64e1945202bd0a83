/*
 * Checks the text export of a camera's attributes on a simulated library: how a single value
 * becomes text, which attributes get a line, and how the export asks for a path, opens the camera
 * and closes it again. Some tests call WriteSetupFile with a handle they opened themselves; others
 * run ExportCameraSetup through a fake host that answers prompts from a script and counts opens
 * and releases. The library has to be started before a host is made or a camera opened. A host
 * made in a test body is destroyed before the fixture stops the library, so its handle is closed
 * while the library still runs.
 */
#include "export/CameraSetupExport.h"

#include "ScopedLocale.h"
#include "ScriptedPrompts.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "export/ExportHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using camlib::AttributeFlagRead;
using camlib::AttributeFlagWrite;
using camlib::sim::SimAttributeSpec;
using camlib::sim::SimCameraSpec;

namespace {

constexpr uint32_t CameraId = 7001;
constexpr uint32_t RW = AttributeFlagRead | AttributeFlagWrite;

// Mixes attributes the export writes with five it leaves out: the command, the Int64, the Boolean,
// the raw one and the one that is write-only. Height stands behind those, so an export that
// stopped at a skipped attribute would lose its line.
SimCameraSpec ExportCamera()
{
    SimCameraSpec camera;
    camera.uniqueId = CameraId;
    camera.displayName = "Export Cam";
    // The save dialog is expected to propose this serial number as the file name.
    camera.serialNumber = "SN-4711";
    camera.attributes = {
        SimAttributeSpec::Command("AcquisitionStart", "/Acquisition"),
        SimAttributeSpec::Uint32("Width", "/ImageFormat", RW, 1360, 1, 4096),
        SimAttributeSpec::String("CameraName", "/Info", RW, ""),
        SimAttributeSpec::Float32("Half", "/Tests", RW, 0.5f, 0, 1000),
        SimAttributeSpec::Float32("Hundred", "/Tests", RW, 100.0f, 0, 1000),
        SimAttributeSpec::Float32("Quarter", "/Tests", RW, 1.25f, 0, 1000),
        SimAttributeSpec::Float32("Tiny", "/Tests", RW, 0.00001f, 0, 1000),
        SimAttributeSpec::Enum("AcquisitionMode", "/Acquisition", RW, "Continuous,SingleFrame,MultiFrame",
                               "SingleFrame"),
        SimAttributeSpec::Int64("TimeStampValue", "/Tests", RW, 42, 0, 1000),
        SimAttributeSpec::Boolean("ReverseX", "/Tests", RW, true),
        SimAttributeSpec::Raw("Mystery", "/Tests"),
        SimAttributeSpec::Uint32("WriteOnly", "/Tests", AttributeFlagWrite, 5, 0, 10),
        SimAttributeSpec::Uint32("Height", "/ImageFormat", RW, 1024, 1, 4096),
    };
    return camera;
}

// Eight of the thirteen attributes, in the order they are declared. An empty string still gets its
// line, with the blank after the equals sign.
const char* const ExpectedFile = "Width = 1360\n"
                                 "CameraName = \n"
                                 "Half = 0.5\n"
                                 "Hundred = 100\n"
                                 "Quarter = 1.25\n"
                                 "Tiny = 1e-05\n"
                                 "AcquisitionMode = SingleFrame\n"
                                 "Height = 1024\n";

// The main frame's part of the export, on the simulated library.
class FakeExportHost : public ExportHost {
public:
    // The description is fetched once, here, so the library must already be started.
    explicit FakeExportHost(camlib::CameraLibrary& library) : library(library)
    {
        library.DescribeCamera(CameraId, &description, sizeof description);
    }
    // Closes a camera the export left open for a window, so that the next host can open it again.
    ~FakeExportHost() override
    {
        if (handle)
            library.CloseCamera(handle);
    }

    const camlib::CameraDescription* CameraDescriptionOf(uint32_t uniqueId) override
    {
        // The pointer leads into this host and is good only as long as the host lives.
        return uniqueId == CameraId ? &description : nullptr;
    }
    camlib::CameraHandle CameraHandleOf(uint32_t) override { return handle; }
    bool HasCameraWindow(uint32_t) override { return windowOpen; }
    camlib::ErrorCode EnsureCameraOpen(uint32_t uniqueId) override
    {
        // Counts requests, including those that fail or find the camera already open.
        ++opens;
        return handle ? camlib::ErrSuccess : library.OpenCamera(uniqueId, camlib::AccessFull, &handle);
    }
    camlib::ErrorCode ReleaseCamera(uint32_t) override
    {
        ++releases;
        const camlib::ErrorCode result = library.CloseCamera(handle);
        // Cleared whatever CloseCamera answered, so the destructor does not close the same handle
        // again.
        handle = nullptr;
        return result;
    }
    // The only open in this host asks for full access, so having a handle is the same as having
    // full access.
    bool HasFullAccess(uint32_t) override { return handle != nullptr; }
    PausableStream* LiveStreamOf(uint32_t) override { return nullptr; }
    void SetupLoaded(uint32_t) override {}
    void ShowError(const QString& text, uint32_t code) override
    {
        errors.push_back({text.toStdString(), code});
    }
    Prompts& GetPrompts() override { return prompts; }
    QWidget* DialogOwner() override { return nullptr; }

    // Only a reference: the fixture owns the library and outlives a host made in a test body.
    camlib::CameraLibrary& library;
    camlib::CameraDescription description{};
    camlib::CameraHandle handle = nullptr;
    // Set by a test before the export, to play a camera window that goes on using the handle.
    bool windowOpen = false;
    int opens = 0;
    int releases = 0;
    std::vector<std::pair<std::string, uint32_t>> errors;
    ScriptedPrompts prompts;
};

// Each test gets a fresh folder and a fresh library, so failures injected by one test do not reach
// the next.
class ExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(library.StartLibrary(), camlib::ErrSuccess);
    }
    void TearDown() override { library.StopLibrary(); }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one, which reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir;
    camlib::sim::SimulatedLibrary library{{ExportCamera()}};
};

TEST(SetupValueText, FormatsUnsignedAndFloatValuesAsPrintfDoes)
{
    struct Case {
        AttributeValue value;
        // No text means that the export has no form for this type, which is not the same as an
        // empty text.
        std::optional<std::string> text;
    };
    // Floats get six significant digits. 123456 just fits and stays plain, while 1234567 is
    // rounded to 1.23457e+06. -0.0001 is still written plainly, and 0.00001 is small enough to
    // switch to an exponent.
    for (const Case& c :
         {Case{uint32_t{1360}, "1360"}, Case{uint32_t{4294967295u}, "4294967295"}, Case{0.5f, "0.5"},
          Case{100.0f, "100"}, Case{1.25f, "1.25"}, Case{-0.0001f, "-0.0001"}, Case{0.00001f, "1e-05"},
          Case{1234567.0f, "1.23457e+06"}, Case{123456.0f, "123456"}, Case{std::string("Mono8"), "Mono8"},
          Case{std::string(), ""}, Case{int64_t{5}, std::nullopt}, Case{true, std::nullopt}}) {
        EXPECT_EQ(SetupValueText(c.value), c.text) << c.value.index();
    }
}

// The file is read by programs and people elsewhere: a German or Arabic desktop changes nothing in it.
TEST_F(ExportTest, WritesTheSameFileInEveryLocale)
{
    for (const char* name : TestLocales) {
        const ScopedLocale locale(name);
        // The skip returns from the test body, so the first locale that is not installed ends the
        // loop.
        if (!locale.IsActive())
            GTEST_SKIP() << name << " is not installed (scripts/install-deps generates it)";
        camlib::CameraHandle handle = nullptr;
        ASSERT_EQ(library.OpenCamera(CameraId, camlib::AccessFull, &handle), camlib::ErrSuccess);
        // The path is the same in each turn, so later turns also write over the file of the turn
        // before.
        EXPECT_TRUE(WriteSetupFile(library, handle, Path("setup.txt")));
        library.CloseCamera(handle);
        EXPECT_EQ(Contents(Path("setup.txt")), QByteArray(ExpectedFile)) << name;
        // A decimal comma taken from the locale would show here as 3,40282e+38.
        EXPECT_EQ(SetupValueText(std::numeric_limits<float>::max()), "3.40282e+38") << name;
        EXPECT_EQ(SetupValueText(-1.5e-7f), "-1.5e-07") << name;
    }
}

TEST_F(ExportTest, WritesOneLinePerReadableValueInTheLibrarysOrder)
{
    FakeExportHost host(library);
    // The answer has to be queued before the export runs, since the save prompt takes it from this
    // list.
    host.prompts.saveAnswers.push_back(Path("setup.txt"));
    ExportCameraSetup(host, library, CameraId);

    EXPECT_EQ(Contents(Path("setup.txt")), QByteArray(ExpectedFile));
    ASSERT_EQ(host.prompts.saveRequests.size(), 1u);
    EXPECT_EQ(host.prompts.saveRequests[0].caption, "Exporting camera setup ...");
    EXPECT_EQ(host.prompts.saveRequests[0].proposedPath, "SN-4711");
    EXPECT_EQ(host.prompts.saveRequests[0].defaultSuffix, "txt");
    EXPECT_EQ(host.prompts.saveRequests[0].filter, "TEXT Files (*.txt)");
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(ExportTest, LeavesOutAnAttributeThatCannotBeDescribedOrRead)
{
    // One failure hits the description and the next two hit the reading of a value; either way the
    // whole line is missing.
    library.FailAttribute("GetAttributeInfo", "Width", camlib::ErrCameraFault);
    library.FailAttribute("GetFloatValue", "Quarter", camlib::ErrUnavailable);
    library.FailAttribute("GetEnumValue", "AcquisitionMode", camlib::ErrCameraFault);
    camlib::CameraHandle handle = nullptr;
    ASSERT_EQ(library.OpenCamera(CameraId, camlib::AccessFull, &handle), camlib::ErrSuccess);

    // Attributes that are left out do not make the export fail: the result is still true.
    EXPECT_TRUE(WriteSetupFile(library, handle, Path("partial.txt")));
    EXPECT_EQ(Contents(Path("partial.txt")),
              QByteArray("CameraName = \nHalf = 0.5\nHundred = 100\nTiny = 1e-05\nHeight = 1024\n"));
    library.CloseCamera(handle);
}

TEST_F(ExportTest, ClosesTheCameraAfterwardsOnlyWhenNoWindowUsesIt)
{
    for (bool windowOpen : {false, true}) {
        // A new host in each turn starts with no handle and with its counters at zero.
        FakeExportHost host(library);
        host.windowOpen = windowOpen;
        host.prompts.saveAnswers.push_back(Path("setup.txt"));
        ExportCameraSetup(host, library, CameraId);
        EXPECT_EQ(host.opens, 1);
        EXPECT_EQ(host.releases, windowOpen ? 0 : 1);
        EXPECT_EQ(host.handle != nullptr, windowOpen);
    }
}

TEST_F(ExportTest, CancellingOpensNothingAndWritesNothing)
{
    FakeExportHost host(library);
    // A null path plays the cancelled dialog. That no open is counted shows that the path is asked
    // for first.
    host.prompts.saveAnswers.push_back(QString());
    ExportCameraSetup(host, library, CameraId);
    EXPECT_EQ(host.opens, 0);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ExportTest, ACameraThatCannotBeOpenedIsReportedAndNoFileIsCreated)
{
    FakeExportHost host(library);
    library.FailOperation("OpenCamera", camlib::ErrUnplugged);
    host.prompts.saveAnswers.push_back(Path("setup.txt"));
    ExportCameraSetup(host, library, CameraId);
    // The injected error must arrive at the host with its code, here 8, and be reported exactly
    // once.
    EXPECT_EQ(host.errors, (std::vector<std::pair<std::string, uint32_t>>{{"Failed to open the camera", 8}}));
    // Nothing was opened, so there is nothing to release.
    EXPECT_EQ(host.releases, 0);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ExportTest, AnUnreadableListLeavesAnEmptyFileAndAnUncreatableOneNothing)
{
    camlib::CameraHandle handle = nullptr;
    ASSERT_EQ(library.OpenCamera(CameraId, camlib::AccessFull, &handle), camlib::ErrSuccess);

    QFile old(Path("old.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Old text in the file makes the later check meaningful: an empty result proves that the file
    // was emptied.
    old.write("stale contents\n");
    old.close();
    library.FailOperation("ListAttributes", camlib::ErrCameraFault);
    EXPECT_FALSE(WriteSetupFile(library, handle, Path("old.txt")));
    EXPECT_EQ(Contents(Path("old.txt")), QByteArray());

    // Without this the second call could fail because of the list, and would say nothing about the
    // path.
    library.ClearFailures();
    // The folder "missing" does not exist. The listing below shows that the export does not create
    // it either.
    EXPECT_FALSE(WriteSetupFile(library, handle, Path("missing/setup.txt")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"old.txt"});
    library.CloseCamera(handle);
}

TEST_F(ExportTest, ExportingAgainReplacesTheFile)
{
    FakeExportHost host(library);
    QFile longer(Path("setup.txt"));
    ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
    // Longer than the export, so a file overwritten without being cut would keep a tail of x.
    longer.write(QByteArray(4096, 'x'));
    longer.close();
    host.prompts.saveAnswers.push_back(Path("setup.txt"));
    ExportCameraSetup(host, library, CameraId);
    EXPECT_EQ(Contents(Path("setup.txt")), QByteArray(ExpectedFile));
}

} // namespace
