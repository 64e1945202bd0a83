/*
 * Finds texts that their controls clip, by comparing the size a text needs in its control's font
 * with the room the control leaves for it. Labels are measured against their contents rectangle,
 * push buttons and check boxes against the rectangle their style reports.
 */
#include "CutLabels.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {
// The room for the text (and the picture before it) inside a button's bevel or beside a check
// box's mark, as the style lays them out.
QRect TextRoom(const QAbstractButton& button)
{
    // initFrom takes over only the widget's general state, such as its rectangle and font metrics;
    // text and icon have to be added by hand.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (qobject_cast<const QCheckBox*>(&button))
        return button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

QSize TextSize(const QAbstractButton& button)
{
    // With the mnemonic flag "&Save" is measured as "Save", the ampersand taking no width.
    QSize size = button.fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, button.text());
    if (!button.icon().isNull())
        size.rwidth() += button.iconSize().width() + 4;
    return size;
}
} // namespace

QStringList CutLabels(const QWidget& form)
{
    QStringList cut;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        // isVisible also needs every ancestor shown, so a form that was never shown yields an
        // empty list.
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
            continue;
        const QSize needed = label->fontMetrics().size(Qt::TextSingleLine, label->text());
        if (needed.width() > label->contentsRect().width() ||
            needed.height() > label->contentsRect().height())
            cut << label->text();
    }
    for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty() ||
            !(qobject_cast<const QPushButton*>(button) || qobject_cast<const QCheckBox*>(button)))
            continue;
        const QSize needed = TextSize(*button);
        const QRect room = TextRoom(*button);
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << button->text();
    }
    return cut;
}
