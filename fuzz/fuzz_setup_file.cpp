// Reading camera setup files of any bytes, and each line's value for every attribute type;
// every line read is written back as the export would write it and reads the same again.

#include "FuzzInput.h"
#include "export/SetupFile.h"

namespace {

// Highest attribute type tried. The loop in CheckLine includes it, so each value is parsed ten
// times, as types 0 to 9.
constexpr uint32_t LastType = 9;

// The caller keeps one counter for all lines of a text, and it moves on here. A line that is not
// well-formed is checked for its number only.
void CheckLine(const SetupLine& line, std::string_view text, size_t* previous)
{
    // Strictly rising from 0: the first line must have number 1 or more, and no two lines may
    // share one.
    Require(line.number > *previous, "line numbers rise");
    *previous = line.number;
    if (!line.wellFormed)
        return;
    Require(!line.name.empty() && line.name.find('=') == std::string::npos,
            "a name is never empty nor holds '='");
    Require(line.name.front() != ' ' && line.name.back() != ' ', "a name has no blanks around it");
    Require(line.name.find('\0') == std::string::npos && line.value.find('\0') == std::string::npos,
            "a well-formed line holds no NUL");
    Require(line.name.find('\n') == std::string::npos, "a name ends at its line end");
    Require(text.find(line.name) != std::string_view::npos, "the name comes from the text");
    const std::vector<SetupLine> again = ParseSetupText(SetupLineText(line.name, line.value));
    Require(again.size() == 1 && again[0].wellFormed && again[0].name == line.name &&
                again[0].value == line.value,
            "a value written back reads the same");
    for (uint32_t type = 0; type <= LastType; ++type) {
        // A type may refuse the text, which is no failure; only the string type is held to a
        // result, and then only when it gives one.
        const auto value = ParseSetupValue(type, line.value);
        if (value && type == camlib::AttributeTypeString)
            Require(std::get<std::string>(*value) == line.value, "texts are taken as they are");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The length comes from size, so NUL bytes in the input stay part of the text.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t previous = 0;
    for (const SetupLine& line : ParseSetupText(text))
        CheckLine(line, text, &previous);
    return 0;
}
