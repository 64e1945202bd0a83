#include "camlib/aravis/FeatureModel.h"

#include "camlib/Records.h"
#include "camlib/aravis/GObjectPtr.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace camlib::aravis {
namespace {

constexpr const char* RootCategory = "Root";
constexpr const char* TransportCategory = "/TransportLayerControl";
constexpr const char* WholeTree = "/";
constexpr std::array TickFrequencyNames{"GevTimestampTickFrequency", "TimestampTickFrequency"};

// Real cameras nest categories a few levels deep; deeper ones keep their features on the
// last level allowed, so that no path grows with the description.
constexpr int MaxCategoryDepth = 32;
constexpr size_t MaxCategoryPath = 1024;
// An impact naming more attributes than this, or reached only through more nodes, is
// given as the whole tree: refreshing everything is right, and no list grows with the
// number of features sharing a node.
constexpr size_t MaxImpactNames = 64;
constexpr size_t MaxImpactVisits = 1024;
// Registers hold a few bytes; file access and lookup tables some kilobytes.
constexpr gint64 MaxRegisterLength = gint64{1} << 24;

// An integer is shown unsigned 32-bit when its whole range fits, else signed 64-bit (also
// when the range cannot be read, as for computed values).
uint32_t IntegerType(ArvGcInteger* integer)
{
    GErrorSlot minError;
    const gint64 min = arv_gc_integer_get_min(integer, minError.out());
    if (minError)
        return AttributeTypeInt64;
    GErrorSlot maxError;
    const gint64 max = arv_gc_integer_get_max(integer, maxError.out());
    if (maxError || min < 0 || max > gint64{UINT32_MAX})
        return AttributeTypeInt64;
    return AttributeTypeUint32;
}

// Enumerations also pass as strings and integers to Aravis, so they are asked for first.
uint32_t TypeOf(ArvGcNode* node)
{
    if (ARV_IS_GC_COMMAND(node))
        return AttributeTypeCommand;
    if (ARV_IS_GC_BOOLEAN(node))
        return AttributeTypeBoolean;
    if (ARV_IS_GC_ENUMERATION(node))
        return AttributeTypeEnum;
    if (ARV_IS_GC_STRING(node))
        return AttributeTypeString;
    if (ARV_IS_GC_INTEGER(node))
        return IntegerType(ARV_GC_INTEGER(node));
    if (ARV_IS_GC_FLOAT(node))
        return AttributeTypeFloat32;
    return AttributeTypeUnknown;
}

bool CarriesValue(ArvGcPropertyNodeType type)
{
    switch (type) {
    case ARV_GC_PROPERTY_NODE_TYPE_P_VALUE:
    case ARV_GC_PROPERTY_NODE_TYPE_P_ADDRESS:
    case ARV_GC_PROPERTY_NODE_TYPE_P_INDEX:
    case ARV_GC_PROPERTY_NODE_TYPE_P_LENGTH:
    case ARV_GC_PROPERTY_NODE_TYPE_P_VARIABLE:
    case ARV_GC_PROPERTY_NODE_TYPE_P_COMMAND_VALUE:
    case ARV_GC_PROPERTY_NODE_TYPE_P_VALUE_INDEXED:
    case ARV_GC_PROPERTY_NODE_TYPE_P_VALUE_DEFAULT:
        return true;
    default:
        return false;
    }
}

bool IsWritePath(ArvGcPropertyNodeType type)
{
    return type == ARV_GC_PROPERTY_NODE_TYPE_P_VALUE || type == ARV_GC_PROPERTY_NODE_TYPE_P_VALUE_INDEXED;
}

// What evaluating a link takes: reading a node's value evaluates the values it rests on;
// telling its range, access or availability (its "meta" side) evaluates the values its
// bounds and conditions name, and the meta side of the node it delegates its value to.
enum class LinkUse { None, Value, Meta };

LinkUse UseOf(ArvGcPropertyNodeType type)
{
    switch (type) {
    case ARV_GC_PROPERTY_NODE_TYPE_P_MINIMUM:
    case ARV_GC_PROPERTY_NODE_TYPE_P_MAXIMUM:
    case ARV_GC_PROPERTY_NODE_TYPE_P_INCREMENT:
    case ARV_GC_PROPERTY_NODE_TYPE_P_IS_IMPLEMENTED:
    case ARV_GC_PROPERTY_NODE_TYPE_P_IS_AVAILABLE:
    case ARV_GC_PROPERTY_NODE_TYPE_P_IS_LOCKED:
        return LinkUse::Meta;
    case ARV_GC_PROPERTY_NODE_TYPE_P_PORT:
        return LinkUse::Value;
    default:
        return CarriesValue(type) ? LinkUse::Value : LinkUse::None;
    }
}

bool MarksUncached(ArvGcPropertyNode* property, ArvGcPropertyNodeType type)
{
    if (type == ARV_GC_PROPERTY_NODE_TYPE_POLLING_TIME)
        return true;
    return type == ARV_GC_PROPERTY_NODE_TYPE_CACHABLE &&
           arv_gc_property_node_get_cachable(property, ARV_GC_CACHABLE_WRITE_THROUGH) ==
               ARV_GC_CACHABLE_NO_CACHE;
}

} // namespace

FeatureModel::FeatureModel(ArvGc* genicam, bool gigE) : m_genicam(genicam), m_unlisted(Intern(std::string()))
{
    // The graph first: it tells which nodes must never be evaluated, and describing a
    // feature evaluates its range.
    if (ArvDomElement* top = arv_dom_document_get_document_element(ARV_DOM_DOCUMENT(genicam)))
        WalkGraph(ARV_DOM_NODE(top));
    MarkUnsafe();
    ArvGcNode* root = arv_gc_get_node(genicam, RootCategory);
    if (root != nullptr && ARV_IS_GC_CATEGORY(root))
        CollectCategories(root);
    MarkVolatile();
    MapAliases(gigE);
    for (FeatureAttribute& attribute : m_attributes) {
        attribute.isVolatile = m_volatile.count(attribute.node) != 0;
        attribute.impact = ImpactOf(attribute.node);
        m_names.push_back(attribute.name.c_str());
    }
    AddAliases();
}

const std::string* FeatureModel::Intern(std::string path)
{
    return &m_categories.emplace_back(std::move(path));
}

// Depth first in the description's order, without recursion: a description may nest
// categories as deep as it likes, and may list a category under several others.
void FeatureModel::CollectCategories(ArvGcNode* root)
{
    struct Level {
        const GSList* next;
        const std::string* path;
        int depth;
    };
    const std::string* rootPath = Intern(WholeTree);
    std::unordered_set<ArvGcNode*> visited{root};
    std::vector<Level> levels{{arv_gc_category_get_features(ARV_GC_CATEGORY(root)), rootPath, 0}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == nullptr) {
            levels.pop_back();
            continue;
        }
        const char* name = static_cast<const char*>(level.next->data);
        level.next = level.next->next;
        ArvGcNode* node = name == nullptr ? nullptr : arv_gc_get_node(m_genicam, name);
        if (node == nullptr)
            continue;
        if (!ARV_IS_GC_CATEGORY(node)) {
            if (m_byNode.count(node) == 0 && m_unsafe.count(node) == 0) {
                if (auto attribute = Describe(node, level.path))
                    Store(std::move(*attribute));
            }
            continue;
        }
        if (!visited.insert(node).second)
            continue;
        const std::string* parent = level.path;
        const int depth = level.depth + 1;
        const std::string* path = parent;
        const size_t length = (parent == rootPath ? 0 : parent->size()) + 1 + std::strlen(name);
        if (depth <= MaxCategoryDepth && length <= MaxCategoryPath)
            path = Intern((parent == rootPath ? std::string() : *parent) + '/' + name);
        levels.push_back({arv_gc_category_get_features(ARV_GC_CATEGORY(node)), path, depth});
    }
}

std::optional<FeatureAttribute> FeatureModel::Describe(ArvGcNode* node, const std::string* category)
{
    if (!ARV_IS_GC_FEATURE_NODE(node))
        return std::nullopt;
    const char* name = arv_gc_feature_node_get_name(ARV_GC_FEATURE_NODE(node));
    if (name == nullptr || *name == '\0')
        return std::nullopt;
    FeatureAttribute attribute;
    attribute.name = name;
    attribute.node = node;
    attribute.type = TypeOf(node);
    attribute.access = arv_gc_feature_node_get_actual_access_mode(ARV_GC_FEATURE_NODE(node));
    attribute.category = category;
    return attribute;
}

FeatureAttribute* FeatureModel::Store(FeatureAttribute attribute)
{
    if (m_byNode.count(attribute.node) != 0 || m_byName.count(attribute.name) != 0)
        return nullptr;
    FeatureAttribute& stored = m_attributes.emplace_back(std::move(attribute));
    m_byName.emplace(stored.name, &stored);
    m_byNode.emplace(stored.node, &stored);
    return &stored;
}

ArvGcNode* FeatureModel::SafeNode(const char* name) const
{
    ArvGcNode* node = arv_gc_get_node(m_genicam, name);
    return node != nullptr && m_unsafe.count(node) == 0 ? node : nullptr;
}

void FeatureModel::MapAliases(bool gigE)
{
    if (ArvGcNode* payload = SafeNode("PayloadSize"))
        m_aliases.push_back({PayloadName, payload, DerivedValue::None, TransportCategory});

    ArvGcNode* packetSize = SafeNode("GevSCPSPacketSize");
    if (packetSize != nullptr || gigE)
        m_aliases.push_back({"PacketSize", packetSize, DerivedValue::PacketSize, TransportCategory});

    ArvGcNode* tickFrequency = nullptr;
    for (const char* name : TickFrequencyNames) {
        if (tickFrequency == nullptr)
            tickFrequency = SafeNode(name);
    }
    m_aliases.push_back(
        {"TimeStampFrequency", tickFrequency, DerivedValue::TickFrequency, TransportCategory});

    if (ArvGcNode* pixelFormat = SafeNode("PixelFormat")) {
        auto listed = m_byNode.find(pixelFormat);
        m_aliases.push_back({"SensorBits", nullptr, DerivedValue::SensorBits,
                             listed == m_byNode.end() ? WholeTree : listed->second->category->c_str()});
    }
    for (const Alias& alias : m_aliases) {
        if (alias.node != nullptr && m_byName.count(alias.name) == 0)
            m_aliasNames[alias.node].push_back(alias.name);
    }
}

// `node` stands in for the name when there is one; otherwise the value is derived. A name
// the camera carries itself stays the camera's.
void FeatureModel::AddAliases()
{
    for (const Alias& alias : m_aliases) {
        if (m_byName.count(alias.name) != 0)
            continue;
        FeatureAttribute& attribute = m_attributes.emplace_back();
        attribute.name = alias.name;
        attribute.node = alias.node;
        attribute.derived = alias.node == nullptr ? alias.derived : DerivedValue::None;
        attribute.type = AttributeTypeUint32;
        attribute.category = Intern(alias.category);
        if (alias.node != nullptr) {
            attribute.access = ARV_GC_ACCESS_MODE_RO;
            if (ARV_IS_GC_FEATURE_NODE(alias.node))
                attribute.access =
                    arv_gc_feature_node_get_actual_access_mode(ARV_GC_FEATURE_NODE(alias.node));
            attribute.isVolatile = m_volatile.count(alias.node) != 0;
            attribute.impact = ImpactOf(alias.node);
        }
        if (auto listed = m_byNode.find(alias.node); alias.node != nullptr && listed != m_byNode.end())
            attribute.category = listed->second->category;
        m_byName.emplace(attribute.name, &attribute);
    }
}

// Every element of the description, without recursion: property elements link their
// owner to other nodes.
void FeatureModel::WalkGraph(ArvDomNode* top)
{
    std::vector<ArvDomNode*> pending{top};
    std::vector<ArvDomNode*> elements;
    while (!pending.empty()) {
        ArvDomNode* element = pending.back();
        pending.pop_back();
        elements.clear();
        ArvGcNode* owner = ARV_IS_GC_NODE(element) ? ARV_GC_NODE(element) : nullptr;
        // Registers linked to nothing still allocate their length when read.
        if (ARV_IS_GC_REGISTER_NODE(element))
            m_graph.ids.IdOf(owner);
        for (ArvDomNode* child = arv_dom_node_get_first_child(element); child != nullptr;
             child = arv_dom_node_get_next_sibling(child)) {
            if (ARV_IS_GC_PROPERTY_NODE(child)) {
                if (owner != nullptr)
                    AddLink(owner, ARV_GC_PROPERTY_NODE(child));
                continue;
            }
            elements.push_back(child);
            if (owner != nullptr)
                AddNestedEvaluation(owner, child);
        }
        // Taken in the description's order, so that impacts list the features as it does.
        pending.insert(pending.end(), elements.rbegin(), elements.rend());
    }
}

void FeatureModel::AddLink(ArvGcNode* owner, ArvGcPropertyNode* property)
{
    const ArvGcPropertyNodeType type = arv_gc_property_node_get_node_type(property);
    if (MarksUncached(property, type))
        m_graph.uncached.push_back(m_graph.ids.IdOf(owner));
    const LinkUse use = UseOf(type);
    const bool selects = type == ARV_GC_PROPERTY_NODE_TYPE_P_SELECTED;
    const bool invalidates = type == ARV_GC_PROPERTY_NODE_TYPE_P_INVALIDATOR;
    if (use == LinkUse::None && !selects && !invalidates)
        return;
    ArvGcNode* linked = arv_gc_property_node_get_linked_node(property);
    if (linked == nullptr)
        return;
    if (use == LinkUse::Value) {
        Evaluate(owner, Side::Value, linked, Side::Value);
        Evaluate(owner, Side::Meta, linked, Side::Value);
        if (IsWritePath(type) || type == ARV_GC_PROPERTY_NODE_TYPE_P_VALUE_DEFAULT)
            Evaluate(owner, Side::Meta, linked, Side::Meta);
    } else if (use == LinkUse::Meta) {
        Evaluate(owner, Side::Meta, linked, Side::Value);
    }
    const DenseGraph::Node from = m_graph.ids.IdOf(owner);
    const DenseGraph::Node to = m_graph.ids.IdOf(linked);
    if (selects) {
        // A selector changes what its selected features show.
        m_graph.dependents.AddEdge(from, to);
        return;
    }
    if (!CarriesValue(type) && !invalidates)
        return;
    m_graph.dependents.AddEdge(to, from);
    if (!invalidates)
        m_graph.readers.AddEdge(to, from);
    if (IsWritePath(type))
        m_graph.writes.AddEdge(from, to);
}

void FeatureModel::Evaluate(ArvGcNode* from, Side fromSide, ArvGcNode* to, Side toSide)
{
    auto state = [this](ArvGcNode* node, Side side) {
        return 2 * m_graph.ids.IdOf(node) + (side == Side::Meta ? 1 : 0);
    };
    m_graph.evaluations.AddEdge(state(from, fromSide), state(to, toSide));
}

// Entries nested in a node: an enumeration evaluates its entries when read and when listing
// the available ones; a struct entry reads its register, and takes its access from it.
void FeatureModel::AddNestedEvaluation(ArvGcNode* parent, ArvDomNode* child)
{
    if (!ARV_IS_GC_NODE(child))
        return;
    ArvGcNode* nested = ARV_GC_NODE(child);
    if (ARV_IS_GC_ENUM_ENTRY(nested)) {
        Evaluate(parent, Side::Value, nested, Side::Value);
        Evaluate(parent, Side::Meta, nested, Side::Meta);
    } else if (ARV_IS_GC_STRUCT_ENTRY_NODE(nested)) {
        Evaluate(nested, Side::Value, parent, Side::Value);
        Evaluate(nested, Side::Meta, parent, Side::Meta);
    }
}

// Aravis evaluates a node by recursing into the nodes it rests on, with no guard against a
// description whose links loop: it would recurse until the stack overflows. Nor does it
// guard a register's length: it allocates that many bytes to read the register, and aborts
// the program when the allocation fails. So a node is never evaluated when either side of
// it reaches a loop or a register of a length no camera has.
//
// The loops are the strongly connected parts of the evaluation graph. Each part comes after
// every part it reaches, so one pass decides each state from the states it rests on, and
// reads a register's length only once all that the length rests on is known to be safe.
void FeatureModel::MarkUnsafe()
{
    DenseGraph& evaluations = m_graph.evaluations;
    evaluations.Grow(2 * m_graph.ids.Size());
    std::vector<bool> unsafe(evaluations.Size(), false);
    evaluations.ForEachComponent([&](const std::vector<DenseGraph::Node>& states, bool loops) {
        for (const DenseGraph::Node state : states) {
            const auto& next = evaluations.Next(state);
            unsafe[state] = loops ||
                            std::any_of(next.begin(), next.end(), [&](auto to) { return unsafe[to]; }) ||
                            HasImpossibleLength(state);
        }
    });
    for (DenseGraph::Node state = 0; state < unsafe.size(); ++state) {
        if (unsafe[state])
            m_unsafe.insert(m_graph.ids.KeyOf(state / 2));
    }
    evaluations = {};
}

bool FeatureModel::HasImpossibleLength(DenseGraph::Node state) const
{
    ArvGcNode* node = m_graph.ids.KeyOf(state / 2);
    if (state % 2 != 0 || !ARV_IS_GC_REGISTER_NODE(node))
        return false;
    GErrorSlot failure;
    const gint64 length = arv_gc_register_get_length(ARV_GC_REGISTER(node), failure.out());
    return !failure && (length < 1 || length > MaxRegisterLength);
}

// A node is volatile when its value rests, directly or through other nodes, on one that is
// never cached.
void FeatureModel::MarkVolatile()
{
    Reach reach;
    for (const DenseGraph::Node node : m_graph.uncached)
        reach.Add(node);
    reach.Follow(m_graph.readers);
    for (const DenseGraph::Node node : reach.Order())
        m_volatile.insert(m_graph.ids.KeyOf(node));
}

size_t FeatureModel::NamesOn(ArvGcNode* node) const
{
    const auto aliases = m_aliasNames.find(node);
    return m_byNode.count(node) + (aliases == m_aliasNames.end() ? 0 : aliases->second.size());
}

// Writing a node writes down its value path; everything whose value rests on a node of
// that path, directly or through other nodes, changes with it.
std::string FeatureModel::ImpactOf(ArvGcNode* node) const
{
    const std::optional<DenseGraph::Node> start = m_graph.ids.Find(node);
    if (!start)
        return {};
    Reach reach;
    reach.Add(*start);
    size_t named = 0;
    auto within = [&](DenseGraph::Node reached) {
        named += NamesOn(m_graph.ids.KeyOf(reached));
        return named <= MaxImpactNames && reach.Order().size() <= MaxImpactVisits;
    };
    if (!reach.Follow(m_graph.writes, within) || !reach.Follow(m_graph.dependents, within))
        return WholeTree;

    std::string impact;
    auto append = [&impact](std::string_view name) {
        if (!impact.empty())
            impact += ',';
        impact += name;
    };
    for (size_t i = 1; i < reach.Order().size(); ++i) {
        ArvGcNode* affected = m_graph.ids.KeyOf(reach.Order()[i]);
        if (auto listed = m_byNode.find(affected); listed != m_byNode.end())
            append(listed->second->name);
        if (auto aliases = m_aliasNames.find(affected); aliases != m_aliasNames.end()) {
            for (const char* alias : aliases->second)
                append(alias);
        }
    }
    return impact;
}

const FeatureAttribute* FeatureModel::FindKnown(std::string_view name)
{
    const std::string key(name);
    std::scoped_lock lock(m_mutex);
    auto found = m_byName.find(key);
    return found == m_byName.end() ? nullptr : found->second;
}

const FeatureAttribute* FeatureModel::Find(std::string_view name)
{
    if (const FeatureAttribute* known = FindKnown(name))
        return known;
    const std::string key(name);
    ArvGcNode* node = SafeNode(key.c_str());
    if (node == nullptr || !ARV_IS_GC_FEATURE_NODE(node) || ARV_IS_GC_CATEGORY(node))
        return nullptr;
    // Not in the category tree: it sits under the root, and is not listed. Described outside
    // the lock, as telling its type may read the camera while others look the model up.
    auto attribute = Describe(node, m_unlisted);
    if (!attribute)
        return nullptr;
    std::scoped_lock lock(m_mutex);
    if (auto found = m_byNode.find(node); found != m_byNode.end())
        return found->second;
    attribute->isVolatile = m_volatile.count(node) != 0;
    attribute->impact = ImpactOf(node);
    return Store(std::move(*attribute));
}

} // namespace camlib::aravis
