#pragma once

#include <QDialog>

// "About Vistrel": the program's icon, its name and version, and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static constexpr const char* VersionLine = "Vistrel Version " VISTREL_VERSION;
};
