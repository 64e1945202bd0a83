#include "attributes/CAttrTreeView.h"

#include "attributes/AttributeTree.h"
#include "attributes/CAttrTreeListener.h"
#include "attributes/CColumnTreeCtrl.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTreeWidgetItem>
#include <cmath>

namespace {
// Room kept beside the columns, so the tree's vertical scroll bar does not cover the values.
constexpr int ColumnSlack = 15;
constexpr double FirstColumnShare = 0.6;
} // namespace

CAttrTreeView::CAttrTreeView(CAttrTreeListener* listener, QWidget* parent, int id)
    : CColumnTreeView(parent), m_listener(listener)
{
    connect(Tree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
    setObjectName(QStringLiteral("tree"));
    setProperty("controlId", id);
    show();
    InsertColumn(0, tr("Attributes"), Qt::AlignCenter, 0);
    Tree()->setAccessibleName(tr("Attributes"));
    InsertColumn(1, tr("Values"), Qt::AlignCenter, 0);
    m_root = new QTreeWidgetItem(QStringList{QStringLiteral("/")});
    Tree()->insertTopLevelItem(0, m_root);
}

void CAttrTreeView::OnCurrentItemChanged(QTreeWidgetItem* current)
{
    if (m_listener && current && current != m_root && current->childCount() == 0)
        m_listener->OnAttributeSelected(AttributeTree::ItemName(current).toStdString());
}

bool CAttrTreeView::viewportEvent(QEvent* event)
{
    const bool handled = CColumnTreeView::viewportEvent(event);
    // Only a new width splits the columns again: the scroll bar that a user's wider columns
    // bring changes the height alone, and must not undo the drag that brought it.
    if (event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width())
            SplitColumns(resize->size().width());
    }
    return handled;
}

void CAttrTreeView::SplitColumns(int clientWidth)
{
    const int width = std::max(0, clientWidth - ColumnSlack);
    const int first = static_cast<int>(std::floor(FirstColumnShare * width));
    const QSignalBlocker quiet(Header()); // one update for both columns
    Header()->resizeSection(0, first);
    Header()->resizeSection(1, width - first);
    UpdateColumns();
    Tree()->viewport()->update();
}
