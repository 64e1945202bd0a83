// The live view's share of the window thread, as it runs under a window system (the
// offscreen platform's backing store): a frame shown and painted in a small window, in a
// maximised one at one to one and at Fit, and a 2448 x 2048 frame fitted into 1280 x 1024;
// the whole display tick of a Bayer frame with its histogram; and the paint alone into
// canvases that start at several offsets from a page, beside a memcpy of the bytes it shows.
#include "live/CImageView.h"
#include "live/DisplayImage.h"
#include "live/Histogram.h"
#include "live/LargeBuffer.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

using namespace camlib;

namespace {

// A frame of smooth ramps with a little noise, like a picture.
struct Frame {
    std::vector<uint8_t> pixels;
    FrameRecord record{};

    Frame(uint32_t format, uint32_t width, uint32_t height)
        : pixels(FrameBytes(format, uint64_t(width) * height))
    {
        std::mt19937 random(format);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i / 64 + (random() & 7));
        record.imageBuffer = pixels.data();
        record.imageBufferSize = record.imageSize = uint32_t(pixels.size());
        record.width = width;
        record.height = height;
        record.format = format;
        record.bitDepth = 8;
    }
};

struct Layout {
    uint32_t width, height; // the frame's
    QSize client;           // the view's
    bool fit;
};

// 1360 x 1024 in its own window, maximised on a 2560 x 1600 screen at one to one and at Fit,
// and 2448 x 2048 in 1280 x 1024 fitted and at one to one.
constexpr Layout Layouts[] = {{1360, 1024, {1360, 1024}, false},
                              {1360, 1024, {2560, 1500}, false},
                              {1360, 1024, {2560, 1500}, true},
                              {2448, 2048, {1280, 1024}, true},
                              {2448, 2048, {1280, 1024}, false}};

// Shows a frame and lets the window system paint what it changed, as each tick does: the
// window thread's CPU (the benchmark's thread), beside the whole process's wall time.
void ShowFrame(benchmark::State& state, uint32_t format, unsigned helpers, bool histogram)
{
    const Layout& layout = Layouts[state.range(0)];
    Frame frame(format, layout.width, layout.height);
    CImageView view(nullptr, helpers);
    view.resize(layout.client);
    view.show();
    view.DisplayFrame(frame.record);
    if (layout.fit)
        view.FitToView();
    HistogramChannels bins;
    for (int i = 0; i < 3; ++i) {
        view.DisplayFrame(frame.record);
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        view.DisplayFrame(frame.record, histogram ? &bins : nullptr);
        QCoreApplication::processEvents();
    }
    state.counters["zoom"] = view.Zoom();
}

// The paint of a view as large as its 2448 x 2048 (or 1360 x 1024) image, one to one, into a
// canvas `offset` bytes past a 2 MiB boundary, as a window's buffer may lie.
void PaintAt(benchmark::State& state, uint32_t width, uint32_t height)
{
    const size_t offset = size_t(state.range(0));
    Frame frame(Mono8, width, height);
    CImageView view(nullptr, 0);
    view.resize(int(width), int(height));
    view.DisplayFrame(frame.record);
    const size_t bytes = size_t(width) * height * DisplayImage::PixelBytes;
    const LargeBuffer<uint8_t> memory = AllocateLargeBuffer<uint8_t>(bytes + offset + (size_t(2) << 20));
    QImage canvas(memory.get() + offset, int(width), int(height), int(width * DisplayImage::PixelBytes),
                  QImage::Format_RGB32);
    view.viewport()->render(&canvas);
    for (auto _ : state) {
        view.viewport()->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

// memcpy of the bytes such a paint shows, between two buffers at 2 MiB boundaries.
void CopyShown(benchmark::State& state, uint32_t width, uint32_t height)
{
    const size_t bytes = size_t(width) * height * DisplayImage::PixelBytes;
    const LargeBuffer<uint8_t> source = AllocateLargeBuffer<uint8_t>(bytes),
                               target = AllocateLargeBuffer<uint8_t>(bytes);
    std::memset(source.get(), 1, bytes);
    std::memset(target.get(), 0, bytes);
    for (auto _ : state) {
        std::memcpy(target.get(), source.get(), bytes);
        benchmark::DoNotOptimize(target.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

void EveryLayout(benchmark::internal::Benchmark* b)
{
    b->DenseRange(0, int(std::size(Layouts)) - 1)->Unit(benchmark::kMillisecond);
}

void Offsets(benchmark::internal::Benchmark* b)
{
    for (int offset : {0, 16, 64, 2048, 4096})
        b->Arg(offset);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK_CAPTURE(ShowFrame, Mono8, Mono8, 0, false)->Apply(EveryLayout);
BENCHMARK_CAPTURE(ShowFrame, Bayer8, Bayer8, 0, false)->Apply(EveryLayout);
// As the live window runs it, on the window thread and one helper.
BENCHMARK_CAPTURE(ShowFrame, Bayer8Banded, Bayer8, 1, false)->Apply(EveryLayout);
// The display tick: the frame shown and painted, its histogram counted as the live window
// counts it, on the conversion's threads.
BENCHMARK_CAPTURE(ShowFrame, Bayer8Tick, Bayer8, 0, true)->Apply(EveryLayout);
BENCHMARK_CAPTURE(ShowFrame, Bayer8TickBanded, Bayer8, 1, true)->Apply(EveryLayout);

BENCHMARK_CAPTURE(PaintAt, 1360x1024, 1360, 1024)->Apply(Offsets);
BENCHMARK_CAPTURE(PaintAt, 2448x2048, 2448, 2048)->Apply(Offsets);
BENCHMARK_CAPTURE(CopyShown, 1360x1024, 1360, 1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopyShown, 2448x2048, 2448, 2048)->Unit(benchmark::kMillisecond);
