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
        : slider_(slider), field_(field), parse_(parse), format_(format)
    {
        QObject::connect(slider_, &QAbstractSlider::actionTriggered, slider_,
                         [this](int) { ShowValue(scale_.ValueAt(slider_->sliderPosition())); });
        QObject::connect(field_, &QLineEdit::textChanged, field_, [this] {
            if (!guard_)
                slider_->setValue(scale_.PositionOf(FieldNumber()));
        });
    }

    bool SetRange(Value min, Value max)
    {
        scale_.SetRange(min, max);
        slider_->setRange(0, scale_.TopPosition());
        return true;
    }

    bool SetValue(Value value)
    {
        ShowValue(value);
        slider_->setValue(scale_.PositionOf(value));
        return true;
    }

    // The field's number brought into the range; a clamped number is shown as well.
    bool GetValue(Value* value)
    {
        const Value typed = FieldNumber();
        *value = scale_.Clamp(typed);
        if (*value != typed)
            SetValue(*value);
        return true;
    }

    const SliderScale<Value, Real>& Scale() const { return scale_; }

private:
    Value FieldNumber() const { return parse_(field_->text().toStdString()); }

    void ShowValue(Value value)
    {
        guard_ = true;
        field_->setText(QString::fromStdString(format_(value)));
        guard_ = false;
    }

    QSlider* slider_;
    QLineEdit* field_;
    Parser parse_;
    Formatter format_;
    SliderScale<Value, Real> scale_;
    // Set while the field is written from here, so its change does not move the slider back.
    bool guard_ = false;
};
