#pragma once

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"

#include <cstddef>

namespace camlib {

// Bilinear demosaicing shared by every backend. Reads the record's format (Bayer8 or
// Bayer16; other codes give ErrBadParameter), width, height, bayerPattern and image
// buffer, and writes width x height pixels: after each sample written, `pixelPadding`
// samples are skipped, and after each row `linePadding` bytes. Samples are bytes for
// Bayer8 and 16-bit values (with the record's bit depth) for Bayer16. A buffer smaller
// than the geometry needs gives ErrBufferTooSmall and writes nothing.
ErrorCode InterpolateBayerFrame(const FrameRecord& frame, void* red, void* green, void* blue,
                                uint32_t pixelPadding, uint32_t linePadding);

// The same interpolation, row by row, for the program's own layouts. Its results equal
// InterpolateBayerFrame's for the same samples.
enum class BayerOutput : uint8_t {
    Bgrx8, // blue, green, red, 0xFF: the live view's 32-bit pixels
    Rgb8,  // red, green, blue bytes
    Rgb16, // red, green, blue 16-bit samples, each shifted left by the given amount
};

// A mosaic handed over a row at a time, so that a caller can narrow or unpack its samples
// on the way without a copy of the whole frame. Samples are bytes, or 16-bit values in the
// host's order for BayerOutput::Rgb16.
class BayerMosaic {
public:
    BayerMosaic(uint32_t width, uint32_t height, uint32_t pattern)
        : m_width(width), m_height(height), m_pattern(pattern)
    {
    }
    virtual ~BayerMosaic() = default;

    // Row y's samples: a pointer into the frame, or `scratch` (room for one row) filled.
    virtual const uint8_t* Row(uint32_t y, uint8_t* scratch) const = 0;

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    uint32_t Pattern() const { return m_pattern; }

private:
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_pattern;
};

// Bytes of scratch InterpolateBayerRows needs: three rows of samples.
size_t BayerScratchBytes(uint32_t width, BayerOutput output);

// Interpolates the rows [first, first + count) of the mosaic (whose pattern must be a
// BayerPattern) into `out`, row `first` at `out` and each next one `outStride` bytes
// further. `shift` applies to Rgb16 only. Bands of one mosaic may run on several threads
// at once, each with its own scratch.
void InterpolateBayerRows(const BayerMosaic& mosaic, BayerOutput output, int shift, uint32_t first,
                          uint32_t count, uint8_t* out, size_t outStride, uint8_t* scratch);

} // namespace camlib
