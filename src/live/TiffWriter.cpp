#include "live/TiffWriter.h"

#include "camlib/InterpolateBayer.h"
#include "live/StagedFile.h"

#include <QFile>
#include <array>
#include <limits>
#include <memory>
#include <new>
#include <tiffio.h>
#include <unistd.h>

namespace {

// How the file's samples are made from the frame's bytes.
enum class Fill : uint8_t { Refused, Copy, Shift16, Unpack12, Bgr24, Bgra32, Bayer8, Bayer16, Bayer12 };

struct FormatPlan {
    Fill fill;
    uint16_t samplesPerPixel;
    uint16_t bitsPerSample;
    uint8_t frameBytesPerPixel; // 0 for the packed formats, three bytes for two pixels
};

// Indexed by ImageFormat. The sample width follows the format, so the file always agrees
// with its BitsPerSample tag, even for a frame whose bit depth does not fit its format.
constexpr std::array<FormatPlan, camlib::ImageFormatCount> Plans{{
    {Fill::Copy, 1, 8, 1},      // Mono8
    {Fill::Shift16, 1, 16, 2},  // Mono16
    {Fill::Bayer8, 3, 8, 1},    // Bayer8
    {Fill::Bayer16, 3, 16, 2},  // Bayer16
    {Fill::Copy, 3, 8, 3},      // Rgb24
    {Fill::Shift16, 3, 16, 6},  // Rgb48
    {Fill::Refused, 0, 0, 0},   // Yuv411
    {Fill::Refused, 0, 0, 0},   // Yuv422
    {Fill::Refused, 0, 0, 0},   // Yuv444
    {Fill::Bgr24, 3, 8, 3},     // Bgr24
    {Fill::Copy, 4, 8, 4},      // Rgba32
    {Fill::Bgra32, 4, 8, 4},    // Bgra32
    {Fill::Unpack12, 1, 16, 0}, // Mono12Packed
    {Fill::Bayer12, 3, 16, 0},  // Bayer12Packed
}};

// Every sample of a frame the file holds, as one strip of host-order samples.
struct Pixels {
    std::unique_ptr<uint16_t[]> owned; // empty when the frame's own bytes are written
    const void* data = nullptr;
    size_t bytes = 0;
};

uint64_t PackedBytes(uint64_t pixels)
{
    return pixels / 2 * 3 + pixels % 2 * 2;
}

// Scales samples of the frame's bit depth up to the full 16 bits.
int ShiftFor(uint32_t bitDepth)
{
    return bitDepth >= 1 && bitDepth <= 16 ? int(16 - bitDepth) : 0;
}

std::unique_ptr<uint16_t[]> Allocate(size_t bytes)
{
    return std::unique_ptr<uint16_t[]>(new (std::nothrow) uint16_t[(bytes + 1) / 2]);
}

void ShiftSamples(const uint8_t* src, uint16_t* dst, size_t samples, int shift)
{
    for (size_t i = 0; i < samples; ++i)
        dst[i] = uint16_t((src[2 * i] | src[2 * i + 1] << 8) << shift);
}

void ShiftInPlace(uint16_t* samples, size_t count, int shift)
{
    for (size_t i = 0; i < count; ++i)
        samples[i] = uint16_t(samples[i] << shift);
}

// Two 12-bit samples from three bytes: b0 and the high half of b1, then b2 over four zero bits.
void Unpack12(const uint8_t* src, uint16_t* dst, size_t pixels, int shift)
{
    const size_t pairs = pixels / 2;
    for (size_t g = 0; g < pairs; ++g) {
        const uint8_t* b = src + 3 * g;
        dst[2 * g] = uint16_t((b[0] << 4 | b[1] >> 4) << shift);
        dst[2 * g + 1] = uint16_t(b[2] << 4 << shift);
    }
    if (pixels % 2)
        dst[pixels - 1] = uint16_t((src[3 * pairs] << 4 | src[3 * pairs + 1] >> 4) << shift);
}

// Swaps the first and third byte of each pixel of `step` bytes: BGR(A) to RGB(A).
void SwapRedBlue(const uint8_t* src, uint8_t* dst, size_t pixels, size_t step)
{
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* s = src + step * i;
        uint8_t* d = dst + step * i;
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        if (step == 4)
            d[3] = s[3];
    }
}

bool Interpolate(const camlib::FrameRecord& frame, uint16_t* out, uint32_t sampleBytes)
{
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    return camlib::InterpolateBayerFrame(frame, bytes, bytes + sampleBytes, bytes + 2 * sampleBytes, 2, 0) ==
           camlib::ErrSuccess;
}

// A Bayer16 copy of a packed mosaic: the unpacked, unshifted samples in a scratch buffer.
bool InterpolatePacked(const camlib::FrameRecord& frame, size_t pixels, uint16_t* out)
{
    if (2 * uint64_t(pixels) > std::numeric_limits<uint32_t>::max())
        return false;
    const std::unique_ptr<uint16_t[]> scratch = Allocate(2 * pixels);
    if (!scratch)
        return false;
    Unpack12(static_cast<const uint8_t*>(frame.imageBuffer), scratch.get(), pixels, 0);
    camlib::FrameRecord unpacked = frame;
    unpacked.format = camlib::Bayer16;
    unpacked.imageBuffer = scratch.get();
    unpacked.imageBufferSize = unpacked.imageSize = uint32_t(2 * pixels);
    return Interpolate(unpacked, out, 2);
}

bool Fill16(const camlib::FrameRecord& frame, const FormatPlan& plan, size_t pixels, uint16_t* out)
{
    const auto* src = static_cast<const uint8_t*>(frame.imageBuffer);
    const int shift = ShiftFor(frame.bitDepth);
    const size_t samples = pixels * plan.samplesPerPixel;
    switch (plan.fill) {
    case Fill::Shift16:
        ShiftSamples(src, out, samples, shift);
        return true;
    case Fill::Unpack12:
        Unpack12(src, out, pixels, shift);
        return true;
    case Fill::Bayer16:
        if (!Interpolate(frame, out, 2))
            return false;
        break;
    case Fill::Bayer12:
        if (!InterpolatePacked(frame, pixels, out))
            return false;
        break;
    default:
        return false;
    }
    ShiftInPlace(out, samples, shift);
    return true;
}

// Makes the samples of the file, or refuses a frame that cannot give them.
bool MakePixels(const camlib::FrameRecord& frame, Pixels& pixels)
{
    if (frame.format >= Plans.size() || Plans[frame.format].fill == Fill::Refused || !frame.imageBuffer)
        return false;
    const FormatPlan& plan = Plans[frame.format];
    const uint64_t count = uint64_t(frame.width) * frame.height;
    const uint64_t delivered = std::min(frame.imageSize, frame.imageBufferSize);
    const uint64_t needed = plan.frameBytesPerPixel ? count * plan.frameBytesPerPixel : PackedBytes(count);
    if (count == 0 || needed > delivered)
        return false;

    pixels.bytes = size_t(count * plan.samplesPerPixel * plan.bitsPerSample / 8);
    if (plan.fill == Fill::Copy) {
        pixels.data = frame.imageBuffer;
        return true;
    }
    pixels.owned = Allocate(pixels.bytes);
    if (!pixels.owned)
        return false;
    pixels.data = pixels.owned.get();
    auto* out8 = reinterpret_cast<uint8_t*>(pixels.owned.get());
    const auto* src = static_cast<const uint8_t*>(frame.imageBuffer);
    switch (plan.fill) {
    case Fill::Bgr24:
        SwapRedBlue(src, out8, count, 3);
        return true;
    case Fill::Bgra32:
        SwapRedBlue(src, out8, count, 4);
        return true;
    case Fill::Bayer8:
        return Interpolate(frame, pixels.owned.get(), 1);
    default:
        return Fill16(frame, plan, size_t(count), pixels.owned.get());
    }
}

void SetTags(TIFF* tiff, const camlib::FrameRecord& frame, const FormatPlan& plan)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, frame.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, frame.height);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 1.0f);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 1.0f);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, plan.bitsPerSample);
    if (plan.samplesPerPixel > 1)
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, plan.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 plan.samplesPerPixel > 1 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The image goes out as a single strip, libtiff's own layout when RowsPerStrip is left
// unset: the same file as writing it scanline by scanline, in one system call.
bool WriteTiff(QFile& file, const camlib::FrameRecord& frame, const Pixels& pixels)
{
    const int descriptor = ::dup(file.handle());
    if (descriptor < 0)
        return false;
    const std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFFdOpen(descriptor, QFile::encodeName(file.fileName()), "w"));
    if (!tiff) {
        ::close(descriptor);
        return false;
    }
    SetTags(tiff.get(), frame, Plans[frame.format]);
    // Uncompressed samples in the host's byte order are written as they are, never changed
    // in place, so the frame's own bytes can be handed over.
    void* data = const_cast<void*>(pixels.data);
    return TIFFWriteEncodedStrip(tiff.get(), 0, data, tmsize_t(pixels.bytes)) == tmsize_t(pixels.bytes) &&
           TIFFWriteDirectory(tiff.get()) != 0;
}

} // namespace

bool WriteTiffFrame(const QString& path, const camlib::FrameRecord& frame)
{
    Pixels pixels;
    if (!MakePixels(frame, pixels))
        return false;
    StagedFile staged = StagedFile::Beside(path);
    return staged.IsOpen() && WriteTiff(staged.File(), frame, pixels) && staged.MoveTo(path);
}
