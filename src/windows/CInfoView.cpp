/*
 * Builds five captioned, read-only fields and writes a camera description into them. The
 * constructor makes the fields through AddField, which places them in dialog units, and Fill
 * relies on the pointers stored there. The texts are copied, so a later change to the description
 * shows only after another Fill.
 */
#include "windows/CInfoView.h"

#include "windows/DialogUnits.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// Cameras' texts come as UTF-8.
QString FixedText(const char* text, size_t span)
{
    // The length stops at the first NUL or at the array's size, so a text that fills its array
    // without a terminator is not read past the end.
    return QString::fromUtf8(text, static_cast<qsizetype>(qstrnlen(text, span)));
}
} // namespace

CInfoView::CInfoView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("infoview"));
    m_uniqueId = AddField(QT_TR_NOOP("Unique ID :"), 16, 14, 1000);
    m_serialNumber = AddField(QT_TR_NOOP("Serial Number :"), 32, 30, 1002);
    m_partNumber = AddField(QT_TR_NOOP("Part Number :"), 48, 46, 1001);
    m_interfaceType = AddField(QT_TR_NOOP("Interface Type :"), 63, 62, 1004);
    m_interfaceId = AddField(QT_TR_NOOP("Interface ID :"), 79, 79, 1005);
}

QLineEdit* CInfoView::AddField(const char* label, int labelY, int fieldY, int id)
{
    // The label arrives only marked by QT_TR_NOOP; the translation is looked up here.
    auto* caption = new QLabel(tr(label), this);
    const DialogUnits units(*this);
    caption->move(units.X(15), units.Y(labelY));
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::number(id));
    field->setAlignment(Qt::AlignRight);
    // The form takes no input: its fields only show, but in the palette's text colours, for
    // eyes and screen readers alike, and their texts may be selected and copied.
    field->setReadOnly(true);
    // With a font 6 wide and 14 high, 83 across gives 83 * 6 / 4 = 124 pixels and a width of 94
    // gives 141; fractions are cut.
    field->setGeometry(units.Rect(83, fieldY, 94, 12));
    caption->setBuddy(field);
    return field;
}

QString CInfoView::InterfaceText(uint32_t interfaceType)
{
    switch (interfaceType) {
    case camlib::InterfaceFireWire:
        return QStringLiteral("Firewire");
    case camlib::InterfaceUsb3:
        return QStringLiteral("USB3 Vision");
    default:
        return QStringLiteral("Giga-Ethernet");
    }
}

void CInfoView::Fill(const camlib::CameraDescription& description)
{
    m_uniqueId->setText(QString::number(description.uniqueId));
    m_serialNumber->setText(FixedText(description.serialNumber, sizeof description.serialNumber));
    m_partNumber->setText(FixedText(description.partNumber, sizeof description.partNumber));
    m_interfaceType->setText(InterfaceText(description.interfaceType));
    m_interfaceId->setText(QString::number(description.interfaceId));
}
