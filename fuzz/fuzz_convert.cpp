// Display conversion of arbitrary frame records: any format code, depth, geometry and
// delivered sizes, with the view's options.

#include "FuzzInput.h"
#include "FuzzedFrame.h"
#include "live/FrameConverter.h"

namespace {

// Converts one fuzzed frame record twice with options from a single flag byte, and checks each
// result's changed flag, size and kind against the record. The ancillary text is checked once,
// after both passes, so text piled up from the first pass would show as a wrong length.
constexpr int MaxGain = 6;

void CheckImage(const camlib::FrameRecord& record, const ConversionResult& result, const DisplayImage& image)
{
    Require(result.changed == FrameConverter::IsKnownFormat(record.format), "changed only for known formats");
    if (image.IsEmpty())
        return;
    Require(image.Width() == record.width && image.Height() == record.height, "image takes the frame's size");
    Require(image.Kind() == FrameConverter::KindOf(record.format), "image kind follows the format");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const auto flags = input.Take<uint8_t>();
    ConversionOptions options;
    options.interpolate = flags & 1;
    options.showAncillary = flags & 2;
    // The six upper bits give 0 to 63, folded into 0 to MaxGain: flags 0x27 gives 9, then 9 % 7 =
    // 2.
    options.gain = (flags >> 2) % (MaxGain + 1);
    FuzzedFrame frame(input);
    if (!frame.DisplayFitsBudget())
        return 0;

    FrameConverter converter;
    DisplayImage image;
    std::string ancillary;
    // The second pass reuses the image.
    for (int pass = 0; pass < 2; ++pass) {
        const ConversionResult result = converter.Convert(frame.Record(), options, image, ancillary);
        CheckImage(frame.Record(), result, image);
    }
    const camlib::FrameRecord& record = frame.Record();
    // The smaller of the two sizes counts as delivered: a stated size of 10 with a buffer of 4
    // must give 8 digits.
    if (options.showAncillary && record.ancillarySize > 0 && FrameConverter::IsKnownFormat(record.format) &&
        !image.IsEmpty())
        Require(ancillary.size() == 2 * std::min(record.ancillarySize, record.ancillaryBufferSize),
                "two hex digits per delivered ancillary byte");
    return 0;
}
