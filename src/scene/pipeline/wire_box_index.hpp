#pragma once

// The spatial index of a wire arena's runs, so that a view finds the draw ranges it needs without
// testing every wire.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "scene/pick/quadtree.hpp"

namespace vorn::pipeline {

using ItemBox = std::array<float, 4>;  // min x, min y, max x, max y

// All four values finite and min <= max on both axes.
bool usable_box(const ItemBox& box);

struct WireBoxIndex {
  bool has_bounds = false;
  std::array<double, 2> bounds_min{};
  std::array<double, 2> bounds_max{};
  std::vector<std::uint64_t> unbounded;  // never culled
  std::optional<pick::Quadtree> tree;

  // Built from (id, box) entries in the table's order; of an id given twice the later box stands.
  static WireBoxIndex build(const std::vector<std::pair<std::uint64_t, ItemBox>>& items);
  void update(std::uint64_t id, const ItemBox& box);
  // Takes an item out of the tree and the unbounded list; the bounds are not shrunk.
  void remove(std::uint64_t id);
};

}  // namespace vorn::pipeline
