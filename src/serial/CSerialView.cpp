#include "serial/CSerialView.h"

#include "windows/DialogUnits.h"
#include "windows/LogList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int FormWidth = 400;
constexpr int FormHeight = 249;
// The closed height of a drop-down list; its template height is that of the open list.
constexpr int ComboHeight = 14;

void Place(QWidget* control, int id, int x, int y, int width, int height)
{
    control->setObjectName(QString::number(id));
    control->setGeometry(DialogUnits(*control).Rect(x, y, width, height));
}

// The form's label sizes suit a narrower font than the one in use: a longer text grows
// leftwards, so it still ends just before the box it names, and a taller one grows about its line.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int width, int height)
{
    auto* label = new QLabel(text, parent);
    const DialogUnits units(*label);
    const int right = units.X(x + width);
    const int grownWidth = std::max(units.X(width), label->sizeHint().width());
    const int grownHeight = std::max(units.Y(height), label->sizeHint().height());
    label->setGeometry(right - grownWidth, units.Y(y) - (grownHeight - units.Y(height)) / 2, grownWidth,
                       grownHeight);
    return label;
}
} // namespace

CSerialView::CSerialView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SerialView"));
    const DialogUnits units(*this);
    resize(units.X(FormWidth), units.Y(FormHeight));

    // Not in the template: the free strip above the settings.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setGeometry(units.Rect(7, 3, 386, 10));

    // In the order of the settings: each names its drop-down list, for screen readers too.
    QLabel* const labels[] = {
        AddLabel(this, tr("Baud rate"), 63, 19, 32, 8),
        AddLabel(this, tr("Parity"), 179, 19, 20, 8),
        AddLabel(this, tr("Character length"), 61, 36, 55, 8),
        AddLabel(this, tr("Stop bits"), 177, 36, 29, 8),
    };

    struct BoxPlace {
        int id, x, y, width;
    };
    const BoxPlace boxes[] = {
        {1027, 101, 17, 70}, {1028, 211, 17, 48}, {1029, 123, 34, 48}, {1030, 211, 34, 48}};
    for (size_t i = 0; i < AllSerialSettings.size(); ++i) {
        m_settingBoxes[i] = new QComboBox(this);
        Place(m_settingBoxes[i], boxes[i].id, boxes[i].x, boxes[i].y, boxes[i].width, ComboHeight);
        m_settingBoxes[i]->setEnabled(false);
        labels[i]->setBuddy(m_settingBoxes[i]);
    }

    m_connect = new QPushButton(tr("Connect"), this);
    Place(m_connect, 1023, 281, 17, 50, 14);
    m_disconnect = new QPushButton(tr("Disconnect"), this);
    Place(m_disconnect, 1022, 282, 34, 50, 14);
    m_save = new QPushButton(tr("Save log..."), this);
    Place(m_save, 1026, 336, 34, 50, 14);

    m_list = new QListWidget(this);
    m_list->setAccessibleName(tr("Sent and received lines"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PrepareLogList(*m_list);
    Place(m_list, 1020, 7, 59, 386, 154);

    m_edit = new QLineEdit(this);
    m_edit->setAccessibleName(tr("Line to send"));
    Place(m_edit, 1024, 7, 220, 326, 14);
    m_send = new QPushButton(tr("Send"), this);
    m_send->setDefault(true);
    Place(m_send, 1021, 335, 220, 50, 14);

    for (QWidget* control : {static_cast<QWidget*>(m_connect), static_cast<QWidget*>(m_disconnect),
                             static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_send)})
        control->setEnabled(false);
}

// The enum value is the slot: BaudRate reads slot 0 and StopBits slot 3.
QComboBox* CSerialView::SettingBox(SerialSetting setting) const
{
    return m_settingBoxes[static_cast<size_t>(setting)];
}

void CSerialView::SetStatus(const QString& text)
{
    m_status->setText(text);
}

QString CSerialView::Status() const
{
    return m_status->text();
}

void CSerialView::AppendLine(const QString& line)
{
    // The helper takes a list of lines, so the single line is wrapped in one.
    AppendToLogList(*m_list, QStringList{line}, true);
}
