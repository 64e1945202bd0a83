#pragma once
// The control window's tree: "Attributes" and "Values" columns split 60/40, the root item "/",
// and a notice to the listener when a leaf becomes selected.

#include "attributes/CColumnTreeView.h"

class CAttrTreeListener;
class QTreeWidgetItem;

class CAttrTreeView : public CColumnTreeView {
    Q_OBJECT

public:
    // Shown in `parent` with the control id; listener may be null (read-only windows):
    // selections then notify nobody.
    CAttrTreeView(CAttrTreeListener* listener, QWidget* parent, int id);
    QTreeWidgetItem* RootItem() const { return m_root; }

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void OnCurrentItemChanged(QTreeWidgetItem* current);
    void SplitColumns(int clientWidth);

    CAttrTreeListener* m_listener = nullptr;
    QTreeWidgetItem* m_root = nullptr;
};
