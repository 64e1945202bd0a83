#include "windows/LogList.h"

#include <QListWidget>
#include <algorithm>

void PrepareLogList(QListWidget& list)
{
    list.setUniformItemSizes(true);
}

void AppendToLogList(QListWidget& list, const QStringList& lines, bool selectLast)
{
    if (list.count() > LogListThreshold)
        list.clear();
    // The list takes one line's size for all of them: each line carries the width of the
    // widest so far, so that a long line stays within the horizontal scroll after short ones.
    int width = list.count() > 0 ? list.item(list.count() - 1)->sizeHint().width() : 0;
    for (const QString& line : lines) {
        auto* item = new QListWidgetItem(line, &list);
        const QSize natural = list.sizeHintForIndex(list.indexFromItem(item));
        width = std::max(width, natural.width());
        item->setSizeHint(QSize(width, natural.height()));
    }
    if (selectLast && list.count() > 0) {
        list.setCurrentRow(list.count() - 1);
        list.scrollToBottom();
    }
}
