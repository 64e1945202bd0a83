#include "attributes/CEnumValueView.h"

#include "attributes/TextLists.h"

#include <QComboBox>

void CEnumValueView::BuildControls()
{
    AddNameLabel(36, 4, 62, 12);
    list_ = new QComboBox(this);
    list_->setEditable(false);
    Place(list_, ListId, 103, 4, 90, 12);
    AddButtons(198, 212);
}

bool CEnumValueView::SetChoices(const std::string& choices)
{
    if (!list_)
        return false;
    list_->clear();
    for (std::string_view piece : SplitList(choices))
        list_->addItem(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
    // The list starts with nothing chosen, as the camera's value decides.
    list_->setCurrentIndex(-1);
    return true;
}

bool CEnumValueView::SetValue(const std::string& text)
{
    if (!list_)
        return false;
    const QString wanted = QString::fromStdString(text);
    const int count = list_->count();
    // The search starts at the second entry and comes to the first one last.
    for (int step = 1; step <= count; ++step) {
        const int i = step % count;
        if (list_->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            list_->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool CEnumValueView::GetValue(std::string* text) const
{
    if (!list_ || list_->currentIndex() < 0)
        return false;
    *text = list_->currentText().toStdString();
    return true;
}
