/*
 * Declares the CValueView editor whose value is a std::string, held in a single line edit that is
 * null until it is assigned.
 */
#pragma once
// Text field editor for string attributes.

#include "attributes/CValueView.h"

class QLineEdit;

class CStringValueView : public CValueView {
    Q_OBJECT

public:
    static constexpr int FieldId = 1016;

    bool SetValue(const std::string& text);
    bool GetValue(std::string* text) const;

    bool Load(Fill fill) override;
    Applied Apply() override;

protected:
    void BuildControls() override;

private:
    QLineEdit* m_field = nullptr;
};
