#pragma once
// Counting a frame into the histogram's 256 bins, and the curve that draws them. Plain
// code apart from the window so both can be checked without one.

#include "camlib/Records.h"

#include <QPoint>
#include <array>
#include <cstdint>

inline constexpr int HistogramBinCount = 256;
using HistogramBins = std::array<uint32_t, HistogramBinCount>;

// Replaces the bins with the counts of the frame's pixels. Grey and mosaic samples of a byte
// count as they are; 16-bit samples shifted down to their top 8 significant bits, leaving
// out samples above the bit depth; packed samples by the top 8 of the bits their layout
// gives them. A Bayer frame's three colours count together. Colour formats count nothing
// here. Every pixel the frame delivered whole is counted, one in a last group cut short
// too; no byte past what was delivered, or past the buffer, is read.
void CountHistogram(const camlib::FrameRecord& frame, HistogramBins& bins);

// A frame's histogram in as many channels as it has: none for an unknown format, one for
// grey and mosaic frames, red, green and blue for colour frames (counted from the colours
// the view shows without gain, so a YUV frame counts as converted).
struct HistogramChannels {
    int count = 0;
    std::array<HistogramBins, 3> bins{};
};
void CountChannels(const camlib::FrameRecord& frame, HistogramChannels& channels);
// The same for the pixels [first, first + count) of those the frame delivered, added to
// `channels` (whose count it sets): parts of a frame counted on several threads at once,
// each into channels of its own, then added up with AddChannels, make CountChannels' bins.
void AddChannelCounts(const camlib::FrameRecord& frame, uint64_t first, uint64_t count,
                      HistogramChannels& channels);
void AddChannels(const HistogramChannels& from, HistogramChannels& to);

// The least, the largest and the mean bin of the counted pixels; all zero when none counted.
struct BinSummary {
    int min = 0;
    int max = 0;
    double mean = 0;
    uint64_t pixels = 0;
};
BinSummary SummariseBins(const HistogramBins& bins);

// The curve in a client area of width x height: a start point, then one point per bin,
// each bin scaled so the fullest fits the height and a non-empty one shows at least 1 px.
// `fullest` is the count that reaches the top, when several curves share a scale; on a log
// scale heights follow log(1 + count).
using HistogramCurve = std::array<QPoint, HistogramBinCount + 1>;
HistogramCurve TraceHistogram(const HistogramBins& bins, int width, int height);
HistogramCurve TraceHistogram(const HistogramBins& bins, int width, int height, uint32_t fullest,
                              bool logScale);
uint32_t FullestBin(const HistogramBins& bins);
