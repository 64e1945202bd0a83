#pragma once

#include <QString>
#include <cstdint>

// The text of an error box: the message, then " : " and the code's words when there is a code.
QString ErrorBoxText(const QString& text, uint32_t code);

inline constexpr const char* ErrorBoxTitle = "Error ...";
inline constexpr const char* WarningBoxTitle = "Warning ...";
