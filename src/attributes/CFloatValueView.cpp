#include "attributes/CFloatValueView.h"

#include "attributes/NumberText.h"

#include <QLineEdit>

void CFloatValueView::BuildControls()
{
    AddNameLabel(36, 4, 62, 12);
    field_ = new QLineEdit(this);
    field_->setAlignment(Qt::AlignRight);
    Place(field_, FieldId, 101, 4, 94, 12);
    AddButtons(198, 212);
}

bool CFloatValueView::SetRange(float min, float max)
{
    min_ = min;
    max_ = max;
    return true;
}

void CFloatValueView::Show(const QString& text)
{
    guard_ = true;
    field_->setText(text);
    guard_ = false;
}

bool CFloatValueView::SetValue(float value)
{
    if (!field_)
        return false;
    Show(QString::fromStdString(FormatFixed3(value)));
    shown_ = value;
    return true;
}

bool CFloatValueView::GetValue(float* value)
{
    if (!field_)
        return false;
    const std::string text = field_->text().toStdString();
    const FloatFieldText parsed = ParseFloatField(text);
    // Compared in double first: a typed number beyond float's range cannot be narrowed safely.
    if (parsed.value < min_ || parsed.value > max_) {
        *value = parsed.value < min_ ? min_ : max_;
        Show(QString::fromStdString(FormatFixed3(*value)));
        return true;
    }
    *value = static_cast<float>(parsed.value);
    if (parsed.kept.size() != text.size())
        Show(QString::fromUtf8(parsed.kept.data(), static_cast<qsizetype>(parsed.kept.size())));
    return true;
}
