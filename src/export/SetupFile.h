#pragma once
// The camera setup file as the export writes it and the load reads it back: one
// "Name = Value" line per attribute, in UTF-8. A value that would not come back as it is (a
// line break or another control character, a blank at either end, a leading double quote)
// is written in double quotes, with \\, \", \n, \r, \t and \xHH inside. Reading takes any
// bytes: a line not of that form is kept as malformed, so that the load can name it; a value
// that is not a whole quoted text is taken as it stands, as files written before quoting
// were read.

#include "attributes/AttributeValue.h"

#include <QString>
#include <chrono>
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
// rest of the line, less the one space the export writes after the '=', unquoted when it is
// a quoted text (blanks after the closing quote allowed).
std::vector<SetupLine> ParseSetupText(std::string_view text);

// The line "Name = Value\n" for a value text, quoted when it has to be.
std::string SetupLineText(std::string_view name, std::string_view value);

// Reads and parses the file: UTF-8, with or without a byte-order mark, or UTF-16 in either
// byte order (with a mark, or plainly so from its first characters), which is read as its
// UTF-8. Nothing, and the reason in `error`, when it is not a regular file, cannot be read,
// is larger than LargestSetupFile, or is UTF-16 that does not decode.
std::optional<std::vector<SetupLine>> ReadSetupFile(const QString& path, QString* error);

// ReadSetupFile on a thread of its own, the windows going on meanwhile: a file on a mount
// that stopped answering is given up after `limit`, and its read left to end by itself.
std::optional<std::vector<SetupLine>> ReadSetupFileBeside(const QString& path, QString* error,
                                                          std::chrono::milliseconds limit);

// The value a line's text stands for, for an attribute of this type: a string takes the text
// as it is; enumerations, numbers and booleans are read as the export and the
// editors write them ("True" or "False"), blanks around them allowed. Nothing when the text
// is not a value of the type, or the type carries none.
std::optional<AttributeValue> ParseSetupValue(uint32_t type, std::string_view text);
