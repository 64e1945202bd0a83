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
        if (ARV_IS_GC_REGISTER_NODE(element))
            m_graph.registers.push_back(ARV_GC_NODE(element));
        for (ArvDomNode* child = arv_dom_node_get_first_child(element); child != nullptr;
             child = arv_dom_node_get_next_sibling(child)) {
            if (!ARV_IS_GC_PROPERTY_NODE(child)) {
                elements.push_back(child);
                if (ARV_IS_GC_NODE(element))
                    AddNestedEvaluation(ARV_GC_NODE(element), child);
                continue;
            }
            if (!ARV_IS_GC_NODE(element))
                continue;
            ArvGcNode* owner = ARV_GC_NODE(element);
            ArvGcPropertyNode* property = ARV_GC_PROPERTY_NODE(child);
            const ArvGcPropertyNodeType type = arv_gc_property_node_get_node_type(property);
            if (MarksUncached(property, type))
                m_graph.uncached.push_back(owner);
            const LinkUse use = UseOf(type);
            const bool selects = type == ARV_GC_PROPERTY_NODE_TYPE_P_SELECTED;
            const bool invalidates = type == ARV_GC_PROPERTY_NODE_TYPE_P_INVALIDATOR;
            if (use == LinkUse::None && !selects && !invalidates)
                continue;
            ArvGcNode* linked = arv_gc_property_node_get_linked_node(property);
            if (linked == nullptr)
                continue;
            if (use == LinkUse::Value) {
                m_graph.evaluations.push_back({owner, Side::Value, linked, Side::Value});
                m_graph.evaluations.push_back({owner, Side::Meta, linked, Side::Value});
                if (IsWritePath(type) || type == ARV_GC_PROPERTY_NODE_TYPE_P_VALUE_DEFAULT)
                    m_graph.evaluations.push_back({owner, Side::Meta, linked, Side::Meta});
            } else if (use == LinkUse::Meta) {
                m_graph.evaluations.push_back({owner, Side::Meta, linked, Side::Value});
            }
            if (!CarriesValue(type) && !selects && !invalidates)
                continue;
            if (selects) {
                m_graph.dependents[owner].push_back(
                    linked); // a selector changes what its selected features show
                continue;
            }
            m_graph.dependents[linked].push_back(owner);
            if (!invalidates)
                m_graph.readers[linked].push_back(owner);
            if (IsWritePath(type))
                m_graph.writes[owner].push_back(linked);
        }
        // Taken in the description's order, so that impacts list the features as it does.
        pending.insert(pending.end(), elements.rbegin(), elements.rend());
    }
}

// Entries nested in a node: an enumeration evaluates its entries when read and when listing
// the available ones; a struct entry reads its register, and takes its access from it.
void FeatureModel::AddNestedEvaluation(ArvGcNode* parent, ArvDomNode* child)
{
    if (!ARV_IS_GC_NODE(child))
        return;
    ArvGcNode* nested = ARV_GC_NODE(child);
    if (ARV_IS_GC_ENUM_ENTRY(nested)) {
        m_graph.evaluations.push_back({parent, Side::Value, nested, Side::Value});
        m_graph.evaluations.push_back({parent, Side::Meta, nested, Side::Meta});
    } else if (ARV_IS_GC_STRUCT_ENTRY_NODE(nested)) {
        m_graph.evaluations.push_back({nested, Side::Value, parent, Side::Value});
        m_graph.evaluations.push_back({nested, Side::Meta, parent, Side::Meta});
    }
}

// Aravis evaluates a node by recursing into the nodes it rests on, with no guard against a
// description whose links loop: it would recurse until the stack overflows. Nor does it
// guard a register's length: it allocates that many bytes to read the register, and aborts
// the program when the allocation fails. So a node is never evaluated when either side of
// it reaches a loop or a register of a length no camera has.
//
// The loops are the strongly connected parts of the evaluation graph (Tarjan's algorithm,
// without recursion). It completes each part after every part the first one reaches, so
// one pass in that order decides each state from the states it rests on, and evaluates a
// register's length only once all the nodes that length rests on are known to be safe.
void FeatureModel::MarkUnsafe()
{
    std::unordered_map<ArvGcNode*, int> ids;
    std::vector<ArvGcNode*> nodes;
    auto stateOf = [&](ArvGcNode* node, Side side) {
        auto [found, added] = ids.emplace(node, static_cast<int>(nodes.size()));
        if (added)
            nodes.push_back(node);
        return 2 * found->second + (side == Side::Meta ? 1 : 0);
    };
    // Registers linked to nothing still allocate their length when read.
    for (ArvGcNode* node : m_graph.registers)
        stateOf(node, Side::Value);
    std::vector<std::pair<int, int>> steps;
    steps.reserve(m_graph.evaluations.size());
    for (const Evaluation& step : m_graph.evaluations)
        steps.emplace_back(stateOf(step.from, step.fromSide), stateOf(step.to, step.toSide));
    m_graph.evaluations = {};
    m_graph.registers = {};
    const int states = 2 * static_cast<int>(nodes.size());
    std::vector<std::vector<int>> next(states);
    for (auto [from, to] : steps)
        next[from].push_back(to);

    std::vector<char> unsafe(states, 0);
    auto decide = [&](int state) {
        for (int target : next[state]) {
            if (unsafe[target])
                return true;
        }
        ArvGcNode* node = nodes[state / 2];
        if (state % 2 != 0 || !ARV_IS_GC_REGISTER_NODE(node))
            return false;
        GErrorSlot failure;
        const gint64 length = arv_gc_register_get_length(ARV_GC_REGISTER(node), failure.out());
        return !failure && (length < 1 || length > MaxRegisterLength);
    };

    std::vector<int> order(states, -1);
    std::vector<int> low(states, 0);
    std::vector<char> open(states, 0);
    std::vector<char> selfLoop(states, 0);
    std::vector<int> component;
    std::vector<std::pair<int, size_t>> path;
    int counter = 0;
    auto enter = [&](int state) {
        order[state] = low[state] = counter++;
        component.push_back(state);
        open[state] = 1;
        path.emplace_back(state, 0);
    };
    for (int start = 0; start < states; ++start) {
        if (order[start] >= 0)
            continue;
        enter(start);
        while (!path.empty()) {
            const int state = path.back().first;
            const size_t k = path.back().second++;
            if (k < next[state].size()) {
                const int target = next[state][k];
                selfLoop[state] |= target == state;
                if (order[target] < 0)
                    enter(target);
                else if (open[target])
                    low[state] = std::min(low[state], order[target]);
                continue;
            }
            path.pop_back();
            if (!path.empty())
                low[path.back().first] = std::min(low[path.back().first], low[state]);
            if (low[state] != order[state])
                continue;
            if (component.back() == state && !selfLoop[state]) {
                component.pop_back();
                open[state] = 0;
                unsafe[state] = decide(state);
                continue;
            }
            int member = -1;
            do {
                member = component.back();
                component.pop_back();
                open[member] = 0;
                unsafe[member] = 1;
            } while (member != state);
        }
    }
    for (int state = 0; state < states; ++state) {
        if (unsafe[state])
            m_unsafe.insert(nodes[state / 2]);
    }
}

// A node is volatile when its value rests, directly or through other nodes, on one that is
// never cached: one pass from those nodes to everything that reads them.
void FeatureModel::MarkVolatile()
{
    std::vector<ArvGcNode*> pending;
    for (ArvGcNode* node : m_graph.uncached) {
        if (m_volatile.insert(node).second)
            pending.push_back(node);
    }
    while (!pending.empty()) {
        ArvGcNode* source = pending.back();
        pending.pop_back();
        auto readers = m_graph.readers.find(source);
        if (readers == m_graph.readers.end())
            continue;
        for (ArvGcNode* reader : readers->second) {
            if (m_volatile.insert(reader).second)
                pending.push_back(reader);
        }
    }
}

// Writing a node writes down its value path; everything whose value rests on a node of
// that path, directly or through other nodes, changes with it.
std::string FeatureModel::ImpactOf(ArvGcNode* node) const
{
    std::vector<ArvGcNode*> order{node};
    std::unordered_set<ArvGcNode*> seen{node};
    size_t named = 0;
    auto reach = [&](ArvGcNode* next) {
        if (!seen.insert(next).second)
            return;
        order.push_back(next);
        named += m_byNode.count(next);
        if (auto aliases = m_aliasNames.find(next); aliases != m_aliasNames.end())
            named += aliases->second.size();
    };
    auto spent = [&] { return named > MaxImpactNames || order.size() > MaxImpactVisits; };
    for (size_t i = 0; i < order.size() && !spent(); ++i) {
        if (auto writes = m_graph.writes.find(order[i]); writes != m_graph.writes.end()) {
            for (size_t k = 0; k < writes->second.size() && !spent(); ++k)
                reach(writes->second[k]);
        }
    }
    for (size_t i = 0; i < order.size() && !spent(); ++i) {
        if (auto dependents = m_graph.dependents.find(order[i]); dependents != m_graph.dependents.end()) {
            for (size_t k = 0; k < dependents->second.size() && !spent(); ++k)
                reach(dependents->second[k]);
        }
    }
    if (spent())
        return WholeTree;

    std::string impact;
    auto append = [&impact](std::string_view name) {
        if (!impact.empty())
            impact += ',';
        impact += name;
    };
    for (ArvGcNode* affected : order) {
        if (affected == node)
            continue;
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
