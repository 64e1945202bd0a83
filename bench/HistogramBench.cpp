// The histogram update of one frame, at 1360 x 1024: a test scene, and a flat frame where
// every pixel hits one bin; the scene in each packed format beside its 16-bit form (the same
// samples); beside OpenCV's single-thread calcHist when it is installed.
#include "camlib/PixelFormats.h"
#include "live/Histogram.h"

#include <benchmark/benchmark.h>
#ifdef VISTREL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint32_t Width = 1360;
constexpr uint32_t Height = 1024;

// A horizontal ramp with noise: every bin in use, neighbours mostly alike, as in a picture.
std::vector<uint16_t> Scene(uint32_t maxValue)
{
    std::vector<uint16_t> samples(size_t(Width) * Height);
    // The fixed seed gives the same samples for the same maxValue on every call, so formats of
    // equal depth are measured on identical data.
    std::mt19937 random(5);
    // The standard deviation is one percent of the range: 2.55 for 8 bits, 40.95 for 12.
    std::normal_distribution<double> noise(0.0, maxValue / 100.0);
    for (uint32_t y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < Width; ++x) {
            const double value = double(x) * maxValue / Width + noise(random);
            // Noise can push values below 0 at the left edge or above maxValue at the right. They
            // are clamped first, because converting an out-of-range double to uint16_t is
            // undefined.
            samples[size_t(y) * Width + x] = uint16_t(std::clamp(value, 0.0, double(maxValue)));
        }
    return samples;
}

// The record points into the frame's own bytes, so the frame must outlive every use of the record,
// and a copy's record would still point at the original's buffer.
struct Frame {
    std::vector<uint8_t> bytes;
    camlib::FrameRecord record{};

    Frame(uint32_t format, uint32_t bitDepth, bool flat)
    {
        // The result is dereferenced at once, so format must be one that FindPixelFormat knows.
        const camlib::PixelFormatInfo& info = *camlib::FindPixelFormat(format);
        const std::vector<uint16_t> samples =
            flat ? std::vector<uint16_t>(size_t(Width) * Height, 0x80) : Scene((1u << bitDepth) - 1);
        bytes.resize(camlib::FrameBytes(format, samples.size()) + info.group.bytes);
        const camlib::PixelGroup group = info.group;
        // Dividing before multiplying finds the start of the sample's group: with two pixels in
        // three bytes, sample 5 goes to the group at byte 6, position 1. Unpacked 16-bit samples
        // keep their value in the low bits; one-byte formats need a bitDepth of at most 8, or the
        // cast drops high bits.
        for (size_t i = 0; i < samples.size(); ++i)
            if (camlib::IsPacked(info.layout))
                camlib::PutPackedSample(info.layout, &bytes[i / group.pixels * group.bytes],
                                        uint32_t(i % group.pixels), samples[i]);
            else if (info.sampleBits == 16)
                std::memcpy(&bytes[2 * i], &samples[i], 2);
            else
                bytes[i] = uint8_t(samples[i]);
        record.imageBuffer = bytes.data();
        // Both sizes include the extra group allocated above.
        record.imageBufferSize = record.imageSize = uint32_t(bytes.size());
        record.width = Width;
        record.height = Height;
        record.format = format;
        record.bitDepth = bitDepth;
    }
};

void CountBins(benchmark::State& state, uint32_t format, uint32_t bitDepth, bool flat)
{
    const Frame frame(format, bitDepth, flat);
    HistogramBins bins;
    for (auto _ : state) {
        CountHistogram(frame.record, bins);
        benchmark::DoNotOptimize(bins);
    }
    // Items are pixels, 1,392,640 an iteration, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * Width * Height);
}

BENCHMARK_CAPTURE(CountBins, Mono8Scene, camlib::Mono8, 8, false);
BENCHMARK_CAPTURE(CountBins, Mono8Flat, camlib::Mono8, 8, true);
BENCHMARK_CAPTURE(CountBins, Mono16Depth12Scene, camlib::Mono16, 12, false);
BENCHMARK_CAPTURE(CountBins, Mono16Depth10Scene, camlib::Mono16, 10, false);
BENCHMARK_CAPTURE(CountBins, Mono12PackedScene, camlib::Mono12Packed, 12, false);
BENCHMARK_CAPTURE(CountBins, Mono12pScene, camlib::Mono12p, 12, false);
BENCHMARK_CAPTURE(CountBins, Mono10pScene, camlib::Mono10p, 10, false);
BENCHMARK_CAPTURE(CountBins, Mono10PackedScene, camlib::Mono10Packed, 10, false);
BENCHMARK_CAPTURE(CountBins, Bayer12pScene, camlib::Bayer12p, 12, false);

#ifdef VISTREL_HAVE_OPENCV
// 256 bins over the sample range: the same counts as shifting down to 8 bits.
void OpenCvCalcHist(benchmark::State& state, uint32_t format, uint32_t bitDepth, bool flat)
{
    cv::setNumThreads(1);
    const Frame frame(format, bitDepth, flat);
    // The matrix wraps the frame's bytes without copying them. Any format but Mono16 is read as
    // one byte a pixel, so packed formats do not fit here.
    const cv::Mat mat(int(Height), int(Width), format == camlib::Mono16 ? CV_16UC1 : CV_8UC1,
                      const_cast<uint8_t*>(frame.bytes.data()));
    const int channels[] = {0};
    const int binCount[] = {HistogramBinCount};
    // The upper bound is exclusive: at 12 bits it is 4096, so that 4095 still falls in the last
    // bin.
    const float range[] = {0.0f, float(1u << bitDepth)};
    const float* ranges[] = {range};
    cv::Mat hist;
    for (auto _ : state) {
        // The empty matrix means no mask, so every pixel is counted.
        cv::calcHist(&mat, 1, channels, cv::Mat(), hist, 1, binCount, ranges);
        benchmark::DoNotOptimize(hist.data);
    }
    state.SetItemsProcessed(state.iterations() * Width * Height);
}

BENCHMARK_CAPTURE(OpenCvCalcHist, Mono8Scene, camlib::Mono8, 8, false);
BENCHMARK_CAPTURE(OpenCvCalcHist, Mono8Flat, camlib::Mono8, 8, true);
BENCHMARK_CAPTURE(OpenCvCalcHist, Mono16Depth12Scene, camlib::Mono16, 12, false);
#endif

} // namespace

BENCHMARK_MAIN();
