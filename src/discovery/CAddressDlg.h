#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;

// Asks for a camera's IPv4 address in four fields, typed as an address is written: '.' goes
// on to the next field, as does a field's third digit, a pasted dotted address fills all four,
// and a number over 255 is refused with a message saying why.
class CAddressDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAddressDlg(QWidget* parent = nullptr);

    // The address after OK, in network byte order (first field in the lowest-addressed
    // byte); 0 when a field was left empty.
    uint32_t GetAddress() const { return m_address; }
    QLineEdit* Field(int index) const { return m_fields[index]; }
    // Why the last entry was refused, empty when it was not.
    QString Message() const;

    static uint32_t PackAddress(const std::array<QString, 4>& fields);

    void accept() override;

private:
    // Spreads what the user typed or pasted into a field over it and the fields after it.
    void OnFieldEdited(int index, const QString& text);
    void FocusField(int index, bool selectAll);
    // Shows why an entry was refused under the fields; an empty text takes the line away.
    void ShowMessage(const QString& text);

    std::array<QLineEdit*, 4> m_fields{};
    // Each field's text before the user's edit, to go back to when the edit is refused.
    std::array<QString, 4> m_accepted;
    QLabel* m_message = nullptr;
    uint32_t m_address = 0;
};
