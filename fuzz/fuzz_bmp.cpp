// BMP writing of the display image made from an arbitrary frame record.

#include "FuzzInput.h"
#include "FuzzedFrame.h"
#include "live/FrameConverter.h"
#include "live/SaveBitmap.h"

#include <QFile>
#include <QTemporaryFile>
#include <memory>

namespace {

// Turns the input into one option flag and a frame record, converts the record to a display image,
// saves that as BMP and compares the file's size and header fields with the image. The one
// temporary file is opened at start-up and serves every run, so a run has to empty it before
// saving.
std::unique_ptr<QTemporaryFile> file;

uint32_t ReadU32(const QByteArray& bytes, int offset)
{
    uint32_t value = 0;
    // Copied rather than cast, because header offsets such as 2 need not be aligned for a 32-bit
    // read.
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

void CheckFile(const DisplayImage& image)
{
    const uint32_t width = image.IsEmpty() ? 0 : image.Width();
    const uint32_t height = image.IsEmpty() ? 0 : image.Height();
    // An empty image counts as 0 by 0, so its file must be the headers alone.
    const uint64_t pixelBytes = BitmapRowBytes(width) * height;
    Require(uint64_t(file->size()) == BitmapHeadersBytes + pixelBytes, "file holds headers and rows");
    file->seek(0);
    const QByteArray headers = file->read(BitmapHeadersBytes);
    Require(headers.startsWith("BM") && ReadU32(headers, 2) == BitmapHeadersBytes + pixelBytes,
            "file header states the file size");
    // The height is stored negated, BMP's mark for rows running top to bottom: 3 rows read back as
    // 0xFFFFFFFD.
    Require(ReadU32(headers, 18) == width && ReadU32(headers, 22) == uint32_t(-int32_t(height)),
            "info header states the image size");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    file = std::make_unique<QTemporaryFile>();
    Require(file->open(), "temporary file opens");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const auto flags = input.Take<uint8_t>();
    ConversionOptions options;
    options.interpolate = flags & 1;
    FuzzedFrame frame(input);
    if (!frame.DisplayFitsBudget())
        return 0;

    FrameConverter converter;
    DisplayImage image;
    std::string ancillary;
    converter.Convert(frame.Record(), options, image, ancillary);

    // Without this, a small image saved after a larger one would leave old bytes at the end and
    // fail the size check.
    Require(file->resize(0) && file->seek(0), "temporary file empties");
    Require(SaveBitmap(*file, image), "a display image always fits the format");
    CheckFile(image);
    return 0;
}
