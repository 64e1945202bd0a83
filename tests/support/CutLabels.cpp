/*
 * Measures labels as single lines in their own font against their contents rectangle. Show the
 * form first: Qt reports the children of a hidden window as not visible, and the result would be
 * empty.
 */
#include "CutLabels.h"

#include <QLabel>

QStringList CutLabels(const QWidget& form)
{
    QStringList cut;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
            continue;
        const QSize needed = label->fontMetrics().size(Qt::TextSingleLine, label->text());
        if (needed.width() > label->contentsRect().width() ||
            needed.height() > label->contentsRect().height())
            cut << label->text();
    }
    return cut;
}
