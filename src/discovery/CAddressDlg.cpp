#include "discovery/CAddressDlg.h"

#include "windows/DialogUnits.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

namespace {
constexpr int OctetMax = 255;
constexpr int OctetDigits = 3;
// Room for a whole dotted address, so that one can be pasted into any field.
constexpr int FieldMaxLength = 15;

// The piece's number, or -1 when it is not one to three of the digits 0 to 9 making at most
// 255: a locale's own digits and separators, which a locale-aware number check lets in, would
// pack to no address at all.
int OctetOf(const QString& piece)
{
    if (piece.isEmpty() || piece.size() > OctetDigits)
        return -1;
    int value = 0;
    for (const QChar c : piece) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= OctetMax ? value : -1;
}
} // namespace

CAddressDlg::CAddressDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Please enter the IP address of the camera"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("IP Address")));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            row->addWidget(new QLabel(QStringLiteral(".")));
        auto* field = new QLineEdit;
        // The digits 0 to 9 only, whatever the locale, and the dots that move between fields.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), field));
        field->setMaxLength(FieldMaxLength);
        field->setFixedWidth(DialogUnits(*field).X(22));
        field->setAlignment(Qt::AlignCenter);
        field->setAccessibleName(tr("IP Address, part %1 of 4").arg(i + 1));
        row->addWidget(field);
        m_fields[i] = field;
        connect(field, &QLineEdit::textEdited, this,
                [this, index = int(i)](const QString& text) { OnFieldEdited(index, text); });
        // Qt tells of a user's edit before it tells of the change, so this still holds the text
        // from before the edit when OnFieldEdited needs it.
        connect(field, &QLineEdit::textChanged, this,
                [this, index = int(i)](const QString& text) { m_accepted[index] = text; });
    }
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->hide();
    auto* entry = new QVBoxLayout;
    entry->addLayout(row);
    entry->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(entry, 1);
    layout->addWidget(buttons);
    const DialogUnits units(*this);
    resize(units.X(267), units.Y(46));
    m_fields[0]->setFocus();
}

QString CAddressDlg::Message() const
{
    return m_message->text();
}

void CAddressDlg::OnFieldEdited(int index, const QString& text)
{
    QStringList pieces = text.split(QLatin1Char('.'));
    // A whole dotted address fills all four fields, wherever it was pasted.
    const bool wholeAddress =
        pieces.size() == int(m_fields.size()) &&
        std::none_of(pieces.begin(), pieces.end(), [](const QString& p) { return p.isEmpty(); });
    const int first = wholeAddress ? 0 : index;
    // A '.' in an empty field, as after a third digit moved on, stays where it is.
    if (!wholeAddress && pieces.size() > 1 && pieces.first().isEmpty() && pieces.join(QString()).isEmpty())
        pieces = {QString()};
    const int last = std::min(first + int(pieces.size()), int(m_fields.size())) - 1;
    for (int i = first; i <= last; ++i) {
        const QString& piece = pieces[i - first];
        if (!piece.isEmpty() && OctetOf(piece) < 0) {
            m_fields[index]->setText(m_accepted[index]);
            ShowMessage(tr("%1 is not a valid entry. Please specify a value between 0 and 255.").arg(piece));
            return;
        }
    }
    ShowMessage(QString());
    // A '.' typed at the end moves on without emptying the next field, which is selected instead.
    const bool movesOn = last > index && pieces[last - first].isEmpty();
    for (int i = first; i <= (movesOn ? last - 1 : last); ++i)
        m_fields[i]->setText(pieces[i - first]);
    if (last > index || wholeAddress)
        FocusField(last, movesOn);
    else if (pieces.size() == 1 && text.size() == OctetDigits &&
             m_fields[index]->cursorPosition() == OctetDigits && index + 1 < int(m_fields.size()))
        FocusField(index + 1, true);
}

void CAddressDlg::ShowMessage(const QString& text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

void CAddressDlg::FocusField(int index, bool selectAll)
{
    QLineEdit* field = m_fields[index];
    field->setFocus();
    if (selectAll)
        field->selectAll();
    else
        field->end(false);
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
