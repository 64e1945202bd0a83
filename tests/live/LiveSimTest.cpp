// The live window against the simulated cameras: real library threads and every format.
#include "live/CFinderFrame.h"

#include "LiveHarness.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "live/CImageView.h"

#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

using namespace camlib;

namespace {

constexpr uint32_t ColourCamera = 102;

// Every test gets its own library with the colour camera open at 64 x 48, and a harness that has
// no window until the test calls Open. The library is declared before the harness because the
// harness keeps a reference to it, so it must be built first and destroyed last.
class LiveOnSimulator : public testing::Test {
protected:
    // A failed ASSERT here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_EQ(library.StartLibrary(), ErrSuccess);
        library.SetAutomaticEvents(false);
        ASSERT_EQ(library.OpenCamera(ColourCamera, AccessFull, &handle), ErrSuccess);
        ASSERT_EQ(library.SetUintValue(handle, "Width", 64), ErrSuccess);
        ASSERT_EQ(library.SetUintValue(handle, "Height", 48), ErrSuccess);
        // At 120 frames a second a new image is due about every 8 ms, so waiting for one takes
        // little of the five seconds PumpUntil allows.
        ASSERT_EQ(library.SetFloatValue(handle, "FrameRate", 120.0f), ErrSuccess);
    }
    void TearDown() override
    {
        // The harness goes first: its destructor destroys the window, which works with the library
        // and the handle, and only then may the camera be closed and the library stopped. A test
        // that has already reset the harness leaves a null pointer here, and resetting that does
        // nothing.
        live.reset();
        library.CloseCamera(handle);
        library.StopLibrary();
    }

    // Runs the event loop until the view shows an image of this kind at the size set in SetUp. The
    // image is fetched from the view anew at each poll. Returns false when five seconds pass
    // without one, so callers assert on the result.
    bool WaitForImage(ImageKind kind)
    {
        return LiveHarness::PumpUntil([&] {
            const DisplayImage& image = live->frame->View()->Image();
            return !image.IsEmpty() && image.Kind() == kind && image.Width() == 64 && image.Height() == 48;
        });
    }

    sim::SimulatedLibrary library;
    CameraHandle handle = nullptr;
    // The window's description defaults to unique id 7, not the id of the camera behind the
    // handle. Tests that need the two to agree set live->description before Open.
    std::unique_ptr<LiveHarness> live = std::make_unique<LiveHarness>(library);
};

// The choices of the colour camera (its mosaic is red-green first) for each format code.
const char* const FormatNames[] = {
    "Mono8",   "Mono16",  "Bayer8",       "Bayer16",    "Rgb24",      "Rgb48",           "Yuv411",
    "Yuv422",  "Yuv444",  "Bgr24",        "Rgba32",     "Bgra32",     "Mono12Packed",    "Bayer12Packed",
    "Mono10p", "Mono12p", "Mono10Packed", "BayerRG10p", "BayerRG12p", "BayerRG10Packed", "YUV422_8"};
// The position in the table is the format code, so a format added to the library without a name
// here stops the build instead of reading past the end.
static_assert(std::size(FormatNames) == ImageFormatCount);

} // namespace

// One window goes through all the formats. The stream is stopped before each change of PixelFormat
// and started again after it, so each round begins a new stream in the new format.
TEST_F(LiveOnSimulator, EveryPixelFormatStreamsToTheView)
{
    ASSERT_TRUE(live->Open(handle, 64, 48));
    for (uint32_t format = 0; format < ImageFormatCount; ++format) {
        SCOPED_TRACE(FormatNames[format]);
        live->frame->StopStreaming(true);
        ASSERT_EQ(library.SetEnumValue(handle, "PixelFormat", FormatNames[format]), ErrSuccess);
        live->frame->StartStreaming(true);
        // The six Mono formats must arrive as grey images. Everything else, the Bayer mosaics
        // included, must arrive as colour.
        const ImageKind kind = format == Mono8 || format == Mono16 || format == Mono12Packed ||
                                       format == Mono10p || format == Mono12p || format == Mono10Packed
                                   ? ImageKind::Grey
                                   : ImageKind::Colour;
        ASSERT_TRUE(WaitForImage(kind));
        const DisplayImage& image = live->frame->View()->Image();
        // A black picture would still hold the 0xFF of every fourth byte, so counting those would
        // let a conversion that writes no colour pass.
        bool lit = false; // any colour byte, leaving out each pixel's fourth, 0xFF
        for (size_t i = 0; i < size_t(image.Stride()) * image.Height(); ++i)
            lit = lit || (i % DisplayImage::PixelBytes != 3 && image.Bits()[i] != 0);
        EXPECT_TRUE(lit);
    }
    // The reports reached the recorder while WaitForImage was processing events, so this covers
    // all the formats together.
    EXPECT_TRUE(live->Errors().empty());
}

// A frame that arrives with a bandwidth error must end the stream, stop the capture in the library
// and send the main frame exactly one report.
TEST_F(LiveOnSimulator, BandwidthErrorStopsTheStream)
{
    // Slow enough that every frame is the newest of its tick, so none is given back unseen.
    ASSERT_EQ(library.SetFloatValue(handle, "FrameRate", 10.0f), ErrSuccess);
    // The rate is lowered before the window opens. At 10 frames a second the frames are 100 ms
    // apart, against about 8 ms at the rate from SetUp.
    ASSERT_TRUE(live->Open(handle, 64, 48));
    library.QueueFrameStatus(ColourCamera, ErrBandwidth);
    // The status comes with a later frame, so the stop is seen only after events have been
    // processed.
    ASSERT_TRUE(LiveHarness::PumpUntil([&] { return !live->frame->IsStreaming(); }));
    // PumpUntil returns as soon as the stream is down, when the report may still be waiting in the
    // queue. Deliver hands it to the recorder that Errors reads.
    live->Deliver();
    // Starts as true so that a query that left it unwritten could not pass for a stopped capture.
    bool started = true;
    EXPECT_EQ(library.QueryCapture(handle, &started), ErrSuccess);
    EXPECT_FALSE(started);
    // Comparing the whole list also fails on a second report of the same error.
    EXPECT_EQ(live->Errors(),
              (std::vector<std::pair<std::string, uint32_t>>{{"Streaming error detected", 11}}));
}

TEST_F(LiveOnSimulator, UnplugWhileStreamingEndsCleanly)
{
    ASSERT_TRUE(live->Open(handle, 64, 48));
    // Waiting for an image makes sure the camera is unplugged from a stream that is really
    // running.
    ASSERT_TRUE(WaitForImage(ImageKind::Colour));
    library.Unplug(ColourCamera);
    live->frame->StopStreaming(true);
    live->Deliver();
    // Stopping a stream whose camera has gone must give one report, not one for each step of the
    // stop.
    EXPECT_EQ(live->Errors(),
              (std::vector<std::pair<std::string, uint32_t>>{{"Failed to talk to the camera", 8}}));
    EXPECT_FALSE(live->frame->IsStreaming());
}

TEST_F(LiveOnSimulator, ClosingWhileStreamingReturnsEveryRecord)
{
    ASSERT_TRUE(live->Open(handle, 64, 48));
    ASSERT_TRUE(WaitForImage(ImageKind::Colour));
    // The harness destructor also runs the window's deferred deletion, so the window is gone when
    // the capture is queried. The library and the handle are still open and can answer.
    live.reset(); // destroys the window mid-stream
    bool started = true;
    EXPECT_EQ(library.QueryCapture(handle, &started), ErrSuccess);
    EXPECT_FALSE(started);
}

// Two windows on one main frame share a single statistics field. Both are told to update, and only
// the one activated last may write its line there.
TEST_F(LiveOnSimulator, TheLiveWindowActivatedLastFillsTheStatisticsField)
{
    constexpr uint32_t MonoCamera = 101;
    CameraHandle monoHandle = nullptr;
    ASSERT_EQ(library.OpenCamera(MonoCamera, AccessFull, &monoHandle), ErrSuccess);
    ASSERT_EQ(library.SetUintValue(monoHandle, "Width", 32), ErrSuccess);
    ASSERT_EQ(library.SetUintValue(monoHandle, "Height", 16), ErrSuccess);
    ASSERT_TRUE(live->Open(handle, 64, 48));
    // The window keeps the description it was made with, as the registry's entry lives on.
    const CameraDescription monoDescription = DescribeCamera(MonoCamera);
    // The pointer turns null by itself once the window is deleted, while monoDescription has to
    // stay alive until then.
    QPointer<CFinderFrame> mono = new CFinderFrame(live->host, library, monoHandle, monoDescription, 32, 16);
    mono->ShowAndActivate(QIcon());
    // A reference into the host's array, so the polls below see each new text without fetching the
    // field again.
    const QString& field = live->host.statusFields[size_t(FrameHost::StatusField::Statistics)];
    ASSERT_TRUE(LiveHarness::PumpUntil([&] {
        live->frame->UpdateStatistics();
        mono->UpdateStatistics();
        return field.contains(QStringLiteral("32 x 16 Mono8"));
    })) << field.toStdString();
    EXPECT_TRUE(field.contains(QStringLiteral(" incomplete, "))) << "the simulator's counters";

    // The colour window activated again takes the field; the other no longer writes it.
    live->host.area.setActiveSubWindow(live->frame);
    // The mono window updates both before and after the colour one. If it still wrote the field,
    // its text would be the last one in and the wait would run out.
    ASSERT_TRUE(LiveHarness::PumpUntil([&] {
        mono->UpdateStatistics();
        live->frame->UpdateStatistics();
        mono->UpdateStatistics();
        return field.contains(QStringLiteral("64 x 48 Bayer8"));
    })) << field.toStdString();
    mono->DestroyWindow();
    EXPECT_TRUE(field.contains(QStringLiteral("64 x 48 Bayer8"))) << "closing the other window leaves it";
    // The destroyed window is deleted by a deferred event, which is run here so that the window is
    // gone before its camera is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    library.CloseCamera(monoHandle);
}

TEST_F(LiveOnSimulator, TheStreamTakesTheLargestPacketsTheLinkCarriesOrThoseChosen)
{
    live->description = DescribeCamera(ColourCamera);
    ASSERT_TRUE(live->Open(handle, 64, 48));
    ASSERT_TRUE(WaitForImage(ImageKind::Colour));
    // The smaller of the two limits wins: 9000 on the link against 9014 in the camera.
    EXPECT_EQ(live->frame->PacketSizeNow(), 9000u) << "the simulated link's MTU, under the camera's 9014";
    live->frame->UpdateStatistics();
    EXPECT_TRUE(live->frame->StatisticsText().contains(QStringLiteral(" lost, 9000-byte packets, 64 x 48 ")))
        << live->frame->StatisticsText().toStdString();

    QMenu* menu = live->frame->PacketSizeMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isEnabled());
    QStringList items;
    QAction* smallest = nullptr;
    for (QAction* action : menu->actions()) {
        items << action->text();
        if (action->text() == QStringLiteral("1500 bytes"))
            smallest = action;
    }
    // The empty text is the separator between the automatic choice and the fixed sizes. 9014 is
    // offered although it is above the link's 9000.
    EXPECT_EQ(items, (QStringList{"Largest the network carries", "", "1500 bytes", "4000 bytes", "8000 bytes",
                                  "9000 bytes", "9014 bytes"}));
    EXPECT_TRUE(menu->actions().front()->isChecked());

    // A size chosen stops the stream, which takes it and starts again.
    ASSERT_NE(smallest, nullptr);
    // The checks below follow without processing events, so the stop, the new size and the restart
    // must all be done when trigger returns.
    smallest->trigger();
    EXPECT_EQ(live->frame->PacketSizeNow(), 1500u);
    EXPECT_TRUE(live->frame->IsStreaming());
    // Read back from the camera as well, since PacketSizeNow gives only the window's view of it.
    uint32_t packetSize = 0;
    ASSERT_EQ(library.GetUintValue(handle, "PacketSize", &packetSize), ErrSuccess);
    EXPECT_EQ(packetSize, 1500u);
    live->frame->UpdateStatistics();
    EXPECT_TRUE(live->frame->StatisticsText().contains(QStringLiteral(", 1500-byte packets")));
    const QList<QAction*> after = live->frame->PacketSizeMenu()->actions();
    EXPECT_FALSE(after.front()->isChecked());
    // Index 2 is the 1500-byte entry, because the separator takes index 1.
    EXPECT_TRUE(after[2]->isChecked());
}

TEST_F(LiveOnSimulator, TwoStreamsOnALinkShowTheirSumAndShareIt)
{
    constexpr uint32_t MonoCamera = 101;
    CameraHandle monoHandle = nullptr;
    ASSERT_EQ(library.OpenCamera(MonoCamera, AccessFull, &monoHandle), ErrSuccess);
    live->description = DescribeCamera(ColourCamera);
    ASSERT_TRUE(live->Open(handle, 64, 48));
    // The window keeps a reference to its camera's description.
    const camlib::CameraDescription monoDescription = DescribeCamera(MonoCamera);
    QPointer<CFinderFrame> mono =
        new CFinderFrame(live->host, library, monoHandle, monoDescription, 1360, 1024);
    mono->ShowAndActivate(QIcon());
    // The sum appears only once both streams count on the link, so both windows are updated until
    // the colour window's text names two streams.
    ASSERT_TRUE(LiveHarness::PumpUntil([&] {
        mono->UpdateStatistics();
        live->frame->UpdateStatistics();
        return live->frame->StatisticsText().contains(QStringLiteral("sim0: 2 streams, "));
    })) << live->frame->StatisticsText().toStdString();
    // A gigabit link carries 1000 Mb/s, and divided by 8 that is 125.0 MB/s.
    EXPECT_TRUE(live->frame->StatisticsText().contains(QStringLiteral(" of 125.0 MB/s")));
    ASSERT_TRUE(live->frame->ShareLinkAction()->isEnabled());

    live->frame->ShareLinkAction()->trigger();
    for (CameraHandle camera : {handle, monoHandle}) {
        uint32_t cap = 0;
        ASSERT_EQ(library.GetUintValue(camera, "StreamBytesPerSecond", &cap), ErrSuccess);
        // 125,000,000 bytes a second times 0.9 is 112,500,000, and half of that is 56,250,000 for
        // each camera. The status message rounds it to 56.3 MB/s.
        EXPECT_EQ(cap, 56250000u) << "nine tenths of a gigabit, halved";
    }
    ASSERT_FALSE(live->host.statusMessages.isEmpty());
    EXPECT_EQ(live->host.statusMessages.back().toStdString(),
              "2 of the 2 cameras on sim0 capped at 56.3 MB/s each");

    // Alone on the link, a stream shows no sum and offers no share.
    mono->DestroyWindow();
    // The closed window must be really gone before the colour window counts the streams on the
    // link again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    live->frame->UpdateStatistics();
    EXPECT_FALSE(live->frame->StatisticsText().contains(QStringLiteral("streams")));
    EXPECT_FALSE(live->frame->ShareLinkAction()->isEnabled());
    library.CloseCamera(monoHandle);
}
