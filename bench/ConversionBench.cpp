// Frame conversion for display at two camera sizes: every pixel format on one thread
// (CPU time), beside memcpy of the frame's and of the display image's bytes and, when
// OpenCV is installed, its closest single-thread operations; the speed-up of converting in
// bands on two threads, with the machine otherwise idle and with one core kept busy (real
// time); and the display tick of a Bayer8 frame. bench/report.py turns the results into
// the table of ratios.
#include "live/CImageView.h"
#include "live/FrameConverter.h"
#include "live/Histogram.h"
#include "live/LiveStatistics.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#ifdef VISTREL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace camlib;

namespace {

constexpr uint32_t Sizes[][2] = {{1360, 1024}, {2448, 2048}};

// A frame of smooth ramps with a little noise, like a picture, in 12 significant bits.
struct Frame {
    std::vector<uint8_t> pixels;
    FrameRecord record{};

    Frame(uint32_t format, uint32_t width, uint32_t height)
        : pixels(FrameBytes(format, uint64_t(width) * height))
    {
        std::mt19937 random(format);
        const PixelFormatInfo& info = *FindPixelFormat(format);
        const bool wide = info.layout == PixelLayout::Word || info.layout == PixelLayout::Rgb16;
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = wide && i % 2 ? uint8_t((i / 4096) & 0x0F) : uint8_t(i / 64 + (random() & 7));
        record.imageBuffer = pixels.data();
        record.imageBufferSize = record.imageSize = uint32_t(pixels.size());
        record.width = width;
        record.height = height;
        record.format = format;
        record.bitDepth = wide ? 12 : info.sampleBits;
    }
};

// Keeps one core busy for as long as it lives, as another program would.
class BusyCore {
public:
    BusyCore()
        : m_thread([this] {
              uint64_t spins = 0;
              while (!m_stop.load(std::memory_order_relaxed))
                  benchmark::DoNotOptimize(++spins);
          })
    {
    }
    ~BusyCore()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void Convert(benchmark::State& state, uint32_t format, bool interpolate, unsigned helpers, bool busyCore)
{
    const auto& size = Sizes[state.range(0)];
    Frame frame(format, size[0], size[1]);
    FrameConverter converter(helpers);
    DisplayImage image;
    std::string text;
    const ConversionOptions options{interpolate, 0, false};
    converter.Convert(frame.record, options, image, text);
    const std::unique_ptr<BusyCore> busy = busyCore ? std::make_unique<BusyCore>() : nullptr;
    for (auto _ : state) {
        converter.Convert(frame.record, options, image, text);
        benchmark::DoNotOptimize(image.Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.pixels.size()));
}

// A frame converted at the size of a view that shows it whole with its aspect kept (Fit):
// shrunk into 1280 x 1024 (the larger size), or enlarged into a maximised view of 2560 x 1600
// (the smaller size, about 2040 x 1536).
void ConvertFitted(benchmark::State& state, uint32_t format, unsigned helpers)
{
    const auto& size = Sizes[state.range(0)];
    Frame frame(format, size[0], size[1]);
    const QSize room = state.range(0) == 0 ? QSize(2560, 1550) : QSize(1280, 1024);
    const double zoom = std::min(double(room.width()) / size[0], double(room.height()) / size[1]);
    const ShownRegion region{zoom, 0, 0, uint32_t(std::ceil(size[0] * zoom)),
                             uint32_t(std::ceil(size[1] * zoom))};
    FrameConverter converter(helpers);
    DisplayImage image;
    std::string text;
    converter.Convert(frame.record, {}, image, text, &region);
    for (auto _ : state) {
        converter.Convert(frame.record, {}, image, text, &region);
        benchmark::DoNotOptimize(image.Bits());
    }
    state.counters["view_pixels"] = double(region.width) * region.height;
}

// What converting a frame of `format` costs at the machine's memory bandwidth: its bytes read
// and the display image's four bytes a pixel written, each in one sweep.
void Bandwidth(benchmark::State& state, uint32_t format)
{
    const auto& size = Sizes[state.range(0)];
    const uint64_t pixels = uint64_t(size[0]) * size[1];
    std::vector<uint64_t> frame((FrameBytes(format, pixels) + 7) / 8, 1), display(pixels / 2);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint64_t word : frame)
            sum += word;
        benchmark::DoNotOptimize(sum);
        std::memset(display.data(), int(sum & 0xFF), display.size() * sizeof(uint64_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size() * 8 + display.size() * 8));
}

void Memcpy(benchmark::State& state, uint32_t twiceBytesPerPixel)
{
    const auto& size = Sizes[state.range(0)];
    std::vector<uint8_t> source(uint64_t(size[0]) * size[1] * twiceBytesPerPixel / 2, 1),
        target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

#ifdef VISTREL_HAVE_OPENCV
void OpenCvColour(benchmark::State& state, int sourceType, int code, int rowsNumerator, int rowsDenominator)
{
    cv::setNumThreads(0);
    const auto& size = Sizes[state.range(0)];
    const int rows = int(size[1]) * rowsNumerator / rowsDenominator, columns = int(size[0]);
    cv::Mat source(rows, columns, sourceType);
    cv::randu(source, 0, 4096);
    cv::Mat target;
    cv::cvtColor(source, target, code);
    for (auto _ : state) {
        cv::cvtColor(source, target, code);
        benchmark::DoNotOptimize(target.data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.total() * source.elemSize()));
}

void OpenCvScale(benchmark::State& state, int sourceType)
{
    cv::setNumThreads(0);
    const auto& size = Sizes[state.range(0)];
    const int rows = int(size[1]), columns = int(size[0]);
    cv::Mat source(rows, columns, sourceType);
    cv::randu(source, 0, 4096);
    cv::Mat target;
    for (auto _ : state) {
        cv::convertScaleAbs(source, target, 1.0 / 16);
        benchmark::DoNotOptimize(target.data);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.total() * source.elemSize()));
}
#endif

// What a tick does beside converting and painting: the live statistics (counted every tick,
// sampled and shown in the view's line every 22nd tick, twice a second at the 22 ms tick),
// and the zoom the view is painted at.
struct TickExtras {
    bool statistics = false;
    double zoom = 1;
};

// Convert, count the histogram and paint the view offscreen, as one tick does, or the
// paint alone; the view as large as the image, or as a 1280 x 1024 screen allows.
void DisplayTick(benchmark::State& state, unsigned helpers, bool paintOnly, bool screenSized,
                 TickExtras extras = {})
{
    constexpr int TicksPerSample = 22;
    const auto& size = Sizes[state.range(0)];
    Frame frame(Bayer8, size[0], size[1]);
    CImageView view(nullptr, helpers);
    const QSize client = screenSized ? QSize(1280, 1024) : QSize(int(size[0]), int(size[1]));
    view.resize(client);
    HistogramBins bins{};
    QImage canvas(client, QImage::Format_RGB32);
    view.DisplayFrame(frame.record);
    if (extras.zoom != 1)
        view.SetZoom(extras.zoom, QPointF(client.width() / 2.0, client.height() / 2.0));
    LiveStatistics statistics;
    statistics.Restart(LiveStatistics::Clock::now());
    int ticks = 0;
    for (auto _ : state) {
        if (extras.statistics) {
            statistics.CountReceived(frame.record);
            if (++ticks % TicksPerSample == 0) {
                const camlib::StreamStatistics stream{};
                view.SetFooter(
                    LiveStatistics::Text(statistics.TakeSample(LiveStatistics::Clock::now(), &stream)));
            }
        }
        if (!paintOnly) {
            CountHistogram(frame.record, bins);
            view.DisplayFrame(frame.record);
            if (extras.statistics)
                statistics.CountShown();
        }
        view.viewport()->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

void Sizes2(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

// The CPU of every thread, so that any work Qt's painter hands to its own threads counts.
void TickSizes(benchmark::internal::Benchmark* b)
{
    Sizes2(b);
    b->MeasureProcessCPUTime();
}

void Bands(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// One thread, CPU time.
void ConvertOne(benchmark::State& state, uint32_t format, bool interpolate)
{
    Convert(state, format, interpolate, 0, false);
}

// Real time on one thread and in bands on two, with the other core idle or busy.
void ConvertSingle(benchmark::State& state, uint32_t format)
{
    Convert(state, format, true, 0, false);
}
void ConvertBanded(benchmark::State& state, uint32_t format)
{
    Convert(state, format, true, 1, false);
}
void ConvertSingleBusy(benchmark::State& state, uint32_t format)
{
    Convert(state, format, true, 0, true);
}
void ConvertBandedBusy(benchmark::State& state, uint32_t format)
{
    Convert(state, format, true, 1, true);
}

} // namespace

BENCHMARK_CAPTURE(ConvertOne, Mono8, Mono8, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Mono16, Mono16, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Mono12Packed, Mono12Packed, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer8, Bayer8, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer8Off, Bayer8, false)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer16, Bayer16, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer16Off, Bayer16, false)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer12Packed, Bayer12Packed, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer12PackedOff, Bayer12Packed, false)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Rgb24, Rgb24, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bgr24, Bgr24, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Rgb48, Rgb48, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Rgba32, Rgba32, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bgra32, Bgra32, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Yuv411, Yuv411, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Yuv422, Yuv422, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Yuv444, Yuv444, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Mono10p, Mono10p, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Mono12p, Mono12p, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Mono10Packed, Mono10Packed, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer10p, Bayer10p, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer10pOff, Bayer10p, false)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer12p, Bayer12p, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer12pOff, Bayer12p, false)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer10Packed, Bayer10Packed, true)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Bayer10PackedOff, Bayer10Packed, false)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertOne, Yuv422Yuyv, Yuv422Yuyv, true)->Apply(Sizes2);

BENCHMARK_CAPTURE(ConvertFitted, Mono8, Mono8, 0)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertFitted, Bayer8, Bayer8, 0)->Apply(Sizes2);
BENCHMARK_CAPTURE(ConvertFitted, Bayer8Banded, Bayer8, 1)->Apply(Sizes2)->UseRealTime();
BENCHMARK_CAPTURE(ConvertFitted, Yuv422, Yuv422, 0)->Apply(Sizes2);

// Reading each packed and 4:2:2 frame and writing its display image at memory bandwidth.
BENCHMARK_CAPTURE(Bandwidth, Mono12Packed, Mono12Packed)->Apply(Sizes2);
BENCHMARK_CAPTURE(Bandwidth, Mono10p, Mono10p)->Apply(Sizes2);
BENCHMARK_CAPTURE(Bandwidth, Yuv422, Yuv422)->Apply(Sizes2);

// memcpy of the frame's bytes (twice the bytes a pixel) and of the display image's four.
BENCHMARK_CAPTURE(Memcpy, Bytes1, 2)->Apply(Sizes2);
BENCHMARK_CAPTURE(Memcpy, Bytes3, 6)->Apply(Sizes2);
BENCHMARK_CAPTURE(Memcpy, Bytes4, 8)->Apply(Sizes2);

#ifdef VISTREL_HAVE_OPENCV
BENCHMARK_CAPTURE(OpenCvColour, GRAY2BGRA, CV_8UC1, cv::COLOR_GRAY2BGRA, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, BayerRG2BGR_8U, CV_8UC1, cv::COLOR_BayerRG2BGR, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, BayerRG2BGRA_8U, CV_8UC1, cv::COLOR_BayerRG2BGRA, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, RGB2BGR, CV_8UC3, cv::COLOR_RGB2BGR, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, BGR2BGRA, CV_8UC3, cv::COLOR_BGR2BGRA, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, RGBA2BGR, CV_8UC4, cv::COLOR_RGBA2BGR, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, RGBA2BGRA, CV_8UC4, cv::COLOR_RGBA2BGRA, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, BGRA2BGR, CV_8UC4, cv::COLOR_BGRA2BGR, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, YUV2BGR_I420, CV_8UC1, cv::COLOR_YUV2BGR_I420, 3, 2)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, YUV2BGR_UYVY, CV_8UC2, cv::COLOR_YUV2BGR_UYVY, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, YUV2BGR_YUYV, CV_8UC2, cv::COLOR_YUV2BGR_YUYV, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, YUV2BGRA_YUYV, CV_8UC2, cv::COLOR_YUV2BGRA_YUYV, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvColour, YUV2BGR, CV_8UC3, cv::COLOR_YUV2BGR, 1, 1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvScale, ScaleAbs_16UC1, CV_16UC1)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCvScale, ScaleAbs_16UC3, CV_16UC3)->Apply(Sizes2);
#endif

BENCHMARK_CAPTURE(ConvertSingle, Bayer8, Bayer8)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBanded, Bayer8, Bayer8)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertSingleBusy, Bayer8, Bayer8)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBandedBusy, Bayer8, Bayer8)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertSingle, Bayer16, Bayer16)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBanded, Bayer16, Bayer16)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertSingleBusy, Bayer16, Bayer16)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBandedBusy, Bayer16, Bayer16)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertSingle, Yuv422, Yuv422)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBanded, Yuv422, Yuv422)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertSingleBusy, Yuv422, Yuv422)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBandedBusy, Yuv422, Yuv422)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertSingle, Bayer12p, Bayer12p)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBanded, Bayer12p, Bayer12p)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertSingleBusy, Bayer12p, Bayer12p)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBandedBusy, Bayer12p, Bayer12p)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertSingle, Mono8, Mono8)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBanded, Mono8, Mono8)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertSingleBusy, Mono8, Mono8)->Apply(Bands);
BENCHMARK_CAPTURE(ConvertBandedBusy, Mono8, Mono8)->Apply(Bands);

BENCHMARK_CAPTURE(DisplayTick, Single, 0, false, false)->Apply(TickSizes);
BENCHMARK_CAPTURE(DisplayTick, SinglePaint, 0, true, false)->Apply(TickSizes);
BENCHMARK_CAPTURE(DisplayTick, SingleScreen, 0, false, true)->Apply(TickSizes);
BENCHMARK_CAPTURE(DisplayTick, SingleScreenPaint, 0, true, true)->Apply(TickSizes);
// The same with the live statistics counted and shown in the view's line, and zoomed in and out.
BENCHMARK_CAPTURE(DisplayTick, SingleScreenStatistics, 0, false, true, TickExtras{true, 1})->Apply(TickSizes);
BENCHMARK_CAPTURE(DisplayTick, SingleScreenZoom8, 0, false, true, TickExtras{false, 8})->Apply(TickSizes);
BENCHMARK_CAPTURE(DisplayTick, SingleScreenZoomQuarter, 0, false, true, TickExtras{false, 0.25})
    ->Apply(TickSizes);
// As the live window runs it: large frames converted in bands on two threads (real time).
BENCHMARK_CAPTURE(DisplayTick, Banded, 1, false, false)->Apply(TickSizes)->UseRealTime();
BENCHMARK_CAPTURE(DisplayTick, BandedScreen, 1, false, true)->Apply(TickSizes)->UseRealTime();
BENCHMARK_CAPTURE(DisplayTick, BandedScreenStatistics, 1, false, true, TickExtras{true, 1})
    ->Apply(TickSizes)
    ->UseRealTime();
