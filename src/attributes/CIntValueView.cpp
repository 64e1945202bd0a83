/*
 * Edits an integer attribute through a slider and a text field that follow each other, one
 * template serving both value types. The field holds the exact number, while the slider holds a
 * position that m_scale converts to and from a value. Slider actions write the field under
 * m_guard, and text changes outside that guard move the slider. Apply takes its number from the
 * field, not from the slider.
 */
#include "attributes/CIntValueView.h"

#include "attributes/AttributeValue.h"
#include "attributes/NumberText.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSlider>

using namespace camlib;

namespace {
// The library's reads, the attribute type and the texts of each value type.
template <typename Value> struct IntValueCalls;
// Holding the calls as pointers lets the template pick them by value type at compile time. A
// further value type needs a specialization here and one of IntValueTraits.
template <> struct IntValueCalls<uint32_t> {
    static constexpr auto GetRange = &CameraLibrary::GetUintRange;
    static constexpr auto GetValue = &CameraLibrary::GetUintValue;
    static constexpr uint32_t Type = AttributeTypeUint32;
    static constexpr auto Parse = &ParseUint32Text;
    static constexpr auto Format = &FormatUint32;
};
template <> struct IntValueCalls<int64_t> {
    static constexpr auto GetRange = &CameraLibrary::GetInt64Range;
    static constexpr auto GetValue = &CameraLibrary::GetInt64Value;
    static constexpr uint32_t Type = AttributeTypeInt64;
    static constexpr auto Parse = &ParseInt64Text;
    static constexpr auto Format = &FormatInt64;
};
} // namespace

template <typename Value> void CIntValueView<Value>::BuildControls()
{
    AddNameLabel(4, 4, 77, 12);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setTickPosition(QSlider::NoTicks);
    Place(m_slider, SliderId, 83, 5, 73, 12);
    m_field = new QLineEdit(this);
    m_field->setAlignment(Qt::AlignRight);
    m_field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QString::fromLatin1(IntValueTraits<Value>::FieldPattern)), m_field));
    Place(m_field, FieldId, 155, 4, 62, 12);
    AddButtons(221, 235);
    // actionTriggered comes from slider actions and not from setValue, so moving the slider to
    // follow the typing does not rewrite the text. It fires before the slider's value is updated,
    // which is why sliderPosition is read here.
    connect(m_slider, &QAbstractSlider::actionTriggered, this,
            [this](int) { ShowValue(m_scale.ValueAt(m_slider->sliderPosition())); });
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        if (!m_guard)
            m_slider->setValue(m_scale.PositionOf(FieldNumber()));
    });
}

template <typename Value> bool CIntValueView<Value>::SetRange(Value min, Value max)
{
    if (!m_slider)
        return false;
    m_scale.SetRange(min, max);
    // Slider positions are int while values may have 64 bits, so the slider runs over the scale's
    // positions from 0 instead of the values themselves.
    m_slider->setRange(0, m_scale.TopPosition());
    return true;
}

template <typename Value> bool CIntValueView<Value>::SetValue(Value value)
{
    if (!m_slider)
        return false;
    // ShowValue holds the guard, so the text change does not move the slider; the next statement
    // has to do it.
    ShowValue(value);
    m_slider->setValue(m_scale.PositionOf(value));
    return true;
}

template <typename Value> bool CIntValueView<Value>::GetValue(Value* value)
{
    if (!m_field)
        return false;
    const Value typed = FieldNumber();
    *value = m_scale.Clamp(typed);
    // SetValue brings field and slider to the clamped number together: with a range of 10 to 100,
    // typing 250 yields 100 in both. An empty field is read as 0 and clamped the same way.
    if (*value != typed)
        SetValue(*value);
    return true;
}

template <typename Value> Value CIntValueView<Value>::FieldNumber() const
{
    return IntValueCalls<Value>::Parse(m_field->text().toStdString());
}

template <typename Value> void CIntValueView<Value>::ShowValue(Value value)
{
    // setText emits textChanged before it returns, so the guard has to enclose just this call.
    m_guard = true;
    m_field->setText(QString::fromStdString(IntValueCalls<Value>::Format(value)));
    m_guard = false;
}

template <typename Value> bool CIntValueView<Value>::Load(Fill)
{
    using Calls = IntValueCalls<Value>;
    Value min = 0, max = 0, value = 0;
    // Both reads stand before both setters in the chain, so a failed read changes nothing. The
    // range goes in before the value, because SetValue computes the slider position from it.
    return (Library().*Calls::GetRange)(Handle(), Attribute(), &min, &max) == ErrSuccess &&
           (Library().*Calls::GetValue)(Handle(), Attribute(), &value) == ErrSuccess && SetRange(min, max) &&
           SetValue(value);
}

template <typename Value> CValueView::Applied CIntValueView<Value>::Apply()
{
    Value value = 0;
    if (!GetValue(&value))
        return {Applied::Action::NoValue, ErrSuccess};
    return {Applied::Action::WroteValue,
            WriteAttributeValue(Library(), Handle(), Attribute(), IntValueCalls<Value>::Type, value)};
}

// The header declares these instantiations extern, and the member definitions are visible only
// here, so each value type in use needs its line.
template class CIntValueView<uint32_t>;
template class CIntValueView<int64_t>;
