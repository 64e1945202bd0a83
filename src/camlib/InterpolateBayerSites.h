#pragma once
// The scalar arithmetic of the bilinear interpolation, site by site, shared by the
// whole-frame entry, the row-wise baseline and the edges of the vectorised rows.

#include "camlib/InterpolateBayer.h"

#include <cstddef>
#include <cstring>

namespace camlib::bayer {

// Where red sits in the 2 x 2 cell of each pattern; blue is on the opposite corner.
struct RedSite {
    uint32_t x;
    uint32_t y;
};

constexpr RedSite RedSiteOf(uint32_t pattern)
{
    switch (pattern) {
    case BayerGBRG:
        return {0, 1};
    case BayerGRBG:
        return {1, 0};
    case BayerBGGR:
        return {1, 1};
    default:
        return {0, 0};
    }
}

template <typename Sample> inline uint32_t Load(const uint8_t* row, size_t x);

template <> inline uint32_t Load<uint8_t>(const uint8_t* row, size_t x)
{
    return row[x];
}

// Sixteen-bit samples arrive little-endian whatever the host.
template <> inline uint32_t Load<uint16_t>(const uint8_t* row, size_t x)
{
    return uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
}

// Outputs may sit at any byte offset (the caller's line padding is in bytes), so samples
// are stored through memcpy rather than a cast pointer.
template <typename Sample> inline void Store(uint8_t* at, uint32_t value)
{
    const auto sample = static_cast<Sample>(value);
    std::memcpy(at, &sample, sizeof sample);
}

// Shifts 16-bit samples already written left, as BayerOutput::Rgb16 asks.
inline void ShiftLeft16(uint8_t* out, size_t samples, int shift)
{
    for (size_t i = 0; i < samples; ++i)
        Store<uint16_t>(out + 2 * i, Load<uint16_t>(out, i) << shift);
}

// One output row: the three input rows around it and where each colour goes. "own" is
// the chroma that this input row carries (red or blue), "other" the one of the rows
// above and below.
struct Row {
    const uint8_t* up;
    const uint8_t* cur;
    const uint8_t* down;
    uint8_t* own;
    uint8_t* green;
    uint8_t* other;
};

template <typename Sample, typename Step>
inline void ChromaSite(const Row& r, Step step, size_t x, size_t left, size_t right)
{
    const uint32_t g = Load<Sample>(r.cur, left) + Load<Sample>(r.cur, right) + Load<Sample>(r.up, x) +
                       Load<Sample>(r.down, x);
    const uint32_t o = Load<Sample>(r.up, left) + Load<Sample>(r.up, right) + Load<Sample>(r.down, left) +
                       Load<Sample>(r.down, right);
    Store<Sample>(r.own + x * step, Load<Sample>(r.cur, x));
    Store<Sample>(r.green + x * step, (g + 2) >> 2);
    Store<Sample>(r.other + x * step, (o + 2) >> 2);
}

template <typename Sample, typename Step>
inline void GreenSite(const Row& r, Step step, size_t x, size_t left, size_t right)
{
    const uint32_t c = Load<Sample>(r.cur, left) + Load<Sample>(r.cur, right);
    const uint32_t o = Load<Sample>(r.up, x) + Load<Sample>(r.down, x);
    Store<Sample>(r.own + x * step, (c + 1) >> 1);
    Store<Sample>(r.green + x * step, Load<Sample>(r.cur, x));
    Store<Sample>(r.other + x * step, (o + 1) >> 1);
}

template <typename Sample, typename Step>
inline void Site(const Row& r, Step step, size_t x, size_t left, size_t right, size_t chroma)
{
    if ((x & 1) == chroma) {
        ChromaSite<Sample>(r, step, x, left, right);
    } else {
        GreenSite<Sample>(r, step, x, left, right);
    }
}

// Edges mirror across the border pixel (index -1 reads index 1), which keeps every
// neighbour on its own colour; a single row or column reads itself.
inline size_t Before(size_t i, size_t count)
{
    return i > 0 ? i - 1 : (count > 1 ? 1 : 0);
}

inline size_t After(size_t i, size_t count)
{
    return i + 1 < count ? i + 1 : (count > 1 ? count - 2 : 0);
}

// The first and last pixel of a row, whose outer neighbour is mirrored.
template <typename Sample, typename Step>
inline void EdgeSites(const Row& r, Step step, size_t width, size_t chroma)
{
    Site<Sample>(r, step, 0, 1, 1, chroma);
    Site<Sample>(r, step, width - 1, width - 2, width - 2, chroma);
}

// `chroma` is the parity of the columns that carry this row's red or blue. The inner
// loops have no edge tests, so the compiler can unroll them.
template <typename Sample, typename Step>
void InterpolateRow(const Row& r, Step step, size_t width, size_t chroma)
{
    if (width < 3) {
        for (size_t x = 0; x < width; ++x) {
            Site<Sample>(r, step, x, Before(x, width), After(x, width), chroma);
        }
        return;
    }
    const size_t firstChroma = chroma == 1 ? 1 : 2;
    for (size_t x = firstChroma; x + 1 < width; x += 2) {
        ChromaSite<Sample>(r, step, x, x - 1, x + 1);
    }
    const size_t firstGreen = chroma == 1 ? 2 : 1;
    for (size_t x = firstGreen; x + 1 < width; x += 2) {
        GreenSite<Sample>(r, step, x, x - 1, x + 1);
    }
    EdgeSites<Sample>(r, step, width, chroma);
}

// Rows narrower than this take the scalar sites: a vector step and the two edge pixels.
constexpr size_t Avx2RowMinWidth(BayerOutput output)
{
    return output == BayerOutput::Rgb16 ? 18 : 34;
}

// A row with the AVX2 kernel: three input rows of `width` samples, the parity of this
// row's own chroma, and whether that chroma is the pixel's first sample. `shift` applies
// to Rgb16 only.
void InterpolateRowAvx2(const uint8_t* up, const uint8_t* cur, const uint8_t* down, size_t width,
                        size_t chroma, bool ownFirst, BayerOutput output, int shift, uint8_t* out);

} // namespace camlib::bayer
