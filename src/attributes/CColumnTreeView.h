#pragma once
// A tree with a header of up to 16 columns. The header and the tree slide left together when
// the columns are wider than the view; the tree paints each item's TAB-separated texts under
// the header's columns.

#include "attributes/ColumnLayout.h"

#include <QAbstractScrollArea>
#include <QStandardItemModel>

class CColumnTreeCtrl;
class QHeaderView;

class CColumnTreeView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Horizontal scroll step of one line, in pixels.
    static constexpr int LineStep = 15;

    explicit CColumnTreeView(QWidget* parent = nullptr);
    ~CColumnTreeView() override;

    CColumnTreeCtrl* Tree() const { return m_tree; }
    QHeaderView* Header() const { return m_header; }

    // Adds a header item; the owner calls UpdateColumns after changing widths.
    void InsertColumn(int index, const QString& caption, Qt::Alignment alignment, int width);
    void UpdateColumns();

    const ColumnLayout& Layout() const { return m_layout; }
    int HeaderHeight() const { return m_headerHeight; }
    int ScrollPosition() const;

protected:
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void OnCreate();
    void UpdateScrollRange();
    void PlaceChildren();
    void OnHeaderChanged();

    QStandardItemModel m_headerModel;
    QHeaderView* m_header = nullptr;
    CColumnTreeCtrl* m_tree = nullptr;
    ColumnLayout m_layout;
    int m_headerHeight = 0;
};
