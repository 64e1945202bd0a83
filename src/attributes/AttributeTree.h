#pragma once
// The attribute tree's content and its upkeep, apart from the widget that shows it: category
// nodes built from the attributes' paths, leaves "name TAB value", and the refresh walks.
// It works on the items under a root item it does not own.

#include "camlib/CameraLibrary.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QTreeWidgetItem;

class AttributeTree {
public:
    // Texts read for the tree go through buffers of this size.
    static constexpr uint32_t TextBufferSize = 256;

    AttributeTree(camlib::CameraLibrary& library, camlib::CameraHandle handle, QTreeWidgetItem* root);

    QTreeWidgetItem* Root() const { return m_root; }

    // Lists every attribute under its category, then sorts the root's own children.
    void BuildTree();

    // Walks the category path from the root, creating the missing nodes; the root for "/".
    QTreeWidgetItem* FindOrCreatePath(std::string_view category);
    // Exact: null when a segment is missing. Not exact: missing segments are passed over and
    // the deepest node reached is returned, at least the root.
    QTreeWidgetItem* FindPath(std::string_view path, bool exact) const;

    // The value text of one attribute; never fails ("N/A", "unavailable" or empty instead).
    std::string FormatValue(const char* name, const camlib::AttributeInfo& info);

    // Rewrites the leaf's text; with a non-zero mask only when the attribute has one of its flags.
    void RefreshItem(QTreeWidgetItem* leaf, uint32_t mask);
    void RefreshSubtree(QTreeWidgetItem* node, uint32_t mask);
    // Refreshes the leaves in tree order from the `first`-th until the walk ends or `until` has
    // passed, whichever comes first. Returns where to go on from, or 0 once the walk is complete.
    size_t RefreshLeaves(size_t first, uint32_t mask, std::chrono::steady_clock::time_point until);
    // An attribute name, or a category path beginning with '/'.
    void RefreshByName(std::string_view text);
    void RefreshList(std::string_view list);

    // An item's text up to its first TAB.
    static QString ItemName(const QTreeWidgetItem* item);

private:
    void InsertAttribute(const char* name);
    void SortRootChildren();

    camlib::CameraLibrary& m_library;
    camlib::CameraHandle m_handle;
    QTreeWidgetItem* m_root;
    // Every attribute's leaf in tree order; the tree keeps its items from BuildTree on.
    std::vector<QTreeWidgetItem*> m_leaves;
};
