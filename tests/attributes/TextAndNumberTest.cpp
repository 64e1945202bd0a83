/*
 * Pins down the edge cases of splitting lists, paths and tabbed text, of turning text into numbers
 * and back, and of mapping value ranges onto slider positions. The tests built on tables put the
 * input into the failure message, so the failing row can be told. The slider tests set a range
 * first and, where it is the right way up, check both position to value and value to position,
 * because rounding could make the two disagree.
 */
#include "attributes/NumberText.h"
#include "attributes/SliderScale.h"
#include "attributes/TextLists.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Copies the pieces into owned strings that compare directly with the expected lists.
std::vector<std::string> Strings(const std::vector<std::string_view>& views)
{
    return {views.begin(), views.end()};
}

using Pieces = std::vector<std::string>;

TEST(TextLists, SplitListKeepsInnerEmptyPiecesButNotATrailingOne)
{
    // A comma ends a piece, and text after the last comma counts only if there is some: "a,,"
    // gives "a" and one empty piece, not two.
    const std::vector<std::pair<std::string, Pieces>> cases = {
        {"", {}},
        {",", {""}},
        {"a", {"a"}},
        {"a,", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {" a , b", {" a ", " b"}},
        {"a,,", {"a", ""}},
    };
    for (const auto& [list, expected] : cases)
        EXPECT_EQ(Strings(SplitList(list)), expected) << '"' << list << '"';
}

TEST(TextLists, CategoryPathSkipsEmptySegmentsAndItsFirstCharacter)
{
    // In "//A" the first slash is dropped unseen, and the empty segment before the second is
    // skipped, which leaves "A".
    const std::vector<std::pair<std::string, Pieces>> cases = {
        {"/", {}},
        {"", {}},
        {"/Acquisition", {"Acquisition"}},
        {"/A//B/", {"A", "B"}},
        {"//A", {"A"}},
        {"/A/B/C", {"A", "B", "C"}},
        {"XA/B", {"A", "B"}}, // the first character separates whatever it is
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Strings(SplitCategoryPath(path)), expected) << '"' << path << '"';
}

TEST(TextLists, SplitTabs)
{
    EXPECT_EQ(Strings(SplitTabs("Name")), Pieces({"Name"}));
    // Unlike SplitList, a trailing separator here does produce a last, empty field.
    EXPECT_EQ(Strings(SplitTabs("Name\t12\t")), Pieces({"Name", "12", ""}));
    EXPECT_EQ(Strings(SplitTabs("\t")), Pieces({"", ""}));
}

TEST(NumberText, UnsignedParsingWrapsModulo2To32)
{
    // 4294967301 is 2^32 + 5, so 5 remains, and -1 wraps to 2^32 - 1. A sign counts only directly
    // before a digit, so "- 5" and "++1" give 0.
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"", 0u},         {"abc", 0u},         {"  42", 42u},      {"+7", 7u},
        {"12abc34", 12u}, {"-1", 4294967295u}, {"4294967296", 0u}, {"4294967301", 5u},
        {"\t 9 9", 9u},   {"- 5", 0u},         {"-0", 0u},         {"++1", 0u},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseUint32Text(text), expected) << '"' << text << '"';
}

TEST(NumberText, SignedParsingSaturatesAtTheTypesLimits)
{
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"", 0},
        {"-12x", -12},
        {" +5", 5},
        {"9223372036854775807", max},
        {"9223372036854775808", max},
        {"-9223372036854775808", min},
        {"-99999999999999999999999", min},
        {"x1", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseInt64Text(text), expected) << '"' << text << '"';
}

TEST(NumberText, FloatFieldKeepsTheLeadingNumberCharacters)
{
    struct Case {
        std::string text;
        std::string kept;
        double value;
    };
    // The kept text is the leading run of digits, signs and points in any order, while the value
    // is the valid number at its start: "5-3" is kept whole but reads as 5. A space or an "e" ends
    // the run.
    const std::vector<Case> cases = {
        {"1.5", "1.5", 1.5},     {"2.25abc", "2.25", 2.25}, {"abc", "", 0.0},  {"-3.5", "-3.5", -3.5},
        {"1.2.3", "1.2.3", 1.2}, {"5-3", "5-3", 5.0},       {"-", "-", 0.0},   {".5", ".5", 0.5},
        {"7.", "7.", 7.0},       {" 4", "", 0.0},           {"1e5", "1", 1.0}, {"--2", "--2", 0.0},
    };
    for (const Case& c : cases) {
        const FloatFieldText parsed = ParseFloatField(c.text);
        EXPECT_EQ(std::string(parsed.kept), c.kept) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(parsed.value, c.value) << '"' << c.text << '"';
    }
    // 400 nines exceed the range of a double; the result must be the largest finite value, not
    // infinity.
    EXPECT_EQ(ParseFloatField(std::string(400, '9')).value, std::numeric_limits<double>::max());
    EXPECT_EQ(ParseFloatField("-" + std::string(400, '9') + ".5").value, -std::numeric_limits<double>::max());
    // Below the smallest double: zero, not the far end of a range.
    for (const std::string& tiny : {"0." + std::string(330, '0') + "1", "-." + std::string(400, '0') + "7",
                                    "000." + std::string(323, '0') + "1"})
        EXPECT_EQ(ParseFloatField(tiny).value, 0.0) << tiny;
}

TEST(NumberText, Formatting)
{
    EXPECT_EQ(FormatUint32(4294967295u), "4294967295");
    EXPECT_EQ(FormatInt64(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatFixed3(1.5f), "1.500");
    // The value rounds to zero but keeps its sign.
    EXPECT_EQ(FormatFixed3(-0.0004), "-0.000");
    EXPECT_EQ(FormatFixed3(static_cast<double>(0.1f)), "0.100");
    EXPECT_EQ(FormatFixed3(123456.7891), "123456.789");
}

TEST(SliderScale, SpanOf65535IsNarrowAnd65536IsWideWithScaleOne)
{
    UintSliderScale narrow;
    narrow.SetRange(0, 65535);
    EXPECT_EQ(narrow.Scale(), 1.0f);
    EXPECT_EQ(narrow.TopPosition(), 65535);
    EXPECT_EQ(narrow.PositionOf(1234), 1234);
    EXPECT_EQ(narrow.ValueAt(1234), 1234u);

    // A span of 65536 means 65537 values for 65536 positions. The scale is still 1, so the last
    // position has to jump to the maximum and skips 65535.
    UintSliderScale wide;
    wide.SetRange(0, 65536);
    EXPECT_EQ(wide.Scale(), 1.0f);
    EXPECT_EQ(wide.TopPosition(), 65535);
    EXPECT_EQ(wide.ValueAt(65535), 65536u);
    EXPECT_EQ(wide.ValueAt(65534), 65534u);
    EXPECT_EQ(wide.PositionOf(65536), 65535);
}

TEST(SliderScale, PositionsCountFromMin)
{
    UintSliderScale narrow;
    // These values do not fit a signed 32-bit integer, but their offsets from the minimum do.
    narrow.SetRange(4000000000u, 4000000010u);
    EXPECT_EQ(narrow.TopPosition(), 10);
    EXPECT_EQ(narrow.PositionOf(4000000003u), 3);
    EXPECT_EQ(narrow.ValueAt(3), 4000000003u);

    // A span of exactly 65536 away from zero: position 1 is min + 1, not 1.
    SintSliderScale shifted;
    shifted.SetRange(-100, 65436);
    EXPECT_EQ(shifted.ValueAt(1), -99);
    EXPECT_EQ(shifted.PositionOf(-99), 1);
}

TEST(SliderScale, WideRangeEndsAreExactAndInnerPositionsRoundUp)
{
    UintSliderScale u;
    u.SetRange(10, 4294967295u);
    // As a float the span rounds up to 2^32, so the scale is 65536. Position 65535 would then give
    // 4294901770, short of the maximum, which is why the top end needs its own exact result.
    const float scale = static_cast<float>(4294967295u - 10u) / 65536.0f;
    EXPECT_EQ(u.Scale(), scale);
    EXPECT_EQ(u.ValueAt(0), 10u);
    EXPECT_EQ(u.ValueAt(65535), 4294967295u);
    EXPECT_EQ(u.ValueAt(100), 10u + static_cast<uint32_t>(std::ceil(100.0f * scale)));
    EXPECT_EQ(u.PositionOf(4294967295u), 65535);
    EXPECT_EQ(u.PositionOf(10u), 0);
    // A value below the minimum lands on position 0 instead of wrapping around.
    EXPECT_EQ(u.PositionOf(5u), 0);

    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    SintSliderScale s;
    s.SetRange(min, max);
    EXPECT_EQ(s.ValueAt(0), min);
    EXPECT_EQ(s.ValueAt(65535), max);
    // The offset from min is near 2^63, so the expected value is added in unsigned arithmetic.
    const uint64_t offset = static_cast<uint64_t>(std::ceil(32768 * s.Scale()));
    EXPECT_EQ(s.ValueAt(32768), static_cast<int64_t>(static_cast<uint64_t>(min) + offset));
    // The span of 2^64 - 1 rounds to 2^64, so one step is 2^48; 32768 steps make 2^63, which leads
    // from the minimum to 0.
    EXPECT_EQ(s.PositionOf(0), 32768);
    // Samples positions across the range; stopping below 65535 keeps p + 1 a valid position.
    for (int p = 1; p < 65535; p += 4097) {
        EXPECT_LE(s.ValueAt(p), s.ValueAt(p + 1));
        EXPECT_EQ(s.PositionOf(s.ValueAt(p)), p);
    }
}

TEST(SliderScale, UpsideDownRangeHoldsOnlyMin)
{
    UintSliderScale u;
    // With the maximum below the minimum, the range shrinks to the single value 20, so 50 clamps
    // to 20.
    u.SetRange(20, 10);
    EXPECT_EQ(u.Max(), 20u);
    EXPECT_EQ(u.TopPosition(), 0);
    EXPECT_EQ(u.Clamp(50), 20u);
}

} // namespace
