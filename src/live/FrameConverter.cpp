/*
 * Converts a camera frame's samples into the BGRX rows of a display image, and its ancillary bytes
 * into hex text. Convert settles the shift, pixel count and row count once and puts them in a
 * Conversion, which the threads only read. ConvertRows runs it in one go on the calling thread or
 * cuts it into bands for the pool, where each band writes its own image rows and each thread its
 * own scratch slice. The pool and scratch are kept between frames, so two Convert calls on one
 * converter must not overlap.
 */
#include "live/FrameConverter.h"

#include "camlib/InterpolateBayer.h"
#include "camlib/PixelFormats.h"
#include "live/BandPool.h"
#include "live/PixelKernels.h"

#include <algorithm>

using namespace camlib;

namespace {

// A band of fewer rows would cost more in hand-over than it saves; more bands than this
// per thread only add hand-overs, while a few per thread let a busy core take fewer.
constexpr uint32_t MinBandRows = 16;
constexpr uint32_t BandsPerThread = 8;

bool IsMosaic(uint32_t format)
{
    return format == Bayer8 || format == Bayer16 || format == Bayer12Packed;
}

// The mosaic of a Bayer frame with its samples narrowed to bytes as each row is read, so
// the frame itself is never written.
class DisplayMosaic : public BayerMosaic {
public:
    DisplayMosaic(const FrameRecord& record, uint32_t rows, int shift)
        : BayerMosaic(record.width, rows, record.bayerPattern),
          m_source(static_cast<const uint8_t*>(record.imageBuffer)), m_format(record.format), m_shift(shift)
    {
    }

    const uint8_t* Row(uint32_t y, uint8_t* scratch) const override
    {
        const uint64_t first = uint64_t(y) * Width();
        switch (m_format) {
        case Bayer16:
            pixel::ShiftToBytes(m_source + 2 * first, scratch, Width(), m_shift);
            return scratch;
        case Bayer12Packed:
            // An odd 12-bit sample starts inside a byte, so the unpacker gets the buffer's start
            // and a pixel index instead of a byte offset.
            pixel::Unpack12ToBytes(m_source, first, Width(), scratch, m_shift);
            return scratch;
        default:
            // 8-bit rows are returned in place: scratch stays unused, and the shift, and so the
            // gain, has no effect on them.
            return m_source + first;
        }
    }

private:
    const uint8_t* m_source;
    uint32_t m_format;
    int m_shift;
};

} // namespace

// What one frame's conversion needs, shared by the threads of its bands.
struct FrameConverter::Conversion {
    const uint8_t* source;
    uint32_t format;
    uint32_t width;
    uint64_t pixels; // to convert, from the first
    int shift;
    bool colour;               // YUV: colour from the chroma, else only the luma
    const BayerMosaic* mosaic; // set when interpolating
    DisplayImage* image;

    // Pixels [first, first + count) of one row into `dst`.
    void ConvertRun(uint64_t first, size_t count, uint8_t* dst) const
    {
        const uint8_t* src = source;
        switch (format) {
        case Mono8:
        case Bayer8:
            return pixel::GreyToBgrx(src + first, dst, count);
        case Mono16:
        case Bayer16:
            return pixel::ShiftToGreyBgrx(src + 2 * first, dst, count, shift);
        case Rgb24:
            return pixel::RgbToBgrx(src + 3 * first, dst, count);
        case Rgb48:
            return pixel::Rgb48ToBgrx(src + 6 * first, dst, count, shift);
        case Yuv411:
            return colour ? pixel::Yuv411ToBgrx(src, first, count, dst)
                          : pixel::Yuv411LumaToBgrx(src, first, count, dst);
        case Yuv422:
            return colour ? pixel::Yuv422ToBgrx(src, first, count, dst)
                          : pixel::Yuv422LumaToBgrx(src, first, count, dst);
        case Yuv444:
            return colour ? pixel::Yuv444ToBgrx(src + 3 * first, dst, count)
                          : pixel::Yuv444LumaToBgrx(src + 3 * first, dst, count);
        case Bgr24:
            return pixel::BgrToBgrx(src + 3 * first, dst, count);
        case Rgba32:
            return pixel::RgbaToBgrx(src + 4 * first, dst, count);
        case Bgra32:
            return pixel::BgraToBgrx(src + 4 * first, dst, count);
        default: // Mono12Packed, Bayer12Packed
            return pixel::Unpack12ToGreyBgrx(src, first, count, dst, shift);
        }
    }

    void ConvertRows(uint32_t first, uint32_t count, uint8_t* scratch) const
    {
        // The whole mosaic is passed, not just the band, so rows at a band's edge can be
        // interpolated from neighbours that belong to another band.
        if (mosaic)
            return InterpolateBayerRows(*mosaic, BayerOutput::Bgrx8, 0, first, count, image->Row(first),
                                        image->Stride(), scratch);
        for (uint32_t y = first; y < first + count; ++y) {
            const uint64_t start = uint64_t(y) * width;
            // The last row may be short: with a width of 640 and 1000 pixels, row 1 starts at 640
            // and converts 360.
            ConvertRun(start, size_t(std::min<uint64_t>(width, pixels - start)), image->Row(y));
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
    // 12-bit samples with gain 2 give 12 - 8 - 2 = 2. The sum is 64-bit so that a huge depth
    // cannot wrap, and the clamp folds whatever is out of range into -1 or 16.
    const int64_t shift = int64_t(bitDepth) - 8 - gain;
    return int(std::clamp<int64_t>(shift, -1, 16));
}

// A Bayer frame counts as colour even when it is shown uninterpolated as grey, so switching
// interpolation does not change the image's kind.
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

ConversionResult FrameConverter::Convert(const FrameRecord& record, const ConversionOptions& options,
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
    const uint32_t width = image.Width();
    const int shift = SampleShift(record.bitDepth, options.gain);
    uint64_t pixels = DeliveredPixels(record);
    const bool interpolate = options.interpolate && IsMosaic(record.format);
    // Interpolation needs whole rows: 1000 pixels at a width of 640 become 640, one row. Without
    // it the count stays and rounds up to two rows below.
    if (interpolate)
        pixels -= pixels % width;
    const uint32_t rows = uint32_t((pixels + width - 1) / width);
    // Built for any format but used just when interpolating. It and the conversion live on this
    // stack frame, so ConvertRows must not return while a band still runs.
    const DisplayMosaic mosaic(record, rows, shift);
    const Conversion conversion{static_cast<const uint8_t*>(record.imageBuffer),
                                record.format,
                                width,
                                pixels,
                                shift,
                                options.interpolate,
                                interpolate ? &mosaic : nullptr,
                                &image};
    ConvertRows(conversion, rows, interpolate ? BayerScratchBytes(width, BayerOutput::Bgrx8) : 0);
    // With the option off or no ancillary bytes, the caller's text keeps what it held.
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
    // Grown before any band starts, since a resize may move the memory the threads write to; it is
    // not shrunk for smaller frames.
    if (m_scratch.size() < threads * scratchBytes)
        m_scratch.resize(threads * scratchBytes);
    if (!banded)
        return conversion.ConvertRows(0, rows, m_scratch.data());

    // With 4 threads, 1080 rows give 67, clamped to 32 bands of 34 rows, the last with 26.
    const uint32_t bands = std::clamp(rows / MinBandRows, 1u, threads * BandsPerThread);
    const uint32_t bandRows = (rows + bands - 1) / bands;
    auto work = [&](uint32_t band, unsigned thread) {
        const uint32_t first = band * bandRows;
        // Rounding up can use up the rows early: 1000 rows in 62 bands of 17 leave bands 59 to 61
        // empty, and without this test rows - first would wrap.
        if (first < rows)
            conversion.ConvertRows(first, std::min(bandRows, rows - first),
                                   m_scratch.data() + thread * scratchBytes);
    };
    m_pool->Run(bands, work);
}
