#pragma once
// Paints one row of the column tree: the first text in its box in the first column, the
// further texts in their columns, and the column separators.

#include <QStyledItemDelegate>

class CColumnTreeCtrl;

class CColumnItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CColumnItemDelegate(CColumnTreeCtrl* tree);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void PaintSeparators(QPainter* painter, const QStyleOptionViewItem& option) const;

    CColumnTreeCtrl* m_tree;
};
