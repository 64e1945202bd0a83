#pragma once
// The tree part of the column tree: a one-column tree whose item texts carry every column's
// text joined by TABs. A click selects an item only on its first column's text.

#include "attributes/ColumnLayout.h"

#include <QTreeWidget>

class CColumnTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CColumnTreeCtrl(QWidget* parent = nullptr);

    const ColumnLayout& Layout() const { return m_layout; }
    void SetLayout(const ColumnLayout& layout) { m_layout = layout; }

    // The item's text box: where its first text starts, after the indentation, on its row.
    QRect TextBox(const QTreeWidgetItem* item) const;
    // Width of the item's first text (up to its first TAB) in the tree's font.
    int FirstTextWidth(const QTreeWidgetItem* item) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // True when the click is on an item's row but off its first text: it only focuses the tree.
    bool SwallowsClick(const QPoint& point);

    ColumnLayout m_layout;
};
