#include "discovery/CAddressDlg.h"

#include "windows/DialogUnits.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <cstring>

namespace {
// A field holds 0 to 255 in the digits 0 to 9 only: a locale's own digits and separators, which
// a locale-aware number check lets in, would pack to no address at all.
const char* const OctetPattern = "[01]?[0-9]{1,2}|2[0-4][0-9]|25[0-5]";
constexpr int OctetMax = 255;

// The field's number, or -1 when it is not one to three of the digits 0 to 9 up to 255.
int OctetOf(const QString& field)
{
    if (field.isEmpty() || field.size() > 3)
        return -1;
    int value = 0;
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= OctetMax ? value : -1;
}
} // namespace

CAddressDlg::CAddressDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Please enter the IP address of the camera"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("IP Address")));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            row->addWidget(new QLabel(QStringLiteral(".")));
        auto* field = new QLineEdit;
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(OctetPattern)), field));
        field->setMaxLength(3);
        field->setFixedWidth(DialogX(22));
        field->setAlignment(Qt::AlignCenter);
        row->addWidget(field);
        m_fields[i] = field;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
    resize(DialogX(267), DialogY(46));
    m_fields[0]->setFocus();
}

uint32_t CAddressDlg::PackAddress(const std::array<QString, 4>& fields)
{
    uint8_t octets[4];
    for (size_t i = 0; i < fields.size(); ++i) {
        const int value = OctetOf(fields[i]);
        if (value < 0)
            return 0;
        octets[i] = static_cast<uint8_t>(value);
    }
    uint32_t address;
    std::memcpy(&address, octets, sizeof address);
    return address;
}

void CAddressDlg::accept()
{
    m_address =
        PackAddress({m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text(), m_fields[3]->text()});
    QDialog::accept();
}
