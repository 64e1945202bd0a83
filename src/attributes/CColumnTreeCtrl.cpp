/*
 * Provides the tree widget under the column header, with its own header hidden and its rows
 * painted by CColumnItemDelegate. Mouse presses and double clicks are tested first: those on a row
 * but beside its first text end here, and the others go on to QTreeWidget.
 */
#include "attributes/CColumnTreeCtrl.h"

#include "attributes/CColumnItemDelegate.h"

#include <QHeaderView>
#include <QMouseEvent>

CColumnTreeCtrl::CColumnTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("2"));
    setColumnCount(1);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    setItemDelegate(new CColumnItemDelegate(this));
    // Texts that do not fit are cut with an ellipsis in place; no tips.
    setMouseTracking(false);
}

QRect CColumnTreeCtrl::TextBox(const QTreeWidgetItem* item) const
{
    return visualItemRect(item);
}

int CColumnTreeCtrl::FirstTextWidth(const QTreeWidgetItem* item) const
{
    return fontMetrics().horizontalAdvance(item->text(0).section(QLatin1Char('\t'), 0, 0));
}

bool CColumnTreeCtrl::SwallowsClick(const QPoint& point)
{
    // Below the last row there is no item, and the base class handles the click as usual.
    QTreeWidgetItem* item = itemAt(point);
    if (!item)
        return false;
    const QRect box = TextBox(item);
    // Clicks left of the text (indentation, expand buttons) get the tree's own handling.
    if (point.x() < box.left())
        return false;
    if (m_layout.AcceptsClick(point.x(), box.left(), FirstTextWidth(item)))
        return false;
    // The base class will not see this click, so the focus is set here by hand.
    setFocus(Qt::MouseFocusReason);
    return true;
}

void CColumnTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && SwallowsClick(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// A double click comes as an event of its own and would expand or collapse the item, so it needs
// the same test as a press.
void CColumnTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && SwallowsClick(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}
