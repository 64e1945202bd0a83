#include "camlib/InterpolateBayer.h"

#include "camlib/InterpolateBayerSites.h"
#include "camlib/VectorLevel.h"

#include <array>
#include <type_traits>

namespace camlib {

using namespace bayer;

namespace {

// The padding of interleaved red-green-blue output; a step known at compile time lets
// the compiler schedule the stores.
constexpr uint32_t InterleavedPadding = 2;
constexpr uint8_t Opaque = 0xFF;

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

// Keeps the (at most three) source rows the current output row needs, so that a row a
// caller narrows into scratch is narrowed once per band.
class RowWindow {
public:
    RowWindow(const BayerMosaic& mosaic, uint8_t* scratch, size_t rowBytes) : m_mosaic(&mosaic)
    {
        for (size_t i = 0; i < m_slots.size(); ++i)
            m_slots[i] = {NoRow, nullptr, scratch + i * rowBytes};
    }

    // Row y, fetched unless one of the slots holds it; a slot whose row is not in `keep`
    // (the rows of the current output row) is reused.
    const uint8_t* Get(uint32_t y, const std::array<uint32_t, 3>& keep)
    {
        for (const Slot& slot : m_slots)
            if (slot.row == y)
                return slot.data;
        for (Slot& slot : m_slots) {
            if (slot.row != keep[0] && slot.row != keep[1] && slot.row != keep[2]) {
                slot.row = y;
                slot.data = m_mosaic->Row(y, slot.scratch);
                return slot.data;
            }
        }
        return nullptr; // unreachable: three slots, at most two other rows kept
    }

private:
    static constexpr uint32_t NoRow = 0xFFFFFFFF;
    struct Slot {
        uint32_t row;
        const uint8_t* data;
        uint8_t* scratch;
    };
    const BayerMosaic* m_mosaic;
    std::array<Slot, 3> m_slots{};
};

void SetOpaque(uint8_t* out, size_t width)
{
    for (size_t x = 0; x < width; ++x)
        out[4 * x + 3] = Opaque;
}

// One output row with the scalar sites; `pixels` is where the row's first pixel starts.
void InterpolateRowBaseline(const Row& row, BayerOutput output, int shift, size_t width, size_t chroma,
                            uint8_t* pixels)
{
    switch (output) {
    case BayerOutput::Bgrx8:
        InterpolateRow<uint8_t>(row, std::integral_constant<size_t, 4>{}, width, chroma);
        return SetOpaque(pixels, width);
    case BayerOutput::Rgb8:
        return InterpolateRow<uint8_t>(row, std::integral_constant<size_t, 3>{}, width, chroma);
    case BayerOutput::Rgb16:
        InterpolateRow<uint16_t>(row, std::integral_constant<size_t, 6>{}, width, chroma);
        return ShiftLeft16(pixels, 3 * width, shift);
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

size_t BayerScratchBytes(uint32_t width, BayerOutput output)
{
    return 3 * size_t(width) * (output == BayerOutput::Rgb16 ? 2 : 1);
}

void InterpolateBayerRows(const BayerMosaic& mosaic, BayerOutput output, int shift, uint32_t first,
                          uint32_t count, uint8_t* out, size_t outStride, uint8_t* scratch)
{
    const size_t width = mosaic.Width();
    const uint32_t height = mosaic.Height();
    const bool wide = output == BayerOutput::Rgb16;
    const size_t sampleBytes = wide ? 2 : 1;
    // Where a pixel's last colour sample sits, in bytes from its start.
    const size_t lastSample = output == BayerOutput::Bgrx8 ? 2 : 2 * sampleBytes;
    const bool vector = width >= Avx2RowMinWidth(output) && ActiveVectorLevel() == VectorLevel::Avx2;
    const RedSite redSite = RedSiteOf(mosaic.Pattern());
    RowWindow window(mosaic, scratch, width * sampleBytes);

    for (uint32_t y = first; y < first + count; ++y) {
        const std::array<uint32_t, 3> rows{uint32_t(Before(y, height)), y, uint32_t(After(y, height))};
        const uint8_t* up = window.Get(rows[0], rows);
        const uint8_t* cur = window.Get(rows[1], rows);
        const uint8_t* down = window.Get(rows[2], rows);
        const bool redRow = (y & 1) == redSite.y;
        // Red comes first in the red-green-blue layouts, blue in the 32-bit one.
        const bool ownFirst = redRow == (output != BayerOutput::Bgrx8);
        const size_t chroma = redRow ? redSite.x : 1 - redSite.x;
        uint8_t* pixels = out + (y - first) * outStride;
        if (vector) {
            InterpolateRowAvx2(up, cur, down, width, chroma, ownFirst, output, shift, pixels);
            continue;
        }
        uint8_t* own = pixels + (ownFirst ? 0 : lastSample);
        uint8_t* other = pixels + (ownFirst ? lastSample : 0);
        InterpolateRowBaseline(Row{up, cur, down, own, pixels + sampleBytes, other}, output, shift, width,
                               chroma, pixels);
    }
}

} // namespace camlib
