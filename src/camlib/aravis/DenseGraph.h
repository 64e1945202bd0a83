#pragma once
// A directed graph over nodes numbered densely from 0, and the walks the GenICam model makes
// over one: its strongly connected components, and what is reached from a set of nodes. No
// walk recurses, so a graph as deep as a description likes costs heap, not stack. Building
// and walking take time linear in the nodes and edges.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace camlib::aravis {

class DenseGraph {
public:
    using Node = uint32_t;

    // Adds an edge; the graph grows to hold both ends. An edge may be added twice.
    void AddEdge(Node from, Node to);
    // Makes the graph hold at least `nodes` nodes (those without edges too).
    void Grow(size_t nodes);
    size_t Size() const { return m_next.size(); }
    // Where the edges from `node` lead, in the order added; empty for a node beyond Size().
    const std::vector<Node>& Next(Node node) const;

    // Calls `visit` once for each strongly connected component, with its nodes and whether it
    // loops (more than one node, or one with an edge to itself). Each component is visited
    // after every component it reaches, so a pass in this order meets a node's successors
    // decided.
    void ForEachComponent(const std::function<void(const std::vector<Node>& nodes, bool loops)>& visit) const;

private:
    std::vector<std::vector<Node>> m_next;
};

// The nodes reached so far by walks over graphs of one numbering, in the order first reached.
class Reach {
public:
    using Node = DenseGraph::Node;

    // Adds a node to start from; false when it was reached already.
    bool Add(Node node);
    // Follows `graph`'s edges breadth first from every node reached so far, in order, adding
    // each node met for the first time. `admit` is asked of each new node once it is added,
    // and ends the walk by answering false, as when a budget is spent; Follow then returns
    // false.
    bool Follow(const DenseGraph& graph, const std::function<bool(Node)>& admit = nullptr);
    const std::vector<Node>& Order() const { return m_order; }
    bool Contains(Node node) const { return m_seen.count(node) != 0; }

private:
    std::vector<Node> m_order;
    // A set rather than a mark a node: a walk costs what it reaches, not the graph's size.
    std::unordered_set<Node> m_seen;
};

// Dense numbers for keys, in the order they are first met.
template <typename Key> class DenseIds {
public:
    DenseGraph::Node IdOf(const Key& key)
    {
        const auto [found, added] = m_ids.emplace(key, static_cast<DenseGraph::Node>(m_keys.size()));
        if (added)
            m_keys.push_back(key);
        return found->second;
    }
    // The key's number without numbering it; none for a key never met.
    std::optional<DenseGraph::Node> Find(const Key& key) const
    {
        const auto found = m_ids.find(key);
        return found == m_ids.end() ? std::nullopt : std::optional(found->second);
    }
    const Key& KeyOf(DenseGraph::Node id) const { return m_keys[id]; }
    size_t Size() const { return m_keys.size(); }

private:
    std::unordered_map<Key, DenseGraph::Node> m_ids;
    std::vector<Key> m_keys;
};

} // namespace camlib::aravis
