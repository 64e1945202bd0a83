/*
 * Builds the slider and field for signed 64-bit values and hands both to a SliderField, which does
 * the work on range and value. Until BuildControls has made that link, SetRange, SetValue and
 * GetValue return false and do nothing else.
 */
#include "attributes/CSintValueView.h"

#include "attributes/NumberText.h"

#include <QRegularExpressionValidator>

CSintValueView::~CSintValueView() = default;

void CSintValueView::BuildControls()
{
    AddNameLabel(4, 4, 77, 12);
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setTickPosition(QSlider::NoTicks);
    Place(slider, SliderId, 83, 5, 73, 12);
    auto* field = new QLineEdit(this);
    field->setAlignment(Qt::AlignRight);
    // The field is the validator's parent, so the validator is deleted with it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    Place(field, FieldId, 155, 4, 62, 12);
    AddButtons(221, 235);
    m_link = std::make_unique<SliderField<int64_t, double>>(slider, field, &ParseInt64Text, &FormatInt64);
}

bool CSintValueView::SetRange(int64_t min, int64_t max)
{
    return m_link && m_link->SetRange(min, max);
}
bool CSintValueView::SetValue(int64_t value)
{
    return m_link && m_link->SetValue(value);
}
bool CSintValueView::GetValue(int64_t* value)
{
    return m_link && m_link->GetValue(value);
}
