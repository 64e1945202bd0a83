#pragma once

#include "serial/SerialSettings.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The serial I/O form: the four setting boxes, "Connect" and "Disconnect", "Save log...",
// the line list, the edit field and "Send". The frame wires the controls to its logic.
class CSerialView : public QWidget {
    Q_OBJECT

public:
    explicit CSerialView(QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QLineEdit* Edit() const { return m_edit; }
    QPushButton* SendButton() const { return m_send; }
    QPushButton* ConnectButton() const { return m_connect; }
    QPushButton* DisconnectButton() const { return m_disconnect; }
    QPushButton* SaveButton() const { return m_save; }
    QComboBox* SettingBox(SerialSetting setting) const;

    // Adds a line and brings it into view by selecting it; a list past the log threshold is
    // emptied first, so a talkative device never slows the window down.
    void AppendLine(const QString& line);
    // The line above the settings that tells what the window can do now.
    void SetStatus(const QString& text);
    QString Status() const;

private:
    QLabel* m_status;
    QListWidget* m_list;
    QLineEdit* m_edit;
    QPushButton* m_send;
    QPushButton* m_connect;
    QPushButton* m_disconnect;
    QPushButton* m_save;
    QComboBox* m_settingBoxes[AllSerialSettings.size()];
};
