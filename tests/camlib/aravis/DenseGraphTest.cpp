// The graph walks the GenICam model rests on, on graphs drawn by hand.

#include "camlib/aravis/DenseGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using camlib::aravis::DenseGraph;
using camlib::aravis::DenseIds;
using camlib::aravis::Reach;
using Node = DenseGraph::Node;

namespace {

DenseGraph Drawn(size_t nodes, const std::vector<std::pair<Node, Node>>& edges)
{
    DenseGraph graph;
    graph.Grow(nodes);
    for (const auto& [from, to] : edges)
        graph.AddEdge(from, to);
    return graph;
}

struct Component {
    std::set<Node> nodes;
    bool loops;
    bool operator==(const Component&) const = default;
};

std::vector<Component> Components(const DenseGraph& graph)
{
    std::vector<Component> found;
    graph.ForEachComponent([&](const std::vector<Node>& nodes, bool loops) {
        found.push_back({{nodes.begin(), nodes.end()}, loops});
    });
    return found;
}

} // namespace

TEST(DenseGraph, ComponentsComeEachOnceAfterAllTheyReach)
{
    // 0 -> 1 -> 2 -> 0 loop, which reaches 3; 3 loops on itself and reaches 4; 5 reaches the
    // loop; 6 stands alone; 7 <-> 8 reach 4 too.
    const DenseGraph graph =
        Drawn(9, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 3}, {3, 4}, {5, 1}, {7, 8}, {8, 7}, {8, 4}});
    const std::vector<Component> found = Components(graph);
    const std::vector<Component> expected = {
        {{0, 1, 2}, true}, {{3}, true}, {{4}, false}, {{5}, false}, {{6}, false}, {{7, 8}, true},
    };
    for (const Component& component : expected)
        EXPECT_EQ(std::count(found.begin(), found.end(), component), 1) << *component.nodes.begin();
    ASSERT_EQ(found.size(), expected.size());

    // A component's position, by node.
    std::map<Node, size_t> position;
    for (size_t i = 0; i < found.size(); ++i) {
        for (Node node : found[i].nodes)
            position[node] = i;
    }
    for (Node from = 0; from < graph.Size(); ++from) {
        for (Node to : graph.Next(from))
            EXPECT_LE(position[to], position[from]) << from << " -> " << to << " is visited after it";
    }
}

TEST(DenseGraph, SmallAndDeepGraphs)
{
    EXPECT_TRUE(Components(DenseGraph{}).empty());
    EXPECT_EQ(Components(Drawn(1, {})), (std::vector<Component>{{{0}, false}}));
    EXPECT_EQ(Components(Drawn(1, {{0, 0}})), (std::vector<Component>{{{0}, true}}));
    EXPECT_EQ(Components(Drawn(2, {{0, 1}, {0, 1}})), (std::vector<Component>{{{1}, false}, {{0}, false}}))
        << "an edge added twice is no loop";
    EXPECT_TRUE(DenseGraph{}.Next(7).empty());

    // Deeper than any stack would take by recursion: a chain, then the same closed into a ring.
    constexpr Node Depth = 200'000;
    DenseGraph chain;
    for (Node node = 0; node + 1 < Depth; ++node)
        chain.AddEdge(node, node + 1);
    size_t components = 0;
    Node first = 0;
    chain.ForEachComponent([&](const std::vector<Node>& nodes, bool loops) {
        if (components++ == 0)
            first = nodes.front();
        EXPECT_FALSE(loops);
    });
    EXPECT_EQ(components, Depth);
    EXPECT_EQ(first, Depth - 1) << "the end of the chain, which the rest reaches, comes first";
    chain.AddEdge(Depth - 1, 0);
    EXPECT_EQ(Components(chain).size(), 1u);
}

TEST(Reach, FollowsGraphsBreadthFirstInTheOrderReached)
{
    //     0 -> 1 -> 3
    //     0 -> 2 -> 3 -> 0    (a loop back to the start adds nothing)
    const DenseGraph down = Drawn(4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 0}});
    // A second graph over the same numbering: 2 -> 4, 4 -> 5, 3 -> 6.
    const DenseGraph across = Drawn(7, {{2, 4}, {4, 5}, {3, 6}});

    Reach reach;
    EXPECT_TRUE(reach.Add(0));
    EXPECT_FALSE(reach.Add(0));
    EXPECT_TRUE(reach.Follow(down));
    EXPECT_EQ(reach.Order(), (std::vector<Node>{0, 1, 2, 3}));
    // The second walk starts from everything the first reached, in that order.
    EXPECT_TRUE(reach.Follow(across));
    EXPECT_EQ(reach.Order(), (std::vector<Node>{0, 1, 2, 3, 4, 6, 5}));
    EXPECT_TRUE(reach.Contains(5));
    EXPECT_FALSE(reach.Contains(7));

    // Several starts.
    Reach several;
    several.Add(5);
    several.Add(2);
    EXPECT_TRUE(several.Follow(across));
    EXPECT_EQ(several.Order(), (std::vector<Node>{5, 2, 4}));
}

TEST(Reach, AWalkEndsAsSoonAsItsBudgetIsSpent)
{
    // A star: 0 leads to 1 .. 9, and 1 leads on to 10.
    DenseGraph star;
    for (Node leaf = 1; leaf <= 9; ++leaf)
        star.AddEdge(0, leaf);
    star.AddEdge(1, 10);

    Reach reach;
    reach.Add(0);
    std::vector<Node> asked;
    const bool finished = reach.Follow(star, [&](Node node) {
        asked.push_back(node);
        return reach.Order().size() <= 4;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(asked, (std::vector<Node>{1, 2, 3, 4})) << "asked once a node, each already added";
    EXPECT_EQ(reach.Order(), (std::vector<Node>{0, 1, 2, 3, 4}));

    Reach unbounded;
    unbounded.Add(0);
    EXPECT_TRUE(unbounded.Follow(star, [](Node) { return true; }));
    EXPECT_EQ(unbounded.Order().size(), 11u);
}

TEST(DenseIds, NumbersKeysInTheOrderFirstMet)
{
    DenseIds<std::string> ids;
    EXPECT_EQ(ids.IdOf("Width"), 0u);
    EXPECT_EQ(ids.IdOf("Height"), 1u);
    EXPECT_EQ(ids.IdOf("Width"), 0u);
    EXPECT_EQ(ids.Size(), 2u);
    EXPECT_EQ(ids.KeyOf(1), "Height");
    EXPECT_EQ(ids.Find("Height"), 1u);
    EXPECT_FALSE(ids.Find("Gain").has_value());
    EXPECT_EQ(ids.Size(), 2u) << "looking up numbers nothing";
}
