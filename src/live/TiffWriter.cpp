#include "live/TiffWriter.h"

#include "camlib/InterpolateBayer.h"
#include "live/PixelKernels.h"
#include "live/StagedFile.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <new>
#include <optional>
#include <tiffio.h>
#include <unistd.h>

namespace {

// How the file's samples are made from the frame's bytes.
enum class Fill : uint8_t { Refused, Copy, Shift16, Unpack, Bgr24, Bgra32, Bayer8, Bayer16, BayerPacked };

struct FormatPlan {
    Fill fill;
    uint16_t samplesPerPixel;
    uint16_t bitsPerSample;
    uint8_t frameBytesPerPixel; // 0 for the grouped layouts
    camlib::PixelLayout layout;
};

// The sample width follows the format, so the file always agrees with its BitsPerSample
// tag, even for a frame whose bit depth does not fit its format. Mosaics are interpolated
// into red, green and blue; YUV frames are not saved.
FormatPlan PlanFor(const camlib::PixelFormatInfo& format)
{
    using camlib::PixelLayout;
    const auto bits = uint16_t(format.sampleBits > 8 ? 16 : 8);
    const auto bytes = uint8_t(format.group.pixels == 1 ? format.group.bytes : 0);
    switch (format.family) {
    case camlib::FormatFamily::Yuv:
        return {Fill::Refused, 0, 0, 0, format.layout};
    case camlib::FormatFamily::Mono:
        return {format.layout == PixelLayout::Byte   ? Fill::Copy
                : format.layout == PixelLayout::Word ? Fill::Shift16
                                                     : Fill::Unpack,
                1, bits, bytes, format.layout};
    case camlib::FormatFamily::Bayer:
        return {format.layout == PixelLayout::Byte   ? Fill::Bayer8
                : format.layout == PixelLayout::Word ? Fill::Bayer16
                                                     : Fill::BayerPacked,
                3, bits, bytes, format.layout};
    case camlib::FormatFamily::Rgb:
        return {format.layout == PixelLayout::Bgr8    ? Fill::Bgr24
                : format.layout == PixelLayout::Bgra8 ? Fill::Bgra32
                : format.layout == PixelLayout::Rgb16 ? Fill::Shift16
                                                      : Fill::Copy,
                format.channels, bits, bytes, format.layout};
    }
    return {Fill::Refused, 0, 0, 0, format.layout};
}

// Converted samples are made a band at a time in one buffer, small beside a frame that needs
// converting. Each band is one write, and a write costs the kernel a fixed amount on top of
// its bytes, which bands of a few hundred KiB paid often enough to show.
constexpr size_t BandBytes = size_t(4) << 20;
// A classic TIFF addresses its bytes with 32-bit offsets; the header and the directory
// need a little room beside the samples.
constexpr uint64_t ClassicTiffSampleBytes = 0xFFFFFFFFu - 4096;

// Scales samples of the frame's bit depth up to the full 16 bits.
int ShiftFor(uint32_t bitDepth)
{
    return bitDepth >= 1 && bitDepth <= 16 ? int(16 - bitDepth) : 0;
}

// A Bayer frame's mosaic as the interpolation reads it: its own rows, or for the packed
// layouts each row unpacked to 16-bit samples (not yet shifted) as it is needed.
class FrameMosaic : public camlib::BayerMosaic {
public:
    FrameMosaic(const camlib::FrameRecord& frame, const FormatPlan& plan)
        : BayerMosaic(frame.width, frame.height, frame.bayerPattern),
          m_source(static_cast<const uint8_t*>(frame.imageBuffer)), m_plan(plan)
    {
    }

    const uint8_t* Row(uint32_t y, uint8_t* scratch) const override
    {
        const uint64_t first = uint64_t(y) * Width();
        if (m_plan.fill != Fill::BayerPacked)
            return m_source + first * m_plan.frameBytesPerPixel;
        pixel::UnpackTo16(m_plan.layout, m_source, first, Width(), reinterpret_cast<uint16_t*>(scratch), 0);
        return scratch;
    }

private:
    const uint8_t* m_source;
    FormatPlan m_plan;
};

// The samples of the file in order: the frame's own bytes, or bands converted one after
// the other into one small buffer, so that saving needs little beside the frame.
class SampleSource {
public:
    // False for a frame that cannot give its samples, one too large for the file, or a
    // buffer that cannot be had.
    bool Prepare(const camlib::FrameRecord& frame);
    const FormatPlan& Plan() const { return m_plan; }
    // Hands every band to `write(data, bytes)` in order; false once a write fails.
    template <typename Write> bool ForEachBand(Write write);

private:
    bool IsMosaic() const
    {
        return m_plan.fill == Fill::Bayer8 || m_plan.fill == Fill::Bayer16 ||
               m_plan.fill == Fill::BayerPacked;
    }
    // Converts pixels [first, first + count); for a mosaic these are whole rows.
    void ConvertBand(size_t first, size_t count, uint8_t* out);

    const camlib::FrameRecord* m_frame = nullptr;
    FormatPlan m_plan{};
    size_t m_pixels = 0;
    size_t m_pixelBytes = 0;
    size_t m_bandPixels = 0; // even, and whole rows for a mosaic
    const void* m_whole = nullptr;
    std::unique_ptr<uint16_t[]> m_buffer;
    std::unique_ptr<uint8_t[]> m_scratch;
    std::optional<FrameMosaic> m_mosaic;
};

bool SampleSource::Prepare(const camlib::FrameRecord& frame)
{
    const camlib::PixelFormatInfo* format = camlib::FindPixelFormat(frame.format);
    if (!format || !frame.imageBuffer)
        return false;
    m_frame = &frame;
    m_plan = PlanFor(*format);
    const uint64_t count = uint64_t(frame.width) * frame.height;
    m_pixelBytes = size_t(m_plan.samplesPerPixel) * m_plan.bitsPerSample / 8;
    if (m_plan.fill == Fill::Refused || count == 0 || camlib::DeliveredPixels(frame) < count ||
        count * m_pixelBytes > ClassicTiffSampleBytes)
        return false;
    m_pixels = size_t(count);

    // Full 16-bit samples need no shift: the frame's bytes are the file's, since frames
    // carry little-endian samples and the file is written in the host's order.
    static_assert(std::endian::native == std::endian::little);
    if (m_plan.fill == Fill::Copy || (m_plan.fill == Fill::Shift16 && ShiftFor(frame.bitDepth) == 0)) {
        m_whole = frame.imageBuffer;
        return true;
    }
    const size_t rowBytes = size_t(frame.width) * m_pixelBytes;
    if (IsMosaic()) {
        const camlib::BayerOutput output =
            m_plan.fill == Fill::Bayer8 ? camlib::BayerOutput::Rgb8 : camlib::BayerOutput::Rgb16;
        m_bandPixels = std::max<size_t>(1, BandBytes / rowBytes) * frame.width;
        m_scratch.reset(new (std::nothrow) uint8_t[camlib::BayerScratchBytes(frame.width, output)]);
        m_mosaic.emplace(frame, m_plan);
        if (!m_scratch)
            return false;
    } else {
        m_bandPixels = std::max<size_t>(2, BandBytes / m_pixelBytes / 2 * 2);
    }
    m_buffer.reset(new (std::nothrow) uint16_t[(std::min(m_bandPixels, m_pixels) * m_pixelBytes + 1) / 2]);
    return m_buffer != nullptr;
}

void SampleSource::ConvertBand(size_t first, size_t count, uint8_t* out)
{
    const auto* src = static_cast<const uint8_t*>(m_frame->imageBuffer);
    const int shift = ShiftFor(m_frame->bitDepth);
    auto* samples = reinterpret_cast<uint16_t*>(out);
    const uint32_t width = m_frame->width;
    switch (m_plan.fill) {
    case Fill::Shift16:
        return pixel::ShiftLeft16(src + first * m_plan.frameBytesPerPixel, samples,
                                  count * m_plan.samplesPerPixel, shift);
    case Fill::Unpack:
        return pixel::UnpackTo16(m_plan.layout, src, first, count, samples, shift);
    case Fill::Bgr24:
        return pixel::SwapRedBlue3(src + 3 * first, out, count);
    case Fill::Bgra32:
        return pixel::SwapRedBlue4(src + 4 * first, out, count);
    case Fill::Bayer8:
        return camlib::InterpolateBayerRows(*m_mosaic, camlib::BayerOutput::Rgb8, 0, uint32_t(first / width),
                                            uint32_t(count / width), out, size_t(width) * 3, m_scratch.get());
    case Fill::Bayer16:
    case Fill::BayerPacked:
        return camlib::InterpolateBayerRows(*m_mosaic, camlib::BayerOutput::Rgb16, shift,
                                            uint32_t(first / width), uint32_t(count / width), out,
                                            size_t(width) * 6, m_scratch.get());
    default:
        return;
    }
}

template <typename Write> bool SampleSource::ForEachBand(Write write)
{
    if (m_whole)
        return write(m_whole, m_pixels * m_pixelBytes);
    auto* band = reinterpret_cast<uint8_t*>(m_buffer.get());
    for (size_t first = 0; first < m_pixels; first += m_bandPixels) {
        const size_t count = std::min(m_bandPixels, m_pixels - first);
        ConvertBand(first, count, band);
        if (!write(band, count * m_pixelBytes))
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
