#pragma once

#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;

// The events form: the log list, "Clear", "Pause"/"Resume", "Save log..." and "Auto-scroll".
// It clears its own list; the frame wires the other controls to its logic.
class CEventsView : public QWidget {
    Q_OBJECT

public:
    explicit CEventsView(QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* PauseButton() const { return m_pause; }
    QCheckBox* AutoScrollBox() const { return m_autoScroll; }
    QPushButton* SaveButton() const { return m_save; }

private:
    QListWidget* m_list;
    QPushButton* m_clear;
    QPushButton* m_pause;
    QCheckBox* m_autoScroll;
    QPushButton* m_save;
};
