/*
 * Tests how line-number records lead to paths through a graph of drawn lines, and how such records
 * are sorted. Records that name a line handle and an end yield a list of nodes, and the path
 * search takes a list of that kind and returns the handles of the lines joining them. A separate
 * route finder works from node names and link pairs instead of edges. The sorting tests cover the
 * text comparison and the row comparison built for a chosen column.
 */
#include <gtest/gtest.h>

#include "previewer/circuit/circuit_order.hpp"
#include "previewer/circuit/circuit_trace.hpp"

namespace vorn::previewer::circuit {
namespace {

LineNumberRecord on(std::string handle, std::string end) {
  LineNumberRecord record;
  record.branch_handle = std::move(handle);
  record.branch_end = std::move(end);
  return record;
}

// The i-th pair becomes the line with handle 0x10 + i, so expected results can name a line by its
// place in the list: index 2 is 0x12.
std::vector<CircuitEdge> edges_of(std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs) {
  std::vector<CircuitEdge> edges;
  for (std::size_t i = 0; i < pairs.size(); ++i)
    edges.push_back({zaruziru::Handle{0x10 + i}, pairs[i].first, pairs[i].second, 0});
  return edges;
}

TEST(CircuitTrace, RecordsAttachAtTheNamedEnds) {
  const auto edges = edges_of({{4, 9}, {0, 5}, {5, 7}});
  struct Case {
    std::vector<LineNumberRecord> records;
    std::vector<std::uint64_t> nodes;
  };
  const std::vector<Case> cases{
      {{on("10", "both")}, {4, 9}},
      {{on("10", "END"), on("10", "end")}, {9}},
      {{on("11", "START"), on("12", "start"), on("11", "Start")}, {0, 5}},
      {{on("010", "END ")}, {9}},
      {{on("10", "start/end")}, {4, 9}},
      {{on("10", "BOTH ")}, {}},
      {{on("10", "bothx")}, {}},
      {{on("99", "START"), on("zz", "START")}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(record_link_nodes(edges, c.records), c.nodes);
}

TEST(CircuitTrace, ShortestPathsBetweenConsecutiveNodes) {
  // Two parallel lines between 0 and 1 (the first one wins), a chain 1-2-3, and a lone line 8-9.
  const auto edges = edges_of({{0, 1}, {1, 0}, {1, 2}, {2, 3}, {8, 9}, {3, 3}});
  // The loop at node 3, handle 0x15, stays out because it brings the path no nearer to its goal.
  EXPECT_EQ(trace_circuit_paths(edges, {0, 3}),
            (std::set<zaruziru::Handle>{zaruziru::Handle{0x10}, zaruziru::Handle{0x12}, zaruziru::Handle{0x13}}));
  // The way back from 2 to 0 crosses the same two lines, which the set holds once.
  EXPECT_EQ(trace_circuit_paths(edges, {0, 2, 0}), (std::set<zaruziru::Handle>{zaruziru::Handle{0x10}, zaruziru::Handle{0x12}}));
  EXPECT_TRUE(trace_circuit_paths(edges, {0}).empty());
  EXPECT_TRUE(trace_circuit_paths(edges, {0, 0}).empty());
  // The first pair joins, the second cannot: nothing at all.
  EXPECT_TRUE(trace_circuit_paths(edges, {0, 3, 8}).empty());
}

LineNumberRecord named(std::string position, zaruziru::Vector3 at) {
  LineNumberRecord record;
  record.position = std::move(position);
  record.insertion_point = at;
  return record;
}

TEST(CircuitTrace, NamedRoutesThroughTheLinks) {
  NodeLengthLinks links;
  links.pairs = {{"A", "x"}, {"X", "B"}, {"A", "Y"}, {"Y", "B"}};
  links.positions = {{"x", {5, 5, 0}}, {"Y", {6, 6, 0}}, {"X", {9, 9, 0}}};
  links.position_order = {"x", "Y", "X"};
  // The record with an empty name is passed over, which leaves A and b as the two ends; b matches
  // the B of the links.
  const auto routes = trace_named_routes(links, {named("A", {0, 0, 0}), named("", {1, 1, 1}), named("b", {2, 2, 0})});
  ASSERT_EQ(routes.size(), 1u);
  // Through X (found first), whose point is the first of the names differing only in case.
  EXPECT_EQ(routes[0], (Route{{0, 0, 0}, {5, 5, 0}, {2, 2, 0}}));

  // Names equal but for case need no links at all: the route runs straight between the two
  // insertion points.
  const auto same = trace_named_routes({}, {named("p1", {0, 0, 0}), named("P1", {3, 0, 0})});
  EXPECT_EQ(same, (std::vector<Route>{{{0, 0, 0}, {3, 0, 0}}}));
  EXPECT_TRUE(trace_named_routes(links, {named("A", {0, 0, 0}), named("B", {1, 0, 0}), named("C", {2, 0, 0})}).empty());
  EXPECT_TRUE(trace_named_routes(links, {named("A", {0, 0, 0})}).empty());
  // M joins A to B but has no position, so no route comes back.
  NodeLengthLinks unplaced;
  unplaced.pairs = {{"A", "M"}, {"M", "B"}};
  EXPECT_TRUE(trace_named_routes(unplaced, {named("A", {0, 0, 0}), named("B", {1, 0, 0})}).empty());
}

TEST(CircuitOrder, NaturalTextOrder) {
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering order;
  };
  // Digit runs compare by value, so 2 comes before 10, and for equal values 7 comes before 07. The
  // run of twenty nines does not fit in 64 bits and is not ordered by its size: it comes before 1.
  for (const Case& c : {Case{"W2", "W10", std::strong_ordering::less}, Case{"7", "07", std::strong_ordering::less},
                        Case{"A", "a", std::strong_ordering::less}, Case{"", "0", std::strong_ordering::less},
                        Case{"99999999999999999999", "1", std::strong_ordering::less},
                        Case{"A2B", "A2B", std::strong_ordering::equal}, Case{"回路2", "回路10", std::strong_ordering::less},
                        Case{"B", "A10", std::strong_ordering::greater}})
    EXPECT_EQ(natural_text_order(c.a, c.b), c.order) << c.a << " " << c.b;
  LineNumberRecord a, b;
  a.seq = 2;
  b.seq = 10;
  a.circuit_number = "W10";
  b.circuit_number = "W2";
  EXPECT_TRUE(circuit_row_less(0, true, a, b));
  EXPECT_FALSE(circuit_row_less(0, false, a, b));
  // Column 2 uses the natural order of the circuit numbers, so W2 in b precedes W10 in a; a false
  // flag turns that round.
  EXPECT_TRUE(circuit_row_less(2, true, b, a));
  EXPECT_TRUE(circuit_row_less(2, false, a, b));
  // The records differ in seq and circuit number alone, so column 3 finds them equal, and a sort
  // needs false for equal rows.
  EXPECT_FALSE(circuit_row_less(3, true, a, b));
}

}  // namespace
}  // namespace vorn::previewer::circuit
