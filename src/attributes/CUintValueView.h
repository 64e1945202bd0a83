/*
 * Declares an editor whose range and value calls go to a SliderField, held in m_link and empty
 * until BuildControls runs.
 */
#pragma once
// Slider and number field for unsigned 32-bit attributes.

#include "attributes/CValueView.h"
#include "attributes/SliderField.h"

#include <memory>

class CUintValueView : public CValueView {
    Q_OBJECT

public:
    static constexpr int SliderId = 1005;
    static constexpr int FieldId = 1007;
    using CValueView::CValueView;
    ~CUintValueView() override;

    bool SetRange(uint32_t min, uint32_t max);
    bool SetValue(uint32_t value);
    bool GetValue(uint32_t* value);
    // Reads through the link, so it may be called only after BuildControls.
    const UintSliderScale& Scale() const { return m_link->Scale(); }

protected:
    void BuildControls() override;

private:
    std::unique_ptr<SliderField<uint32_t, float>> m_link;
};
