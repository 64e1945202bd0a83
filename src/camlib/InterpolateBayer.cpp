#include "camlib/InterpolateBayer.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace camlib {
namespace {

// The padding of interleaved red-green-blue output, which every caller in the program
// uses; a step known at compile time lets the compiler schedule the stores.
constexpr uint32_t InterleavedPadding = 2;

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

// `chroma` is the parity of the columns that carry this row's red or blue. The inner
// loops have no edge tests, so the compiler can unroll and vectorise them.
template <typename Sample, typename Step>
void InterpolateRow(const Row& r, Step step, size_t width, size_t chroma)
{
    if (width < 3) {
        for (size_t x = 0; x < width; ++x) {
            Site<Sample>(r, step, x, Before(x, width), After(x, width), chroma);
        }
        return;
    }
    Site<Sample>(r, step, 0, 1, 1, chroma);
    const size_t firstChroma = chroma == 1 ? 1 : 2;
    for (size_t x = firstChroma; x + 1 < width; x += 2) {
        ChromaSite<Sample>(r, step, x, x - 1, x + 1);
    }
    const size_t firstGreen = chroma == 1 ? 2 : 1;
    for (size_t x = firstGreen; x + 1 < width; x += 2) {
        GreenSite<Sample>(r, step, x, x - 1, x + 1);
    }
    Site<Sample>(r, step, width - 1, width - 2, width - 2, chroma);
}

template <typename Sample>
void InterpolateFrame(const FrameRecord& frame, uint8_t* red, uint8_t* green, uint8_t* blue,
                      uint32_t pixelPadding, uint32_t linePadding)
{
    const size_t width = frame.width;
    const size_t height = frame.height;
    const size_t inRow = width * sizeof(Sample);
    const size_t step = (size_t(pixelPadding) + 1) * sizeof(Sample);
    const size_t outRow = width * step + linePadding;
    const auto* image = static_cast<const uint8_t*>(frame.imageBuffer);
    const RedSite redSite = RedSiteOf(frame.bayerPattern);

    for (size_t y = 0; y < height; ++y) {
        const bool redRow = (y & 1) == redSite.y;
        Row row{image + Before(y, height) * inRow,  image + y * inRow,  image + After(y, height) * inRow,
                (redRow ? red : blue) + y * outRow, green + y * outRow, (redRow ? blue : red) + y * outRow};
        const size_t chroma = redRow ? redSite.x : 1 - redSite.x;
        if (pixelPadding == InterleavedPadding) {
            InterpolateRow<Sample>(row, std::integral_constant<size_t, 3 * sizeof(Sample)>{}, width, chroma);
        } else {
            InterpolateRow<Sample>(row, step, width, chroma);
        }
    }
}

} // namespace

ErrorCode InterpolateBayerFrame(const FrameRecord& frame, void* red, void* green, void* blue,
                                uint32_t pixelPadding, uint32_t linePadding)
{
    if (frame.format != Bayer8 && frame.format != Bayer16) {
        return ErrBadParameter;
    }
    if (frame.bayerPattern > BayerBGGR || red == nullptr || green == nullptr || blue == nullptr) {
        return ErrBadParameter;
    }
    const uint64_t sampleBytes = frame.format == Bayer16 ? 2 : 1;
    const uint64_t needed = uint64_t(frame.width) * frame.height * sampleBytes;
    if (needed == 0) {
        return ErrSuccess;
    }
    if (frame.imageBuffer == nullptr || frame.imageBufferSize < needed) {
        return ErrBufferTooSmall;
    }
    auto* r = static_cast<uint8_t*>(red);
    auto* g = static_cast<uint8_t*>(green);
    auto* b = static_cast<uint8_t*>(blue);
    if (frame.format == Bayer16) {
        InterpolateFrame<uint16_t>(frame, r, g, b, pixelPadding, linePadding);
    } else {
        InterpolateFrame<uint8_t>(frame, r, g, b, pixelPadding, linePadding);
    }
    return ErrSuccess;
}

} // namespace camlib
