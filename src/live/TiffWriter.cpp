#include "live/TiffWriter.h"

#include "camlib/InterpolateBayer.h"
#include "live/StagedFile.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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

// Converted samples are made a band at a time in a buffer that stays in the cache.
constexpr size_t BandBytes = size_t(256) << 10;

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

void ShiftInPlace(uint16_t* samples, size_t count, int shift)
{
    for (size_t i = 0; i < count; ++i)
        samples[i] = uint16_t(samples[i] << shift);
}

// Frames carry little-endian samples and the file is written in the host's order, so on
// a little-endian host each sample is loaded as it is.
static_assert(std::endian::native == std::endian::little);

void ShiftSamples(const uint8_t* src, uint16_t* dst, size_t samples, int shift)
{
    for (size_t i = 0; i < samples; ++i) {
        uint16_t sample;
        std::memcpy(&sample, src + 2 * i, sizeof sample);
        dst[i] = uint16_t(sample << shift);
    }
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

// The samples of the file in order: the frame's own bytes, a whole interpolated image, or
// bands converted one after the other.
class SampleSource {
public:
    // False for a frame that cannot give its samples, or a buffer that cannot be had.
    bool Prepare(const camlib::FrameRecord& frame);
    const FormatPlan& Plan() const { return *m_plan; }
    // Hands every band to `write(data, bytes)` in order; false once a write fails.
    template <typename Write> bool ForEachBand(Write write);

private:
    bool InterpolateWhole();
    void ConvertBand(size_t first, size_t count, uint16_t* out) const;

    const camlib::FrameRecord* m_frame = nullptr;
    const FormatPlan* m_plan = nullptr;
    size_t m_pixels = 0;
    size_t m_pixelBytes = 0;
    size_t m_bandPixels = 0; // even, so that packed groups never straddle two bands
    const void* m_whole = nullptr;
    std::unique_ptr<uint16_t[]> m_buffer;
};

bool SampleSource::Prepare(const camlib::FrameRecord& frame)
{
    if (frame.format >= Plans.size() || Plans[frame.format].fill == Fill::Refused || !frame.imageBuffer)
        return false;
    m_frame = &frame;
    m_plan = &Plans[frame.format];
    const uint64_t count = uint64_t(frame.width) * frame.height;
    const uint64_t delivered = std::min(frame.imageSize, frame.imageBufferSize);
    const uint64_t needed =
        m_plan->frameBytesPerPixel ? count * m_plan->frameBytesPerPixel : PackedBytes(count);
    if (count == 0 || needed > delivered)
        return false;
    m_pixels = size_t(count);
    m_pixelBytes = size_t(m_plan->samplesPerPixel) * m_plan->bitsPerSample / 8;

    // Full 16-bit samples need no shift: the frame's bytes are the file's.
    const bool unshifted = m_plan->fill == Fill::Shift16 && ShiftFor(frame.bitDepth) == 0;
    switch (unshifted ? Fill::Copy : m_plan->fill) {
    case Fill::Copy:
        m_whole = frame.imageBuffer;
        return true;
    case Fill::Bayer8:
    case Fill::Bayer16:
    case Fill::Bayer12:
        return InterpolateWhole();
    default:
        m_bandPixels = std::max<size_t>(2, BandBytes / m_pixelBytes / 2 * 2);
        m_buffer = Allocate(std::min(m_bandPixels, m_pixels) * m_pixelBytes);
        return m_buffer != nullptr;
    }
}

// Interpolation needs the whole mosaic, so the whole image is made at once.
bool SampleSource::InterpolateWhole()
{
    m_buffer = Allocate(m_pixels * m_pixelBytes);
    if (!m_buffer)
        return false;
    m_whole = m_buffer.get();
    if (m_plan->fill == Fill::Bayer8)
        return Interpolate(*m_frame, m_buffer.get(), 1);
    if (!(m_plan->fill == Fill::Bayer16 ? Interpolate(*m_frame, m_buffer.get(), 2)
                                        : InterpolatePacked(*m_frame, m_pixels, m_buffer.get())))
        return false;
    ShiftInPlace(m_buffer.get(), m_pixels * m_plan->samplesPerPixel, ShiftFor(m_frame->bitDepth));
    return true;
}

void SampleSource::ConvertBand(size_t first, size_t count, uint16_t* out) const
{
    const auto* src = static_cast<const uint8_t*>(m_frame->imageBuffer);
    const int shift = ShiftFor(m_frame->bitDepth);
    auto* out8 = reinterpret_cast<uint8_t*>(out);
    switch (m_plan->fill) {
    case Fill::Shift16:
        ShiftSamples(src + first * m_plan->frameBytesPerPixel, out, count * m_plan->samplesPerPixel, shift);
        break;
    case Fill::Unpack12:
        Unpack12(src + first / 2 * 3, out, count, shift);
        break;
    case Fill::Bgr24:
        SwapRedBlue(src + 3 * first, out8, count, 3);
        break;
    case Fill::Bgra32:
        SwapRedBlue(src + 4 * first, out8, count, 4);
        break;
    default:
        break;
    }
}

template <typename Write> bool SampleSource::ForEachBand(Write write)
{
    if (m_whole)
        return write(m_whole, m_pixels * m_pixelBytes);
    for (size_t first = 0; first < m_pixels; first += m_bandPixels) {
        const size_t count = std::min(m_bandPixels, m_pixels - first);
        ConvertBand(first, count, m_buffer.get());
        if (!write(m_buffer.get(), count * m_pixelBytes))
            return false;
    }
    return true;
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

// The image is one strip, libtiff's own layout when RowsPerStrip is left unset, and each
// band is appended to it as it is: the same file as writing it scanline by scanline.
bool WriteTiff(QFile& file, const camlib::FrameRecord& frame, SampleSource& samples)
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
    SetTags(tiff.get(), frame, samples.Plan());
    // Raw strip data is written out unchanged, so the frame's own bytes can be handed over.
    const auto append = [&](const void* data, size_t bytes) {
        return TIFFWriteRawStrip(tiff.get(), 0, const_cast<void*>(data), tmsize_t(bytes)) == tmsize_t(bytes);
    };
    return samples.ForEachBand(append) && TIFFWriteDirectory(tiff.get()) != 0;
}

} // namespace

bool WriteTiffFrame(const QString& path, const camlib::FrameRecord& frame)
{
    SampleSource samples;
    if (!samples.Prepare(frame))
        return false;
    StagedFile staged = StagedFile::Beside(path);
    return staged.IsOpen() && WriteTiff(staged.File(), frame, samples) && staged.MoveTo(path);
}
