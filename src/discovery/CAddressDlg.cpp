#include "discovery/CAddressDlg.h"

#include "windows/DialogUnits.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

CAddressDlg::CAddressDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Please enter the IP address of the camera"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("IP Address")));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            row->addWidget(new QLabel(QStringLiteral(".")));
        auto* field = new QLineEdit;
        field->setValidator(new QIntValidator(0, 255, field));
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
        bool ok = false;
        const int value = fields[i].trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 255)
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
