#pragma once

// A plan index of 64-bit ids with boxes: which ids have a box that meets a rectangle. Nodes live in
// one flat array and are never removed, so node indices stay valid; boxes that do not lie inside
// the root go to a list beside the tree. Kept current by single inserts and removals.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn::pick {

// min x, min y, max x, max y; every test is closed (touching counts).
using QuadBox = std::array<double, 4>;

struct QuadItem {
  QuadBox box{};
  std::uint64_t id = 0;

  bool operator==(const QuadItem&) const = default;
};

struct QuadNode {
  std::vector<QuadItem> items;
  QuadBox bounds{};
  bool has_children = false;
  std::array<std::uint32_t, 4> children{};  // four consecutive nodes when split
  std::uint8_t depth = 0;
};

class Quadtree {
 public:
  // A leaf splits when an insert leaves it with more than this many items ...
  static constexpr std::size_t kSplitAbove = 32;
  // ... and its depth is at most this.
  static constexpr std::uint8_t kMaxSplitDepth = 15;

  explicit Quadtree(const QuadBox& bounds);

  void insert(std::uint64_t id, const QuadBox& box);
  // True when the id was stored, in the tree or beside it.
  bool remove(std::uint64_t id);
  // The ids of the boxes meeting the rectangle: the outside list first, then the tree depth-first
  // (a node's items, then children 0 to 3). One entry per stored item; nothing is sorted.
  std::vector<std::uint64_t> query_rect(const QuadBox& rect) const;

  const std::vector<QuadNode>& nodes() const { return nodes_; }
  const std::vector<QuadItem>& outside() const { return outside_; }

 private:
  void query_node(std::uint32_t node, const QuadBox& rect, std::vector<std::uint64_t>& out) const;
  void split(std::uint32_t node);

  std::vector<QuadNode> nodes_;
  std::vector<QuadItem> outside_;
  std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> slots_;  // id -> (node, slot)
};

bool quad_contains(const QuadBox& bounds, const QuadBox& box);
bool quad_meets(const QuadBox& a, const QuadBox& rect);

}  // namespace vorn::pick
