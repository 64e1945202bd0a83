#include "live/Histogram.h"

#include "camlib/PixelFormats.h"
#include "live/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Counting into several interleaved tables keeps runs of equal pixels from waiting on
// one counter; the tables are summed at the end. Eight measured fastest for bytes.
constexpr size_t Lanes = 8;
// One bin more than shown: it collects the samples above the bit depth.
constexpr uint32_t OverflowBin = HistogramBinCount;
using LaneBins = std::array<std::array<uint32_t, HistogramBinCount + 1>, Lanes>;

uint64_t Word(const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

void Count8(const uint8_t* pixels, size_t count, LaneBins& lanes)
{
    // Flat stretches (a saturated sky, a dark border) come 32 pixels at a time in one add:
    // there every count would otherwise go to the same bin, one store after another.
    constexpr size_t Run = 32;
    constexpr uint64_t EveryByte = 0x0101010101010101u;
    size_t i = 0;
    for (; i + Run <= count; i += Run) {
        const uint64_t same = pixels[i] * EveryByte;
        if (Word(pixels + i) == same && Word(pixels + i + 8) == same && Word(pixels + i + 16) == same &&
            Word(pixels + i + 24) == same) {
            lanes[0][pixels[i]] += Run;
            continue;
        }
        for (size_t k = i; k < i + Run; k += Lanes) {
            ++lanes[0][pixels[k]];
            ++lanes[1][pixels[k + 1]];
            ++lanes[2][pixels[k + 2]];
            ++lanes[3][pixels[k + 3]];
            ++lanes[4][pixels[k + 4]];
            ++lanes[5][pixels[k + 5]];
            ++lanes[6][pixels[k + 6]];
            ++lanes[7][pixels[k + 7]];
        }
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

// Colour and packed frames are counted from rows of pixels converted in pieces of this many.
constexpr size_t PiecePixels = 2048;
constexpr size_t Bgrx = 4;

void SumLanes(const LaneBins& lanes, HistogramBins& bins)
{
    for (int bin = 0; bin < HistogramBinCount; ++bin) {
        uint32_t sum = 0;
        for (const auto& lane : lanes)
            sum += lane[bin];
        bins[bin] = sum;
    }
}

// Each packed sample's top 8 bits, which its layout fixes, of the pixels [first, end).
void CountPacked(const camlib::FrameRecord& frame, const camlib::PixelFormatInfo& format, uint64_t first,
                 uint64_t end, LaneBins& lanes)
{
    std::array<uint8_t, PiecePixels> piece;
    for (; first < end; first += PiecePixels) {
        const size_t count = size_t(std::min<uint64_t>(PiecePixels, end - first));
        pixel::UnpackToBytes(format.layout, static_cast<const uint8_t*>(frame.imageBuffer), first, count,
                             piece.data(), format.sampleBits - 8);
        Count8(piece.data(), count, lanes);
    }
}

// The colours the view shows without gain of the pixels [first, end), added to the bins.
void CountColour(const camlib::FrameRecord& frame, const camlib::PixelFormatInfo& format, uint64_t first,
                 uint64_t end, HistogramChannels& channels)
{
    // One table per colour; the display pixels put blue, green and red in their first bytes.
    std::array<std::array<uint32_t, HistogramBinCount>, 3> counts{};
    const int shift = ShiftFor(frame.bitDepth);
    std::array<uint8_t, PiecePixels * Bgrx> piece;
    for (; first < end; first += PiecePixels) {
        const size_t count = size_t(std::min<uint64_t>(PiecePixels, end - first));
        pixel::ToBgrx(format, static_cast<const uint8_t*>(frame.imageBuffer), first, count, piece.data(),
                      shift, true);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* at = piece.data() + i * Bgrx;
            ++counts[0][at[2]];
            ++counts[1][at[1]];
            ++counts[2][at[0]];
        }
    }
    for (int channel = 0; channel < 3; ++channel)
        for (int bin = 0; bin < HistogramBinCount; ++bin)
            channels.bins[channel][bin] += counts[channel][bin];
}

// The grey or mosaic samples of the pixels [first, end), added to the bins.
void CountGrey(const camlib::FrameRecord& frame, const camlib::PixelFormatInfo& format, uint64_t first,
               uint64_t end, HistogramBins& bins)
{
    LaneBins lanes{};
    const auto* pixels = static_cast<const uint8_t*>(frame.imageBuffer);
    switch (format.layout) {
    case camlib::PixelLayout::Byte:
        Count8(pixels + first, size_t(end - first), lanes);
        break;
    case camlib::PixelLayout::Word:
        Count16(pixels + 2 * first, size_t(end - first), ShiftFor(frame.bitDepth), lanes);
        break;
    default:
        CountPacked(frame, format, first, end, lanes);
        break;
    }
    HistogramBins sums;
    SumLanes(lanes, sums);
    for (int bin = 0; bin < HistogramBinCount; ++bin)
        bins[bin] += sums[bin];
}

bool IsColour(const camlib::PixelFormatInfo& format)
{
    return format.family == camlib::FormatFamily::Rgb || format.family == camlib::FormatFamily::Yuv;
}

} // namespace

void CountHistogram(const camlib::FrameRecord& frame, HistogramBins& bins)
{
    bins.fill(0);
    const camlib::PixelFormatInfo* format = camlib::FindPixelFormat(frame.format);
    if (format && !IsColour(*format))
        CountGrey(frame, *format, 0, camlib::DeliveredPixels(frame), bins);
}

void CountChannels(const camlib::FrameRecord& frame, HistogramChannels& channels)
{
    channels = HistogramChannels();
    AddChannelCounts(frame, 0, UINT64_MAX, channels);
}

void AddChannelCounts(const camlib::FrameRecord& frame, uint64_t first, uint64_t count,
                      HistogramChannels& channels)
{
    const camlib::PixelFormatInfo* format = camlib::FindPixelFormat(frame.format);
    if (!format)
        return;
    const uint64_t delivered = camlib::DeliveredPixels(frame);
    const uint64_t end = first + std::min(count, delivered - std::min(first, delivered));
    first = std::min(first, end);
    if (IsColour(*format)) {
        channels.count = 3;
        CountColour(frame, *format, first, end, channels);
    } else {
        channels.count = 1;
        CountGrey(frame, *format, first, end, channels.bins[0]);
    }
}

void AddChannels(const HistogramChannels& from, HistogramChannels& to)
{
    to.count = std::max(to.count, from.count);
    for (int channel = 0; channel < from.count; ++channel)
        for (int bin = 0; bin < HistogramBinCount; ++bin)
            to.bins[channel][bin] += from.bins[channel][bin];
}

BinSummary SummariseBins(const HistogramBins& bins)
{
    BinSummary summary;
    uint64_t weighted = 0;
    bool first = true;
    for (int i = 0; i < HistogramBinCount; ++i) {
        if (bins[i] == 0)
            continue;
        if (first)
            summary.min = i;
        first = false;
        summary.max = i;
        summary.pixels += bins[i];
        weighted += uint64_t(bins[i]) * uint64_t(i);
    }
    if (summary.pixels > 0)
        summary.mean = double(weighted) / double(summary.pixels);
    return summary;
}

uint32_t FullestBin(const HistogramBins& bins)
{
    return *std::max_element(bins.begin(), bins.end());
}

HistogramCurve TraceHistogram(const HistogramBins& bins, int width, int height)
{
    return TraceHistogram(bins, width, height, FullestBin(bins), false);
}

HistogramCurve TraceHistogram(const HistogramBins& bins, int width, int height, uint32_t fullestCount,
                              bool logScale)
{
    if (logScale) {
        // log(1 + count) against log(1 + fullest), so a single count still shows.
        const double top = std::log1p(double(fullestCount));
        auto lift = [&](uint32_t count) {
            return top > 0
                       ? std::max(count ? 1 : 0, int(std::lround(std::log1p(double(count)) / top * height)))
                       : 0;
        };
        HistogramCurve curve;
        curve[0] = QPoint(0, height - lift(bins[0]));
        int64_t xSum = 0;
        for (int i = 0; i < HistogramBinCount; ++i, xSum += width)
            curve[i + 1] = QPoint(int(xSum >> 8), height - lift(bins[i]));
        return curve;
    }
    // The fullest bin sets the scale: counts per pixel of height, rounded up, at least 1.
    const uint64_t h = uint64_t(std::max(height, 1));
    const uint64_t fullest = fullestCount;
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
