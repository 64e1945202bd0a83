/*
 * Builds the slider and field for unsigned 32-bit values and leaves range and value handling to a
 * SliderField that gets both controls. SetRange, SetValue and GetValue forward to that link and
 * return false as long as BuildControls has not made it.
 */
#include "attributes/CUintValueView.h"

#include "attributes/NumberText.h"

#include <QRegularExpressionValidator>

CUintValueView::~CUintValueView() = default;

void CUintValueView::BuildControls()
{
    AddNameLabel(4, 4, 77, 12);
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setTickPosition(QSlider::NoTicks);
    Place(slider, SliderId, 83, 5, 73, 12);
    auto* field = new QLineEdit(this);
    field->setAlignment(Qt::AlignRight);
    // Digits alone will do, as these values have no sign; an empty field passes too.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    Place(field, FieldId, 155, 4, 62, 12);
    AddButtons(221, 235);
    m_link = std::make_unique<SliderField<uint32_t, float>>(slider, field, &ParseUint32Text, &FormatUint32);
}

bool CUintValueView::SetRange(uint32_t min, uint32_t max)
{
    return m_link && m_link->SetRange(min, max);
}
bool CUintValueView::SetValue(uint32_t value)
{
    return m_link && m_link->SetValue(value);
}
bool CUintValueView::GetValue(uint32_t* value)
{
    return m_link && m_link->GetValue(value);
}
