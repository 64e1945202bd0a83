/*
 * Turns the bytes of a setup file into numbered lines, and later a line's text into a typed value.
 * ReadSetupFile checks and loads the file, then hands its bytes to ParseSetupText, which has
 * ParseLine split each line. Types play no part until the loader has asked the camera for them and
 * calls ParseSetupValue. The results own their text, so the file's bytes may go.
 */
#include "export/SetupFile.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(Blanks);
    // A text of blanks alone must return early, because substr throws on a start of npos.
    // Otherwise "  Gain " gives first 2 and last 5, so 4 characters.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

SetupLine ParseLine(size_t number, std::string_view line)
{
    SetupLine parsed;
    parsed.number = number;
    const size_t equals = line.find('=');
    const std::string_view name = Trimmed(line.substr(0, equals));
    // Without an '=', the name above is the whole line, so the '=' is tested on its own. A NUL
    // would cut the name short where the loader passes it as a C string.
    parsed.wellFormed =
        equals != std::string_view::npos && !name.empty() && line.find('\0') == std::string_view::npos;
    if (!parsed.wellFormed) {
        parsed.name = line;
        return parsed;
    }
    std::string_view value = line.substr(equals + 1);
    // Only one space goes, so a text value that itself begins with blanks keeps them: "Name =  x"
    // yields " x".
    if (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    parsed.name = name;
    parsed.value = value;
    return parsed;
}

// The whole trimmed text as a number of type T, or nothing.
template <typename T> std::optional<T> Number(std::string_view text)
{
    text = Trimmed(text);
    T number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use, hence the test of end: "12px" is
    // refused. So is 4294967296 for a uint32_t, by its range error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::optional<AttributeValue> Float(std::string_view text)
{
    const std::optional<double> number = Number<double>(text);
    // from_chars also reads "inf" and "nan", and 1e39 fits a double but not a float, so these are
    // refused before the cast.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > std::numeric_limits<float>::max())
        return std::nullopt;
    return AttributeValue(static_cast<float>(*number));
}

std::optional<AttributeValue> Boolean(std::string_view text)
{
    text = Trimmed(text);
    if (text == "True" || text == "False")
        return AttributeValue(text == "True");
    return std::nullopt;
}

template <typename T> std::optional<AttributeValue> Wrapped(std::optional<T> number)
{
    return number ? std::optional<AttributeValue>(*number) : std::nullopt;
}

} // namespace

std::vector<SetupLine> ParseSetupText(std::string_view text)
{
    std::vector<SetupLine> lines;
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // On a last line without '\n', end + 1 would wrap from npos to 0, removing nothing and
        // looping forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!Trimmed(line).empty())
            lines.push_back(ParseLine(number, line));
    }
    return lines;
}

std::optional<std::vector<SetupLine>> ReadSetupFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("it is not a file");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // One byte more than allowed tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(LargestSetupFile + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    if (bytes.size() > LargestSetupFile) {
        *error = QStringLiteral("it is larger than %1 KiB, far more than a camera's setup")
                     .arg(LargestSetupFile >> 10);
        return std::nullopt;
    }
    return ParseSetupText(std::string_view(bytes.constData(), size_t(bytes.size())));
}

std::optional<AttributeValue> ParseSetupValue(uint32_t type, std::string_view text)
{
    switch (type) {
    case camlib::AttributeTypeString:
    case camlib::AttributeTypeEnum:
        return AttributeValue(std::string(text));
    case camlib::AttributeTypeUint32:
        return Wrapped(Number<uint32_t>(text));
    case camlib::AttributeTypeFloat32:
        return Float(text);
    case camlib::AttributeTypeInt64:
        return Wrapped(Number<int64_t>(text));
    case camlib::AttributeTypeBoolean:
        return Boolean(text);
    default:
        return std::nullopt;
    }
}
