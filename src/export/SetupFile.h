#pragma once
// The camera setup file as the export writes it and the load reads it back: one
// "Name = Value" line per attribute. Reading takes any bytes: a line not of that form is
// kept as malformed, so that the load can name it.

#include "attributes/AttributeValue.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SetupLine {
    // Counted from 1, blank lines included.
    size_t number = 0;
    // A malformed line's name holds the start of the line, for showing it.
    std::string name;
    std::string value;
    bool wellFormed = false;
};

// The largest file read as a setup: far beyond any camera's, and small enough to hold.
inline constexpr qint64 LargestSetupFile = qint64(1) << 20;

// Cuts the text into lines at '\n', each without a '\r' before it; blank lines are left out.
// A line is well formed when it holds an '=' after a name that is not empty, and no NUL.
// The name is what comes before the first '=', without blanks around it; the value is the
// rest of the line, less the one space the export writes after the '='.
std::vector<SetupLine> ParseSetupText(std::string_view text);

// Reads and parses the file. Nothing, and the reason in `error`, when it is not a regular
// file, cannot be read, or is larger than LargestSetupFile.
std::optional<std::vector<SetupLine>> ReadSetupFile(const QString& path, QString* error);

// The value a line's text stands for, for an attribute of this type: a string or an
// enumeration takes the text as it is; numbers and booleans are read as the export and the
// editors write them ("True" or "False"), blanks around them allowed. Nothing when the text
// is not a value of the type, or the type carries none.
std::optional<AttributeValue> ParseSetupValue(uint32_t type, std::string_view text);
