#pragma once
// Counting a frame into the histogram's 256 bins, and the curve that draws them. Plain
// code apart from the window so both can be checked without one.

#include "camlib/Records.h"

#include <QPoint>
#include <array>
#include <cstdint>

inline constexpr int HistogramBinCount = 256;
using HistogramBins = std::array<uint32_t, HistogramBinCount>;

// Replaces the bins with the counts of the frame's pixels. Mono8 and Bayer8 count each
// byte; Mono16 and Bayer16 each sample shifted down to its top 8 significant bits, leaving
// out samples above the bit depth. Other formats count nothing. Only the bytes the frame
// delivered are read, and never past its buffer.
void CountHistogram(const camlib::FrameRecord& frame, HistogramBins& bins);

// The curve in a client area of width x height: a start point, then one point per bin,
// each bin scaled so the fullest fits the height and a non-empty one shows at least 1 px.
using HistogramCurve = std::array<QPoint, HistogramBinCount + 1>;
HistogramCurve TraceHistogram(const HistogramBins& bins, int width, int height);
