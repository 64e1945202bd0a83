#include "camlib/aravis/FeatureModel.h"

#include "camlib/Records.h"
#include "camlib/aravis/GObjectPtr.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_set>

namespace camlib::aravis {
namespace {

constexpr const char* RootCategory = "Root";
constexpr const char* TransportCategory = "/TransportLayerControl";
constexpr std::array TickFrequencyNames{"GevTimestampTickFrequency", "TimestampTickFrequency"};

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

bool MarksUncached(ArvGcPropertyNode* property, ArvGcPropertyNodeType type)
{
    if (type == ARV_GC_PROPERTY_NODE_TYPE_POLLING_TIME)
        return true;
    return type == ARV_GC_PROPERTY_NODE_TYPE_CACHABLE &&
           arv_gc_property_node_get_cachable(property, ARV_GC_CACHABLE_WRITE_THROUGH) ==
               ARV_GC_CACHABLE_NO_CACHE;
}

} // namespace

FeatureModel::FeatureModel(ArvGc* genicam, bool gigE) : m_genicam(genicam)
{
    ArvGcNode* root = arv_gc_get_node(genicam, RootCategory);
    std::vector<ArvGcNode*> visiting;
    if (root != nullptr && ARV_IS_GC_CATEGORY(root))
        CollectCategory(genicam, root, std::string(), visiting);

    ArvDomElement* top = arv_dom_document_get_document_element(ARV_DOM_DOCUMENT(genicam));
    if (top != nullptr)
        WalkGraph(ARV_DOM_NODE(top), m_graph);
    for (FeatureAttribute& attribute : m_attributes) {
        attribute.isVolatile = IsVolatile(attribute.node, m_graph);
        attribute.impact = ImpactOf(attribute.node, m_graph);
        m_names.push_back(attribute.name.c_str());
    }
    AddAliases(genicam, gigE);
}

void FeatureModel::CollectCategory(ArvGc* genicam, ArvGcNode* category, const std::string& path,
                                   std::vector<ArvGcNode*>& visiting)
{
    visiting.push_back(category);
    for (const GSList* item = arv_gc_category_get_features(ARV_GC_CATEGORY(category)); item != nullptr;
         item = item->next) {
        const char* name = static_cast<const char*>(item->data);
        ArvGcNode* node = name == nullptr ? nullptr : arv_gc_get_node(genicam, name);
        if (node == nullptr)
            continue;
        if (!ARV_IS_GC_CATEGORY(node)) {
            AddFeature(node, path.empty() ? "/" : path);
        } else if (std::find(visiting.begin(), visiting.end(), node) == visiting.end()) {
            CollectCategory(genicam, node, path + '/' + name, visiting);
        }
    }
    visiting.pop_back();
}

FeatureAttribute* FeatureModel::AddFeature(ArvGcNode* node, const std::string& path)
{
    const char* name = arv_gc_feature_node_get_name(ARV_GC_FEATURE_NODE(node));
    if (name == nullptr || *name == '\0' || m_byNode.count(node) != 0 || m_byName.count(name) != 0)
        return nullptr;
    FeatureAttribute& attribute = m_attributes.emplace_back();
    attribute.name = name;
    attribute.node = node;
    attribute.type = TypeOf(node);
    attribute.category = path;
    m_byName.emplace(attribute.name, &attribute);
    m_byNode.emplace(node, &attribute);
    return &attribute;
}

void FeatureModel::AddAliases(ArvGc* genicam, bool gigE)
{
    if (ArvGcNode* payload = arv_gc_get_node(genicam, "PayloadSize"))
        AddAlias("TotalBytesPerFrame", payload, DerivedValue::None, TransportCategory);

    ArvGcNode* packetSize = arv_gc_get_node(genicam, "GevSCPSPacketSize");
    if (packetSize != nullptr || gigE)
        AddAlias("PacketSize", packetSize, DerivedValue::PacketSize, TransportCategory);

    ArvGcNode* tickFrequency = nullptr;
    for (const char* name : TickFrequencyNames) {
        if (tickFrequency == nullptr)
            tickFrequency = arv_gc_get_node(genicam, name);
    }
    AddAlias("TimeStampFrequency", tickFrequency, DerivedValue::TickFrequency, TransportCategory);

    if (ArvGcNode* pixelFormat = arv_gc_get_node(genicam, "PixelFormat")) {
        auto listed = m_byNode.find(pixelFormat);
        AddAlias("SensorBits", nullptr, DerivedValue::SensorBits,
                 listed == m_byNode.end() ? "/" : listed->second->category.c_str());
    }
}

// `node` stands in for the name when there is one; otherwise the value is derived.
void FeatureModel::AddAlias(const char* name, ArvGcNode* node, DerivedValue derived, const char* category)
{
    if (m_byName.count(name) != 0)
        return;
    FeatureAttribute attribute;
    attribute.name = name;
    attribute.node = node;
    attribute.derived = node == nullptr ? derived : DerivedValue::None;
    attribute.type = AttributeTypeUint32;
    attribute.category = category;
    if (auto listed = m_byNode.find(node); node != nullptr && listed != m_byNode.end()) {
        attribute.category = listed->second->category;
        attribute.impact = listed->second->impact;
        attribute.isVolatile = listed->second->isVolatile;
    }
    const FeatureAttribute& stored = m_attributes.emplace_back(std::move(attribute));
    m_byName.emplace(stored.name, &stored);
}

void FeatureModel::WalkGraph(ArvDomNode* element, Graph& graph)
{
    for (ArvDomNode* child = arv_dom_node_get_first_child(element); child != nullptr;
         child = arv_dom_node_get_next_sibling(child)) {
        if (!ARV_IS_GC_PROPERTY_NODE(child)) {
            WalkGraph(child, graph);
            continue;
        }
        if (!ARV_IS_GC_NODE(element))
            continue;
        ArvGcNode* owner = ARV_GC_NODE(element);
        ArvGcPropertyNode* property = ARV_GC_PROPERTY_NODE(child);
        const ArvGcPropertyNodeType type = arv_gc_property_node_get_node_type(property);
        if (MarksUncached(property, type))
            graph.uncached[owner] = true;
        const bool selects = type == ARV_GC_PROPERTY_NODE_TYPE_P_SELECTED;
        const bool invalidates = type == ARV_GC_PROPERTY_NODE_TYPE_P_INVALIDATOR;
        if (!CarriesValue(type) && !selects && !invalidates)
            continue;
        ArvGcNode* linked = arv_gc_property_node_get_linked_node(property);
        if (linked == nullptr)
            continue;
        if (selects) {
            graph.dependents[owner].push_back(linked); // a selector changes what its selected features show
            continue;
        }
        graph.dependents[linked].push_back(owner);
        if (!invalidates)
            graph.reads[owner].push_back(linked);
        if (IsWritePath(type))
            graph.writes[owner].push_back(linked);
    }
}

bool FeatureModel::IsVolatile(ArvGcNode* node, const Graph& graph) const
{
    std::vector<ArvGcNode*> pending{node};
    std::unordered_set<ArvGcNode*> seen{node};
    while (!pending.empty()) {
        ArvGcNode* current = pending.back();
        pending.pop_back();
        if (graph.uncached.count(current) != 0)
            return true;
        if (auto reads = graph.reads.find(current); reads != graph.reads.end()) {
            for (ArvGcNode* source : reads->second) {
                if (seen.insert(source).second)
                    pending.push_back(source);
            }
        }
    }
    return false;
}

// Writing a node writes down its value path; everything whose value rests on a node of
// that path, directly or through other nodes, changes with it.
std::string FeatureModel::ImpactOf(ArvGcNode* node, const Graph& graph) const
{
    std::vector<ArvGcNode*> order{node};
    std::unordered_set<ArvGcNode*> seen{node};
    for (size_t i = 0; i < order.size(); ++i) {
        if (auto writes = graph.writes.find(order[i]); writes != graph.writes.end()) {
            for (ArvGcNode* target : writes->second) {
                if (seen.insert(target).second)
                    order.push_back(target);
            }
        }
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (auto dependents = graph.dependents.find(order[i]); dependents != graph.dependents.end()) {
            for (ArvGcNode* dependent : dependents->second) {
                if (seen.insert(dependent).second)
                    order.push_back(dependent);
            }
        }
    }
    std::string impact;
    for (ArvGcNode* affected : order) {
        auto listed = m_byNode.find(affected);
        if (affected == node || listed == m_byNode.end())
            continue;
        if (!impact.empty())
            impact += ',';
        impact += listed->second->name;
    }
    return impact;
}

const FeatureAttribute* FeatureModel::Find(std::string_view name)
{
    const std::string key(name);
    if (auto found = m_byName.find(key); found != m_byName.end())
        return found->second;
    ArvGcNode* node = arv_gc_get_node(m_genicam, key.c_str());
    if (node == nullptr || !ARV_IS_GC_FEATURE_NODE(node) || ARV_IS_GC_CATEGORY(node))
        return nullptr;
    // Not in the category tree: it sits under the root, and is not listed.
    FeatureAttribute* attribute = AddFeature(node, std::string());
    if (attribute == nullptr)
        return nullptr;
    attribute->isVolatile = IsVolatile(node, m_graph);
    attribute->impact = ImpactOf(node, m_graph);
    return attribute;
}

} // namespace camlib::aravis
