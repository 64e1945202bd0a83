#include "attributes/CEnumValueView.h"

#include "attributes/TextLists.h"

#include <QComboBox>

void CEnumValueView::BuildControls()
{
    AddNameLabel(36, 4, 62, 12);
    m_list = new QComboBox(this);
    m_list->setEditable(false);
    Place(m_list, ListId, 103, 4, 90, 12);
    AddButtons(198, 212);
}

bool CEnumValueView::SetChoices(const std::string& choices)
{
    if (!m_list)
        return false;
    m_list->clear();
    for (std::string_view piece : SplitList(choices))
        m_list->addItem(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
    // The list starts with nothing chosen, as the camera's value decides.
    m_list->setCurrentIndex(-1);
    return true;
}

bool CEnumValueView::SetValue(const std::string& text)
{
    if (!m_list)
        return false;
    const QString wanted = QString::fromStdString(text);
    const int count = m_list->count();
    // The search starts at the second entry and comes to the first one last.
    for (int step = 1; step <= count; ++step) {
        const int i = step % count;
        if (m_list->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool CEnumValueView::GetValue(std::string* text) const
{
    if (!m_list || m_list->currentIndex() < 0)
        return false;
    *text = m_list->currentText().toStdString();
    return true;
}
