/*
 * Converts between field text and numbers without using the locale. Both integer parsers take sign
 * and digits from CutDigits and differ on overflow: the 32-bit one wraps, the 64-bit one stops at
 * its limit. The float parser first cuts the text to the characters it accepts and then reads the
 * number at its start. The formatters share ToText.
 */
#include "attributes/NumberText.h"

#include <charconv>
#include <limits>

namespace {

constexpr std::string_view Blanks = " \t\n\v\f\r";
constexpr std::string_view FloatCharacters = "0123456789.-";

// digits points into the caller's text and is valid only as long as that text.
struct SignedDigits {
    bool negative = false;
    std::string_view digits;
};

SignedDigits CutDigits(std::string_view text)
{
    SignedDigits result;
    size_t i = text.find_first_not_of(Blanks);
    if (i == std::string_view::npos)
        return result;
    // One sign is taken, so "--5" leaves no digits and reads as 0.
    if (text[i] == '+' || text[i] == '-') {
        result.negative = text[i] == '-';
        ++i;
    }
    size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    result.digits = text.substr(i, end - i);
    return result;
}

} // namespace

uint32_t ParseUint32Text(std::string_view text)
{
    const SignedDigits number = CutDigits(text);
    uint32_t value = 0;
    for (char digit : number.digits)
        value = value * 10u + static_cast<uint32_t>(digit - '0');
    // Unsigned arithmetic wraps by definition: "4294967297" gives 1 and "-1" gives 4294967295.
    return number.negative ? 0u - value : value;
}

int64_t ParseInt64Text(std::string_view text)
{
    const SignedDigits number = CutDigits(text);
    // The magnitude of the most negative number is one more than the largest positive one.
    const uint64_t limit =
        static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (number.negative ? 1u : 0u);
    uint64_t magnitude = 0;
    for (char digit : number.digits) {
        const uint64_t d = static_cast<uint64_t>(digit - '0');
        // The limit is divided instead of multiplying the magnitude, so the test itself cannot
        // overflow. For a positive number, after 922337203685477580 a further 7 still fits, while
        // an 8 makes the right side 922337203685477579 and saturates.
        if (magnitude > (limit - d) / 10u) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10u + d;
    }
    if (!number.negative)
        return static_cast<int64_t>(magnitude);
    // A magnitude of 2^63 has no positive int64_t, so 1 is taken off before the cast and again
    // after negating. Zero is handled apart because subtracting 1 from it would wrap.
    return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
}

FloatFieldText ParseFloatField(std::string_view text)
{
    // When every character is accepted the search returns npos, and min turns that into the full
    // length.
    FloatFieldText result{text.substr(0, std::min(text.find_first_not_of(FloatCharacters), text.size())),
                          0.0};
    const char* first = result.kept.data();
    const char* last = first + result.kept.size();
    double value = 0.0;
    // Parsing stops at the first character that does not continue the number: "1.2.3" is kept
    // whole but reads as 1.2, and "-" alone reads as 0.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double. Only hundreds of digits before the point are
        // too large: far beyond any range, so the caller's clamp decides. A number that small
        // after the point is zero.
        const bool negative = first != last && *first == '-';
        // On a range error end still marks where the number stops, so the digits can be examined
        // without the sign.
        const std::string_view number(first + negative, size_t(end - first - negative));
        const std::string_view integer = number.substr(0, number.find('.'));
        const bool large = integer.find_first_not_of('0') != std::string_view::npos;
        const double limit = std::numeric_limits<double>::max();
        result.value = !large ? 0.0 : negative ? -limit : limit;
    } else if (error == std::errc() && end != first) {
        result.value = value;
    }
    return result;
}

namespace {
template <typename T, typename... Format> std::string ToText(T value, Format... format)
{
    // Room for the longest fixed text: the largest double has 309 digits before the point, and
    // sign, point and three decimals make 314.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}
} // namespace

std::string FormatUint32(uint32_t value)
{
    return ToText(value);
}

std::string FormatInt64(int64_t value)
{
    return ToText(value);
}

std::string FormatFixed3(double value)
{
    return ToText(value, std::chars_format::fixed, 3);
}
