#include "live/FrameConverter.h"

#include "camlib/InterpolateBayer.h"
#include "live/BandPool.h"
#include "live/PixelKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using namespace camlib;

namespace {

// A band of fewer rows would cost more in hand-over than it saves; more bands than this
// per thread only add hand-overs, while a few per thread let a busy core take fewer.
constexpr uint32_t MinBandRows = 16;
constexpr uint32_t BandsPerThread = 8;
// Rows a cropped mosaic interpolates at a time.
constexpr uint32_t CropChunkRows = 16;
// Each thread's pieces of scratch start on a cache line of their own.
constexpr size_t ScratchAlignment = 64;

size_t AlignScratch(size_t bytes)
{
    return (bytes + ScratchAlignment - 1) / ScratchAlignment * ScratchAlignment;
}

uint8_t* AlignScratch(uint8_t* at)
{
    return at + (ScratchAlignment - reinterpret_cast<uintptr_t>(at) % ScratchAlignment) % ScratchAlignment;
}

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

bool IsCrop(const ShownRegion& region, const FrameRecord& record)
{
    return region.left >= 0 && region.top >= 0 && region.left == std::floor(region.left) &&
           region.top == std::floor(region.top) && region.width > 0 && region.height > 0 &&
           region.left + region.width <= record.width && region.top + region.height <= record.height;
}

} // namespace

// What one frame's conversion needs, shared by the threads of its bands.
struct FrameConverter::Conversion {
    const uint8_t* source;
    const PixelFormatInfo* format;
    uint32_t width;
    uint64_t pixels; // to convert, from the first
    uint32_t rows;   // that hold any of them
    int shift;
    bool colour;               // YUV: colour from the chroma, else only the luma
    const BayerMosaic* mosaic; // set when interpolating
    DisplayImage* image;

    // Rows [first, first + count) as display pixels, row `first` at `out` and each next one
    // `outStride` further: with interpolation whole rows, else the columns [column, column
    // + columns). A row cut short keeps what it held past the cut.
    void ConvertRows(uint32_t first, uint32_t count, uint8_t* out, size_t outStride, uint32_t column,
                     uint32_t columns, uint8_t* scratch) const
    {
        if (mosaic)
            return InterpolateBayerRows(*mosaic, BayerOutput::Bgrx8, 0, first, count, out, outStride,
                                        scratch);
        for (uint32_t y = first; y < first + count; ++y, out += outStride) {
            const uint64_t start = uint64_t(y) * width + column;
            if (start < pixels)
                pixel::ToBgrx(*format, source, start, size_t(std::min<uint64_t>(columns, pixels - start)),
                              out, shift, colour);
        }
    }

    // The same, what the frame did not deliver black: the rows past its end, and the rest of
    // a row it ends in.
    void ConvertPixels(uint32_t first, uint32_t count, uint8_t* out, size_t outStride, uint32_t column,
                       uint32_t columns, uint8_t* scratch) const
    {
        const uint32_t delivered = std::clamp(rows, first, first + count);
        const bool cutShort = pixels < uint64_t(rows) * width;
        const uint32_t black = cutShort && rows >= first + 1 && rows <= first + count ? rows - 1 : delivered;
        const size_t rowPixels = mosaic ? width : columns;
        for (uint32_t y = black; y < first + count; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(out + (y - first) * outStride), rowPixels,
                        DisplayImage::OpaqueBlack);
        if (first < delivered)
            ConvertRows(first, delivered - first, out, outStride, column, columns, scratch);
    }
};

// The frame rows a band of a shrunk image reads, a few more at a time than the next view
// row needs, so that rows shared by two view rows are converted once, and held as their
// column sums (pixel::SumColumns).
class FrameConverter::RowWindow {
public:
    // More rows converted at once, beside those the view row with the most needs.
    static constexpr uint32_t AheadRows = 16;

    RowWindow(const Conversion& conversion, const ResamplePlan& plan, uint8_t* scratch)
        : m_conversion(conversion), m_plan(plan), m_capacity(plan.MostRows() + AheadRows),
          m_pixelRowBytes(PixelRowBytes(conversion, plan)), m_rowBytes(RowBytes(plan)),
          m_offset(conversion.mosaic ? size_t(plan.FirstColumn()) * DisplayImage::PixelBytes : 0),
          m_bayerScratch(scratch), m_rows(m_bayerScratch + AlignScratch(BayerBytes(conversion))),
          m_pixels(m_rows + AlignScratch(m_capacity * m_rowBytes))
    {
    }

    // What a thread's window takes of its scratch: past the display pixels, room for the
    // taps of the last column's sum.
    static size_t ScratchBytes(const Conversion& conversion, const ResamplePlan& plan)
    {
        const uint32_t capacity = plan.MostRows() + AheadRows;
        return AlignScratch(BayerBytes(conversion)) + AlignScratch(capacity * RowBytes(plan)) +
               AlignScratch(capacity * PixelRowBytes(conversion, plan) +
                            plan.Taps() * DisplayImage::PixelBytes);
    }

    // Makes the rows [first, end) ready, converting up to `last` (exclusive) ahead.
    void Hold(uint32_t first, uint32_t end, uint32_t last)
    {
        if (first >= m_first && end <= m_first + m_count)
            return;
        const uint32_t keptFrom = std::max(first, m_first), keptEnd = m_first + m_count;
        if (keptFrom < keptEnd) {
            std::memmove(m_rows, m_rows + (keptFrom - m_first) * m_rowBytes,
                         (keptEnd - keptFrom) * m_rowBytes);
            m_count = keptEnd - keptFrom;
        } else {
            m_count = 0;
        }
        m_first = keptFrom < keptEnd ? keptFrom : first;
        const uint32_t from = m_first + m_count;
        const uint32_t to = std::max(end, std::min(last, m_first + m_capacity));
        m_conversion.ConvertPixels(from, to - from, m_pixels, m_pixelRowBytes, m_plan.FirstColumn(),
                                   m_plan.Columns(), m_bayerScratch);
        for (uint32_t y = from; y < to; ++y)
            pixel::SumColumns(m_pixels + (y - from) * m_pixelRowBytes + m_offset,
                              reinterpret_cast<int16_t*>(m_rows + (y - m_first) * m_rowBytes), m_plan.Width(),
                              m_plan.Averaging());
        m_count = to - m_first;
    }

    // Frame row y's column sums.
    const int16_t* Row(uint32_t y) const
    {
        return reinterpret_cast<const int16_t*>(m_rows + (y - m_first) * m_rowBytes);
    }

private:
    static size_t BayerBytes(const Conversion& conversion)
    {
        return conversion.mosaic ? BayerScratchBytes(conversion.width, BayerOutput::Bgrx8) : 0;
    }
    // A row of display pixels: the whole row for the interpolation, else the plan's columns.
    static size_t PixelRowBytes(const Conversion& conversion, const ResamplePlan& plan)
    {
        return size_t(conversion.mosaic ? conversion.width : plan.Columns()) * DisplayImage::PixelBytes;
    }
    static size_t RowBytes(const ResamplePlan& plan)
    {
        return size_t(plan.Width()) * DisplayImage::PixelBytes * sizeof(int16_t);
    }

    const Conversion& m_conversion;
    const ResamplePlan& m_plan;
    uint32_t m_capacity;
    size_t m_pixelRowBytes;
    size_t m_rowBytes;
    size_t m_offset;
    uint8_t* m_bayerScratch;
    uint8_t* m_rows;   // the column sums of the rows held
    uint8_t* m_pixels; // the display pixels of the rows being summed
    uint32_t m_first = 0;
    uint32_t m_count = 0;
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
                                         DisplayImage& image, std::string& ancillaryText,
                                         const ShownRegion* region, HistogramChannels* histogram)
{
    ConversionResult result;
    if (histogram)
        *histogram = HistogramChannels();
    const PixelFormatInfo* format = FindPixelFormat(record.format);
    if (!format)
        return result;
    result.changed = true;
    // A part at the frame's own size is its pixels cropped; a smaller one, shrunk as planned.
    const bool cropped = region && region->zoom == 1 && IsCrop(*region, record);
    const bool shrunk = region && !cropped && region->zoom < 1 &&
                        (m_plan.Matches(record.width, record.height, *region) ||
                         m_plan.Build(record.width, record.height, *region));
    if (!cropped && !shrunk)
        region = nullptr;
    if (!image.Prepare(region ? region->width : record.width, region ? region->height : record.height,
                       KindOf(record.format), &result.reallocated)) {
        result.reallocated = true; // an empty view is painted black all over
        if (histogram)
            CountChannels(record, *histogram);
        return result;
    }
    m_counting = {histogram ? &record : nullptr, histogram};
    const uint32_t width = record.width;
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
                                rows,
                                shift,
                                options.interpolate,
                                interpolate ? &mosaic : nullptr,
                                &image};
    const size_t bayerBytes = interpolate ? BayerScratchBytes(width, BayerOutput::Bgrx8) : 0;
    if (cropped) {
        const size_t scratchBytes =
            AlignScratch(bayerBytes) +
            (interpolate ? CropChunkRows * size_t(width) * DisplayImage::PixelBytes : 0);
        RunBands(region->height, uint64_t(region->width) * region->height, scratchBytes,
                 [&](uint32_t first, uint32_t count, uint8_t* scratch) {
                     CropRows(conversion, *region, first, count, scratch);
                 });
    } else if (shrunk) {
        const ResamplePlan& plan = m_plan;
        const uint32_t firstRow = plan.RowOf(0).first;
        const uint32_t endRow = plan.RowOf(plan.Height() - 1).first + plan.RowOf(plan.Height() - 1).count;
        RunBands(plan.Height(), uint64_t(plan.Columns()) * (endRow - firstRow),
                 RowWindow::ScratchBytes(conversion, plan),
                 [&](uint32_t first, uint32_t count, uint8_t* scratch) {
                     ShrinkRows(conversion, first, count, scratch);
                 });
    } else {
        RunBands(
            rows, uint64_t(width) * rows, bayerBytes, [&](uint32_t first, uint32_t count, uint8_t* scratch) {
                conversion.ConvertRows(first, count, image.Row(first), image.Stride(), 0, width, scratch);
            });
    }
    m_counting = {};
    if (options.showAncillary && record.ancillarySize > 0)
        BuildAncillaryText(record, ancillaryText);
    return result;
}

void FrameConverter::ShrinkRows(const Conversion& conversion, uint32_t first, uint32_t count,
                                uint8_t* scratch) const
{
    const ResamplePlan& plan = m_plan;
    RowWindow window(conversion, plan, scratch);
    const ResamplePlan::Row& lastRow = plan.RowOf(first + count - 1);
    const uint32_t last = lastRow.first + lastRow.count;
    for (uint32_t y = first; y < first + count; ++y) {
        const ResamplePlan::Row& row = plan.RowOf(y);
        window.Hold(row.first, row.first + row.count, last);
        std::array<const int16_t*, ResamplePlan::Unit> sums;
        for (uint32_t k = 0; k < row.count; ++k)
            sums[k] = window.Row(row.first + k);
        pixel::BlendRows(sums.data(), plan.RowWeights(row), row.count, conversion.image->Row(y),
                         plan.Width());
    }
}

void FrameConverter::CropRows(const Conversion& conversion, const ShownRegion& region, uint32_t first,
                              uint32_t count, uint8_t* scratch)
{
    DisplayImage& image = *conversion.image;
    const auto left = uint32_t(region.left), top = uint32_t(region.top);
    if (!conversion.mosaic)
        return conversion.ConvertPixels(top + first, count, image.Row(first), image.Stride(), left,
                                        region.width, scratch);
    // The interpolation gives whole rows: a few at a time, then their part.
    uint8_t* rows = scratch + AlignScratch(BayerScratchBytes(conversion.width, BayerOutput::Bgrx8));
    const size_t rowBytes = size_t(conversion.width) * DisplayImage::PixelBytes;
    for (uint32_t y = first; y < first + count; y += CropChunkRows) {
        const uint32_t chunk = std::min(CropChunkRows, first + count - y);
        conversion.ConvertPixels(top + y, chunk, rows, rowBytes, 0, conversion.width, scratch);
        for (uint32_t k = 0; k < chunk; ++k)
            pixel::CopyPixels(rows + k * rowBytes + size_t(left) * DisplayImage::PixelBytes, image.Row(y + k),
                              region.width);
    }
}

template <typename Work>
void FrameConverter::RunBands(uint32_t rows, uint64_t cost, size_t scratchBytes, Work work)
{
    const uint64_t counted = m_counting.frame ? DeliveredPixels(*m_counting.frame) : 0;
    const bool banded = m_helpers > 0 && cost + counted >= BandedPixels;
    if (banded && !m_pool)
        m_pool = std::make_unique<BandPool>(m_helpers);
    const unsigned threads = banded ? m_pool->Threads() : 1;
    scratchBytes = AlignScratch(scratchBytes);
    if (m_scratch.size() < threads * scratchBytes + ScratchAlignment)
        m_scratch.resize(threads * scratchBytes + ScratchAlignment);
    uint8_t* scratch = AlignScratch(m_scratch.data());
    if (!banded) {
        work(0, rows, scratch);
        if (m_counting.frame)
            AddChannelCounts(*m_counting.frame, 0, counted, *m_counting.channels);
        return;
    }

    const uint32_t bands = std::clamp(rows / MinBandRows, 1u, threads * BandsPerThread);
    const uint32_t bandRows = (rows + bands - 1) / bands;
    // The histogram is counted in bands of its own after the conversion's, each thread into
    // bins of its own.
    const uint32_t countBands = m_counting.frame ? threads * BandsPerThread : 0;
    const uint64_t countPixels = countBands ? (counted + countBands - 1) / countBands : 0;
    m_counts.assign(countBands ? threads : 0, HistogramChannels());
    auto band = [&](uint32_t index, unsigned thread) {
        if (index >= bands)
            return AddChannelCounts(*m_counting.frame, (index - bands) * countPixels, countPixels,
                                    m_counts[thread]);
        const uint32_t first = index * bandRows;
        if (first < rows)
            work(first, std::min(bandRows, rows - first), scratch + thread * scratchBytes);
    };
    m_pool->Run(bands + countBands, band);
    for (const HistogramChannels& counts : m_counts)
        AddChannels(counts, *m_counting.channels);
}
