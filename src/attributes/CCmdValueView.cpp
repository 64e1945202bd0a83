/*
 * Wraps a command attribute in one push button: a click calls RequestAction(true), and Apply then
 * runs the command through the library.
 */
#include "attributes/CCmdValueView.h"

#include <QLabel>
#include <QPushButton>

void CCmdValueView::BuildControls()
{
    m_button = new QPushButton(this);
    Place(m_button, ButtonId, 67, 2, 144, 16);
    connect(m_button, &QPushButton::clicked, this, [this] { RequestAction(true); });
    // The template's name and buttons exist but stay hidden: a command has nothing to reload.
    AddNameLabel(36, 4, 18, 12);
    AddButtons(243, 257);
    NameLabel()->hide();
    ApplyButton()->hide();
    ReloadButton()->hide();
}

CValueView::Applied CCmdValueView::Apply()
{
    return {Applied::Action::RanCommand, Library().RunCommand(Handle(), Attribute())};
}

void CCmdValueView::SetName(const std::string& name)
{
    // Without a button there is nothing to label, so a name given before BuildControls has run is
    // dropped.
    if (!m_button)
        return;
    const QString text = QString::fromStdString(name);
    m_button->setText(text);
    m_button->setToolTip(text);
}
