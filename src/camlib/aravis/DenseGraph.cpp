#include "camlib/aravis/DenseGraph.h"

#include <algorithm>

namespace camlib::aravis {

void DenseGraph::Grow(size_t nodes)
{
    if (m_next.size() < nodes)
        m_next.resize(nodes);
}

void DenseGraph::AddEdge(Node from, Node to)
{
    Grow(size_t{std::max(from, to)} + 1);
    m_next[from].push_back(to);
}

const std::vector<DenseGraph::Node>& DenseGraph::Next(Node node) const
{
    static const std::vector<Node> none;
    return node < m_next.size() ? m_next[node] : none;
}

// Tarjan's algorithm with the path kept on the heap: each entry of `path` is a node and the
// next of its edges to follow. A component is complete, and visited, when the walk leaves its
// first node, which happens only after every component it reaches was completed.
void DenseGraph::ForEachComponent(
    const std::function<void(const std::vector<Node>& nodes, bool loops)>& visit) const
{
    const size_t size = m_next.size();
    constexpr int Unvisited = -1;
    std::vector<int> order(size, Unvisited);
    std::vector<int> low(size, 0);
    std::vector<bool> open(size, false);
    std::vector<Node> pending; // the nodes of components not yet complete
    std::vector<std::pair<Node, size_t>> path;
    std::vector<Node> component;
    int counter = 0;
    auto enter = [&](Node node) {
        order[node] = low[node] = counter++;
        pending.push_back(node);
        open[node] = true;
        path.emplace_back(node, 0);
    };
    for (Node start = 0; start < size; ++start) {
        if (order[start] != Unvisited)
            continue;
        enter(start);
        while (!path.empty()) {
            const Node node = path.back().first;
            const size_t edge = path.back().second++;
            if (edge < m_next[node].size()) {
                const Node target = m_next[node][edge];
                if (order[target] == Unvisited)
                    enter(target);
                else if (open[target])
                    low[node] = std::min(low[node], order[target]);
                continue;
            }
            path.pop_back();
            if (!path.empty())
                low[path.back().first] = std::min(low[path.back().first], low[node]);
            if (low[node] != order[node])
                continue;
            component.clear();
            Node member = 0;
            do {
                member = pending.back();
                pending.pop_back();
                open[member] = false;
                component.push_back(member);
            } while (member != node);
            const auto& next = m_next[node];
            const bool loops =
                component.size() > 1 || std::find(next.begin(), next.end(), node) != next.end();
            visit(component, loops);
        }
    }
}

bool Reach::Add(Node node)
{
    if (!m_seen.insert(node).second)
        return false;
    m_order.push_back(node);
    return true;
}

bool Reach::Follow(const DenseGraph& graph, const std::function<bool(Node)>& admit)
{
    // Indices, not iterators: the order grows as the walk goes.
    for (size_t i = 0; i < m_order.size(); ++i) {
        for (const Node next : graph.Next(m_order[i])) {
            if (Add(next) && admit && !admit(next))
                return false;
        }
    }
    return true;
}

} // namespace camlib::aravis
