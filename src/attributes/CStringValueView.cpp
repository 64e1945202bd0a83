#include "attributes/CStringValueView.h"

#include <QLineEdit>
#include <QSignalBlocker>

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
