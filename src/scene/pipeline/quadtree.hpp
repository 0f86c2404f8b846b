#pragma once

// A two-dimensional quadtree of item boxes: an item sits in the deepest node whose bounds hold its
// box whole; a leaf holding more than 32 items splits into four quadrants; boxes not inside the root
// go to a list of their own, which every query visits.

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn::pipeline {

using Box2d = std::array<double, 4>;  // min x, min y, max x, max y

class Quadtree {
 public:
  explicit Quadtree(const Box2d& root);
  // The tree that inserting the entries in order makes (the last entry of an id stands), built
  // top-down in one pass instead of one insert and split at a time.
  static Quadtree build(const Box2d& root, std::span<const std::pair<std::uint64_t, Box2d>> entries);

  void insert(std::uint64_t id, const Box2d& box);
  // False when the id was absent.
  bool remove(std::uint64_t id);
  // The ids of the items whose boxes overlap the rectangle (boundaries touching count), in no
  // particular order.
  std::vector<std::uint64_t> query_rect(const Box2d& rect) const;

  const Box2d& root_bounds() const { return nodes_[0].bounds; }
  const std::vector<std::pair<std::uint64_t, Box2d>>& outside() const { return outside_; }
  std::size_t size() const { return count_; }

 private:
  static constexpr std::size_t kLeafCapacity = 32;
  static constexpr int kMaxDepth = 20;
  static constexpr std::int32_t kOutside = -1;

  // A one-pass build splits the top of its tree itself and the subtrees below on the pool once it
  // has this many entries.
  static constexpr std::size_t kParallelEntries = 65536;

  using Entry = std::pair<std::uint64_t, Box2d>;
  struct Node {
    Box2d bounds{};
    std::int32_t first_child = -1;  // four children from here; -1 for a leaf
    int depth = 0;
    std::vector<Entry> items;
  };
  // A node of a one-pass build and its range of the entries.
  struct Share {
    std::int32_t node;
    std::size_t begin, end;
  };
  // Makes a leaf of the node, or splits it and queues its quadrants' shares.
  static void split_share(std::vector<Node>& nodes, const Share& share, std::vector<Entry>& shares,
                          std::vector<Entry>& sorted, std::vector<std::int8_t>& targets, std::vector<Share>& pending);

  void place(std::int32_t node, std::uint64_t id, const Box2d& box);
  // Fills `where_` for a tree built in one pass.
  void note_places();
  void split(std::int32_t node);

  std::vector<Node> nodes_;
  std::vector<std::pair<std::uint64_t, Box2d>> outside_;
  std::unordered_map<std::uint64_t, std::int32_t> where_;  // by id: its node, or kOutside
  bool places_known_ = true;
  std::size_t count_ = 0;
};

}  // namespace vorn::pipeline
