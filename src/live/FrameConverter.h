#pragma once
// Turns one good frame record of any pixel format into the live view's display image,
// following the view's options. Plain code, apart from any widget, so the tests and the
// benchmarks run it directly.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"
#include "live/DisplayImage.h"

#include <functional>
#include <string>

struct ConversionOptions {
    bool interpolate = true; // "Color Interpolation"
    int gain = 0;            // "Digital gain ...", 0 to 6
    bool showAncillary = false;
};

// The shape of the library's colour interpolation: record, red, green and blue outputs,
// samples skipped after each one written, bytes skipped after each row.
using BayerInterpolator =
    std::function<camlib::ErrorCode(const camlib::FrameRecord*, void*, void*, void*, uint32_t, uint32_t)>;

struct ConversionResult {
    bool changed = false;     // the view has something new to paint
    bool reallocated = false; // the image was made anew, so the repaint erases
};

class FrameConverter {
public:
    explicit FrameConverter(BayerInterpolator interpolate);

    // Converts `record` into `image` as far as the record's delivered bytes go. The Bayer16
    // and Bayer12Packed paths with interpolation on overwrite the start of the record's own
    // buffer with 8-bit samples. An unknown format leaves everything as it was.
    ConversionResult Convert(camlib::FrameRecord& record, const ConversionOptions& options,
                             DisplayImage& image, std::string& ancillaryText);

    // The shift that brings a sample of `bitDepth` bits to a byte with `gain`; values
    // outside 0..15 stand for "shows as 0".
    static int SampleShift(uint32_t bitDepth, int gain);
    static bool IsKnownFormat(uint32_t format) { return format < camlib::ImageFormatCount; }
    static ImageKind KindOf(uint32_t format);
    static void BuildAncillaryText(const camlib::FrameRecord& record, std::string& text);

private:
    void ConvertPixels(camlib::FrameRecord& record, const ConversionOptions& options, DisplayImage& image);
    void InterpolateInto(const camlib::FrameRecord& record, uint64_t bytes, DisplayImage& image);
    void InterpolateWide(camlib::FrameRecord& record, int shift, DisplayImage& image);
    void InterpolatePacked(camlib::FrameRecord& record, int shift, DisplayImage& image);

    BayerInterpolator m_interpolate;
};
