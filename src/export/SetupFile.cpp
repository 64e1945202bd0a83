/*
 * Turns the bytes of a setup file into SetupLine records, and a name with its value into a line of
 * such a file. Reading goes from the size check through AsUtf8 to ParseSetupText, which gives each
 * line that is not blank to ParseLine; a bad line becomes a record with wellFormed false, so only
 * the file as a whole can fail. ParseSetupValue is a later step, because it needs the attribute's
 * type, which the file does not hold. Quoted and Unquoted have to stay inverses, and NeedsQuotes
 * has to catch each value that ParseLine would otherwise change.
 */
#include "export/SetupFile.h"

#include "core/WaitBesideEvents.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr std::string_view Blanks = " \t";
constexpr char Quote = '"';
constexpr char Escape = '\\';
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(Blanks);
    // A text of blanks alone has to leave here, since substr throws when it starts at npos.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// Takes an unsigned char because UTF-8 bytes from 0x80 up would be negative in a signed char and
// pass as below 0x20.
bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text a quoted value stands for; nothing when `value` is not one whole quoted text.
std::optional<std::string> Unquoted(std::string_view value)
{
    if (value.empty() || value.front() != Quote)
        return std::nullopt;
    std::string text;
    for (size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        // The first bare quote ends the text, and only blanks may follow: "a" with a trailing
        // space gives a, while "a" b gives nothing and ParseLine keeps it as it stands.
        if (c == Quote)
            return Trimmed(value.substr(i + 1)).empty() ? std::optional(text) : std::nullopt;
        if (c != Escape) {
            text += c;
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case Escape:
        case Quote:
            text += value[i];
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'x': {
            const int high = i + 2 < value.size() ? HexDigit(value[i + 1]) : -1;
            const int low = high >= 0 ? HexDigit(value[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            // \x1B gives 1 * 16 + 11 = 27; i then ends on the second digit and the loop steps past
            // it.
            text += char(high * 16 + low);
            i += 2;
            break;
        }
        // An unknown escape rejects the whole quoted reading, so "C:\dir" is kept with its quotes
        // and backslash.
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool NeedsQuotes(std::string_view value)
{
    // front and back need a character, and an empty value reads back as empty without quotes.
    if (value.empty())
        return false;
    return value.front() == Quote || Blanks.find(value.front()) != std::string_view::npos ||
           Blanks.find(value.back()) != std::string_view::npos ||
           std::any_of(value.begin(), value.end(),
                       [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

std::string Quoted(std::string_view value)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text(1, Quote);
    for (const char c : value) {
        // Unsigned, so that the shift yields an index from 0 to 15: 0x1B becomes Hex[1] and
        // Hex[11].
        const auto byte = static_cast<unsigned char>(c);
        if (c == Quote || c == Escape)
            text += {Escape, c};
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\t')
            text += "\\t";
        else if (IsControl(byte))
            text += {Escape, 'x', Hex[byte >> 4], Hex[byte & 15]};
        else
            text += c;
    }
    return text + Quote;
}

// The file's text as UTF-8: a byte-order mark taken off, UTF-16 (marked, or plainly so from
// its first character, an attribute name's ASCII letter) decoded. Nothing for UTF-16 that does
// not decode.
std::optional<QByteArray> AsUtf8(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArray::fromRawData(Utf8Mark.data(), qsizetype(Utf8Mark.size()))))
        return bytes.mid(qsizetype(Utf8Mark.size()));
    std::optional<QStringConverter::Encoding> utf16;
    // Width starts with the bytes 57 00 in little-endian and 00 57 in big-endian order; a single
    // byte is not taken for UTF-16.
    if (bytes.startsWith("\xFF\xFE") || (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0))
        utf16 = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF") || (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0))
        utf16 = QStringConverter::Utf16BE;
    if (!utf16)
        return bytes;
    QStringDecoder decode(*utf16, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError() || bytes.size() % 2 != 0 || !text.isValidUtf16())
        return std::nullopt;
    return (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).toUtf8();
}

SetupLine ParseLine(size_t number, std::string_view line)
{
    SetupLine parsed;
    parsed.number = number;
    const size_t equals = line.find('=');
    const std::string_view name = Trimmed(line.substr(0, equals));
    // A NUL written by Quoted arrives as the four characters \x00 and passes; a raw one would cut
    // the name where it is handed on as a C string.
    parsed.wellFormed =
        equals != std::string_view::npos && !name.empty() && line.find('\0') == std::string_view::npos;
    if (!parsed.wellFormed) {
        parsed.name = line;
        return parsed;
    }
    std::string_view value = line.substr(equals + 1);
    // Just one space goes, the one SetupLineText writes. A second belongs to the value, and a
    // quote behind it no longer opens a quoted text.
    if (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    parsed.name = name;
    parsed.value = Unquoted(value).value_or(std::string(value));
    return parsed;
}

// The whole trimmed text as a number of type T, or nothing.
template <typename T> std::optional<T> Number(std::string_view text)
{
    text = Trimmed(text);
    T number{};
    // from_chars ignores the locale, refuses a plus sign and, for unsigned types, a minus; in
    // 12abc it stops after 12, which the comparison with end then rejects.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::optional<AttributeValue> Float(std::string_view text)
{
    // Read as a double, so the range is checked before narrowing: 1e39 is finite here but above
    // the largest float, about 3.4e38. The words inf and nan parse too and are refused by
    // isfinite.
    const std::optional<double> number = Number<double>(text);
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
        // A last line without '\n' empties the text; npos + 1 would wrap to 0 and the loop would
        // never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!Trimmed(line).empty())
            lines.push_back(ParseLine(number, line));
    }
    return lines;
}

// The name goes out unquoted, so it must hold no '=' or line break to be read back.
std::string SetupLineText(std::string_view name, std::string_view value)
{
    return std::string(name) + " = " + (NeedsQuotes(value) ? Quoted(value) : std::string(value)) + "\n";
}

std::optional<std::vector<SetupLine>> ReadSetupFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // Also keeps pipes and devices out, whose open or read could block.
    if (!info.isFile()) {
        *error = QCoreApplication::translate("CameraSetup", "it is not a file");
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
    // At most one byte too many was read. 1048576 bytes still pass, and the message shows 1048576
    // >> 10 = 1024 KiB.
    if (bytes.size() > LargestSetupFile) {
        *error = QCoreApplication::translate("CameraSetup",
                                             "it is larger than %1 KiB, far more than a camera's setup")
                     .arg(LargestSetupFile >> 10);
        return std::nullopt;
    }
    const std::optional<QByteArray> text = AsUtf8(bytes);
    if (!text) {
        *error = QCoreApplication::translate("CameraSetup", "it is UTF-16 text that does not decode");
        return std::nullopt;
    }
    return ParseSetupText(std::string_view(text->constData(), size_t(text->size())));
}

std::optional<std::vector<SetupLine>> ReadSetupFileBeside(const QString& path, QString* error,
                                                          std::chrono::milliseconds limit)
{
    // Shared with the read, which may outlive this call.
    struct Read {
        std::optional<std::vector<SetupLine>> lines;
        QString error;
    };
    const auto read = std::make_shared<Read>();
    // The job captures copies and not `error`, which may be gone when a late read ends. After a
    // timeout `read` must not be looked at, as the other thread may still be writing to it.
    if (!WaitBesideEvents([read, path] { read->lines = ReadSetupFile(path, &read->error); }, limit)) {
        *error = QCoreApplication::translate("CameraSetup", "it could not be read within %1 s")
                     .arg(double(limit.count()) / 1000);
        return std::nullopt;
    }
    *error = read->error;
    return std::move(read->lines);
}

std::optional<AttributeValue> ParseSetupValue(uint32_t type, std::string_view text)
{
    switch (type) {
    case camlib::AttributeTypeString:
        return AttributeValue(std::string(text));
    case camlib::AttributeTypeEnum:
        // A choice is a name: blanks around it are never part of it.
        return AttributeValue(std::string(Trimmed(text)));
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
