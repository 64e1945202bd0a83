/*
 * Turns the library's flat attribute list into a tree of categories and keeps the value texts
 * current. BuildTree comes first: it inserts the attributes, sorts the top level and then records
 * the leaves that RefreshLeaves walks. The refreshes by name, list, subtree or time slice all end
 * in RefreshItem, which asks the library anew and rewrites the item's whole text. The name before
 * the TAB is the key for both the tree searches and the library calls, so that text format must be
 * kept.
 */
#include "attributes/AttributeTree.h"

#include "attributes/AttributeValue.h"
#include "attributes/NumberText.h"
#include "attributes/TextLists.h"

#include <QTreeWidgetItem>
#include <algorithm>
#include <variant>

using camlib::AttributeInfo;

namespace {

constexpr char Tab = '\t';

std::string_view OrEmpty(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTreeWidgetItem* FindChild(const QTreeWidgetItem* node, const QString& name)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (AttributeTree::ItemName(child) == name)
            return child;
    }
    return nullptr;
}

std::string ValueText(const AttributeValue& value)
{
    struct Formatter {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(uint32_t number) const { return FormatUint32(number); }
        std::string operator()(float number) const { return FormatFixed3(number); }
        std::string operator()(int64_t number) const { return FormatInt64(number); }
        std::string operator()(bool flag) const { return flag ? "True" : "False"; }
    };
    return std::visit(Formatter{}, value);
}

// Lists the types that ReadAttributeValue can read. Without this test a command, which has no
// value, would show as "unavailable" instead of empty.
bool HasValue(uint32_t type)
{
    switch (type) {
    case camlib::AttributeTypeString:
    case camlib::AttributeTypeEnum:
    case camlib::AttributeTypeUint32:
    case camlib::AttributeTypeFloat32:
    case camlib::AttributeTypeInt64:
    case camlib::AttributeTypeBoolean:
        return true;
    default:
        return false;
    }
}

} // namespace

AttributeTree::AttributeTree(camlib::CameraLibrary& library, camlib::CameraHandle handle,
                             QTreeWidgetItem* root)
    : m_library(library), m_handle(handle), m_root(root)
{
}

QString AttributeTree::ItemName(const QTreeWidgetItem* item)
{
    const QString text = item->text(0);
    // A leaf "Gain TAB 12" gives "Gain"; a category has no TAB, so its whole text is the name.
    const qsizetype tab = text.indexOf(QLatin1Char(Tab));
    return tab < 0 ? text : text.left(tab);
}

void AttributeTree::BuildTree()
{
    const char* const* names = nullptr;
    uint32_t count = 0;
    if (m_library.ListAttributes(m_handle, &names, &count) != camlib::ErrSuccess || !names)
        return;
    for (uint32_t i = 0; i < count; ++i)
        InsertAttribute(names[i]);
    SortRootChildren();
    // Collected after the sort, so that m_leaves has the final order.
    m_leaves.clear();
    std::vector<QTreeWidgetItem*> pending{m_root};
    while (!pending.empty()) {
        QTreeWidgetItem* node = pending.back();
        pending.pop_back();
        if (node != m_root && node->childCount() == 0)
            m_leaves.push_back(node);
        // Pushed last to first, so that the first child is popped next: with A holding a1 and a2,
        // and B beside A, the leaves come out as a1, a2, B.
        for (int i = node->childCount() - 1; i >= 0; --i)
            pending.push_back(node->child(i));
    }
}

void AttributeTree::InsertAttribute(const char* name)
{
    AttributeInfo info{};
    // An attribute whose description cannot be read is left out of the tree.
    if (!name || m_library.GetAttributeInfo(m_handle, name, &info) != camlib::ErrSuccess)
        return;
    // The library's texts are only valid until its next call, so the path is walked first.
    QTreeWidgetItem* node = FindOrCreatePath(OrEmpty(info.category));
    const std::string value = FormatValue(name, info);
    new QTreeWidgetItem(
        node, QStringList{QString::fromUtf8(name) + QLatin1Char(Tab) + QString::fromStdString(value)});
}

void AttributeTree::SortRootChildren()
{
    // takeChildren detaches the items without deleting them, so they can be put back in the new
    // order. Levels below the root keep the order of insertion.
    QList<QTreeWidgetItem*> children = m_root->takeChildren();
    std::stable_sort(children.begin(), children.end(),
                     [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
                     });
    m_root->addChildren(children);
}

QTreeWidgetItem* AttributeTree::FindOrCreatePath(std::string_view category)
{
    QTreeWidgetItem* node = m_root;
    for (std::string_view segment : SplitCategoryPath(category)) {
        const QString name = FromView(segment);
        QTreeWidgetItem* child = FindChild(node, name);
        node = child ? child : new QTreeWidgetItem(node, QStringList{name});
    }
    return node;
}

// When exact is false, a missing segment is skipped and the next one is tried from the same node:
// for /A/X/B, where A has a child B but no X, the result is B.
QTreeWidgetItem* AttributeTree::FindPath(std::string_view path, bool exact) const
{
    QTreeWidgetItem* node = m_root;
    for (std::string_view segment : SplitCategoryPath(path)) {
        QTreeWidgetItem* child = FindChild(node, FromView(segment));
        if (child)
            node = child;
        else if (exact)
            return nullptr;
    }
    return node;
}

std::string AttributeTree::FormatValue(const char* name, const AttributeInfo& info)
{
    // Tested before the type: an attribute without the read flag shows "N/A" whatever its type,
    // and the library is not asked for its value.
    if (!(info.flags & camlib::AttributeFlagRead))
        return "N/A";
    if (!HasValue(info.type))
        return {};
    const std::optional<AttributeValue> value =
        ReadAttributeValue(m_library, m_handle, name, info.type, TextBufferSize);
    return value ? ValueText(*value) : "unavailable";
}

void AttributeTree::RefreshItem(QTreeWidgetItem* leaf, uint32_t mask)
{
    const std::string name = ItemName(leaf).toStdString();
    AttributeInfo info{};
    // On failure the leaf keeps its old text.
    if (m_library.GetAttributeInfo(m_handle, name.c_str(), &info) != camlib::ErrSuccess)
        return;
    if (mask != 0 && (info.flags & mask) == 0)
        return;
    const std::string value = FormatValue(name.c_str(), info);
    leaf->setText(0, QString::fromStdString(name) + QLatin1Char(Tab) + QString::fromStdString(value));
}

void AttributeTree::RefreshSubtree(QTreeWidgetItem* node, uint32_t mask)
{
    if (node->childCount() == 0) {
        RefreshItem(node, mask);
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        RefreshSubtree(node->child(i), mask);
}

size_t AttributeTree::RefreshLeaves(size_t first, uint32_t mask, std::chrono::steady_clock::time_point until)
{
    for (size_t i = first; i < m_leaves.size(); ++i) {
        RefreshItem(m_leaves[i], mask);
        // The time is checked after a leaf is done, so a call with leaves left refreshes at least
        // one, and repeated calls get to the end even if each is late. With 5 leaves and time up
        // after index 2 the result is 3; after index 4 it is 0, as nothing is left.
        if (std::chrono::steady_clock::now() >= until && i + 1 < m_leaves.size())
            return i + 1;
    }
    return 0;
}

void AttributeTree::RefreshByName(std::string_view text)
{
    if (!text.empty() && text.front() == '/') {
        // An unknown path still refreshes the deepest node found, at worst the whole tree; mask 0
        // leaves no attribute out.
        RefreshSubtree(FindPath(text, false), 0);
        return;
    }
    const std::string name(text);
    AttributeInfo info{};
    if (m_library.GetAttributeInfo(m_handle, name.c_str(), &info) != camlib::ErrSuccess)
        return;
    // Category /Image and name Gain give /Image/Gain. The category is copied into the string here,
    // before the refresh makes further library calls.
    const std::string path = std::string(OrEmpty(info.category)) + "/" + name;
    if (QTreeWidgetItem* node = FindPath(path, true))
        RefreshSubtree(node, 0);
}

void AttributeTree::RefreshList(std::string_view list)
{
    // The pieces view an impact text that a library call may replace, so they are copied first.
    std::vector<std::string> pieces;
    for (std::string_view piece : SplitList(list))
        pieces.emplace_back(piece);
    for (const std::string& piece : pieces)
        RefreshByName(piece);
}
