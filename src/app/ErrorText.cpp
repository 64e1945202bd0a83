/*
 * Joins a Latin-1 message and the library's error text, or returns the message alone for code 0.
 */
#include "app/ErrorText.h"

#include "camlib/ErrorCode.h"

QString ErrorBoxText(const char* text, uint32_t code)
{
    QString box = QString::fromLatin1(text);
    if (code != 0)
        box += QStringLiteral(" : ") + QString::fromLatin1(camlib::ErrorCodeText(code));
    return box;
}
