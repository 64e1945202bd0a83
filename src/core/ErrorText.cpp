/*
 * Builds an error box's text; code 0 leaves the message as it is.
 */
#include "core/ErrorText.h"

#include "camlib/ErrorCode.h"

QString ErrorBoxText(const QString& text, uint32_t code)
{
    QString box = text;
    if (code != 0)
        box += QStringLiteral(" : ") + QString::fromLatin1(camlib::ErrorCodeText(code));
    return box;
}
