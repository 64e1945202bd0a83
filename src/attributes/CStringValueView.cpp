/*
 * Shows a string attribute in one text field and sends the field's text back as it stands, an
 * empty one included. Load changes the field only when the read gave a value. Both directions need
 * the field from BuildControls: without it SetValue returns false and Apply reports NoValue.
 */
#include "attributes/CStringValueView.h"

#include "attributes/AttributeValue.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace {
constexpr uint32_t BufferSize = 256;
} // namespace

void CStringValueView::BuildControls()
{
    AddNameLabel(36, 4, 62, 12);
    m_field = new QLineEdit(this);
    m_field->setAlignment(Qt::AlignRight);
    // No length limit of our own: the camera decides what it takes.
    m_field->setMaxLength(std::numeric_limits<int>::max());
    Place(m_field, FieldId, 101, 4, 94, 12);
    AddButtons(198, 212);
}

bool CStringValueView::SetValue(const std::string& text)
{
    if (!m_field)
        return false;
    // Silences textChanged for the rest of this scope, so filling the field from code is not
    // announced as an edit.
    const QSignalBlocker quiet(m_field);
    m_field->setText(QString::fromStdString(text));
    return true;
}

bool CStringValueView::GetValue(std::string* text) const
{
    if (!m_field)
        return false;
    *text = m_field->text().toStdString();
    return true;
}

bool CStringValueView::Load(Fill)
{
    const auto value =
        ReadAttributeValue(Library(), Handle(), Attribute(), camlib::AttributeTypeString, BufferSize);
    // The test has to come first, as there is no variant to look into when the read gave nothing.
    return value && SetValue(std::get<std::string>(*value));
}

CValueView::Applied CStringValueView::Apply()
{
    std::string text;
    if (!GetValue(&text))
        return {Applied::Action::NoValue, camlib::ErrSuccess};
    return {Applied::Action::WroteValue,
            WriteAttributeValue(Library(), Handle(), Attribute(), camlib::AttributeTypeString, text)};
}
