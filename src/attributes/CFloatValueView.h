#pragma once
// Number field for 32-bit float attributes, shown with three decimals.

#include "attributes/CValueView.h"

class QLineEdit;

class CFloatValueView : public CValueView {
    Q_OBJECT

public:
    static constexpr int FieldId = 1008;

    bool SetRange(float min, float max);
    bool SetValue(float value);
    // The number at the start of the field, brought into the range; the field then shows
    // what was taken.
    bool GetValue(float* value);

    bool Load(Fill fill) override;
    Applied Apply() override;

protected:
    void BuildControls() override;

private:
    void Show(const QString& text);

    QLineEdit* m_field = nullptr;
    float m_min = 0;
    float m_max = 0;
    float m_shown = 0;
    bool m_guard = false;
};
