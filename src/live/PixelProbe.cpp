/*
 * Keeps a copy of one frame's bytes and geometry, and turns the raw values stored for a pixel into
 * text. Take fills the copy, and the member Describe passes it to the static one, which also works
 * on a caller's own bytes. That function checks the coordinates and finds the pixel's group;
 * Samples then decodes the group without further checks and relies on it being complete.
 */
#include "live/PixelProbe.h"

#include "camlib/PixelFormats.h"

#include <algorithm>
#include <cstring>

using namespace camlib;

namespace {

uint32_t Get16(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8;
}

// The colour filter over (x, y), counted from the frame's top-left pixel.
char SiteColour(uint32_t pattern, uint32_t x, uint32_t y)
{
    static constexpr char sites[4][2][2] = {{{'R', 'G'}, {'G', 'B'}},
                                            {{'G', 'B'}, {'R', 'G'}},
                                            {{'G', 'R'}, {'B', 'G'}},
                                            {{'B', 'G'}, {'G', 'R'}}};
    // The filter repeats every 2 by 2 pixels, so only the low bit of each coordinate matters.
    // Pattern 1 at x 3, y 2 reads sites[1][0][1], which is B. The mask keeps any pattern value
    // inside the table.
    return sites[pattern & 3][y & 1][x & 1];
}

QString Channels(const char* names, const uint32_t* values)
{
    // Names and values alternate, so "RGB" with 10, 20, 30 gives "R 10 G 20 B 30".
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(QLatin1Char(names[0]))
        .arg(values[0])
        .arg(QLatin1Char(names[1]))
        .arg(values[1])
        .arg(QLatin1Char(names[2]))
        .arg(values[2]);
}

QString Samples(uint32_t format, uint32_t pattern, uint32_t x, uint32_t y, uint32_t index,
                const uint8_t* group)
{
    switch (format) {
    case Mono8:
        return QString::number(group[0]);
    case Mono16:
        return QString::number(Get16(group));
    case Mono12Packed:
        // The middle byte holds the low nibbles of both samples, the first in its high half. Bytes
        // 0xAB, 0xCD, 0xEF give 0xABC (2748) and 0xEFD (3837).
        return QString::number(index == 0 ? uint32_t(group[0]) << 4 | group[1] >> 4
                                          : uint32_t(group[2]) << 4 | (group[1] & 0xF));
    case Bayer8:
    case Bayer16:
    case Bayer12Packed: {
        const uint32_t value = format == Bayer8    ? group[0]
                               : format == Bayer16 ? Get16(group)
                               : index == 0        ? uint32_t(group[0]) << 4 | group[1] >> 4
                                                   : uint32_t(group[2]) << 4 | (group[1] & 0xF);
        // The position chooses only the colour letter; the value comes from the group alone.
        return QStringLiteral("%1 %2").arg(QLatin1Char(SiteColour(pattern, x, y))).arg(value);
    }
    case Rgb24:
    case Rgba32: {
        const uint32_t values[] = {group[0], group[1], group[2]};
        return Channels("RGB", values);
    }
    case Bgr24:
    case Bgra32: {
        // Reading the bytes backwards keeps the text in R, G, B order for blue-first formats too.
        const uint32_t values[] = {group[2], group[1], group[0]};
        return Channels("RGB", values);
    }
    case Rgb48: {
        const uint32_t values[] = {Get16(group), Get16(group + 2), Get16(group + 4)};
        return Channels("RGB", values);
    }
    case Yuv411: { // U, Y1, Y2, V, Y3, Y4
        static constexpr uint32_t luma[] = {1, 2, 4, 5};
        // The index selects one of four luma bytes, while all four pixels report the same U and V.
        const uint32_t values[] = {group[luma[index]], group[0], group[3]};
        return Channels("YUV", values);
    }
    case Yuv422: { // U, Y1, V, Y2
        const uint32_t values[] = {group[index == 0 ? 1 : 3], group[0], group[2]};
        return Channels("YUV", values);
    }
    default: { // Yuv444: U, Y, V
        const uint32_t values[] = {group[1], group[0], group[2]};
        return Channels("YUV", values);
    }
    }
}

} // namespace

void PixelProbe::Take(const FrameRecord& record)
{
    m_geometry = record;
    // The copied record still points at buffers the probe does not own, so both pointers are
    // cleared and the pixels are kept in m_bytes.
    m_geometry.imageBuffer = nullptr;
    m_geometry.ancillaryBuffer = nullptr;
    // The smaller size bounds the copy: an image of 100 bytes in a buffer of 80 copies 80. A null
    // buffer counts as empty.
    const uint32_t size = record.imageBuffer ? std::min(record.imageSize, record.imageBufferSize) : 0;
    m_bytes.resize(size);
    // memcpy must not be given a null pointer even for zero bytes, so an empty frame skips it.
    if (size > 0)
        std::memcpy(m_bytes.data(), record.imageBuffer, size);
}

QString PixelProbe::Describe(uint32_t x, uint32_t y) const
{
    return Describe(m_geometry, m_bytes.data(), m_bytes.size(), x, y);
}

QString PixelProbe::Describe(const FrameRecord& geometry, const uint8_t* bytes, uint64_t size, uint32_t x,
                             uint32_t y)
{
    const PixelGroup layout = PixelGroupOf(geometry.format);
    // A group of zero pixels would also make the division below fail.
    if (layout.pixels == 0 || x >= geometry.width || y >= geometry.height)
        return {};
    // Packed and YUV groups run over the frame's pixels in order, across row ends.
    const uint64_t pixel = uint64_t(y) * geometry.width + x;
    // Dividing first rounds down to the start of the group. With 4 pixels in 6 bytes, pixel 7
    // gives 7 / 4 * 6 = 6 and index 3 within that group.
    const uint64_t offset = pixel / layout.pixels * layout.bytes;
    // The whole group must fit, so a pixel in a group cut off by the end of the data gives an
    // empty string.
    if (bytes == nullptr || offset + layout.bytes > size)
        return {};
    return QStringLiteral("%1 %2").arg(QLatin1String(ImageFormatName(geometry.format)),
                                       Samples(geometry.format, geometry.bayerPattern, x, y,
                                               uint32_t(pixel % layout.pixels), bytes + offset));
}
