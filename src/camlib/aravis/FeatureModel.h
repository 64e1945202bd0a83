#pragma once
// A camera's GenICam node map seen as the program's attributes: every feature reachable
// from the "Root" category, with its '/' category path, its type and access, whether it is
// volatile and the attributes it impacts (found by reversing the node graph). Also resolves
// the names the program relies on when the camera does not carry them.
//
// A description is outside input. Nodes whose links loop are left out, as evaluating them
// would never end, and so are registers of an impossible length, and what rests on either. Building the model
// costs time and memory linear in the description: categories nested too deep keep their features on the
// deepest level allowed, and an impact that would name more than a few dozen attributes is "/", the whole
// tree.

#include "camlib/aravis/DenseGraph.h"

#include <arv.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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
    // What the description allows; fixed, so that telling it never reads the camera.
    ArvGcAccessMode access = ARV_GC_ACCESS_MODE_RO;
    bool isVolatile = false;
    const std::string* category = nullptr; // shared by the features of a category
    std::string impact;
};

class FeatureModel {
public:
    // The program's name for the payload size, listed in the impact of whatever changes it.
    static constexpr const char* PayloadName = "TotalBytesPerFrame";

    FeatureModel(ArvGc* genicam, bool gigE);
    FeatureModel(const FeatureModel&) = delete;
    FeatureModel& operator=(const FeatureModel&) = delete;

    // The listed attributes' names, in category order; valid for the model's life.
    const std::vector<const char*>& Names() const { return m_names; }
    // A listed attribute, one of the program's names mapped onto the camera, or any other
    // feature of the node map (outside the category tree); null when unknown. Safe from any
    // thread; the attribute lives as long as the model.
    const FeatureAttribute* Find(std::string_view name);
    // Like Find, without looking in the node map: never touches Aravis, so it may run
    // beside calls that do.
    const FeatureAttribute* FindKnown(std::string_view name);

private:
    // The value of a node, or what tells its range, access and availability.
    enum class Side { Value, Meta };
    struct Graph {
        DenseIds<ArvGcNode*> ids;
        DenseGraph dependents; // who changes when a node does
        DenseGraph writes;     // where writing a node goes
        DenseGraph readers;    // whose value comes from a node
        std::vector<DenseGraph::Node> uncached;
        // Evaluating a side of a node (its state) evaluates the states it leads to. Dropped
        // once the unsafe nodes are known.
        DenseGraph evaluations;
    };

    void CollectCategories(ArvGcNode* root);
    // A feature node as an attribute, its type and access told; nothing for a node without a name.
    static std::optional<FeatureAttribute> Describe(ArvGcNode* node, const std::string* category);
    // Keeps the attribute unless its node or name is known already.
    FeatureAttribute* Store(FeatureAttribute attribute);
    const std::string* Intern(std::string path);
    void WalkGraph(ArvDomNode* top);
    // What a property element's link means for the graph: evaluations, dependents, readers
    // and write paths.
    void AddLink(ArvGcNode* owner, ArvGcPropertyNode* property);
    void AddNestedEvaluation(ArvGcNode* parent, ArvDomNode* child);
    // Evaluating `fromSide` of `from` evaluates `toSide` of `to`.
    void Evaluate(ArvGcNode* from, Side fromSide, ArvGcNode* to, Side toSide);
    void MarkUnsafe();
    // Whether reading the state would allocate a register of a length no camera has.
    bool HasImpossibleLength(DenseGraph::Node state) const;
    // A node of that name, unless it is one of those.
    ArvGcNode* SafeNode(const char* name) const;
    void MarkVolatile();
    void MapAliases(bool gigE);
    void AddAliases();
    std::string ImpactOf(ArvGcNode* node) const;
    // How many of the program's names stand on the node: its attribute's and its aliases.
    size_t NamesOn(ArvGcNode* node) const;

    // Set at construction and only read after.
    ArvGc* m_genicam;
    Graph m_graph;
    std::unordered_set<ArvGcNode*> m_volatile;
    // Nodes Aravis cannot evaluate safely: left out, as if the camera lacked them.
    std::unordered_set<ArvGcNode*> m_unsafe;
    // Where the program's names stand on the camera's nodes, or derived values without one.
    struct Alias {
        const char* name;
        ArvGcNode* node;
        DerivedValue derived;
        const char* category;
    };
    std::vector<Alias> m_aliases;
    std::unordered_map<ArvGcNode*, std::vector<const char*>> m_aliasNames;

    // Guards what follows once constructed: Find adds features outside the category tree as
    // they are asked for.
    std::mutex m_mutex;
    std::deque<std::string> m_categories;
    const std::string* m_unlisted; // the category of features outside the tree
    std::deque<FeatureAttribute> m_attributes;
    std::unordered_map<std::string, const FeatureAttribute*> m_byName;
    std::unordered_map<ArvGcNode*, const FeatureAttribute*> m_byNode;
    std::vector<const char*> m_names;
};

} // namespace camlib::aravis
