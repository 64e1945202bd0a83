#pragma once
// Ties a slider and a number field to one ranged value: moving the slider writes the field,
// typing in the field moves the slider, and neither reaches the camera. Shared by the unsigned
// and the signed editor, which differ only in the value type and its parsing.

#include "attributes/SliderScale.h"

#include <QLineEdit>
#include <QSlider>
#include <string>
#include <string_view>

template <typename Value, typename Real> class SliderField {
public:
    using Parser = Value (*)(std::string_view);
    using Formatter = std::string (*)(Value);

    SliderField(QSlider* slider, QLineEdit* field, Parser parse, Formatter format)
        : m_slider(slider), m_field(field), m_parse(parse), m_format(format)
    {
        QObject::connect(m_slider, &QAbstractSlider::actionTriggered, m_slider,
                         [this](int) { ShowValue(m_scale.ValueAt(m_slider->sliderPosition())); });
        QObject::connect(m_field, &QLineEdit::textChanged, m_field, [this] {
            if (!m_guard)
                m_slider->setValue(m_scale.PositionOf(FieldNumber()));
        });
    }

    bool SetRange(Value min, Value max)
    {
        m_scale.SetRange(min, max);
        m_slider->setRange(0, m_scale.TopPosition());
        return true;
    }

    bool SetValue(Value value)
    {
        ShowValue(value);
        m_slider->setValue(m_scale.PositionOf(value));
        return true;
    }

    // The field's number brought into the range; a clamped number is shown as well.
    bool GetValue(Value* value)
    {
        const Value typed = FieldNumber();
        *value = m_scale.Clamp(typed);
        if (*value != typed)
            SetValue(*value);
        return true;
    }

    const SliderScale<Value, Real>& Scale() const { return m_scale; }

private:
    Value FieldNumber() const { return m_parse(m_field->text().toStdString()); }

    void ShowValue(Value value)
    {
        m_guard = true;
        m_field->setText(QString::fromStdString(m_format(value)));
        m_guard = false;
    }

    QSlider* m_slider;
    QLineEdit* m_field;
    Parser m_parse;
    Formatter m_format;
    SliderScale<Value, Real> m_scale;
    // Set while the field is written from here, so its change does not move the slider back.
    bool m_guard = false;
};
