// TIFF writing of arbitrary frame records, read back through libtiff.

#include "FuzzInput.h"
#include "FuzzedFrame.h"
#include "camlib/PixelFormats.h"
#include "live/TiffWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <tiffio.h>

namespace {

// Made once in LLVMFuzzerInitialize and kept between inputs, which all write to the same path.
std::unique_ptr<QTemporaryDir> directory;
QString path;

// A format the lookup does not know counts as not writable, like the YUV family.
bool IsWritable(uint32_t format)
{
    const camlib::PixelFormatInfo* info = camlib::FindPixelFormat(format);
    return info && info->family != camlib::FormatFamily::Yuv;
}

void CheckWritten(const camlib::FrameRecord& record)
{
    // A failed open leaves a null pointer, for which unique_ptr does not call TIFFClose.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(QFile::encodeName(path).constData(), "r"),
                                                      TIFFClose);
    Require(tiff != nullptr, "written file opens as TIFF");
    // TIFFGetField leaves its output untouched when a tag is missing; the zeros keep the
    // comparison from reading unset values.
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    Require(width == record.width && height == record.height, "file takes the frame's size");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    directory = std::make_unique<QTemporaryDir>();
    Require(directory->isValid(), "temporary directory exists");
    path = directory->filePath(QStringLiteral("frame.tif"));
    // libtiff reports to stderr; the checks above say what matters.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    FuzzedFrame frame(input);
    const camlib::FrameRecord& record = frame.Record();

    // The file of the input before has to go first, or the check below would find it after a write
    // that failed.
    QFile::remove(path);
    const bool written = WriteTiffFrame(path, record);
    Require(written == QFile::exists(path), "a file exists exactly when the write succeeds");
    if (written) {
        Require(IsWritable(record.format), "only grey, RGB and Bayer formats are written");
        CheckWritten(record);
    }
    // Hidden files are asked for because QDir leaves them out by default. After a write frame.tif
    // alone may be there, after a refusal nothing.
    Require(QDir(directory->path()).entryList(QDir::Files | QDir::Hidden).size() == (written ? 1 : 0),
            "no staging file stays behind");
    return 0;
}
