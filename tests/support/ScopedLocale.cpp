/*
 * Switches the C and Qt locales together and restores both on destruction.
 */
#include "ScopedLocale.h"

#include <clocale>

// The name is copied because a later setlocale call may overwrite the returned string.
// m_previousQt is default-constructed and so holds Qt's default locale from before the change.
ScopedLocale::ScopedLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
{
    m_active = std::setlocale(LC_ALL, name) != nullptr;
    // Qt gets the part before the dot: "de_DE.UTF-8" becomes "de_DE". If the C library refuses the
    // name, neither locale changes.
    if (m_active)
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, m_previous.c_str());
    QLocale::setDefault(m_previousQt);
}
