/*
 * Moves a 32-bit float attribute and its range into one text field and the typed number back to
 * the camera. Load takes in range and value before it touches the field. Apply goes through
 * GetValue, which parses the text, clamps the number and rewrites the field when it had to clamp
 * or cut something off. Without the field that BuildControls makes, SetValue and GetValue return
 * false, so Apply reports NoValue and writes nothing.
 */
#include "attributes/CFloatValueView.h"

#include "attributes/AttributeValue.h"
#include "attributes/NumberText.h"

#include <QLineEdit>

void CFloatValueView::BuildControls()
{
    AddNameLabel(36, 4, 62, 12);
    m_field = new QLineEdit(this);
    m_field->setAlignment(Qt::AlignRight);
    Place(m_field, FieldId, 101, 4, 94, 12);
    AddButtons(198, 212);
}

bool CFloatValueView::SetRange(float min, float max)
{
    m_min = min;
    m_max = max;
    return true;
}

void CFloatValueView::Show(const QString& text)
{
    m_guard = true;
    m_field->setText(text);
    m_guard = false;
}

bool CFloatValueView::SetValue(float value)
{
    if (!m_field)
        return false;
    Show(QString::fromStdString(FormatFixed3(value)));
    m_shown = value;
    return true;
}

bool CFloatValueView::GetValue(float* value)
{
    if (!m_field)
        return false;
    const std::string text = m_field->text().toStdString();
    // parsed.kept is a view into text, so text has to stay alive until the field has been
    // rewritten.
    const FloatFieldText parsed = ParseFloatField(text);
    // Compared in double first: a typed number beyond float's range cannot be narrowed safely.
    if (parsed.value < m_min || parsed.value > m_max) {
        *value = parsed.value < m_min ? m_min : m_max;
        Show(QString::fromStdString(FormatFixed3(*value)));
        return true;
    }
    *value = static_cast<float>(parsed.value);
    // The kept part is a prefix, so comparing sizes is enough to see a cut: "12.5 ms" becomes
    // "12.5".
    if (parsed.kept.size() != text.size())
        Show(QString::fromUtf8(parsed.kept.data(), static_cast<qsizetype>(parsed.kept.size())));
    return true;
}

bool CFloatValueView::Load(Fill)
{
    float min = 0, max = 0, value = 0;
    return Library().GetFloatRange(Handle(), Attribute(), &min, &max) == camlib::ErrSuccess &&
           Library().GetFloatValue(Handle(), Attribute(), &value) == camlib::ErrSuccess &&
           SetRange(min, max) && SetValue(value);
}

CValueView::Applied CFloatValueView::Apply()
{
    float value = 0;
    if (!GetValue(&value))
        return {Applied::Action::NoValue, camlib::ErrSuccess};
    return {Applied::Action::WroteValue,
            WriteAttributeValue(Library(), Handle(), Attribute(), camlib::AttributeTypeFloat32, value)};
}
