#pragma once

// Named positions linked by node-length blocks ("节点长度" with the attributes E1 and E2), and where
// the blocks that carry those names sit.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zaruziru/document/document.hpp"

namespace vorn::previewer::circuit {

struct NodeLengthPair {
  std::string e1;
  std::string e2;
  bool operator==(const NodeLengthPair&) const = default;
};

struct NodeLengthLinks {
  std::vector<NodeLengthPair> pairs;
  // Position name as written (trimmed) to the insertion point of the first block carrying it.
  std::unordered_map<std::string, zaruziru::Vector3> positions;
  // The names in the order they were first added, so that lookups ignoring case are decided by
  // document order rather than by the map's layout.
  std::vector<std::string> position_order;
};

NodeLengthLinks collect_node_length_links(const zaruziru::Document& document);

// Adds the upper-cased e1 and e2 of every pair.
void insert_pair_names(const std::vector<NodeLengthPair>& pairs, std::unordered_set<std::string>& names);

}  // namespace vorn::previewer::circuit
