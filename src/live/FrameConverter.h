#pragma once
// Turns one good frame record of any pixel format into the live view's display image,
// following the view's options, in one pass over the frame. Large frames are converted in
// row bands on a small pool of threads the converter keeps. Plain code, apart from any
// widget, so the tests and the benchmarks run it directly.

#include "camlib/Records.h"
#include "live/DisplayImage.h"
#include "live/Histogram.h"
#include "live/ResamplePlan.h"

#include <memory>
#include <string>
#include <vector>

class BandPool;

struct ConversionOptions {
    bool interpolate = true; // "Color Interpolation"
    int gain = 0;            // "Digital gain ...", 0 to 6
    bool showAncillary = false;
};

struct ConversionResult {
    bool changed = false;     // the view has something new to paint
    bool reallocated = false; // the image was made anew, so the repaint erases
};

class FrameConverter {
public:
    // Frames of at least this many pixels are converted in bands across the pool's threads.
    static constexpr uint64_t BandedPixels = 1000000;

    // `helpers`: threads beside the caller's for the bands, made with the first large frame.
    explicit FrameConverter(unsigned helpers = DefaultHelpers());
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // Converts `record` into `image` as far as the record's delivered bytes go: every whole
    // pixel (or group of a packed layout), and with colour interpolation every whole row,
    // since each pixel's colours come from the rows around it. The record is only read. An
    // unknown format leaves everything as it was. With a `region` the image is that part of
    // the frame, shrunk (ResamplePlan) or at the frame's own size, black where the frame
    // delivered nothing; a region that is neither (an enlarging one, or one that leaves the
    // frame at its own size) stands for the whole frame.
    // With `histogram`, the frame's histogram is counted too (CountChannels), in the bands of
    // a large frame's conversion.
    ConversionResult Convert(const camlib::FrameRecord& record, const ConversionOptions& options,
                             DisplayImage& image, std::string& ancillaryText,
                             const ShownRegion* region = nullptr, HistogramChannels* histogram = nullptr);

    // The shift that brings a sample of `bitDepth` bits to a byte with `gain`; values
    // outside 0..15 stand for "shows as 0".
    static int SampleShift(uint32_t bitDepth, int gain);
    static bool IsKnownFormat(uint32_t format);
    static ImageKind KindOf(uint32_t format);
    static void BuildAncillaryText(const camlib::FrameRecord& record, std::string& text);
    static unsigned DefaultHelpers();

private:
    struct Conversion;
    class RowWindow;
    // Runs work(first, count, scratch) over `rows` rows, in bands when the frame pixels they
    // read and those the histogram that m_counting asks for counts come to BandedPixels or
    // more; each thread gets `scratchBytes` of its own.
    template <typename Work> void RunBands(uint32_t rows, uint64_t cost, size_t scratchBytes, Work work);
    // The rows [first, first + count) of a shrunk image, as m_plan says, or of a cropped one.
    void ShrinkRows(const Conversion& conversion, uint32_t first, uint32_t count, uint8_t* scratch) const;
    static void CropRows(const Conversion& conversion, const ShownRegion& region, uint32_t first,
                         uint32_t count, uint8_t* scratch);

    unsigned m_helpers;
    std::unique_ptr<BandPool> m_pool;
    // Per thread: rows of narrowed samples for the interpolation, and for a region the
    // frame rows it reads, converted, and their sums.
    std::vector<uint8_t> m_scratch;
    ResamplePlan m_plan;
    // While a conversion counts a histogram too: the frame and the bins, and each thread's.
    struct Counting {
        const camlib::FrameRecord* frame = nullptr;
        HistogramChannels* channels = nullptr;
    };
    Counting m_counting;
    std::vector<HistogramChannels> m_counts;
};
