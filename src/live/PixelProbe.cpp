/*
 * Keeps a private copy of a frame's image and describes any one pixel of it as text, the format's
 * name followed by the sample values. Take stores the geometry and bytes, and Frame and the
 * two-argument Describe then work from that copy. The static Describe does the real work on any
 * geometry and bytes: it finds the pixel's group, checks that the bytes are there and lets Samples
 * read them. An empty string means there is nothing to describe.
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
    // The masks repeat the 2 by 2 tile over the frame and keep the pattern within the table:
    // pattern 0 at x 3, y 2 reads row 0, column 1, which is G.
    return sites[pattern & 3][y & 1][x & 1];
}

QString Channels(const char* names, const uint32_t* values)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(QLatin1Char(names[0]))
        .arg(values[0])
        .arg(QLatin1Char(names[1]))
        .arg(values[1])
        .arg(QLatin1Char(names[2]))
        .arg(values[2]);
}

// Sample `index` of a pixel of one or more samples of a byte or 16 bits.
uint32_t PlainSample(const PixelFormatInfo& format, const uint8_t* pixel, uint32_t index)
{
    // Samples above eight bits take two bytes each, so index 2 starts at byte 4.
    return format.sampleBits > 8 ? Get16(pixel + 2 * index) : pixel[index];
}

QString Samples(const PixelFormatInfo& format, uint32_t pattern, uint32_t x, uint32_t y, uint32_t index,
                const uint8_t* group)
{
    const ChannelPlaces& places = format.places;
    switch (format.family) {
    case FormatFamily::Mono:
    case FormatFamily::Bayer: {
        const uint32_t value = IsPacked(format.layout) ? PackedSample(format.layout, group, index)
                                                       : PlainSample(format, group, 0);
        if (format.family == FormatFamily::Mono)
            return QString::number(value);
        return QStringLiteral("%1 %2").arg(QLatin1Char(SiteColour(pattern, x, y))).arg(value);
    }
    case FormatFamily::Rgb: {
        const uint32_t values[] = {PlainSample(format, group, places.red),
                                   PlainSample(format, group, places.green),
                                   PlainSample(format, group, places.blue)};
        return Channels("RGB", values);
    }
    case FormatFamily::Yuv: {
        // U and V belong to the whole group, so pixels of one group differ only in Y.
        const uint32_t values[] = {group[places.luma[index]], group[places.u], group[places.v]};
        return Channels("YUV", values);
    }
    }
    return {};
}

} // namespace

void PixelProbe::Take(const FrameRecord& record)
{
    m_geometry = record;
    // The record's buffers belong to the caller, so their pointers are dropped and only the copied
    // bytes are used later.
    m_geometry.imageBuffer = nullptr;
    m_geometry.ancillaryBuffer = nullptr;
    // The smaller size keeps the copy inside both the image and its buffer. A missing buffer
    // counts as size 0, which also empties the bytes of an earlier frame.
    const uint32_t size = record.imageBuffer ? std::min(record.imageSize, record.imageBufferSize) : 0;
    m_bytes.resize(size);
    if (size > 0)
        std::memcpy(m_bytes.data(), record.imageBuffer, size);
}

FrameRecord PixelProbe::Frame() const
{
    FrameRecord frame = m_geometry;
    // The record points into m_bytes, so it holds only until the next Take or the end of this
    // object, and must not be written through.
    frame.imageBuffer = const_cast<uint8_t*>(m_bytes.data());
    frame.imageBufferSize = frame.imageSize = uint32_t(m_bytes.size());
    frame.ancillarySize = 0;
    return frame;
}

QString PixelProbe::Describe(uint32_t x, uint32_t y) const
{
    return Describe(m_geometry, m_bytes.data(), m_bytes.size(), x, y);
}

QString PixelProbe::Describe(const FrameRecord& geometry, const uint8_t* bytes, uint64_t size, uint32_t x,
                             uint32_t y)
{
    const PixelFormatInfo* format = FindPixelFormat(geometry.format);
    if (!format || x >= geometry.width || y >= geometry.height)
        return {};
    // Packed and YUV groups run over the frame's pixels in order, across row ends.
    const uint64_t pixel = uint64_t(y) * geometry.width + x;
    const PixelGroup group = format->group;
    // With two pixels to a group and a width of 5, the pixel at x 0, y 1 is number 5: index 1 of
    // group 2.
    const uint32_t index = uint32_t(pixel % group.pixels);
    const uint64_t offset = pixel / group.pixels * group.bytes;
    // Only the bytes this pixel needs must be present, so a group cut off at the end can still
    // answer for its earlier pixels.
    if (bytes == nullptr || offset + format->wholeAt[index] > size)
        return {};
    return QStringLiteral("%1 %2").arg(QLatin1String(format->name),
                                       Samples(*format, geometry.bayerPattern, x, y, index, bytes + offset));
}
