#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>

// The text of an error box: the message, then " : " and the code's words when there is a code.
QString ErrorBoxText(const QString& text, uint32_t code);

// Marked for translation (Translated).
inline constexpr const char* ErrorBoxTitle = QT_TRANSLATE_NOOP("Vistrel", "Error ...");
inline constexpr const char* WarningBoxTitle = QT_TRANSLATE_NOOP("Vistrel", "Warning ...");
