#include "live/DisplayImage.h"

#include <new>

DisplayImage::DisplayImage()
{
    for (uint32_t i = 0; i < m_palette.size(); ++i)
        m_palette[i] = i | (i << 8) | (i << 16);
}

uint32_t DisplayImage::StrideFor(uint32_t width, ImageKind kind)
{
    const uint64_t bytes = uint64_t(width) * (kind == ImageKind::Colour ? 3 : 1);
    return uint32_t(((bytes + 3) / 4 * 4) & 0xFFFFFFFFu);
}

bool DisplayImage::Prepare(uint32_t width, uint32_t height, ImageKind kind, bool* reallocated)
{
    *reallocated = false;
    if (m_pixels && width == m_width && height == m_height && kind == m_kind)
        return true;
    Release();
    const uint64_t stride = (uint64_t(width) * (kind == ImageKind::Colour ? 3 : 1) + 3) / 4 * 4;
    const uint64_t bytes = stride * height;
    if (width == 0 || height == 0 || bytes > MaxBytes)
        return false;
    m_pixels.reset(new (std::nothrow) uint8_t[bytes]());
    if (!m_pixels)
        return false;
    m_width = width;
    m_height = height;
    m_kind = kind;
    m_stride = uint32_t(stride);
    m_header.width = int32_t(width);
    m_header.height = -int32_t(height);
    m_header.bitCount = kind == ImageKind::Colour ? 24 : 8;
    m_header.sizeImage = uint32_t(bytes);
    *reallocated = true;
    return true;
}

void DisplayImage::Release()
{
    m_pixels.reset();
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    m_header.width = 0;
    m_header.height = 0;
    m_header.sizeImage = 0;
}
