#include "live/Histogram.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Counts = std::map<int, uint32_t>; // the non-empty bins

Counts NonEmpty(const HistogramBins& bins)
{
    Counts counts;
    for (int i = 0; i < HistogramBinCount; ++i)
        if (bins[i])
            counts[i] = bins[i];
    return counts;
}

void Put16(TestFrame& frame, size_t index, uint16_t value)
{
    frame.pixels[2 * index] = uint8_t(value);
    frame.pixels[2 * index + 1] = uint8_t(value >> 8);
}

struct CountCase {
    const char* name;
    uint32_t format;
    uint32_t bitDepth;
    std::vector<uint16_t> samples; // one per pixel, in a 1-row frame
    Counts expected;
};

// Samples given as (value, repeat) stretches.
std::vector<uint16_t> Stretches(std::initializer_list<std::pair<uint16_t, size_t>> stretches)
{
    std::vector<uint16_t> samples;
    for (const auto& [value, repeat] : stretches)
        samples.insert(samples.end(), repeat, value);
    return samples;
}

class HistogramCount : public testing::TestWithParam<CountCase> {};

TEST_P(HistogramCount, CountsEachFormatAsItsSamplesSay)
{
    const CountCase& c = GetParam();
    TestFrame frame = MakeFrame(c.format, uint32_t(c.samples.size()), 1, c.bitDepth);
    const bool wide = c.format == camlib::Mono16 || c.format == camlib::Bayer16;
    for (size_t i = 0; i < c.samples.size(); ++i)
        if (wide)
            Put16(frame, i, c.samples[i]);
        else if (i < frame.pixels.size())
            frame.pixels[i] = uint8_t(c.samples[i]);
    HistogramBins bins;
    bins.fill(7); // whatever the bins held before is replaced
    CountHistogram(frame.record, bins);
    EXPECT_EQ(NonEmpty(bins), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, HistogramCount,
    testing::Values(
        // Nine pixels: the tail after the groups of four is counted too.
        CountCase{"Mono8",
                  camlib::Mono8,
                  8,
                  {0, 255, 3, 3, 3, 3, 3, 128, 255},
                  {{0, 1}, {3, 5}, {128, 1}, {255, 2}}},
        // Flat stretches of 32, and stretches that differ only in their first or last pixel.
        CountCase{"Mono8FlatStretches",
                  camlib::Mono8,
                  8,
                  Stretches({{5, 32}, {6, 31}, {7, 1}, {9, 1}, {10, 31}, {8, 6}}),
                  {{5, 32}, {6, 31}, {7, 1}, {9, 1}, {10, 31}, {8, 6}}},
        CountCase{"Bayer8", camlib::Bayer8, 8, {9, 9, 200}, {{9, 2}, {200, 1}}},
        // 12 significant bits: the top 8 count; samples above 0x0FFF do not.
        CountCase{"Mono16Depth12",
                  camlib::Mono16,
                  12,
                  {0x0FFF, 0x0FFF, 0x1000, 0xFFFF, 0x0010, 0x000F},
                  {{255, 2}, {1, 1}, {0, 1}}},
        CountCase{"Bayer16Depth10", camlib::Bayer16, 10, {0x03FF, 0x0004, 0x0400}, {{255, 1}, {1, 1}}},
        CountCase{"Mono16Depth16", camlib::Mono16, 16, {0xFFFF, 0x0100}, {{255, 1}, {1, 1}}},
        // Depths outside 8..16 never shift by a negative or oversized amount.
        CountCase{"Mono16Depth4", camlib::Mono16, 4, {0x00FF, 0x0100}, {{255, 1}}},
        CountCase{"Mono16Depth24", camlib::Mono16, 24, {0xFFFF, 0x00FF}, {{255, 1}, {0, 1}}},
        CountCase{"Rgb24IsFlat", camlib::Rgb24, 8, {1, 2, 3}, {}},
        CountCase{"Yuv422IsFlat", camlib::Yuv422, 8, {1, 2}, {}},
        // Three pixels in two groups: the bytes give 0x123 and 0x455, the third pixel is 0;
        // their top 8 bits count.
        CountCase{
            "Mono12Packed", camlib::Mono12Packed, 12, {0x12, 0x35, 0x45}, {{0x12, 1}, {0x45, 1}, {0, 1}}},
        CountCase{"Bayer12Packed", camlib::Bayer12Packed, 12, {0xFF, 0xF0, 0x00}, {{0xFF, 1}, {0, 2}}},
        // The bytes give 0x321 and 0x654 (low bits first); the third pixel is 0.
        CountCase{"Mono12p", camlib::Mono12p, 12, {0x21, 0x43, 0x65}, {{0x32, 1}, {0x65, 1}, {0, 1}}},
        CountCase{"Bayer12p", camlib::Bayer12p, 12, {0x21, 0x43, 0x65}, {{0x32, 1}, {0x65, 1}, {0, 1}}},
        // 0x000, 0x3FF and 0x000 from the bit stream; the top 8 of 10 bits count.
        CountCase{"Mono10p", camlib::Mono10p, 10, {0x00, 0xFC, 0x0F}, {{0, 2}, {0xFF, 1}}},
        CountCase{"Bayer10p", camlib::Bayer10p, 10, {0x00, 0xFC, 0x0F}, {{0, 2}, {0xFF, 1}}},
        // 0x201 and 0x103 (GigE Vision's packing), then 0.
        CountCase{
            "Mono10Packed", camlib::Mono10Packed, 10, {0x80, 0x31, 0x40}, {{0x80, 1}, {0x40, 1}, {0, 1}}},
        CountCase{
            "Bayer10Packed", camlib::Bayer10Packed, 10, {0x80, 0x31, 0x40}, {{0x80, 1}, {0x40, 1}, {0, 1}}},
        CountCase{"Yuv422YuyvIsFlat", camlib::Yuv422Yuyv, 8, {1, 2}, {}},
        CountCase{"UnknownFormatIsFlat", 99, 8, {1, 2}, {}}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST(HistogramCount, ReadsOnlyTheDeliveredBytesWithinTheBuffer)
{
    TestFrame frame = MakeFrame(camlib::Mono8, 4, 4, 8);
    std::fill(frame.pixels.begin(), frame.pixels.end(), 50);
    std::fill(frame.pixels.begin(), frame.pixels.begin() + 6, 10);
    HistogramBins bins;

    frame.record.imageSize = 6; // the geometry asks for 16 bytes; 6 arrived
    CountHistogram(frame.record, bins);
    EXPECT_EQ(NonEmpty(bins), (Counts{{10, 6}}));

    frame.record.imageSize = 16;
    frame.record.imageBufferSize = 5; // a size claimed beyond the buffer is not believed
    CountHistogram(frame.record, bins);
    EXPECT_EQ(NonEmpty(bins), (Counts{{10, 5}}));

    TestFrame wide = MakeFrame(camlib::Mono16, 3, 1, 12);
    wide.record.imageSize = 5; // two whole samples and half of the third
    CountHistogram(wide.record, bins);
    EXPECT_EQ(NonEmpty(bins), (Counts{{0, 2}}));

    frame.record.imageBuffer = nullptr;
    CountHistogram(frame.record, bins);
    EXPECT_TRUE(NonEmpty(bins).empty());
}

// A packed frame whose pixel count is odd ends in half a group, which cameras send as the
// bytes its pixels need: its last pixel counts like the others.
TEST(HistogramCount, CountsThePixelsOfAPackedGroupCutShort)
{
    struct Case {
        uint32_t format, width, height;
        uint32_t bytes;
        uint64_t counted;
    };
    const Case cases[] = {
        {camlib::Mono12Packed, 3, 3, 14, 9}, {camlib::Mono12Packed, 1, 1, 2, 1},
        {camlib::Mono12Packed, 1, 1, 1, 0},  {camlib::Bayer12Packed, 5, 1, 8, 5},
        {camlib::Mono12p, 1, 1, 2, 1},       {camlib::Mono10p, 1, 1, 2, 1},
        {camlib::Mono10p, 3, 1, 4, 3},       {camlib::Bayer10p, 3, 1, 3, 2},
        {camlib::Mono10Packed, 1, 1, 2, 1},  {camlib::Bayer10Packed, 5, 1, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.width << " x " << c.height
                                        << ", " << c.bytes << " bytes");
        TestFrame frame(c.format, c.width, c.height, 12, c.bytes);
        std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(0x77));
        HistogramBins bins;
        CountHistogram(frame.record, bins);
        EXPECT_EQ(SummariseBins(bins).pixels, c.counted);
    }
}

TEST(HistogramChannels, ColourFormatsCountTheShownRedGreenAndBlue)
{
    struct Case {
        uint32_t format;
        std::vector<uint8_t> bytes; // two pixels
        std::array<Counts, 3> expected;
    };
    const Case cases[] = {
        {camlib::Rgb24,
         {10, 20, 30, 10, 21, 31},
         {Counts{{10, 2}}, Counts{{20, 1}, {21, 1}}, Counts{{30, 1}, {31, 1}}}},
        {camlib::Bgra32,
         {30, 20, 10, 255, 30, 20, 10, 255},
         {Counts{{10, 2}}, Counts{{20, 2}}, Counts{{30, 2}}}},
        // 12 significant bits: shifted down by 4.
        {camlib::Rgb48,
         {0xF0, 0x0F, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0},
         {Counts{{255, 1}, {0, 1}}, Counts{{0, 2}}, Counts{{1, 1}, {0, 1}}}},
        // Luma 100 with neutral chroma is grey 100.
        {camlib::Yuv422, {128, 100, 128, 100}, {Counts{{100, 2}}, Counts{{100, 2}}, Counts{{100, 2}}}},
    };
    for (const Case& c : cases) {
        TestFrame frame = MakeFrame(c.format, 2, 1, c.format == camlib::Rgb48 ? 12 : 8);
        frame.pixels = c.bytes;
        frame.Attach();
        HistogramChannels channels;
        CountChannels(frame.record, channels);
        ASSERT_EQ(channels.count, 3) << c.format;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(NonEmpty(channels.bins[channel]), c.expected[channel])
                << c.format << " channel " << channel;
    }

    // A short colour frame counts only its whole delivered pixels.
    TestFrame shortFrame = MakeFrame(camlib::Rgb24, 4, 1, 8);
    shortFrame.record.imageSize = 7;
    HistogramChannels channels;
    CountChannels(shortFrame.record, channels);
    EXPECT_EQ(NonEmpty(channels.bins[0]), (Counts{{0, 2}}));

    TestFrame grey = MakeFrame(camlib::Mono8, 2, 1, 8);
    CountChannels(grey.record, channels);
    EXPECT_EQ(channels.count, 1);
    EXPECT_EQ(NonEmpty(channels.bins[0]), (Counts{{0, 2}}));
}

TEST(HistogramSummary, TellsTheLeastLargestAndMeanBin)
{
    HistogramBins bins{};
    EXPECT_EQ(SummariseBins(bins).pixels, 0u);
    bins[3] = 1;
    bins[200] = 3;
    const BinSummary summary = SummariseBins(bins);
    EXPECT_EQ(summary.min, 3);
    EXPECT_EQ(summary.max, 200);
    EXPECT_DOUBLE_EQ(summary.mean, (3 + 600) / 4.0);
    EXPECT_EQ(summary.pixels, 4u);
}

TEST(HistogramCurve, ScalesTheFullestBinToTheHeight)
{
    // A 640 x 480 frame all of one grey: scale 2954, the peak at y = 104 - 103.
    HistogramBins bins{};
    bins[0x80] = 640 * 480;
    const HistogramCurve curve = TraceHistogram(bins, 234, 104);
    EXPECT_EQ(curve[0], QPoint(0, 104));
    for (int i = 0; i < HistogramBinCount; ++i)
        EXPECT_EQ(curve[i + 1], QPoint(i * 234 / 256, i == 0x80 ? 1 : 104)) << "bin " << i;
    EXPECT_EQ(curve[0x80 + 1].x(), 117);
    EXPECT_EQ(curve[256].x(), 233);
}

TEST(HistogramCurve, ShowsEveryNonEmptyBinAtLeastOnePixelHigh)
{
    HistogramBins bins{};
    bins[0] = 1;
    bins[10] = 1'000'000;
    bins[20] = 20'000; // 20000 / 9616 = 2
    const HistogramCurve curve = TraceHistogram(bins, 234, 104);
    EXPECT_EQ(curve[0].y(), 104); // the start point takes the plain quotient
    EXPECT_EQ(curve[1].y(), 103);
    EXPECT_EQ(curve[11].y(), 1);
    EXPECT_EQ(curve[21].y(), 102);
    EXPECT_EQ(curve[2].y(), 104);

    // Counts near the 32-bit limit neither wrap the scale nor leave the area.
    bins[10] = 0xFFFFFFFF;
    EXPECT_EQ(TraceHistogram(bins, 234, 104)[11].y(), 1);
    EXPECT_EQ(TraceHistogram(HistogramBins{}, 234, 104)[128].y(), 104);
}

} // namespace
