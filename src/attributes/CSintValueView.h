/*
 * Declares an editor that passes its range and value calls on to a SliderField, held in m_link and
 * empty until BuildControls runs.
 */
#pragma once
// Slider and number field for signed 64-bit attributes.

#include "attributes/CValueView.h"
#include "attributes/SliderField.h"

#include <memory>

class CSintValueView : public CValueView {
    Q_OBJECT

public:
    static constexpr int SliderId = 1032;
    static constexpr int FieldId = 1031;
    using CValueView::CValueView;
    ~CSintValueView() override;

    bool SetRange(int64_t min, int64_t max);
    bool SetValue(int64_t value);
    bool GetValue(int64_t* value);
    // Call it only after BuildControls, since the scale lives in the link.
    const SintSliderScale& Scale() const { return m_link->Scale(); }

protected:
    void BuildControls() override;

private:
    std::unique_ptr<SliderField<int64_t, double>> m_link;
};
