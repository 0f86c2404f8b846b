/*
 * Turns path polylines into an undirected graph and labels its connected parts with union-find.
 * Nodes and edges are gathered first, because the parent table needs one slot for each finished
 * node; then the edges merge the sets of their two ends, and a last pass gives out the numbers.
 * They run from 0 without gaps, so the highest plus one is the number of components.
 */
#include "previewer/circuit/circuit_graph.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "zaruziru/entities/records/polylines.hpp"
#include "previewer/circuit/node_grid.hpp"
#include "previewer/path/path_records.hpp"

namespace vorn::previewer::circuit {

bool is_graph_path_polyline(const zaruziru::AnyEntity& entity) {
  const auto* line = entity.get_if<zaruziru::LwPolyline>();
  if (!line || line->vertices.size() < 2) return false;
  return path::find_application_record(entity, path::kPathApplication) ||
         path::find_application_record(entity, path::kLinkedPathApplication);
}

// Needs i below parent.size() and chains that end at a node which is its own parent. With parents
// {0, 0, 1}, looking up 2 walks 2, 1, 0 and then rewrites slot 2 to 0.
std::uint64_t find_root(std::vector<std::uint64_t>& parent, std::uint64_t i) {
  std::uint64_t root = i;
  while (parent[root] != root) root = parent[root];
  while (parent[i] != root) {
    const std::uint64_t next = parent[i];
    parent[i] = root;
    i = next;
  }
  return root;
}

CircuitGraph build_circuit_graph(const zaruziru::Document& document) {
  CircuitGraph graph;
  NodeGrid grid;
  for (const auto& entity : document.iter_entities()) {
    if (!entity || entity->kind() == zaruziru::EntityKind::Block || entity->kind() == zaruziru::EntityKind::BlockEnd)
      continue;
    if (!is_graph_path_polyline(*entity)) continue;
    const auto& line = *entity->get_if<zaruziru::LwPolyline>();
    const zaruziru::LwVertex first = line.vertices[0];
    const zaruziru::LwVertex last = line.vertices[line.vertices.size() - 1];
    const std::uint64_t s = find_or_add_node(graph.nodes, grid, {first.x, first.y, line.elevation});
    const std::uint64_t e = find_or_add_node(graph.nodes, grid, {last.x, last.y, line.elevation});
    graph.edges.push_back({entity->handle(), s, e, 0});
  }
  std::vector<std::uint64_t> parent(graph.nodes.size());
  for (std::uint64_t i = 0; i < parent.size(); ++i) parent[i] = i;
  for (const CircuitEdge& edge : graph.edges) {
    const std::uint64_t a = find_root(parent, edge.start);
    const std::uint64_t b = find_root(parent, edge.end);
    // Which root survives does not matter, because the component numbers follow the order of the
    // edges and not the node indices.
    if (a != b) parent[b] = a;
  }
  std::unordered_map<std::uint64_t, std::uint64_t> numbers;
  for (CircuitEdge& edge : graph.edges) {
    const std::uint64_t root = find_root(parent, edge.start);
    // A root met before keeps its number, and a new one gets the count so far. Edges 0-1, 2-3 and
    // 1-4 get components 0, 1 and 0.
    const auto [it, inserted] = numbers.try_emplace(root, numbers.size());
    edge.component = it->second;
  }
  return graph;
}

std::vector<zaruziru::Handle> component_handles(const CircuitGraph& graph, std::uint64_t component) {
  std::vector<zaruziru::Handle> handles;
  std::unordered_set<std::uint64_t> seen;
  for (const CircuitEdge& edge : graph.edges)
    if (edge.component == component && seen.insert(edge.handle.value).second) handles.push_back(edge.handle);
  return handles;
}

std::uint64_t component_count(const CircuitGraph& graph) {
  std::uint64_t count = 0;
  for (const CircuitEdge& edge : graph.edges) count = std::max(count, edge.component + 1);
  return count;
}

}  // namespace vorn::previewer::circuit
