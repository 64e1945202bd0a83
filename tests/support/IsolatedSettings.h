#pragma once
// Keeps the tests away from the user's own settings: Qt's test mode for standard paths, and the
// settings of this process in a folder of its own, emptied before each test so that no test
// sees what another stored.

#include <QTemporaryDir>

class IsolatedSettings {
public:
    IsolatedSettings();

private:
    QTemporaryDir m_folder;
};
