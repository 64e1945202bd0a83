#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QLineEdit;

// Asks for a camera's IPv4 address in four fields.
class CAddressDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAddressDlg(QWidget* parent = nullptr);

    // The address after OK, in network byte order (first field in the lowest-addressed
    // byte); 0 when a field was left empty.
    uint32_t GetAddress() const { return m_address; }
    QLineEdit* Field(int index) const { return m_fields[index]; }

    static uint32_t PackAddress(const std::array<QString, 4>& fields);

    void accept() override;

private:
    std::array<QLineEdit*, 4> m_fields{};
    uint32_t m_address = 0;
};
