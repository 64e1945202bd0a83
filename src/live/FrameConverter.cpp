#include "live/FrameConverter.h"

#include "camlib/InterpolateBayer.h"
#include "live/BandPool.h"
#include "live/PixelKernels.h"

#include <algorithm>

using namespace camlib;

namespace {

// A band of fewer rows would cost more in hand-over than it saves; more bands than this
// per thread only add hand-overs, while a few per thread let a busy core take fewer.
constexpr uint32_t MinBandRows = 16;
constexpr uint32_t BandsPerThread = 8;

// The mosaic of a Bayer frame with its samples narrowed to bytes as each row is read, so
// the frame itself is never written.
class DisplayMosaic : public BayerMosaic {
public:
    DisplayMosaic(const FrameRecord& record, PixelLayout layout, uint32_t rows, int shift)
        : BayerMosaic(record.width, rows, record.bayerPattern),
          m_source(static_cast<const uint8_t*>(record.imageBuffer)), m_layout(layout), m_shift(shift)
    {
    }

    const uint8_t* Row(uint32_t y, uint8_t* scratch) const override
    {
        const uint64_t first = uint64_t(y) * Width();
        switch (m_layout) {
        case PixelLayout::Byte:
            return m_source + first;
        case PixelLayout::Word:
            pixel::ShiftToBytes(m_source + 2 * first, scratch, Width(), m_shift);
            return scratch;
        default:
            pixel::UnpackToBytes(m_layout, m_source, first, Width(), scratch, m_shift);
            return scratch;
        }
    }

private:
    const uint8_t* m_source;
    PixelLayout m_layout;
    int m_shift;
};

} // namespace

// What one frame's conversion needs, shared by the threads of its bands.
struct FrameConverter::Conversion {
    const uint8_t* source;
    const PixelFormatInfo* format;
    uint32_t width;
    uint64_t pixels; // to convert, from the first
    int shift;
    bool colour;               // YUV: colour from the chroma, else only the luma
    const BayerMosaic* mosaic; // set when interpolating
    DisplayImage* image;

    void ConvertRows(uint32_t first, uint32_t count, uint8_t* scratch) const
    {
        if (mosaic)
            return InterpolateBayerRows(*mosaic, BayerOutput::Bgrx8, 0, first, count, image->Row(first),
                                        image->Stride(), scratch);
        for (uint32_t y = first; y < first + count; ++y) {
            const uint64_t start = uint64_t(y) * width;
            pixel::ToBgrx(*format, source, start, size_t(std::min<uint64_t>(width, pixels - start)),
                          image->Row(y), shift, colour);
        }
    }
};

FrameConverter::FrameConverter(unsigned helpers) : m_helpers(helpers)
{
}

FrameConverter::~FrameConverter() = default;

unsigned FrameConverter::DefaultHelpers()
{
    return BandPool::DefaultHelpers();
}

int FrameConverter::SampleShift(uint32_t bitDepth, int gain)
{
    const int64_t shift = int64_t(bitDepth) - 8 - gain;
    return int(std::clamp<int64_t>(shift, -1, 16));
}

bool FrameConverter::IsKnownFormat(uint32_t format)
{
    return FindPixelFormat(format) != nullptr;
}

ImageKind FrameConverter::KindOf(uint32_t format)
{
    const PixelFormatInfo* info = FindPixelFormat(format);
    return info && info->family == FormatFamily::Mono ? ImageKind::Grey : ImageKind::Colour;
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

ConversionResult FrameConverter::Convert(const FrameRecord& record, const ConversionOptions& options,
                                         DisplayImage& image, std::string& ancillaryText)
{
    ConversionResult result;
    const PixelFormatInfo* format = FindPixelFormat(record.format);
    if (!format)
        return result;
    result.changed = true;
    if (!image.Prepare(record.width, record.height, KindOf(record.format), &result.reallocated)) {
        result.reallocated = true; // an empty view is painted black all over
        return result;
    }
    const uint32_t width = image.Width();
    const int shift = SampleShift(record.bitDepth, options.gain);
    uint64_t pixels = DeliveredPixels(record);
    const bool interpolate = options.interpolate && format->family == FormatFamily::Bayer;
    if (interpolate)
        pixels -= pixels % width;
    const uint32_t rows = uint32_t((pixels + width - 1) / width);
    const DisplayMosaic mosaic(record, format->layout, rows, shift);
    const Conversion conversion{static_cast<const uint8_t*>(record.imageBuffer),
                                format,
                                width,
                                pixels,
                                shift,
                                options.interpolate,
                                interpolate ? &mosaic : nullptr,
                                &image};
    ConvertRows(conversion, rows, interpolate ? BayerScratchBytes(width, BayerOutput::Bgrx8) : 0);
    if (options.showAncillary && record.ancillarySize > 0)
        BuildAncillaryText(record, ancillaryText);
    return result;
}

void FrameConverter::ConvertRows(const Conversion& conversion, uint32_t rows, size_t scratchBytes)
{
    const bool banded = m_helpers > 0 && uint64_t(conversion.width) * rows >= BandedPixels;
    if (banded && !m_pool)
        m_pool = std::make_unique<BandPool>(m_helpers);
    const unsigned threads = banded ? m_pool->Threads() : 1;
    if (m_scratch.size() < threads * scratchBytes)
        m_scratch.resize(threads * scratchBytes);
    if (!banded)
        return conversion.ConvertRows(0, rows, m_scratch.data());

    const uint32_t bands = std::clamp(rows / MinBandRows, 1u, threads * BandsPerThread);
    const uint32_t bandRows = (rows + bands - 1) / bands;
    auto work = [&](uint32_t band, unsigned thread) {
        const uint32_t first = band * bandRows;
        if (first < rows)
            conversion.ConvertRows(first, std::min(bandRows, rows - first),
                                   m_scratch.data() + thread * scratchBytes);
    };
    m_pool->Run(bands, work);
}
