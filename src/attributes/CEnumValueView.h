#pragma once
// Drop-down list editor for enumerations and booleans (the choices "False,True").

#include "attributes/CValueView.h"

class QComboBox;

class CEnumValueView : public CValueView {
    Q_OBJECT

public:
    static constexpr int ListId = 1002;
    enum class Kind { Enumeration, Boolean };

    explicit CEnumValueView(Kind kind = Kind::Enumeration);

    // Comma-separated choices, in order; inner empty pieces become empty entries.
    bool SetChoices(const std::string& choices);
    // Selects the entry equal to text, ignoring case; false when there is none.
    bool SetValue(const std::string& text);
    // False when nothing is selected.
    bool GetValue(std::string* text) const;

    bool Load(Fill fill) override;
    Applied Apply() override;

protected:
    void BuildControls() override;

private:
    bool LoadEnumeration(Fill fill);
    bool LoadBoolean();

    Kind m_kind;
    QComboBox* m_list = nullptr;
};
