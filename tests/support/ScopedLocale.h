#pragma once

#include <QLocale>
#include <string>

// Puts the C library and Qt into a user's locale for a test's length, as LANG would at start-up.
class ScopedLocale {
public:
    // A glibc locale name such as "de_DE.UTF-8"; IsActive() is false when it is not installed.
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool IsActive() const { return m_active; }

private:
    std::string m_previous;
    QLocale m_previousQt;
    bool m_active = false;
};

// The locales the locale tests run in: one with a decimal comma, one with its own digits.
inline constexpr const char* TestLocales[] = {"de_DE.UTF-8", "ar_EG.UTF-8"};
