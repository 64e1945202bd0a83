// Frame conversion for display, single thread, for every pixel format at two camera sizes,
// beside a memcpy of the frame's bytes and (when OpenCV is there) its single-thread
// conversions of the same kind; and the whole display tick of a large Bayer8 frame.
#include "camlib/InterpolateBayer.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "live/CImageView.h"
#include "live/FrameConverter.h"
#include "live/Histogram.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <vector>

#ifdef VISTREL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace camlib;

namespace {

constexpr uint32_t Sizes[][2] = {{1360, 1024}, {2448, 2048}};

uint64_t FrameBytes(uint32_t format, uint64_t pixels)
{
    constexpr uint32_t TwiceBytesPerPixel[] = {2, 4, 2, 4, 6, 12, 3, 4, 6, 6, 8, 8, 3, 3};
    return pixels * TwiceBytesPerPixel[format] / 2;
}

// A frame of smooth ramps with a little noise, like a picture, in 12 significant bits.
struct Frame {
    std::vector<uint8_t> pixels;
    FrameRecord record{};

    Frame(uint32_t format, uint32_t width, uint32_t height)
        : pixels(FrameBytes(format, uint64_t(width) * height))
    {
        std::mt19937 random(format);
        const bool wide = format == Mono16 || format == Bayer16 || format == Rgb48;
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = wide && i % 2 ? uint8_t((i / 4096) & 0x0F) : uint8_t(i / 64 + (random() & 7));
        record.imageBuffer = pixels.data();
        record.imageBufferSize = record.imageSize = uint32_t(pixels.size());
        record.width = width;
        record.height = height;
        record.format = format;
        record.bitDepth =
            format == Mono16 || format == Bayer16 || format == Rgb48 || format >= Mono12Packed ? 12 : 8;
    }
};

void Convert(benchmark::State& state, uint32_t format)
{
    const auto& size = Sizes[state.range(0)];
    Frame frame(format, size[0], size[1]);
    FrameConverter converter(0);
    DisplayImage image;
    std::string text;
    const ConversionOptions options;
    for (auto _ : state) {
        converter.Convert(frame.record, options, image, text);
        benchmark::DoNotOptimize(image.Bits());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.pixels.size()));
}

void Memcpy(benchmark::State& state, uint32_t format)
{
    const auto& size = Sizes[state.range(0)];
    std::vector<uint8_t> source(FrameBytes(format, uint64_t(size[0]) * size[1]), 1), target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

#ifdef VISTREL_HAVE_OPENCV
void OpenCv(benchmark::State& state, int sourceType, int code)
{
    cv::setNumThreads(0);
    const auto& size = Sizes[state.range(0)];
    const int rows = int(size[1]), columns = int(size[0]);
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
#endif

// Convert, count the histogram and paint the view offscreen, as one tick does.
void DisplayTick(benchmark::State& state)
{
    const auto& size = Sizes[state.range(0)];
    Frame frame(Bayer8, size[0], size[1]);
    sim::SimulatedLibrary library;
    library.StartLibrary();
    CImageView view(nullptr);
    view.resize(int(size[0]), int(size[1]));
    HistogramBins bins{};
    QImage canvas{int(size[0]), int(size[1]), QImage::Format_RGB32};
    for (auto _ : state) {
        CountHistogram(frame.record, bins);
        view.DisplayFrame(frame.record);
        view.viewport()->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    library.StopLibrary();
}

void Sizes2(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_CAPTURE(Memcpy, Mono8, Mono8)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Mono8, Mono8)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Mono16, Mono16)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Mono12Packed, Mono12Packed)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Bayer8, Bayer8)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Bayer16, Bayer16)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Bayer12Packed, Bayer12Packed)->Apply(Sizes2);
BENCHMARK_CAPTURE(Memcpy, Bgr24, Bgr24)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Bgr24, Bgr24)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Rgb24, Rgb24)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Rgb48, Rgb48)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Rgba32, Rgba32)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Bgra32, Bgra32)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Yuv411, Yuv411)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Yuv422, Yuv422)->Apply(Sizes2);
BENCHMARK_CAPTURE(Convert, Yuv444, Yuv444)->Apply(Sizes2);
#ifdef VISTREL_HAVE_OPENCV
BENCHMARK_CAPTURE(OpenCv, BayerRG2BGR_8U, CV_8UC1, cv::COLOR_BayerRG2BGR)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCv, BayerRG2BGR_16U, CV_16UC1, cv::COLOR_BayerRG2BGR)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCv, YUV2BGR_UYVY, CV_8UC2, cv::COLOR_YUV2BGR_UYVY)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCv, RGB2BGR, CV_8UC3, cv::COLOR_RGB2BGR)->Apply(Sizes2);
BENCHMARK_CAPTURE(OpenCv, RGBA2BGR, CV_8UC4, cv::COLOR_RGBA2BGR)->Apply(Sizes2);
#endif
BENCHMARK(DisplayTick)->Apply(Sizes2);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
