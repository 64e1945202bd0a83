#pragma once

#include "core/RecordingRequest.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

// Asks where to record a live stream's frames, and whether to stop after a number of frames
// or seconds.
class CRecordDlg : public QDialog {
    Q_OBJECT

public:
    explicit CRecordDlg(QWidget* parent = nullptr);

    // What the dialog shows; a limit left unchecked is 0.
    RecordingRequest Request() const;

private:
    void Browse();

    QLineEdit* m_folder = nullptr;
    QCheckBox* m_frameLimit = nullptr;
    QSpinBox* m_frames = nullptr;
    QCheckBox* m_secondsLimit = nullptr;
    QSpinBox* m_seconds = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
