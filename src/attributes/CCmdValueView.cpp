#include "attributes/CCmdValueView.h"

#include <QLabel>
#include <QPushButton>

void CCmdValueView::BuildControls()
{
    button_ = new QPushButton(this);
    Place(button_, ButtonId, 67, 2, 144, 16);
    connect(button_, &QPushButton::clicked, this, [this] { RequestAction(true); });
    // The template's name and buttons exist but stay hidden: a command has nothing to reload.
    AddNameLabel(36, 4, 18, 12);
    AddButtons(243, 257);
    NameLabel()->hide();
    ApplyButton()->hide();
    ReloadButton()->hide();
}

void CCmdValueView::SetName(const std::string& name)
{
    if (button_)
        button_->setText(QString::fromStdString(name));
}
