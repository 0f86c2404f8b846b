#pragma once

// The paths that join a circuit's line-number blocks: through the circuit graph (fewest path
// polylines between consecutive attachment nodes) or through the named positions of node-length
// links.

#include <cstdint>
#include <set>
#include <vector>

#include "previewer/circuit/circuit_graph.hpp"
#include "previewer/circuit/line_number_records.hpp"
#include "previewer/circuit/node_length_links.hpp"

namespace vorn::previewer::circuit {

// The graph nodes the records attach to, in the order first met, without repeats.
std::vector<std::uint64_t> record_link_nodes(const std::vector<CircuitEdge>& edges,
                                             const std::vector<LineNumberRecord>& records);

// The handles of the polylines on a shortest path between each consecutive pair of nodes; empty
// when fewer than two nodes are given or any pair is not connected.
std::set<zaruziru::Handle> trace_circuit_paths(const std::vector<CircuitEdge>& edges,
                                               const std::vector<std::uint64_t>& nodes);

using Route = std::vector<zaruziru::Vector3>;

// One route per consecutive pair of records that carry a position, through the linked positions;
// empty when fewer than two records carry one, or any pair cannot be joined.
std::vector<Route> trace_named_routes(const NodeLengthLinks& links, const std::vector<LineNumberRecord>& records);

}  // namespace vorn::previewer::circuit
