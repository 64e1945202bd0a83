// The setup round trip over a real GigE Vision peer: Aravis's fake camera, through the Aravis
// backend, in a loopback-only network namespace. Export, change several values, load the
// export, export again: the same file.
#include "FakeGigECamera.h"
#include "LoopbackNetwork.h"
#include "StallMonitor.h"
#include "SteadyLines.h"
#include "camlib/aravis/AravisLibrary.h"
#include "export/CameraSetupExport.h"
#include "export/SetupLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using camlib::aravis::AravisLibrary;
using camlib::aravis::test::FakeGigECamera;
using namespace std::chrono_literals;

namespace {

const char* const Serial = "VL01";
// Bounds the wait for the peer to appear in the library's list; a camera that is found earlier
// ends it.
constexpr auto ListTimeout = 10s;

class SetupAravisTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp at once, but TearDown still runs, which is why it checks the
        // handle before closing.
        if (const std::string missing = FakeGigECamera::MissingNeeds(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        // Start answers with a description of what went wrong, empty on success.
        ASSERT_EQ(peer.Start(Serial), "");
        ASSERT_EQ(library.StartLibrary(), camlib::ErrSuccess);
        const auto deadline = std::chrono::steady_clock::now() + ListTimeout;
        // The peer does not have to be listed as soon as the library has started, so the list is
        // asked again every 50 ms until the serial number turns up or the time is over.
        while (CameraId() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        ASSERT_NE(CameraId(), 0u) << "the peer is never listed";
        ASSERT_EQ(library.OpenCamera(CameraId(), camlib::AccessFull, &handle), camlib::ErrSuccess);
    }

    void TearDown() override
    {
        if (handle)
            library.CloseCamera(handle);
        library.StopLibrary();
    }

    // Asks for a fresh list on each call and looks for the peer's serial number. Only the entries
    // reported as filled are read, and 0 stands for not listed yet.
    uint32_t CameraId()
    {
        camlib::CameraListEntry entries[8];
        uint32_t connected = 0;
        const uint32_t filled = library.ListCameras(entries, 8, &connected);
        for (uint32_t i = 0; i < filled; ++i) {
            if (std::strcmp(entries[i].serialNumber, Serial) == 0)
                return entries[i].uniqueId;
        }
        return 0;
    }

    // Declared before the library and so destroyed after it: the peer is still there while the
    // library shuts down.
    FakeGigECamera peer;
    AravisLibrary library{std::chrono::milliseconds(200)};
    camlib::CameraHandle handle = nullptr;
    QTemporaryDir dir;
};

TEST_F(SetupAravisTest, ExportChangeLoadAndExportAgainGiveTheSameFile)
{
    const QString before = dir.filePath(QStringLiteral("before.txt"));
    ASSERT_TRUE(WriteSetupFile(library, handle, before));
    // Each of these writes has to succeed, or there would be no changed value for the load to put
    // back. They cover integers, enumerations and a float.
    ASSERT_EQ(library.SetUintValue(handle, "Width", 320), camlib::ErrSuccess);
    ASSERT_EQ(library.SetUintValue(handle, "Height", 200), camlib::ErrSuccess);
    ASSERT_EQ(library.SetEnumValue(handle, "PixelFormat", "Mono16"), camlib::ErrSuccess);
    ASSERT_EQ(library.SetUintValue(handle, "OffsetX", 100), camlib::ErrSuccess);
    ASSERT_EQ(library.SetUintValue(handle, "BinningHorizontal", 2), camlib::ErrSuccess);
    ASSERT_EQ(library.SetEnumValue(handle, "TriggerMode", "On"), camlib::ErrSuccess);
    ASSERT_EQ(library.SetFloatValue(handle, "ExposureTimeAbs", 2500.0f), camlib::ErrSuccess);

    QString error;
    const auto lines = ReadSetupFile(before, &error);
    ASSERT_TRUE(lines) << error.toStdString();
    const SetupLoadReport report = ApplySetup(library, handle, *lines, nullptr);
    // Problems in the report are printed and do not fail the test by themselves; the comparison of
    // the two exports decides.
    std::cout << "round trip on Aravis's fake camera: "
              << SetupLoadSummary(QStringLiteral("before.txt"), report, report.problems.size()).toStdString()
              << "\n";

    const QString after = dir.filePath(QStringLiteral("after.txt"));
    ASSERT_TRUE(WriteSetupFile(library, handle, after));
    EXPECT_EQ(SteadyLines(library, handle, after), SteadyLines(library, handle, before));
    // Two empty texts would also be equal, so this makes sure that the comparison had lines to
    // compare.
    EXPECT_NE(SteadyLines(library, handle, before).find("Width = "), std::string::npos);
}

// A mebibyte of valid lines, each a write over the network: read beside the event loop and
// applied in slices between which it runs, so no stall comes near the time of the whole.
TEST_F(SetupAravisTest, AMebibyteOfLinesLeavesTheEventLoopRunning)
{
    QFile file(dir.filePath(QStringLiteral("large.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    size_t lines = 0;
    // A line such as "OffsetX = 7" and its line break take 12 bytes, so stopping within 32 bytes
    // of the limit never overshoots it. For a mebibyte that makes about 87,000 lines.
    while (file.size() < LargestSetupFile - 32) {
        // Cycles through the values 0 to 9, so neighbouring lines differ and each stays a small
        // offset.
        file.write("OffsetX = " + QByteArray::number(int(lines % 10)) + "\n");
        ++lines;
    }
    // Closing flushes what is still buffered, so the reader sees the complete file.
    file.close();
    StallMonitor monitor;
    QCoreApplication::processEvents();
    // Restarts the measurement so that writing the file and the first round of events do not count
    // as a stall.
    monitor.Restart();
    const auto before = std::chrono::steady_clock::now();
    QString error;
    const auto read = ReadSetupFileBeside(file.fileName(), &error, std::chrono::seconds(5));
    ASSERT_TRUE(read) << error.toStdString();
    const SetupLoadReport report =
        ApplySetup(library, handle, *read, nullptr, [] { QCoreApplication::processEvents(); });
    const auto took = std::chrono::steady_clock::now() - before;
    // Repeated writes to the same attribute each count, so the number applied has to match the
    // number of lines.
    EXPECT_EQ(report.applied, lines);
    std::cout << lines << " lines loaded into the fake camera in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms; the longest stall of the event loop was " << monitor.Longest().count() << " ms\n";
    // The limit is on the longest single gap, not on the whole load, which may take far longer.
    EXPECT_LE(monitor.Longest(), 300ms);
}

} // namespace

int main(int argc, char** argv)
{
    // First, while the process has a single thread: the namespace is per thread.
    camlib::aravis::test::LoopbackNetwork::Isolate();
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
