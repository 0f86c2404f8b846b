/*
 * Finds the connections between a circuit's blocks with two breadth-first searches. One runs over
 * graph nodes and collects polyline handles, with the nodes taken from the records' branch handles
 * and ends; the other runs over position names, compared without regard to letter case, and yields
 * lists of points. Both join consecutive stops pair by pair and give up the whole result when one
 * pair cannot be joined, so a caller gets no partial circuit.
 */
#include "previewer/circuit/circuit_trace.hpp"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "previewer/path/text_rules.hpp"

namespace vorn::previewer::circuit {
namespace {

void append_unique(std::vector<std::uint64_t>& nodes, std::uint64_t node) {
  if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
}

}  // namespace

std::vector<std::uint64_t> record_link_nodes(const std::vector<CircuitEdge>& edges,
                                             const std::vector<LineNumberRecord>& records) {
  std::unordered_map<std::uint64_t, std::size_t> first_edge;
  // If several edges carry the same handle, the first one answers for it.
  for (std::size_t i = 0; i < edges.size(); ++i) first_edge.try_emplace(edges[i].handle.value, i);
  std::vector<std::uint64_t> nodes;
  for (const LineNumberRecord& record : records) {
    const auto handle = path::parse_handle_text(record.branch_handle);
    // A record whose handle text cannot be parsed, or names no edge, adds no node and does not
    // stop the others.
    if (!handle) continue;
    const auto it = first_edge.find(handle->value);
    if (it == first_edge.end()) continue;
    const CircuitEdge& edge = edges[it->second];
    const std::string end = zaruziru::ascii_upper(record.branch_end);
    const bool both = end == "BOTH";
    // The end text is searched, not matched whole, apart from BOTH: "start" gives the start node,
    // "START/END" gives both, and an empty text gives none.
    if (both || end.find("START") != std::string::npos) append_unique(nodes, edge.start);
    if (both || end.find("END") != std::string::npos) append_unique(nodes, edge.end);
  }
  return nodes;
}

std::set<zaruziru::Handle> trace_circuit_paths(const std::vector<CircuitEdge>& edges,
                                               const std::vector<std::uint64_t>& nodes) {
  std::set<zaruziru::Handle> result;
  if (nodes.size() < 2) return result;
  std::unordered_map<std::uint64_t, std::vector<std::pair<std::size_t, std::uint64_t>>> adjacency;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // Entered from both ends, so that a path may run along a polyline against its drawn direction.
    adjacency[edges[i].start].push_back({i, edges[i].end});
    adjacency[edges[i].end].push_back({i, edges[i].start});
  }
  for (std::size_t p = 0; p + 1 < nodes.size(); ++p) {
    const std::uint64_t a = nodes[p], b = nodes[p + 1];
    if (a == b) continue;
    // Serves as the visited set as well as the way back. The start node holds an empty optional,
    // which ends the walk back from b.
    std::unordered_map<std::uint64_t, std::optional<std::pair<std::uint64_t, std::size_t>>> predecessor;
    std::deque<std::uint64_t> queue{a};
    predecessor.emplace(a, std::nullopt);
    bool reached = false;
    while (!queue.empty()) {
      const std::uint64_t node = queue.front();
      queue.pop_front();
      if (node == b) {
        reached = true;
        break;
      }
      const auto it = adjacency.find(node);
      if (it == adjacency.end()) continue;
      for (const auto& [edge, neighbour] : it->second)
        if (predecessor.try_emplace(neighbour, std::pair{node, edge}).second) queue.push_back(neighbour);
    }
    // This also drops the handles already collected for earlier pairs.
    if (!reached) return {};
    // Walks from b back to a. Polylines shared by several pairs end up in the set once.
    for (std::uint64_t node = b; predecessor.at(node);) {
      const auto [previous, edge] = *predecessor.at(node);
      result.insert(edges[edge].handle);
      node = previous;
    }
  }
  return result;
}

std::vector<Route> trace_named_routes(const NodeLengthLinks& links, const std::vector<LineNumberRecord>& records) {
  std::vector<const LineNumberRecord*> named;
  for (const LineNumberRecord& record : records)
    if (!record.position.empty()) named.push_back(&record);
  if (named.size() < 2) return {};

  std::unordered_map<std::string, std::vector<const std::string*>> neighbours;
  for (const NodeLengthPair& pair : links.pairs) {
    // Keys are upper-cased for the search, while the values point at the original spelling inside
    // links, so links must stay unchanged during the trace.
    neighbours[zaruziru::ascii_upper(pair.e1)].push_back(&pair.e2);
    neighbours[zaruziru::ascii_upper(pair.e2)].push_back(&pair.e1);
  }
  // Position points by upper-cased name; of names differing only in letter case the first one in
  // the drawing answers.
  std::unordered_map<std::string, zaruziru::Vector3> point_of;
  // at() throws for a name missing from positions, so position_order may hold just names that have
  // an entry there.
  for (const std::string& name : links.position_order) point_of.try_emplace(zaruziru::ascii_upper(name), links.positions.at(name));

  std::vector<Route> routes;
  for (std::size_t p = 0; p + 1 < named.size(); ++p) {
    const LineNumberRecord& from = *named[p];
    const LineNumberRecord& to = *named[p + 1];
    // Two blocks at the same position need no search and are joined by a straight two-point route.
    if (zaruziru::ascii_iequals(from.position, to.position)) {
      routes.push_back({from.insertion_point, to.insertion_point});
      continue;
    }
    const std::string start = zaruziru::ascii_upper(from.position);
    const std::string goal = zaruziru::ascii_upper(to.position);
    std::unordered_map<std::string, std::optional<std::string>> predecessor{{start, std::nullopt}};
    std::unordered_map<std::string, std::string> display{{start, from.position}};
    std::deque<std::string> queue{start};
    bool reached = false;
    while (!queue.empty()) {
      const std::string name = std::move(queue.front());
      queue.pop_front();
      if (name == goal) {
        reached = true;
        break;
      }
      const auto it = neighbours.find(name);
      if (it == neighbours.end()) continue;
      for (const std::string* neighbour : it->second) {
        std::string upper = zaruziru::ascii_upper(*neighbour);
        if (predecessor.contains(upper)) continue;
        predecessor.emplace(upper, name);
        display.emplace(upper, *neighbour);
        queue.push_back(std::move(upper));
      }
    }
    if (!reached) return {};
    std::vector<std::string> path_names;
    // The names come out from goal to start and are then reversed.
    for (std::optional<std::string> at = goal; at; at = predecessor.at(*at)) path_names.push_back(*at);
    std::reverse(path_names.begin(), path_names.end());
    Route route{from.insertion_point};
    // The two end names are skipped because the blocks' own insertion points stand for them. A
    // path A, B, C, D looks up B and C and gives four points, so A and D need no known position,
    // but a missing B or C empties the result.
    for (std::size_t i = 1; i + 1 < path_names.size(); ++i) {
      const auto point = point_of.find(zaruziru::ascii_upper(display.at(path_names[i])));
      if (point == point_of.end()) return {};
      route.push_back(point->second);
    }
    route.push_back(to.insertion_point);
    routes.push_back(std::move(route));
  }
  return routes;
}

}  // namespace vorn::previewer::circuit
