#pragma once
// The picture the live view shows, top row first, four bytes a pixel: blue, green, red and
// 0xFF, the layout the painter draws fastest. A grey image has its three colours equal. The
// BMP writer turns it into the file's 24-bit rows.

#include "live/LargeBuffer.h"

#include <cstdint>

enum class ImageKind : uint8_t { Grey, Colour };

class DisplayImage {
public:
    static constexpr uint32_t PixelBytes = 4;
    // Pixels no frame has reached yet show black.
    static constexpr uint32_t OpaqueBlack = 0xFF000000u;
    // Pixels past the last that may be read, never shown: loops that read eight at a time.
    static constexpr uint32_t ReadSlack = 8;
    // Larger images are refused like a failed allocation: nothing a camera delivers comes
    // near it, and it keeps every size within what the painter's image type can address.
    static constexpr uint64_t MaxBytes = uint64_t(1) << 30;

    // Makes the buffer fit width x height of the kind, keeping it when nothing changed.
    // Returns false (and keeps no image) when it cannot be allocated; `reallocated` tells
    // whether a new buffer, all black, was made.
    bool Prepare(uint32_t width, uint32_t height, ImageKind kind, bool* reallocated);

    bool IsEmpty() const { return !m_pixels; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    ImageKind Kind() const { return m_kind; }
    uint32_t Stride() const { return m_width * PixelBytes; }
    uint8_t* Bits() { return reinterpret_cast<uint8_t*>(m_pixels.get()); }
    const uint8_t* Bits() const { return reinterpret_cast<const uint8_t*>(m_pixels.get()); }
    uint8_t* Row(uint32_t y) { return Bits() + size_t(y) * Stride(); }
    const uint8_t* Row(uint32_t y) const { return Bits() + size_t(y) * Stride(); }

private:
    void Release();

    LargeBuffer<uint32_t> m_pixels; // whole pixels, so every row starts aligned
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    ImageKind m_kind = ImageKind::Grey;
};
