/*
 * Declares a widget that shows a camera description as text: the constructor creates the line
 * edits as its Qt children, and Fill only sets their contents.
 */
#pragma once

#include "camlib/Records.h"

#include <QWidget>

class QLineEdit;

// The information form: five display-only fields.
class CInfoView : public QWidget {
    Q_OBJECT

public:
    explicit CInfoView(QWidget* parent = nullptr);
    void Fill(const camlib::CameraDescription& description);

    static QString InterfaceText(uint32_t interfaceType);

private:
    QLineEdit* AddField(const char* label, int labelY, int fieldY, int id);

    QLineEdit* m_uniqueId;
    QLineEdit* m_serialNumber;
    QLineEdit* m_partNumber;
    QLineEdit* m_interfaceType;
    QLineEdit* m_interfaceId;
};
