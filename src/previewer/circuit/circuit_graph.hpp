#pragma once

// The network of a drawing's path polylines: each one is an edge between the nodes at its two end
// points, end points within one drawing unit of a node share it, and connected parts are numbered
// as components in the order their first edge appears.

#include <cstdint>
#include <vector>

#include "zaruziru/document/document.hpp"

namespace vorn::previewer::circuit {

struct CircuitEdge {
  zaruziru::Handle handle;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t component = 0;
  bool operator==(const CircuitEdge&) const = default;
};

struct CircuitGraph {
  std::vector<zaruziru::Vector3> nodes;
  std::vector<CircuitEdge> edges;
};

// A lightweight polyline with the path record or "LLentxtID" and at least two vertices.
bool is_graph_path_polyline(const zaruziru::AnyEntity& entity);

CircuitGraph build_circuit_graph(const zaruziru::Document& document);

// The root of node i, every node on the way pointed straight at it.
std::uint64_t find_root(std::vector<std::uint64_t>& parent, std::uint64_t i);

// The distinct handles of the edges of component k, in edge order.
std::vector<zaruziru::Handle> component_handles(const CircuitGraph& graph, std::uint64_t component);

// One more than the highest component number, 0 without edges.
std::uint64_t component_count(const CircuitGraph& graph);

}  // namespace vorn::previewer::circuit
