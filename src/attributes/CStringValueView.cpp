#include "attributes/CStringValueView.h"

#include <QLineEdit>
#include <QSignalBlocker>

void CStringValueView::BuildControls()
{
    AddNameLabel(36, 4, 62, 12);
    field_ = new QLineEdit(this);
    field_->setAlignment(Qt::AlignRight);
    // No length limit of our own: the camera decides what it takes.
    field_->setMaxLength(std::numeric_limits<int>::max());
    Place(field_, FieldId, 101, 4, 94, 12);
    AddButtons(198, 212);
}

bool CStringValueView::SetValue(const std::string& text)
{
    if (!field_)
        return false;
    const QSignalBlocker quiet(field_);
    field_->setText(QString::fromStdString(text));
    return true;
}

bool CStringValueView::GetValue(std::string* text) const
{
    if (!field_)
        return false;
    *text = field_->text().toStdString();
    return true;
}
