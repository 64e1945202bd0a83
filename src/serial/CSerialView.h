#pragma once

#include "serial/SerialSettings.h"

#include <QWidget>

class QComboBox;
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

    // Adds a line and brings it into view by selecting it.
    void AppendLine(const QString& line);

private:
    QListWidget* m_list;
    QLineEdit* m_edit;
    QPushButton* m_send;
    QPushButton* m_connect;
    QPushButton* m_disconnect;
    QPushButton* m_save;
    QComboBox* m_settingBoxes[AllSerialSettings.size()];
};
