/*
 * Draws a whole row of the column tree by hand, because the tree has a single real column and each
 * item's text holds the texts of the columns joined by TABs. The paint method splits that text,
 * clears the row, draws the separators, then the first text in its selectable box and the others
 * in their columns. Column positions come from the ColumnLayout held by the tree, so a new layout
 * must be set there before the rows are repainted.
 */
#include "attributes/CColumnItemDelegate.h"

#include "attributes/CColumnTreeCtrl.h"

#include <QApplication>
#include <QPainter>

namespace {
void DrawCut(QPainter* painter, const QRect& rect, const QString& text)
{
    if (rect.width() <= 0)
        return;
    // No mnemonic flag, so ampersands are shown as they are. A text that fits is drawn whole:
    // eliding at exactly its own width can cut it for a fraction of a pixel.
    const QFontMetrics metrics = painter->fontMetrics();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    if (metrics.horizontalAdvance(text) <= rect.width())
        painter->drawText(rect, flags | Qt::TextDontClip, text);
    else
        painter->drawText(rect, flags, metrics.elidedText(text, Qt::ElideRight, rect.width()));
}
} // namespace

CColumnItemDelegate::CColumnItemDelegate(CColumnTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree)
{
}

void CColumnItemDelegate::PaintSeparators(QPainter* painter, const QStyleOptionViewItem& option) const
{
    const ColumnLayout& layout = m_tree->Layout();
    const QRect& row = option.rect;
    painter->setPen(option.palette.color(QPalette::Midlight));
    int x = 0;
    for (int column = 0; column < layout.Count(); ++column) {
        // The running sum makes x the column's right edge, counted from the tree's left edge and
        // not from the indented item rectangle. Widths of 120 and 80 put the lines at 119 and 199,
        // the last pixel of each column.
        x += layout.Width(column);
        painter->drawLine(x - 1, row.top(), x - 1, row.bottom());
    }
    if (layout.Total() > 0)
        painter->drawLine(0, row.bottom(), layout.Total() - 1, row.bottom());
}

void CColumnItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const ColumnLayout& layout = m_tree->Layout();
    const QStringList parts = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
    const QRect textBox = option.rect;
    if (textBox.isEmpty())
        return;

    // The view hands the same painter to row after row, so font and pen changes must be undone by
    // the restore at the end.
    painter->save();
    painter->setFont(option.font);
    painter->fillRect(textBox, option.palette.color(QPalette::Base));
    PaintSeparators(painter, option);

    const QRect box = layout.FirstBox(textBox, painter->fontMetrics().horizontalAdvance(parts[0]));
    const bool selected = option.state & QStyle::State_Selected;
    if (box.width() >= 0 && selected)
        painter->fillRect(box, option.palette.color(QPalette::Highlight));
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(m_tree);
        focus.rect = box;
        focus.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_tree);
    }

    // Only the box of the first text gets the highlight fill, so the pen goes back to the normal
    // text colour before the other columns.
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    DrawCut(painter, ColumnLayout::FirstTextRect(box), parts[0]);
    painter->setPen(option.palette.color(QPalette::Text));
    for (int column = 1; column < layout.Count() && column < parts.size(); ++column)
        DrawCut(painter, layout.ColumnTextRect(column, textBox), parts[column]);
    painter->restore();
}
