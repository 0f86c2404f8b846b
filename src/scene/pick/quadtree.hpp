#pragma once

// A plan index of 64-bit ids with boxes: which ids have a box that meets a rectangle. Nodes live in
// one flat array and are never removed, so node indices stay valid; boxes that do not lie inside
// the root go to a list beside the tree. Kept current by single inserts and removals; a tree over
// many boxes at once (the wire runs of a large drawing) is built in one pass.

#include <array>
#include <cstdint>
#include <span>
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
  // The tree of the entries in one pass, top-down: a node whose share holds more than kSplitAbove
  // items splits as a leaf does (down to the same depth), each item going to the first quadrant
  // that holds it, as inserts route them; large shares are split on the pool, into the same tree
  // whatever the number of threads. The ids must be distinct.
  static Quadtree build(const QuadBox& bounds, std::span<const QuadItem> entries);

  void insert(std::uint64_t id, const QuadBox& box);
  // True when the id was stored, in the tree or beside it.
  bool remove(std::uint64_t id);
  // The ids of the boxes meeting the rectangle: the outside list first, then the tree depth-first
  // (a node's items, then children 0 to 3). One entry per stored item; nothing is sorted.
  std::vector<std::uint64_t> query_rect(const QuadBox& rect) const;

  const std::vector<QuadNode>& nodes() const { return nodes_; }
  const std::vector<QuadItem>& outside() const { return outside_; }

 private:
  // A one-pass build splits the top of its tree itself and the subtrees below on the pool once it
  // has this many entries.
  static constexpr std::size_t kParallelEntries = 65536;
  // A node of a one-pass build and its range of the entries.
  struct Share {
    std::uint32_t node;
    std::size_t begin, end;
  };
  // Makes a leaf of the node, or splits it and queues its quadrants' shares.
  static void split_share(std::vector<QuadNode>& nodes, const Share& share, std::vector<QuadItem>& shares,
                          std::vector<QuadItem>& sorted, std::vector<std::int8_t>& targets,
                          std::vector<Share>& pending);

  void query_node(std::uint32_t node, const QuadBox& rect, std::vector<std::uint64_t>& out) const;
  void split(std::uint32_t node);
  // Fills the id map of a tree built in one pass.
  void note_slots();

  std::vector<QuadNode> nodes_;
  std::vector<QuadItem> outside_;
  std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> slots_;  // id -> (node, slot)
  // A tree built for queries alone never hashes its ids: the map is filled when a change needs it.
  bool slots_known_ = true;
};

bool quad_contains(const QuadBox& bounds, const QuadBox& box);
bool quad_meets(const QuadBox& a, const QuadBox& rect);

}  // namespace vorn::pick
