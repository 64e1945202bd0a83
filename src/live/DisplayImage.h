#pragma once
// The picture the live view shows: an uncompressed device-independent bitmap stored top
// row first, 8-bit grey with a fixed grey palette or 24-bit blue, green, red, each row
// padded to a multiple of four bytes. The BMP writer saves it byte for byte.

#include <array>
#include <cstdint>
#include <memory>

enum class ImageKind : uint8_t { Grey, Colour };

// The standard 40-byte bitmap information header, as the image keeps it.
struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0; // negative: the first row in memory is the top row
    uint16_t planes = 1;
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 72;
    int32_t yPelsPerMeter = 72;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

class DisplayImage {
public:
    // Larger images are refused like a failed allocation: nothing a camera delivers comes
    // near it, and it keeps every size within what the painter's image type can address.
    static constexpr uint64_t MaxBytes = uint64_t(1) << 30;

    DisplayImage();

    // Makes the buffer fit width x height of the kind, keeping it when nothing changed.
    // Returns false (and keeps no image) when it cannot be allocated; `reallocated` tells
    // whether a new, zero-filled buffer was made.
    bool Prepare(uint32_t width, uint32_t height, ImageKind kind, bool* reallocated);

    static uint32_t StrideFor(uint32_t width, ImageKind kind);

    bool IsEmpty() const { return !m_pixels; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    ImageKind Kind() const { return m_kind; }
    uint32_t Stride() const { return m_stride; }
    uint8_t* Bits() { return m_pixels.get(); }
    const uint8_t* Bits() const { return m_pixels.get(); }
    uint8_t* Row(uint32_t y) { return m_pixels.get() + size_t(y) * m_stride; }
    const uint8_t* Row(uint32_t y) const { return m_pixels.get() + size_t(y) * m_stride; }
    const BitmapInfoHeader& Header() const { return m_header; }
    // Entry i is blue i, green i, red i, reserved 0 (0x00iiiiii read as a 32-bit value).
    const std::array<uint32_t, 256>& Palette() const { return m_palette; }

private:
    void Release();

    BitmapInfoHeader m_header;
    std::array<uint32_t, 256> m_palette{};
    std::unique_ptr<uint8_t[]> m_pixels;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_stride = 0;
    ImageKind m_kind = ImageKind::Grey;
};
