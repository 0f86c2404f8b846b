/*
 * Checks that path line ends are merged into graph nodes by distance, and that connected lines
 * share a component number given in the order of first edges. Some tests build a drawing and read
 * the graph made from it; others feed points straight to the node search. In those the node list
 * and the grid belong together and go from call to call as a pair.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zaruziru/entities/records/blocks.hpp"
#include "previewer/circuit/circuit_graph.hpp"
#include "previewer/circuit/node_grid.hpp"
#include "drawing_builders.hpp"

namespace vorn::previewer::circuit {
namespace {

using testing::add_path_line;

TEST(CircuitGraph, EndsWithinOneUnitShareANode) {
  struct Case {
    double gap;
    std::size_t nodes;
  };
  // The limit is inclusive: a gap of exactly 1.0 still merges the two inner ends, leaving three
  // nodes in one component, while 1.0001 keeps four nodes in two components.
  for (const Case& c : {Case{1.0, 3}, Case{1.0001, 4}, Case{0.0, 3}}) {
    zaruziru::Document document;
    add_path_line(document, {{0, 0}, {10, 0}});
    add_path_line(document, {{10 + c.gap, 0}, {20, 0}});
    const CircuitGraph graph = build_circuit_graph(document);
    EXPECT_EQ(graph.nodes.size(), c.nodes) << c.gap;
    ASSERT_EQ(graph.edges.size(), 2u);
    EXPECT_EQ(graph.edges[1].component, c.nodes == 3 ? 0u : 1u) << c.gap;
  }
}

TEST(CircuitGraph, LowestMatchingNodeWinsOverNearest) {
  std::vector<zaruziru::Vector3> nodes;
  NodeGrid grid;
  // The points are more than 1.0 apart from one another, so each becomes a node of its own,
  // numbered in the order given. The last one, at 1.5, is close enough to node 3 for a later point
  // to lie within reach of both.
  for (const zaruziru::Vector3& p : {zaruziru::Vector3{100, 0, 0}, {103, 0, 0}, {106, 0, 0}, {0, 0, 0},
                                     {200, 0, 0}, {203, 0, 0}, {206, 0, 0}, {1.5, 0, 0}})
    find_or_add_node(nodes, grid, p);
  ASSERT_EQ(nodes.size(), 8u);
  // Within 1.0 of node 3 (at 0) and node 7 (at 1.5), nearer to 7.
  EXPECT_EQ(find_or_add_node(nodes, grid, {0.9, 0, 0}), 3u);
  EXPECT_EQ(nodes.size(), 8u);
}

// The grid finds the node the plain search over every node finds, for points on and around the
// grid's cell borders, at whole, half and odd distances.
TEST(CircuitGraph, TheGridFindsWhatComparingWithEveryNodeFinds) {
  // `plain` is the reference, filled by the full search below; `nodes` is filled through the grid.
  std::vector<zaruziru::Vector3> nodes, plain;
  NodeGrid grid;
  std::uint64_t state = 12345;
  const auto next = [&] {
    // The fixed seed gives the same points on every run, and the unsigned product wraps modulo
    // 2^64 by definition. The top 24 bits divided by 2^24 give a value from 0 up to, but not
    // including, 1.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 40) / static_cast<double>(1ull << 24);
  };
  const double steps[] = {0.0, 0.5, 1.0, 1.0001, 0.9999, 1.5, 2.0, 3.0, -1.0, -2.0};
  for (int i = 0; i < 3000; ++i) {
    // A whole number shifted by one of the steps puts many points exactly at, just inside or just
    // outside the distance limit of others.
    const double x = std::floor(next() * 20.0) - 10.0 + steps[i % 10] * (next() < 0.5 ? 1 : -1);
    const double y = std::floor(next() * 6.0) + (next() < 0.3 ? next() : 0.0);
    const double z = next() < 0.1 ? 1.0 : 0.0;
    const zaruziru::Vector3 p{x, y, z};
    // The list's size stands for "no match" and is also the index a new node receives, so one
    // expected value covers both outcomes. Stopping at the first hit makes the lowest index win.
    std::uint64_t expected = plain.size();
    for (std::uint64_t n = 0; n < plain.size(); ++n)
      if (squared_distance(plain[n], p) <= 1.0) {
        expected = n;
        break;
      }
    if (expected == plain.size()) plain.push_back(p);
    ASSERT_EQ(find_or_add_node(nodes, grid, p), expected) << x << " " << y << " " << z;
  }
  EXPECT_EQ(nodes, plain);
}

TEST(CircuitGraph, HugeAndOddCoordinatesStayApart) {
  std::vector<zaruziru::Vector3> nodes;
  NodeGrid grid;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(find_or_add_node(nodes, grid, {1e300, -1e300, 0}), 0u);
  EXPECT_EQ(find_or_add_node(nodes, grid, {1e300, -1e300, 0}), 0u);
  // The differences square to infinity in a double, which is not within the limit, so a new node
  // is made. The repeated point before it has differences of 0 and matches.
  EXPECT_EQ(find_or_add_node(nodes, grid, {-1e300, 1e300, 1e300}), 1u);
  EXPECT_EQ(find_or_add_node(nodes, grid, {nan, 0, 0}), 2u);
  EXPECT_EQ(find_or_add_node(nodes, grid, {nan, 0, 0}), 3u);  // a NaN distance never matches
  // The two NaN nodes already listed must not catch an ordinary point either.
  EXPECT_EQ(find_or_add_node(nodes, grid, {0.5, 0, 0}), 4u);
}

TEST(CircuitGraph, LoopsElevationsAndKinds) {
  zaruziru::Document document;
  // The last vertex is about 0.71 from the first, within the limit, so both ends are the same
  // node.
  add_path_line(document, {{0, 0}, {5, 5}, {0.5, 0.5}});              // a loop: start == end
  add_path_line(document, {{50, 0}, {60, 0}}, 0.0);
  add_path_line(document, {{50, 0}, {40, 0}}, 2.0);                   // same x, y, other elevation
  add_path_line(document, {{70, 0}});                                 // one vertex
  add_path_line(document, {{80, 0}, {90, 0}}, 0.0, path::kLinkedPathApplication);
  add_path_line(document, {{100, 0}, {110, 0}}, 0.0, "路径 ");          // other name
  add_path_line(document, {{120, 0}, {130, 0}}, 0.0, "Path");
  auto insert = std::make_shared<zaruziru::Insert>("B", zaruziru::Vector3{0, 0, 0});
  path::tag_path_xdata(document, *insert);
  (void)document.add_entity(insert);
  const CircuitGraph graph = build_circuit_graph(document);
  // Seven lines and an insert were added, but four edges come out, each a component of its own.
  ASSERT_EQ(graph.edges.size(), 4u);
  EXPECT_EQ(graph.edges[0].start, graph.edges[0].end);
  EXPECT_NE(graph.edges[1].start, graph.edges[2].start);
  EXPECT_EQ(graph.edges[3].component, 3u);
  EXPECT_EQ(component_count(graph), 4u);
}

TEST(CircuitGraph, ComponentsNumberedByFirstEdge) {
  zaruziru::Document document;
  const auto a = add_path_line(document, {{0, 0}, {10, 0}});    // nodes 0-1
  add_path_line(document, {{20, 0}, {30, 0}});                  // nodes 2-3
  // Until this line the first two lines are separate components. Joined, they take the number of
  // the earliest edge, 0, and the line at x 100 becomes component 1 rather than 2.
  add_path_line(document, {{10, 0}, {20, 0}});                  // joins them
  const auto d = add_path_line(document, {{100, 0}, {110, 0}});
  const auto last = add_path_line(document, {{30, 0}, {40, 0}});
  const CircuitGraph graph = build_circuit_graph(document);
  for (std::size_t i : {0, 1, 2, 4}) EXPECT_EQ(graph.edges[i].component, 0u) << i;
  EXPECT_EQ(graph.edges[3].component, 1u);
  EXPECT_EQ(component_handles(graph, 0), (std::vector<zaruziru::Handle>{a, graph.edges[1].handle, graph.edges[2].handle, last}));
  EXPECT_EQ(component_handles(graph, 1), std::vector<zaruziru::Handle>{d});
  // A component number beyond the last gives an empty list, not a failure.
  EXPECT_TRUE(component_handles(graph, 7).empty());
  EXPECT_TRUE(build_circuit_graph(zaruziru::Document{}).edges.empty());
}

}  // namespace
}  // namespace vorn::previewer::circuit
