#include "live/FrameConverter.h"

#include "live/PixelKernels.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace camlib;

namespace {

// In-place narrowing goes through a small scratch so that no write can overtake a read.
constexpr size_t InPlaceChunk = 4096;

uint64_t AvailableBytes(const FrameRecord& record)
{
    return record.imageBuffer ? std::min(record.imageSize, record.imageBufferSize) : 0;
}

const uint8_t* Source(const FrameRecord& record)
{
    return static_cast<const uint8_t*>(record.imageBuffer);
}

// Copies whole rows; when the image's rows carry no padding the rows are one block.
void CopyRows(const FrameRecord& record, uint64_t rowBytes, DisplayImage& image)
{
    const uint64_t rows = std::min<uint64_t>(image.Height(), AvailableBytes(record) / rowBytes);
    // No rows may come with no buffer at all, which memcpy must not be given even for no bytes.
    if (rows == 0)
        return;
    if (rowBytes == image.Stride()) {
        std::memcpy(image.Bits(), Source(record), rows * rowBytes);
        return;
    }
    for (uint64_t y = 0; y < rows; ++y)
        std::memcpy(image.Row(uint32_t(y)), Source(record) + y * rowBytes, rowBytes);
}

// Runs `convert(source row, image row)` for every whole source row the record delivered.
template <typename Convert>
void ForEachRow(const FrameRecord& record, uint64_t sourceRowBytes, DisplayImage& image, Convert convert)
{
    const uint64_t rows = std::min<uint64_t>(image.Height(), AvailableBytes(record) / sourceRowBytes);
    for (uint64_t y = 0; y < rows; ++y)
        convert(Source(record) + y * sourceRowBytes, image.Row(uint32_t(y)));
}

// Writes pixels one after another across rows, for the packed layouts whose groups do
// not line up with the rows of an odd width.
class FlatWriter {
public:
    explicit FlatWriter(DisplayImage& image) : m_image(image) {}

    void Put(uint8_t blue, uint8_t green, uint8_t red)
    {
        if (m_y >= m_image.Height())
            return;
        uint8_t* pixel = m_image.Row(m_y) + 3 * size_t(m_x);
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
        Advance();
    }

    void PutGrey(uint8_t value)
    {
        if (m_image.Kind() == ImageKind::Colour)
            return Put(value, value, value);
        if (m_y >= m_image.Height())
            return;
        m_image.Row(m_y)[m_x] = value;
        Advance();
    }

private:
    void Advance()
    {
        if (++m_x == m_image.Width()) {
            m_x = 0;
            ++m_y;
        }
    }

    DisplayImage& m_image;
    uint32_t m_x = 0;
    uint32_t m_y = 0;
};

uint8_t ShiftedSample(uint32_t sample, int shift)
{
    return shift >= 0 && shift < 16 ? uint8_t(sample >> shift) : 0;
}

void PutYuv(FlatWriter& out, uint8_t y, uint8_t u, uint8_t v, bool interpolate)
{
    if (!interpolate)
        return out.Put(y, y, y);
    const int32_t du = int32_t(u) - 128, dv = int32_t(v) - 128;
    out.Put(uint8_t(std::clamp(y + pixel::YuvBlueOffset(du), 0, 255)),
            uint8_t(std::clamp(y + pixel::YuvGreenOffset(du, dv), 0, 255)),
            uint8_t(std::clamp(y + pixel::YuvRedOffset(dv), 0, 255)));
}

uint64_t PixelCount(const DisplayImage& image)
{
    return uint64_t(image.Width()) * image.Height();
}

// Yuv411 (four pixels a group) and Yuv422 (two) for widths the groups do not divide.
void ConvertYuvFlat(const FrameRecord& record, uint32_t pixelsPerGroup, bool interpolate, DisplayImage& image)
{
    const uint64_t groupBytes = pixelsPerGroup == 4 ? 6 : 4;
    const uint64_t groups = std::min((PixelCount(image) + pixelsPerGroup - 1) / pixelsPerGroup,
                                     AvailableBytes(record) / groupBytes);
    FlatWriter out(image);
    for (uint64_t g = 0; g < groups; ++g) {
        const uint8_t* s = Source(record) + g * groupBytes;
        if (pixelsPerGroup == 4) {
            for (const uint8_t y : {s[1], s[2], s[4], s[5]})
                PutYuv(out, y, s[0], s[3], interpolate);
        } else {
            PutYuv(out, s[1], s[0], s[2], interpolate);
            PutYuv(out, s[3], s[0], s[2], interpolate);
        }
    }
}

uint64_t PackedGroups(const FrameRecord& record, uint64_t pixels)
{
    return std::min((pixels + 1) / 2, AvailableBytes(record) / 3);
}

void ConvertPacked12Flat(const FrameRecord& record, int shift, DisplayImage& image)
{
    FlatWriter out(image);
    const uint64_t groups = PackedGroups(record, PixelCount(image));
    for (uint64_t g = 0; g < groups; ++g) {
        const uint8_t* s = Source(record) + 3 * g;
        out.PutGrey(ShiftedSample(uint32_t(s[0]) << 4 | s[1] >> 4, shift));
        out.PutGrey(ShiftedSample(uint32_t(s[2]) << 4, shift));
    }
}

void ConvertPacked12(const FrameRecord& record, int shift, DisplayImage& image)
{
    const uint32_t width = image.Width();
    if (width % 2 != 0)
        return ConvertPacked12Flat(record, shift, image);
    const bool colour = image.Kind() == ImageKind::Colour;
    ForEachRow(record, uint64_t(width) / 2 * 3, image, [&](const uint8_t* src, uint8_t* dst) {
        if (colour)
            pixel::Unpack12ToGrey(src, dst, width / 2, shift);
        else
            pixel::Unpack12(src, dst, width / 2, shift);
    });
}

void ConvertYuv(const FrameRecord& record, bool interpolate, DisplayImage& image)
{
    const uint32_t width = image.Width();
    switch (record.format) {
    case Yuv411:
        if (width % 4 != 0)
            return ConvertYuvFlat(record, 4, interpolate, image);
        return ForEachRow(record, uint64_t(width) / 4 * 6, image, [&](const uint8_t* src, uint8_t* dst) {
            interpolate ? pixel::Yuv411ToBgr(src, dst, width / 4) : pixel::Yuv411Luma(src, dst, width / 4);
        });
    case Yuv422:
        if (width % 2 != 0)
            return ConvertYuvFlat(record, 2, interpolate, image);
        return ForEachRow(record, uint64_t(width) * 2, image, [&](const uint8_t* src, uint8_t* dst) {
            interpolate ? pixel::Yuv422ToBgr(src, dst, width / 2) : pixel::Yuv422Luma(src, dst, width / 2);
        });
    default:
        return ForEachRow(record, uint64_t(width) * 3, image, [&](const uint8_t* src, uint8_t* dst) {
            interpolate ? pixel::Yuv444ToBgr(src, dst, width) : pixel::Yuv444Luma(src, dst, width);
        });
    }
}

} // namespace

FrameConverter::FrameConverter(BayerInterpolator interpolate) : m_interpolate(std::move(interpolate))
{
}

int FrameConverter::SampleShift(uint32_t bitDepth, int gain)
{
    const int64_t shift = int64_t(bitDepth) - 8 - gain;
    return int(std::clamp<int64_t>(shift, -1, 16));
}

ImageKind FrameConverter::KindOf(uint32_t format)
{
    return format == Mono8 || format == Mono16 || format == Mono12Packed ? ImageKind::Grey
                                                                         : ImageKind::Colour;
}

void FrameConverter::BuildAncillaryText(const FrameRecord& record, std::string& text)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const uint32_t bytes =
        record.ancillaryBuffer ? std::min(record.ancillarySize, record.ancillaryBufferSize) : 0;
    const auto* data = static_cast<const uint8_t*>(record.ancillaryBuffer);
    text.clear();
    for (uint32_t i = 0; i < bytes; ++i) {
        text.push_back(Digits[data[i] >> 4]);
        text.push_back(Digits[data[i] & 0x0F]);
    }
}

ConversionResult FrameConverter::Convert(FrameRecord& record, const ConversionOptions& options,
                                         DisplayImage& image, std::string& ancillaryText)
{
    ConversionResult result;
    if (!IsKnownFormat(record.format))
        return result;
    result.changed = true;
    if (!image.Prepare(record.width, record.height, KindOf(record.format), &result.reallocated)) {
        result.reallocated = true; // an empty view is painted black all over
        return result;
    }
    ConvertPixels(record, options, image);
    if (options.showAncillary && record.ancillarySize > 0)
        BuildAncillaryText(record, ancillaryText);
    return result;
}

void FrameConverter::ConvertPixels(FrameRecord& record, const ConversionOptions& options, DisplayImage& image)
{
    const uint32_t width = image.Width();
    const int shift = SampleShift(record.bitDepth, options.gain);
    const bool interpolate = options.interpolate;
    switch (record.format) {
    case Mono8:
        return CopyRows(record, width, image);
    case Mono16:
        return ForEachRow(record, uint64_t(width) * 2, image, [&](const uint8_t* src, uint8_t* dst) {
            pixel::ShiftSamples(src, dst, width, shift);
        });
    case Bayer8:
        if (interpolate)
            return InterpolateInto(record, AvailableBytes(record), image);
        return ForEachRow(record, width, image,
                          [&](const uint8_t* src, uint8_t* dst) { pixel::GreyToBgr(src, dst, width); });
    case Bayer16:
        if (interpolate)
            return InterpolateWide(record, shift, image);
        return ForEachRow(record, uint64_t(width) * 2, image, [&](const uint8_t* src, uint8_t* dst) {
            pixel::ShiftSamplesToGrey(src, dst, width, shift);
        });
    case Rgb24:
        return ForEachRow(record, uint64_t(width) * 3, image,
                          [&](const uint8_t* src, uint8_t* dst) { pixel::RgbToBgr(src, dst, width); });
    case Rgb48:
        return ForEachRow(record, uint64_t(width) * 6, image, [&](const uint8_t* src, uint8_t* dst) {
            pixel::ShiftRgb48ToBgr(src, dst, width, shift);
        });
    case Yuv411:
    case Yuv422:
    case Yuv444:
        return ConvertYuv(record, interpolate, image);
    case Bgr24:
        return ForEachRow(record, uint64_t(width) * 3, image, [&](const uint8_t* src, uint8_t* dst) {
            std::memcpy(dst, src, size_t(width) * 3);
        });
    case Rgba32:
        return ForEachRow(record, uint64_t(width) * 4, image,
                          [&](const uint8_t* src, uint8_t* dst) { pixel::RgbaToBgr(src, dst, width); });
    case Bgra32:
        return ForEachRow(record, uint64_t(width) * 4, image,
                          [&](const uint8_t* src, uint8_t* dst) { pixel::BgraToBgr(src, dst, width); });
    case Mono12Packed:
        return ConvertPacked12(record, shift, image);
    case Bayer12Packed:
        if (interpolate)
            return InterpolatePacked(record, shift, image);
        return ConvertPacked12(record, shift, image);
    default:
        return;
    }
}

// Hands the first `bytes` of the record's buffer, read as an 8-bit mosaic, to the
// library's interpolation, limited to the rows those bytes hold.
void FrameConverter::InterpolateInto(const FrameRecord& record, uint64_t bytes, DisplayImage& image)
{
    FrameRecord mosaic = record;
    mosaic.format = Bayer8;
    mosaic.height = uint32_t(std::min<uint64_t>(image.Height(), bytes / image.Width()));
    mosaic.imageSize = uint32_t(uint64_t(mosaic.height) * image.Width());
    mosaic.imageBufferSize = mosaic.imageSize;
    if (mosaic.height == 0)
        return;
    uint8_t* bits = image.Bits();
    m_interpolate(&mosaic, bits + 2, bits + 1, bits, 2, image.Stride() - 3 * image.Width());
}

void FrameConverter::InterpolateWide(FrameRecord& record, int shift, DisplayImage& image)
{
    auto* buffer = static_cast<uint8_t*>(record.imageBuffer);
    const uint64_t samples = std::min(PixelCount(image), AvailableBytes(record) / 2);
    std::array<uint8_t, InPlaceChunk> scratch;
    for (uint64_t done = 0; done < samples;) {
        const size_t count = size_t(std::min<uint64_t>(samples - done, scratch.size()));
        pixel::ShiftSamples(buffer + 2 * done, scratch.data(), count, shift);
        std::memcpy(buffer + done, scratch.data(), count);
        done += count;
    }
    InterpolateInto(record, samples, image);
}

void FrameConverter::InterpolatePacked(FrameRecord& record, int shift, DisplayImage& image)
{
    auto* buffer = static_cast<uint8_t*>(record.imageBuffer);
    const uint64_t groups = PackedGroups(record, PixelCount(image));
    std::array<uint8_t, InPlaceChunk> scratch;
    for (uint64_t done = 0; done < groups;) {
        const size_t count = size_t(std::min<uint64_t>(groups - done, scratch.size() / 2));
        pixel::Unpack12(buffer + 3 * done, scratch.data(), count, shift);
        std::memcpy(buffer + 2 * done, scratch.data(), 2 * count);
        done += count;
    }
    InterpolateInto(record, std::min(2 * groups, PixelCount(image)), image);
}
