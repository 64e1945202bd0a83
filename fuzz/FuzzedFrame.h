#pragma once
// A frame record made from fuzz input, with image and ancillary buffers allocated at exactly
// the sizes the record states, so that the sanitizer catches any read or write past them.
//
// Input layout, little-endian: u32 format, u32 bitDepth, u32 width, u32 height,
// u32 bayerPattern, u32 imageBufferSize, u32 imageSize, u16 ancillaryBufferSize,
// u32 ancillarySize, the ancillary bytes, then the image bytes, repeated to fill the buffer.
// The buffer size field's low 28 bits, modulo MaxImageBuffer + 1, are shifted right by its
// top four bits, so that small values in seeds read as they stand; top bits of all ones
// (MissingBuffer) keep the stated size but give the record no image buffer at all.

#include "FuzzInput.h"
#include "camlib/Records.h"

#include <memory>

class FuzzedFrame {
public:
    // Larger stated buffers are cut to this, so that one run stays quick.
    static constexpr uint32_t MaxImageBuffer = uint32_t(1) << 20;
    static constexpr uint32_t MissingBuffer = 0xF;

    explicit FuzzedFrame(FuzzInput& input);

    camlib::FrameRecord& Record() { return m_record; }

    // Whether a display image of the record's geometry is small enough to make on every run.
    // Larger ones that the display would still make are left out for speed; those it refuses
    // are kept, as refusing them is a path of its own.
    bool DisplayFitsBudget() const;

private:
    camlib::FrameRecord m_record{};
    std::unique_ptr<uint8_t[]> m_image;
    std::unique_ptr<uint8_t[]> m_ancillary;
};
