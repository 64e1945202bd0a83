/*
 * Redirects settings to a temporary folder and clears them as each test starts. Construct it
 * before any QSettings, since setPath does not affect existing ones, and keep it alive for the
 * whole run, because its folder is deleted with it.
 */
#include "IsolatedSettings.h"

#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
class ForgetSettings : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        QSettings(QStringLiteral("Corvane"), QStringLiteral("Vistrel")).clear();
    }
};
} // namespace

IsolatedSettings::IsolatedSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    // The listener list takes ownership, so the object is not deleted here.
    testing::UnitTest::GetInstance()->listeners().Append(new ForgetSettings);
}
