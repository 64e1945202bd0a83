#pragma once
// Slider and number field for integer attributes: CUintValueView for unsigned 32-bit values,
// computed in single precision, and CSintValueView for signed 64-bit ones, computed in double.
// Moving the slider writes the field and typing in the field moves the slider; neither reaches
// the camera until the value is applied.

#include "attributes/CValueView.h"
#include "attributes/SliderScale.h"

class QLineEdit;
class QSlider;

// What the two differ in besides the value type: the arithmetic and their template's control ids.
template <typename Value> struct IntValueTraits;
template <> struct IntValueTraits<uint32_t> {
    using Real = float;
    static constexpr int SliderId = 1005;
    static constexpr int FieldId = 1007;
    static constexpr const char* FieldPattern = "[0-9]*";
};
template <> struct IntValueTraits<int64_t> {
    using Real = double;
    static constexpr int SliderId = 1032;
    static constexpr int FieldId = 1031;
    // A leading minus, or no negative value in the range could be typed.
    static constexpr const char* FieldPattern = "-?[0-9]*";
};

template <typename Value> class CIntValueView : public CValueView {
public:
    using Real = typename IntValueTraits<Value>::Real;
    static constexpr int SliderId = IntValueTraits<Value>::SliderId;
    static constexpr int FieldId = IntValueTraits<Value>::FieldId;

    bool SetRange(Value min, Value max);
    bool SetValue(Value value);
    // The field's number brought into the range; a clamped number is shown as well.
    bool GetValue(Value* value);
    const SliderScale<Value, Real>& Scale() const { return m_scale; }

    bool Load(Fill fill) override;
    Applied Apply() override;

protected:
    void BuildControls() override;

private:
    Value FieldNumber() const;
    void ShowValue(Value value);

    QSlider* m_slider = nullptr;
    QLineEdit* m_field = nullptr;
    SliderScale<Value, Real> m_scale;
    // Set while the field is written from here, so its change does not move the slider back.
    bool m_guard = false;
};

extern template class CIntValueView<uint32_t>;
extern template class CIntValueView<int64_t>;

using CUintValueView = CIntValueView<uint32_t>;
using CSintValueView = CIntValueView<int64_t>;
