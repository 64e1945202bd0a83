/*
 * Follows frame records from the queue to their callback: a record is queued with its buffers, a
 * frame or a cancellation completes it, and FrameSink keeps a copy for the test to inspect. The
 * order of calls matters: StartCapture has to come before records are queued, and AcquisitionStart
 * makes the camera produce frames. Callbacks run on a library thread, so tests wait on the sink's
 * mailbox and hold its mutex while they read the copies. Records hold raw pointers to the test's
 * buffers, so a buffer has to outlive its time in the queue.
 */
#include "SimFixture.h"

#include "camlib/sim/TestPattern.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace simtest {
namespace {

using namespace camlib;

constexpr uint8_t Untouched = 0xEE;
// These bytes follow the size declared to the library, so a short write past the frame changes a
// marker inside the vector instead of memory outside it.
constexpr uint32_t Margin = 16;

// Records the library completes, as the live window's callback sees them.
struct FrameSink {
    Mailbox mailbox;
    std::vector<FrameRecord> done; // copies taken in the callback
    std::vector<std::thread::id> threads;
    std::chrono::milliseconds delay{0};

    // The callback gets no separate context argument, so the sink is found through context slot 0
    // of the record, which Buffer fills in. The delay runs before the mailbox update and outside
    // its lock, so a record is counted only near the end of its callback.
    static void OnFrame(FrameRecord* frame)
    {
        auto* sink = static_cast<FrameSink*>(frame->context[0]);
        std::this_thread::sleep_for(sink->delay);
        sink->mailbox.Update([&] {
            sink->done.push_back(*frame);
            sink->threads.push_back(std::this_thread::get_id());
        });
    }
    bool WaitForCount(size_t count)
    {
        return mailbox.WaitFor([&] { return done.size() >= count; });
    }
    size_t Count()
    {
        std::scoped_lock lock(mailbox.Mutex());
        return done.size();
    }
};

// A record with its own buffers, filled with a marker to show what the library wrote.
struct Buffer {
    std::vector<uint8_t> image;
    std::array<uint8_t, 256> ancillary{};
    FrameRecord record{};

    // The library is told of the frame bytes but not of the margin. The record points at the
    // ancillary array inside this object, so moving a Buffer would leave that pointer at the old
    // one; Queued therefore keeps it on the heap.
    Buffer(size_t bytes, FrameSink& sink) : image(bytes + Margin, Untouched)
    {
        record.imageBuffer = image.data();
        record.imageBufferSize = uint32_t(bytes);
        record.ancillaryBuffer = ancillary.data();
        record.ancillaryBufferSize = uint32_t(ancillary.size());
        record.context[0] = &sink;
    }
};

class Streaming : public SimFixture {
protected:
    // The base SetUp has to come first, because it starts the library that Open needs. At 120
    // frames a second a frame period is about 8 ms, which keeps the waits short.
    void SetUp() override
    {
        SimFixture::SetUp();
        camera = Open(ColourGigE);
        ASSERT_EQ(library.SetFloatValue(camera, "FrameRate", 120.0f), ErrSuccess);
    }
    void Shape(uint32_t width, uint32_t height, const char* format)
    {
        ASSERT_EQ(library.SetUintValue(camera, "Width", width), ErrSuccess);
        ASSERT_EQ(library.SetUintValue(camera, "Height", height), ErrSuccess);
        ASSERT_EQ(library.SetEnumValue(camera, "PixelFormat", format), ErrSuccess);
    }
    uint32_t TotalBytes()
    {
        uint32_t bytes = 0;
        EXPECT_EQ(library.GetUintValue(camera, "TotalBytesPerFrame", &bytes), ErrSuccess);
        return bytes;
    }
    // The library holds a pointer to the record until its callback has run, so the caller must
    // keep the returned buffer until then or clear the queue first.
    std::unique_ptr<Buffer> Queued(size_t bytes)
    {
        auto buffer = std::make_unique<Buffer>(bytes, sink);
        EXPECT_EQ(library.QueueFrame(camera, &buffer->record, &FrameSink::OnFrame), ErrSuccess);
        return buffer;
    }

    CameraHandle camera = nullptr;
    FrameSink sink;
};

TEST_F(Streaming, CompletesRecordsWithTheGeometryOfEveryFormat)
{
    // Packed sizes round up to whole pixel groups over the frame, not per row. Mono10p at 5x3 has
    // 15 pixels, which need 4 groups of 4 pixels at 5 bytes each, so 20 bytes; Mono12Packed needs
    // 8 groups of 2 pixels at 3 bytes, so 24.
    const struct {
        const char* format;
        uint32_t width, height;
        uint32_t bytes;
        uint32_t bitDepth;
    } cases[] = {
        {"Mono8", 6, 4, 24, 8},         {"Mono16", 6, 4, 48, 14},
        {"Bayer8", 6, 4, 24, 8},        {"Bayer16", 6, 4, 48, 14},
        {"Rgb24", 6, 4, 72, 8},         {"Rgb48", 6, 4, 144, 14},
        {"Yuv411", 6, 4, 36, 8},        {"Yuv422", 6, 4, 48, 8},
        {"Yuv444", 6, 4, 72, 8},        {"Bgr24", 6, 4, 72, 8},
        {"Rgba32", 6, 4, 96, 8},        {"Bgra32", 6, 4, 96, 8},
        {"Mono12Packed", 6, 4, 36, 12}, {"Bayer12Packed", 6, 4, 36, 12},
        {"Mono12Packed", 5, 3, 24, 12}, {"Yuv411", 5, 3, 24, 8},
        {"Mono10p", 6, 4, 30, 10},      {"Mono12p", 6, 4, 36, 12},
        {"Mono10Packed", 6, 4, 36, 10}, {"BayerRG10p", 6, 4, 30, 10},
        {"BayerRG12p", 6, 4, 36, 12},   {"BayerRG10Packed", 6, 4, 36, 10},
        {"YUV422_8", 6, 4, 48, 8},      {"YCbCr422_8", 6, 4, 48, 8},
        {"Mono10p", 5, 3, 20, 10},
    };
    ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        Shape(c.width, c.height, c.format);
        ASSERT_EQ(TotalBytes(), c.bytes);
        const size_t before = sink.Count();
        // One record is queued for each case, so one completes. Later frames find no record to
        // fill, and done.back() stays the frame of this case.
        auto buffer = Queued(c.bytes);
        ASSERT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrSuccess);
        ASSERT_TRUE(sink.WaitForCount(before + 1));
        ASSERT_EQ(library.RunCommand(camera, "AcquisitionStop"), ErrSuccess);

        std::scoped_lock lock(sink.mailbox.Mutex());
        const FrameRecord& frame = sink.done.back();
        EXPECT_EQ(frame.status, ErrSuccess);
        EXPECT_EQ(frame.width, c.width);
        EXPECT_EQ(frame.height, c.height);
        EXPECT_EQ(frame.format, sim::TestPattern::FormatFromName(c.format));
        EXPECT_EQ(frame.bitDepth, c.bitDepth);
        EXPECT_EQ(frame.imageSize, c.bytes);
        EXPECT_EQ(frame.bayerPattern, BayerRGGB);
        EXPECT_TRUE(std::all_of(buffer->image.begin() + c.bytes, buffer->image.end(), [](uint8_t b) {
            return b == Untouched;
        })) << "written past the frame";
        // These samples are little-endian with the value in the low bits: at a depth of 14 each
        // one must be below 1 << 14 = 16384.
        if (FindPixelFormat(frame.format)->sampleBits == 16) {
            for (uint32_t i = 0; i + 1 < c.bytes; i += 2) {
                ASSERT_LT(buffer->image[i] | buffer->image[i + 1] << 8, 1 << c.bitDepth)
                    << "sample " << i / 2;
            }
        }
    }
}

TEST_F(Streaming, FramesArriveInQueueOrderOnTheCameraThreadWithCountsAndTimes)
{
    Shape(8, 8, "Mono8");
    ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
    std::vector<std::unique_ptr<Buffer>> buffers;
    for (int i = 0; i < 3; ++i) {
        buffers.push_back(Queued(64));
    }
    // Camera ticks read before the start and after the last frame enclose the three timestamps, so
    // they can be checked without knowing the rate of the clock.
    const uint64_t before = library.CameraTicks(ColourGigE);
    ASSERT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrSuccess);
    ASSERT_TRUE(sink.WaitForCount(3));
    const uint64_t after = library.CameraTicks(ColourGigE);

    std::scoped_lock lock(sink.mailbox.Mutex());
    uint64_t lastTime = before;
    for (size_t i = 0; i < 3; ++i) {
        const FrameRecord& frame = sink.done[i];
        EXPECT_EQ(frame.imageBuffer, buffers[i]->record.imageBuffer) << "queue order";
        EXPECT_NE(sink.threads[i], std::this_thread::get_id());
        const uint64_t time = uint64_t(frame.timestampHi) << 32 | frame.timestampLo;
        EXPECT_GE(time, lastTime);
        EXPECT_LE(time, after);
        lastTime = time;
        if (i > 0) {
            EXPECT_GT(frame.frameCount, sink.done[i - 1].frameCount);
        }
        // Ancillary bytes: frame count and timestamp, little-endian.
        ASSERT_EQ(frame.ancillarySize, 16u);
        uint32_t count = 0;
        uint64_t stamp = 0;
        std::memcpy(&count, buffers[i]->ancillary.data(), 4);
        std::memcpy(&stamp, buffers[i]->ancillary.data() + 4, 8);
        EXPECT_EQ(count, frame.frameCount);
        EXPECT_EQ(stamp, time);
    }
}

TEST_F(Streaming, QueueFrameRefusesWhatCannotComplete)
{
    Shape(8, 8, "Mono8");
    FrameRecord early{};
    std::vector<uint8_t> bytes(64);
    early.imageBuffer = bytes.data();
    early.imageBufferSize = 64;
    EXPECT_EQ(library.QueueFrame(camera, &early, &FrameSink::OnFrame), ErrBadSequence)
        << "capture not started";

    ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
    EXPECT_EQ(library.StartCapture(camera), ErrBadSequence);
    // One byte short of the 8 * 8 = 64 that a Mono8 frame needs. The refused record takes no slot:
    // a full Capacity of records still goes in after it.
    Buffer small(63, sink);
    EXPECT_EQ(library.QueueFrame(camera, &small.record, &FrameSink::OnFrame), ErrBufferTooSmall);
    std::vector<std::unique_ptr<Buffer>> buffers;
    for (size_t i = 0; i < sim::FrameQueue::Capacity; ++i) {
        buffers.push_back(Queued(64));
    }
    // Asked while the queue is full, this shows that a duplicate is found before the lack of
    // space, or the answer would be ErrQueueFull.
    EXPECT_EQ(library.QueueFrame(camera, &buffers[0]->record, &FrameSink::OnFrame), ErrBadParameter)
        << "already queued";
    Buffer extra(64, sink);
    EXPECT_EQ(library.QueueFrame(camera, &extra.record, &FrameSink::OnFrame), ErrQueueFull);
    // The queued records point into buffers, which are destroyed when the test ends, so the queue
    // is emptied first.
    EXPECT_EQ(library.ClearFrameQueue(camera), ErrSuccess);
}

TEST_F(Streaming, ClearFrameQueueReturnsOnlyAfterEveryCancelledCallback)
{
    Shape(8, 8, "Mono8");
    ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
    std::vector<std::unique_ptr<Buffer>> buffers;
    for (int i = 0; i < 3; ++i) {
        buffers.push_back(Queued(64));
    }
    sink.delay = std::chrono::milliseconds(20);
    // Called without the mailbox lock, because the callbacks need it; holding it here would block
    // them and with them this call. With 20 ms spent in each callback, an early return would show
    // as a count below 3.
    ASSERT_EQ(library.ClearFrameQueue(camera), ErrSuccess);
    EXPECT_EQ(sink.Count(), 3u) << "every callback had returned";
    std::scoped_lock lock(sink.mailbox.Mutex());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sink.done[i].status, ErrCancelled);
        EXPECT_NE(sink.threads[i], std::this_thread::get_id());
    }
}

TEST_F(Streaming, AfterEndCaptureOnlyClearFrameQueueCompletesRecords)
{
    Shape(8, 8, "Mono8");
    ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
    auto first = Queued(64);
    ASSERT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrSuccess);
    ASSERT_TRUE(sink.WaitForCount(1));
    ASSERT_EQ(library.EndCapture(camera), ErrSuccess);
    Buffer late(64, sink);
    EXPECT_EQ(library.QueueFrame(camera, &late.record, &FrameSink::OnFrame), ErrBadSequence);

    ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
    auto second = Queued(64);
    // Ending capture leaves the record in the queue. About seven periods of 8 ms pass in the sleep
    // below without a callback, and ClearFrameQueue then completes the record.
    ASSERT_EQ(library.EndCapture(camera), ErrSuccess);
    const size_t afterEnd = sink.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // several frame periods
    EXPECT_EQ(sink.Count(), afterEnd);
    ASSERT_EQ(library.ClearFrameQueue(camera), ErrSuccess);
    ASSERT_EQ(sink.Count(), afterEnd + 1);

    uint32_t dropped = 0;
    ASSERT_EQ(library.GetUintValue(camera, "StatFramesDropped", &dropped), ErrSuccess);
    EXPECT_GT(dropped, 0u) << "frames made without a record are counted";
}

TEST_F(Streaming, RecordsThatNoLongerFitCompleteWithoutPixels)
{
    Shape(8, 8, "Mono8");
    ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
    auto first = Queued(64);
    auto second = Queued(64);
    // Mono16 doubles the frame to 128 bytes after two records of 64 were accepted, so the size has
    // to be checked again when a frame is delivered and not just when its record is queued.
    ASSERT_EQ(library.SetEnumValue(camera, "PixelFormat", "Mono16"), ErrSuccess)
        << "the queued records are now short";
    ASSERT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrSuccess);
    ASSERT_TRUE(sink.WaitForCount(2));

    std::scoped_lock lock(sink.mailbox.Mutex());
    EXPECT_EQ(sink.done[0].status, ErrBufferTooSmall) << "a frame that does not fit is not written";
    EXPECT_EQ(sink.done[1].status, ErrBufferTooSmall);
    EXPECT_EQ(sink.done[0].imageSize, 0u);
    EXPECT_TRUE(
        std::all_of(first->image.begin(), first->image.end(), [](uint8_t b) { return b == Untouched; }));
}

TEST_F(Streaming, AnInjectedStatusGoesToTheNextFrame)
{
    Shape(8, 8, "Mono8");
    library.QueueFrameStatus(ColourGigE, ErrDataMissing);
    ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
    auto first = Queued(64);
    auto second = Queued(64);
    ASSERT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrSuccess);
    ASSERT_TRUE(sink.WaitForCount(2));
    std::scoped_lock lock(sink.mailbox.Mutex());
    EXPECT_EQ(sink.done[0].status, ErrDataMissing);
    EXPECT_EQ(sink.done[1].status, ErrSuccess);
}

TEST_F(Streaming, StatisticsCountWholeIncompleteAndLostFramesSinceStartCapture)
{
    Shape(8, 8, "Mono8");
    StreamStatistics counted;
    EXPECT_EQ(library.GetStreamStatistics(camera, &counted), ErrBadSequence);
    for (int run = 0; run < 2; ++run) {
        // Set while acquisition is stopped, so no frame of the previous run can take the status.
        // In each run the first record is then incomplete and the second whole.
        library.QueueFrameStatus(ColourGigE, ErrDataMissing);
        ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
        auto first = Queued(64);
        auto second = Queued(64);
        ASSERT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrSuccess);
        // The sink keeps its records across runs, so it must hold 2 after the first run and 4
        // after the second. The statistics begin again at StartCapture and show 1 whole and 1
        // incomplete frame both times.
        ASSERT_TRUE(sink.WaitForCount(2 * (run + 1)));
        // With nothing queued, the next frames the camera makes are lost.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            ASSERT_EQ(library.GetStreamStatistics(camera, &counted), ErrSuccess);
        } while (counted.lost < 2 && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(counted.completed, 1u) << "run " << run;
        EXPECT_EQ(counted.incomplete, 1u) << "run " << run;
        EXPECT_GE(counted.lost, 2u);
        ASSERT_EQ(library.RunCommand(camera, "AcquisitionStop"), ErrSuccess);
        ASSERT_EQ(library.EndCapture(camera), ErrSuccess);
        EXPECT_EQ(library.GetStreamStatistics(camera, &counted), ErrBadSequence);
    }
}

TEST_F(Streaming, UnplugStopsTheStreamAndLeavesTheQueueToBeCleared)
{
    Shape(8, 8, "Mono8");
    // At one frame a second the record should still be waiting when the camera is unplugged; at
    // the fixture's rate of 120 it might complete first.
    ASSERT_EQ(library.SetFloatValue(camera, "FrameRate", 1.0f), ErrSuccess);
    ASSERT_EQ(library.StartCapture(camera), ErrSuccess);
    auto queued = Queued(64);
    ASSERT_EQ(library.RunCommand(camera, "AcquisitionStart"), ErrSuccess);
    library.Unplug(ColourGigE);
    Buffer late(64, sink);
    EXPECT_EQ(library.QueueFrame(camera, &late.record, &FrameSink::OnFrame), ErrUnplugged);
    bool started = false;
    EXPECT_EQ(library.QueryCapture(camera, &started), ErrUnplugged);
    EXPECT_EQ(sink.Count(), 0u);
    // The queue can be cleared even after the unplug, and this call is what hands the waiting
    // record back, marked ErrCancelled.
    EXPECT_EQ(library.ClearFrameQueue(camera), ErrSuccess);
    ASSERT_EQ(sink.Count(), 1u);
    std::scoped_lock lock(sink.mailbox.Mutex());
    EXPECT_EQ(sink.done[0].status, ErrCancelled);
}

} // namespace
} // namespace simtest
