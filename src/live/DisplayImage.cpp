/*
 * Keeps one pixel buffer for the live view and replaces it only when the size or kind changes.
 */
#include "live/DisplayImage.h"

#include <algorithm>

bool DisplayImage::Prepare(uint32_t width, uint32_t height, ImageKind kind, bool* reallocated)
{
    *reallocated = false;
    if (m_pixels && width == m_width && height == m_height && kind == m_kind)
        return true;
    // Freed before the size checks and the new allocation: a refused size leaves an empty image,
    // and the old and new buffers never take memory together.
    Release();
    const uint64_t pixels = uint64_t(width) * height;
    // Divided, not multiplied: 2^31 x 2^31 pixels of 4 bytes wrap to nothing.
    if (pixels == 0 || pixels > MaxBytes / PixelBytes)
        return false;
    m_pixels = AllocateLargeBuffer<uint32_t>(size_t(pixels + ReadSlack) * PixelBytes);
    if (!m_pixels)
        return false;
    std::fill_n(m_pixels.get(), pixels + ReadSlack, OpaqueBlack);
    m_width = width;
    m_height = height;
    m_kind = kind;
    *reallocated = true;
    return true;
}

void DisplayImage::Release()
{
    m_pixels.reset();
    m_width = 0;
    m_height = 0;
}
