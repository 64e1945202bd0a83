#pragma once
// The help window: how to use the program, as the README tells it, with the keys to press.

#include <QDialog>

class CHelpDlg : public QDialog {
    Q_OBJECT

public:
    explicit CHelpDlg(QWidget* parent = nullptr);

    // The README's usage section as the window shows it: Markdown, without its pictures.
    static QString UsageText();
};
