#pragma once
// A camera's GenICam node map seen as the program's attributes: every feature reachable
// from the "Root" category, with its '/' category path, its type, whether it is volatile
// and the features it impacts (found by reversing the node graph). Also resolves the
// names the program relies on when the camera does not carry them.

#include <arv.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace camlib::aravis {

// Attributes the program asks for by name that are computed here rather than read from a node.
enum class DerivedValue {
    None,
    PacketSize,    // the GigE Vision stream channel's packet size register
    TickFrequency, // the device's timestamp clock
    SensorBits,    // the significant bits of the current pixel format
};

struct FeatureAttribute {
    std::string name;
    ArvGcNode* node = nullptr; // none for a derived value
    DerivedValue derived = DerivedValue::None;
    uint32_t type = 0; // AttributeType
    bool isVolatile = false;
    std::string category;
    std::string impact;
};

class FeatureModel {
public:
    FeatureModel(ArvGc* genicam, bool gigE);

    // The listed attributes' names, in category order; valid for the model's life.
    const std::vector<const char*>& Names() const { return m_names; }
    // A listed attribute, one of the program's names mapped onto the camera, or any other
    // feature of the node map (outside the category tree); null when unknown.
    const FeatureAttribute* Find(std::string_view name);

private:
    struct Graph {
        std::unordered_map<ArvGcNode*, std::vector<ArvGcNode*>> dependents; // who changes when a node does
        std::unordered_map<ArvGcNode*, std::vector<ArvGcNode*>> writes;     // where writing a node goes
        std::unordered_map<ArvGcNode*, std::vector<ArvGcNode*>> reads;      // what a node's value comes from
        std::unordered_map<ArvGcNode*, bool> uncached;
    };

    void CollectCategory(ArvGc* genicam, ArvGcNode* category, const std::string& path,
                         std::vector<ArvGcNode*>& visiting);
    FeatureAttribute* AddFeature(ArvGcNode* node, const std::string& path);
    void AddAliases(ArvGc* genicam, bool gigE);
    void AddAlias(const char* name, ArvGcNode* node, DerivedValue derived, const char* category);
    static void WalkGraph(ArvDomNode* element, Graph& graph);
    bool IsVolatile(ArvGcNode* node, const Graph& graph) const;
    std::string ImpactOf(ArvGcNode* node, const Graph& graph) const;

    ArvGc* m_genicam;
    Graph m_graph;
    std::deque<FeatureAttribute> m_attributes;
    std::unordered_map<std::string, const FeatureAttribute*> m_byName;
    std::unordered_map<ArvGcNode*, const FeatureAttribute*> m_byNode;
    std::vector<const char*> m_names;
};

} // namespace camlib::aravis
