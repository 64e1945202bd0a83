/*
 * Checks WriteTiffFrame by writing frames to a temporary folder, reading the file back with
 * ReadTiff and comparing tags and samples with values worked out here. A table of formats covers
 * the plain conversions, with mosaics of one flat colour whose interpolated result is known
 * beforehand. Noise mosaics are compared with an interpolation of the whole frame, which would
 * show a seam between bands. The remaining tests check that a refused frame leaves the folder and
 * any existing file untouched, and that a successful write replaces the old file.
 */
#include "live/TiffWriter.h"
#include "ReferenceConversion.h"
#include "TestFrames.h"
#include "TiffReading.h"
#include "camlib/InterpolateBayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <cstring>
#include <functional>

namespace {

// Frame samples are stored low byte first: the bytes 0x34 0x12 give 0x1234 on any host.
uint16_t Sample16(const TestFrame& frame, size_t index)
{
    return uint16_t(frame.pixels[2 * index] | frame.pixels[2 * index + 1] << 8);
}

// The samples in host order, as the file keeps them.
std::vector<uint8_t> HostBytes(const std::vector<uint16_t>& samples)
{
    std::vector<uint8_t> bytes(2 * samples.size());
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Moves each sample to the top of its 16 bits, so 0xABC with a shift of 4 becomes 0xABC0. Random
// frames also have bits set above their depth, and the cast drops those: 0xF123 becomes 0x1230.
// The count is in samples, not pixels, so a 5x3 Rgb48 frame needs 45.
std::vector<uint8_t> Shifted(const TestFrame& frame, size_t samples, int shift)
{
    std::vector<uint16_t> out(samples);
    for (size_t i = 0; i < samples; ++i)
        out[i] = uint16_t(Sample16(frame, i) << shift);
    return HostBytes(out);
}

// Swaps the first and third byte of each pixel of step bytes. With a step of 4 the fourth byte
// stays where it is.
std::vector<uint8_t> Reordered(const TestFrame& frame, size_t step)
{
    std::vector<uint8_t> out(frame.pixels);
    for (size_t i = 0; i + step <= out.size(); i += step)
        std::swap(out[i], out[i + 2]);
    return out;
}

// The samples of a packed frame, as each format's definition gives them (the frame record's
// 12-bit packing with the second sample's lower four bits 0), shifted left.
std::vector<uint8_t> Unpacked(const TestFrame& frame, size_t pixels, int shift)
{
    const uint32_t format = frame.record.format;
    std::vector<uint16_t> out(pixels);
    for (size_t n = 0; n < pixels; ++n) {
        const uint8_t* data = frame.pixels.data();
        // Pixels are counted through the whole frame and not row by row, so pixel 5 lies in the
        // group that starts at byte 6, whatever the width.
        const uint8_t* group = data + n / 2 * 3;
        // The bytes AB C5 12 give 0xABC for the even pixel and 0x120 for the odd one; the low half
        // of the middle byte is ignored.
        const unsigned value =
            format == camlib::Mono12Packed || format == camlib::Bayer12Packed
                ? (n % 2 ? group[2] << 4 : group[0] << 4 | group[1] >> 4)
            : format == camlib::Mono10Packed || format == camlib::Bayer10Packed
                ? GevSample10(data, n)
                : StreamSample(data, n, format == camlib::Mono12p || format == camlib::Bayer12p ? 12 : 10);
        out[n] = uint16_t(value << shift);
    }
    return HostBytes(out);
}

// A mosaic of one flat colour in the RGGB order, which any interpolation gives back whole.
constexpr uint16_t FlatRed = 0x120, FlatGreen = 0x450, FlatBlue = 0x780;

// Even x with even y is red, odd x with odd y is blue, and the other two positions are green. A
// scale of 4 gives the 8-bit values 0x12, 0x45 and 0x78, and loses nothing because the low four
// bits of each colour are 0.
uint16_t MosaicSample(uint32_t x, uint32_t y, int scale)
{
    const uint16_t value = x % 2 == 0 && y % 2 == 0 ? FlatRed : x % 2 && y % 2 ? FlatBlue : FlatGreen;
    return uint16_t(value >> scale);
}

// Handles Bayer8 and Bayer16 and treats any other format as twelve-bit packed, so a new mosaic
// format in the table needs its own branch here. The record's bayerPattern keeps the zero it was
// created with.
void FillMosaic(TestFrame& frame)
{
    const camlib::FrameRecord& r = frame.record;
    for (uint32_t y = 0; y < r.height; ++y)
        for (uint32_t x = 0; x < r.width; ++x) {
            // With a width of 7, the second row starts at pixel 7, which is the odd half of group
            // 3.
            const size_t n = size_t(y) * r.width + x;
            if (r.format == camlib::Bayer8) {
                frame.pixels[n] = uint8_t(MosaicSample(x, y, 4));
            } else if (r.format == camlib::Bayer16) {
                frame.pixels[2 * n] = uint8_t(MosaicSample(x, y, 0));
                frame.pixels[2 * n + 1] = uint8_t(MosaicSample(x, y, 0) >> 8);
            } else { // twelve-bit packed: the values' low four bits are 0, so either half holds them
                uint8_t* group = frame.pixels.data() + n / 2 * 3;
                const uint16_t value = MosaicSample(x, y, 0);
                if (n % 2 == 0) {
                    group[0] = uint8_t(value >> 4);
                    group[1] = uint8_t((value & 0xF) << 4);
                } else {
                    // Only the upper eight bits are stored, and Unpacked reads the lower four back
                    // as 0, so 0x450 survives as 0x45.
                    group[2] = uint8_t(value >> 4);
                }
            }
        }
}

// Gives the same three samples for each pixel, since interpolating a flat mosaic returns its
// colour everywhere. Bayer8 yields single bytes and ignores the shift; the other formats yield
// 16-bit samples, so red 0x120 with a shift of 4 is 0x1200.
std::vector<uint8_t> FlatColour(const TestFrame& frame, int shift)
{
    const size_t pixels = size_t(frame.record.width) * frame.record.height;
    if (frame.record.format == camlib::Bayer8) {
        std::vector<uint8_t> out;
        for (size_t i = 0; i < pixels; ++i)
            out.insert(out.end(), {uint8_t(FlatRed >> 4), uint8_t(FlatGreen >> 4), uint8_t(FlatBlue >> 4)});
        return out;
    }
    std::vector<uint16_t> out;
    for (size_t i = 0; i < pixels; ++i)
        out.insert(out.end(),
                   {uint16_t(FlatRed << shift), uint16_t(FlatGreen << shift), uint16_t(FlatBlue << shift)});
    return HostBytes(out);
}

// One row of the table: the first numbers describe the frame to build, the next three the tags the
// file must carry. The rows are filled by position, so the order of the fields matters. The name
// becomes part of the test's name and must be unique in the table.
struct TiffCase {
    const char* name;
    uint32_t format;
    uint32_t width, height, bitDepth;
    uint16_t bitsPerSample, samplesPerPixel, photometric;
    // Called with the frame after it was written, which is sound only because the test first
    // checks that the pixels are unchanged.
    std::function<std::vector<uint8_t>(const TestFrame&)> expected;
};

class TiffWriterFormat : public testing::TestWithParam<TiffCase> {};

TEST_P(TiffWriterFormat, WritesTheTagsAndSamplesOfTheFormat)
{
    const TiffCase& c = GetParam();
    TestFrame frame = MakeFrame(c.format, c.width, c.height, c.bitDepth);
    // These formats are interpolated, and noise would have no simple expected result, so they get
    // the flat mosaic instead.
    const bool mosaic =
        c.format == camlib::Bayer8 || c.format == camlib::Bayer16 || c.format == camlib::Bayer12Packed;
    if (mosaic)
        FillMosaic(frame);
    else
        frame.Randomise(c.format);
    // The record hands the writer a pointer to the frame's own buffer, so a conversion done in
    // place would show up against this copy.
    const std::vector<uint8_t> before = frame.pixels;

    QTemporaryDir dir;
    const QString path = dir.filePath("frame.tif");
    ASSERT_TRUE(WriteTiffFrame(path, frame.record));
    EXPECT_EQ(frame.pixels, before) << "the frame's own bytes were changed";
    // Listing hidden files as well would reveal a staging file left beside the result.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"frame.tif"});

    const TiffContents t = ReadTiff(path);
    EXPECT_EQ(t.width, c.width);
    EXPECT_EQ(t.height, c.height);
    EXPECT_EQ(t.compression, COMPRESSION_NONE);
    EXPECT_EQ(t.xResolution, 1.0f);
    EXPECT_EQ(t.yResolution, 1.0f);
    EXPECT_EQ(t.resolutionUnit, RESUNIT_NONE);
    EXPECT_EQ(t.planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(t.bitsPerSample, c.bitsPerSample);
    EXPECT_EQ(t.samplesPerPixel, c.samplesPerPixel);
    EXPECT_EQ(t.photometric, c.photometric);
    // This holds for the four-sample formats too: their fourth sample is written without an
    // ExtraSamples tag.
    EXPECT_FALSE(t.hasExtraSamples);
    EXPECT_EQ(t.samples, c.expected(frame));
}

// An odd count, so the last group of a packed frame is only partly used.
const size_t Pixels5x3 = 15;

// The shift in each 16-bit row is 16 minus the bit depth: 4 for twelve bits, 6 for ten and 0 for
// sixteen. Formats with three samples a pixel pass three times the pixel count. The banded rows
// also have an odd total, 301 x 2501 = 752801 and 701 x 3199 = 2242499, so they end inside a
// packed group.
INSTANTIATE_TEST_SUITE_P(
    Formats, TiffWriterFormat,
    testing::Values(TiffCase{"Mono8", camlib::Mono8, 5, 3, 8, 8, 1, PHOTOMETRIC_MINISBLACK,
                             [](const TestFrame& f) { return f.pixels; }},
                    TiffCase{"Mono16Depth12", camlib::Mono16, 5, 3, 12, 16, 1, PHOTOMETRIC_MINISBLACK,
                             [](const TestFrame& f) { return Shifted(f, Pixels5x3, 4); }},
                    TiffCase{"Mono12Packed", camlib::Mono12Packed, 5, 3, 12, 16, 1, PHOTOMETRIC_MINISBLACK,
                             [](const TestFrame& f) { return Unpacked(f, Pixels5x3, 4); }},
                    TiffCase{"Rgb24", camlib::Rgb24, 5, 3, 8, 8, 3, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return f.pixels; }},
                    TiffCase{"Bgr24", camlib::Bgr24, 5, 3, 8, 8, 3, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return Reordered(f, 3); }},
                    TiffCase{"Rgba32", camlib::Rgba32, 5, 3, 8, 8, 4, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return f.pixels; }},
                    TiffCase{"Bgra32", camlib::Bgra32, 5, 3, 8, 8, 4, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return Reordered(f, 4); }},
                    TiffCase{"Rgb48Depth10", camlib::Rgb48, 5, 3, 10, 16, 3, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return Shifted(f, 3 * Pixels5x3, 6); }},
                    TiffCase{"Rgb48Depth16", camlib::Rgb48, 5, 3, 16, 16, 3, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return Shifted(f, 3 * Pixels5x3, 0); }},
                    TiffCase{"Bayer8", camlib::Bayer8, 6, 4, 8, 8, 3, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return FlatColour(f, 0); }},
                    TiffCase{"Bayer16Depth12", camlib::Bayer16, 6, 4, 12, 16, 3, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return FlatColour(f, 4); }},
                    // Large enough to be converted in several bands, with an odd number of pixels.
                    TiffCase{"Rgb48Banded", camlib::Rgb48, 301, 2501, 12, 16, 3, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return Shifted(f, 3 * 301 * 2501, 4); }},
                    TiffCase{"Mono12PackedBanded", camlib::Mono12Packed, 701, 3199, 12, 16, 1,
                             PHOTOMETRIC_MINISBLACK,
                             [](const TestFrame& f) { return Unpacked(f, 701 * 3199, 4); }},
                    // Seven pixels a row: packed groups straddle the rows.
                    TiffCase{"Bayer12Packed", camlib::Bayer12Packed, 7, 4, 12, 16, 3, PHOTOMETRIC_RGB,
                             [](const TestFrame& f) { return FlatColour(f, 4); }},
                    TiffCase{"Mono10p", camlib::Mono10p, 5, 3, 10, 16, 1, PHOTOMETRIC_MINISBLACK,
                             [](const TestFrame& f) { return Unpacked(f, Pixels5x3, 6); }},
                    TiffCase{"Mono12p", camlib::Mono12p, 5, 3, 12, 16, 1, PHOTOMETRIC_MINISBLACK,
                             [](const TestFrame& f) { return Unpacked(f, Pixels5x3, 4); }},
                    TiffCase{"Mono10Packed", camlib::Mono10Packed, 5, 3, 10, 16, 1, PHOTOMETRIC_MINISBLACK,
                             [](const TestFrame& f) { return Unpacked(f, Pixels5x3, 6); }},
                    TiffCase{"Mono10pBanded", camlib::Mono10p, 701, 3199, 10, 16, 1, PHOTOMETRIC_MINISBLACK,
                             [](const TestFrame& f) { return Unpacked(f, 701 * 3199, 6); }}),
    [](const testing::TestParamInfo<TiffCase>& info) { return std::string(info.param.name); });

// The whole-frame interpolation of a mosaic frame, as the file holds it.
std::vector<uint8_t> Interpolated(const TestFrame& frame)
{
    camlib::FrameRecord mosaic = frame.record;
    // Declared outside the branch because the copied record points into it until the interpolation
    // is done.
    std::vector<uint8_t> unpacked;
    if (mosaic.format != camlib::Bayer8 && mosaic.format != camlib::Bayer16) {
        // Unpacked with no shift, so that the interpolation works on the sample values themselves
        // and the scaling comes last.
        unpacked = Unpacked(frame, size_t(mosaic.width) * mosaic.height, 0);
        mosaic.format = camlib::Bayer16;
        mosaic.imageBuffer = unpacked.data();
        mosaic.imageBufferSize = mosaic.imageSize = uint32_t(unpacked.size());
    }
    const size_t samples = 3 * size_t(mosaic.width) * mosaic.height;
    if (mosaic.format == camlib::Bayer8) {
        std::vector<uint8_t> rgb(samples);
        // The three output pointers start one sample apart in a single buffer, which makes the
        // result interleaved red, green and blue like the file.
        camlib::InterpolateBayerFrame(mosaic, rgb.data(), rgb.data() + 1, rgb.data() + 2, 2, 0);
        return rgb;
    }
    std::vector<uint16_t> rgb(samples);
    camlib::InterpolateBayerFrame(mosaic, rgb.data(), rgb.data() + 1, rgb.data() + 2, 2, 0);
    // Scaling has to follow the interpolation, as integer means round differently after a shift: 1
    // and 2 average to 1, which becomes 16 at twelve bits, while 16 and 32 average to 24.
    for (uint16_t& sample : rgb)
        sample = uint16_t(sample << (16 - mosaic.bitDepth));
    return HostBytes(rgb);
}

// Noise, an odd width and enough rows for several bands: the file holds what interpolating
// the whole frame at once gives.
TEST(TiffWriter, MosaicsInBandsMatchTheWholeFrame)
{
    // Covers unpacked and packed mosaics. The odd width makes every second row of a packed frame
    // start inside a byte group, and noise makes a wrong neighbour at the edge of a band visible
    // in the samples.
    for (uint32_t format : {camlib::Bayer8, camlib::Bayer16, camlib::Bayer12Packed, camlib::Bayer10p,
                            camlib::Bayer12p, camlib::Bayer10Packed}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const uint32_t depth = format == camlib::Bayer8                                        ? 8
                               : format == camlib::Bayer10p || format == camlib::Bayer10Packed ? 10
                                                                                               : 12;
        TestFrame frame = MakeFrame(format, 301, 4801, depth);
        // A pattern other than the RGGB order of the flat mosaics, so a writer that ignored the
        // field would give the wrong colours.
        frame.record.bayerPattern = camlib::BayerGRBG;
        frame.Randomise(format);
        QTemporaryDir dir;
        ASSERT_TRUE(WriteTiffFrame(dir.filePath("frame.tif"), frame.record));
        EXPECT_EQ(ReadTiff(dir.filePath("frame.tif")).samples, Interpolated(frame));
    }
}

// A classic TIFF addresses at most 4 GiB: the frame is refused before anything is read or
// allocated (its buffer here is far smaller than it claims, which a read would show).
TEST(TiffWriter, RefusesAFrameTooLargeForAClassicTiff)
{
    TestFrame frame = MakeFrame(camlib::Bayer8, 4, 4, 8);
    frame.record.width = 65536;
    frame.record.height = 32768; // three bytes a pixel in the file: 6 GiB
    // The mosaic itself needs 65536 x 32768 = 2147483648 bytes, which the claimed size covers. Too
    // little data therefore cannot be the reason for the refusal; only the size of the output can.
    frame.record.imageBufferSize = frame.record.imageSize = 0xFFFFFFFF;
    QTemporaryDir dir;
    EXPECT_FALSE(WriteTiffFrame(dir.filePath("frame.tif"), frame.record));
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(TiffWriter, BgrPixelIsWrittenRedFirst)
{
    TestFrame frame = MakeFrame(camlib::Bgr24, 1, 1, 8);
    // Three bytes replace the three that MakeFrame allocated, so the sizes in the record still
    // match.
    frame.pixels = {10, 20, 30};
    QTemporaryDir dir;
    ASSERT_TRUE(WriteTiffFrame(dir.filePath("bgr.tif"), frame.record));
    EXPECT_EQ(ReadTiff(dir.filePath("bgr.tif")).samples, (std::vector<uint8_t>{30, 20, 10}));
}

// One way to make a frame unwritable: spoil changes the record after a valid frame has been built.
// An empty spoil means that the format alone must cause the refusal.
struct RefusedCase {
    const char* name;
    std::function<void(TestFrame&)> spoil;
    uint32_t format = camlib::Mono16;
};

class TiffWriterRefuses : public testing::TestWithParam<RefusedCase> {};

// Tries the same bad frame twice, first with no file at the path and then with one already there.
// The first attempt must create nothing, not even a hidden staging file, and the second must leave
// the old contents readable.
TEST_P(TiffWriterRefuses, LeavesTheChosenPathAsItWas)
{
    TestFrame frame = MakeFrame(GetParam().format, 4, 3, 12);
    GetParam().spoil(frame);
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.tif");
    EXPECT_FALSE(WriteTiffFrame(path, frame.record));
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    // Closing flushes the old contents to disk before the second attempt, and lets the same object
    // be opened again for reading.
    existing.close();
    EXPECT_FALSE(WriteTiffFrame(path, frame.record));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "kept");
}

// The default frame is 4x3 Mono16, which is 24 bytes, so ShortDelivery offers 23. Bayer12Packed
// needs 18 bytes and Mono10p 15, and each is likewise offered one fewer. HeightBeyondData claims
// 65536 rows, or 524288 bytes, on the same 24.
INSTANTIATE_TEST_SUITE_P(
    BadFrames, TiffWriterRefuses,
    testing::Values(
        RefusedCase{"Yuv411", [](TestFrame&) {}, camlib::Yuv411},
        RefusedCase{"Yuv422", [](TestFrame&) {}, camlib::Yuv422},
        RefusedCase{"Yuv444", [](TestFrame&) {}, camlib::Yuv444},
        RefusedCase{"UnknownFormat", [](TestFrame& f) { f.record.format = camlib::ImageFormatCount; }},
        RefusedCase{"HugeFormatCode", [](TestFrame& f) { f.record.format = 0xFFFFFFFF; }},
        RefusedCase{"NoWidth", [](TestFrame& f) { f.record.width = 0; }},
        RefusedCase{"NoBuffer", [](TestFrame& f) { f.record.imageBuffer = nullptr; }},
        RefusedCase{"ShortDelivery", [](TestFrame& f) { f.record.imageSize -= 1; }},
        RefusedCase{"SizeBeyondBuffer",
                    [](TestFrame& f) {
                        // The image size now claims 1024 bytes, more than enough, while the buffer
                        // is said to hold only 23. A check of the image size alone would accept
                        // this frame.
                        f.record.imageSize += 1000;
                        f.record.imageBufferSize -= 1;
                    }},
        RefusedCase{"HeightBeyondData", [](TestFrame& f) { f.record.height = 0x10000; }},
        RefusedCase{"ShortPacked", [](TestFrame& f) { f.record.imageSize -= 1; }, camlib::Bayer12Packed},
        RefusedCase{"ShortBitStream", [](TestFrame& f) { f.record.imageSize -= 1; }, camlib::Mono10p},
        RefusedCase{"Yuv422Yuyv", [](TestFrame&) {}, camlib::Yuv422Yuyv}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(TiffWriter, ReplacesAnExistingFileWithANewOneOfTheUsualPermissions)
{
    // With this mask a file created with mode 0666 ends up as 0644, the value expected below. A
    // staging file's private 0600 carried over to the result would fail that check.
    const mode_t previousMask = ::umask(022);
    TestFrame frame = MakeFrame(camlib::Mono8, 4, 2, 8);
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.tif");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();

    EXPECT_TRUE(WriteTiffFrame(path, frame.record));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // Reading the width back shows that the path now holds a valid TIFF and not the old text.
    EXPECT_EQ(ReadTiff(path).width, 4u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    ::umask(previousMask);
}

// The writer must report the failure and must not create the missing folder itself.
TEST(TiffWriter, FailsForAFolderThatDoesNotExist)
{
    TestFrame frame = MakeFrame(camlib::Mono8, 4, 2, 8);
    QTemporaryDir dir;
    EXPECT_FALSE(WriteTiffFrame(dir.filePath("missing/frame.tif"), frame.record));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

} // namespace
