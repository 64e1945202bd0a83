// Test entry point for suites that need a QApplication (offscreen in CI).
#include "IsolatedSettings.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const IsolatedSettings settings;
    return RUN_ALL_TESTS();
}
