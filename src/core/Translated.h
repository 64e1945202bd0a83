#pragma once
// Texts the program keeps as constants (tables, box titles, texts handed between windows) are
// marked QT_TRANSLATE_NOOP("Vistrel", ...) where they are written, and become the user's
// language here, where they are shown. Texts written into files are never translated.

#include <QCoreApplication>
#include <QString>

inline QString Translated(const char* text)
{
    return QCoreApplication::translate("Vistrel", text);
}
