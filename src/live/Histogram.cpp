#include "live/Histogram.h"

#include <algorithm>
#include <cstddef>

namespace {

// Counting into several interleaved tables keeps runs of equal pixels from waiting on
// one counter; the tables are summed at the end. Eight measured fastest for bytes.
constexpr size_t Lanes = 8;
// One bin more than shown: it collects the samples above the bit depth.
constexpr uint32_t OverflowBin = HistogramBinCount;
using LaneBins = std::array<std::array<uint32_t, HistogramBinCount + 1>, Lanes>;

size_t CountablePixels(const camlib::FrameRecord& frame, size_t bytesPerSample)
{
    if (!frame.imageBuffer)
        return 0;
    const uint64_t delivered = std::min(frame.imageSize, frame.imageBufferSize);
    return std::min(uint64_t(frame.width) * frame.height, delivered / bytesPerSample);
}

void Count8(const uint8_t* pixels, size_t count, LaneBins& lanes)
{
    size_t i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        ++lanes[0][pixels[i]];
        ++lanes[1][pixels[i + 1]];
        ++lanes[2][pixels[i + 2]];
        ++lanes[3][pixels[i + 3]];
        ++lanes[4][pixels[i + 4]];
        ++lanes[5][pixels[i + 5]];
        ++lanes[6][pixels[i + 6]];
        ++lanes[7][pixels[i + 7]];
    }
    for (; i < count; ++i)
        ++lanes[0][pixels[i]];
}

uint32_t Bin16(const uint8_t* sample, int shift)
{
    const uint32_t value = uint32_t(sample[0]) | uint32_t(sample[1]) << 8;
    return std::min(value >> shift, OverflowBin);
}

void Count16(const uint8_t* samples, size_t count, int shift, LaneBins& lanes)
{
    size_t i = 0;
    for (; i + Lanes <= count; i += Lanes) {
        const uint8_t* s = samples + 2 * i;
        ++lanes[0][Bin16(s, shift)];
        ++lanes[1][Bin16(s + 2, shift)];
        ++lanes[2][Bin16(s + 4, shift)];
        ++lanes[3][Bin16(s + 6, shift)];
        ++lanes[4][Bin16(s + 8, shift)];
        ++lanes[5][Bin16(s + 10, shift)];
        ++lanes[6][Bin16(s + 12, shift)];
        ++lanes[7][Bin16(s + 14, shift)];
    }
    for (; i < count; ++i)
        ++lanes[0][Bin16(samples + 2 * i, shift)];
}

// Shifts a sample's top 8 significant bits down; depths outside 8..16 shift by nothing or 8.
int ShiftFor(uint32_t bitDepth)
{
    return int(std::clamp<uint32_t>(bitDepth, 8, 16)) - 8;
}

} // namespace

void CountHistogram(const camlib::FrameRecord& frame, HistogramBins& bins)
{
    LaneBins lanes{};
    const auto* pixels = static_cast<const uint8_t*>(frame.imageBuffer);
    switch (frame.format) {
    case camlib::Mono8:
    case camlib::Bayer8:
        Count8(pixels, CountablePixels(frame, 1), lanes);
        break;
    case camlib::Mono16:
    case camlib::Bayer16:
        Count16(pixels, CountablePixels(frame, 2), ShiftFor(frame.bitDepth), lanes);
        break;
    default:
        break;
    }
    for (int bin = 0; bin < HistogramBinCount; ++bin) {
        uint32_t sum = 0;
        for (const auto& lane : lanes)
            sum += lane[bin];
        bins[bin] = sum;
    }
}

HistogramCurve TraceHistogram(const HistogramBins& bins, int width, int height)
{
    // The fullest bin sets the scale: counts per pixel of height, rounded up, at least 1.
    const uint64_t h = uint64_t(std::max(height, 1));
    const uint64_t fullest = *std::max_element(bins.begin(), bins.end());
    const uint64_t scale = std::max<uint64_t>((fullest + h - 1) / h, 1);

    HistogramCurve curve;
    curve[0] = QPoint(0, height - int(bins[0] / scale));
    int64_t xSum = 0; // i x width, shifted down by 8 for each point
    for (int i = 0; i < HistogramBinCount; ++i, xSum += width) {
        int64_t f = bins[i] / scale;
        if (bins[i] != 0 && f == 0)
            f = 1;
        curve[i + 1] = QPoint(int(xSum >> 8), height - int(f));
    }
    return curve;
}
