#include "scene/pipeline/wire_box_index.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::pipeline {

bool usable_box(const ItemBox& box) {
  return std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]) &&
         box[0] <= box[2] && box[1] <= box[3];
}

namespace {

Box2d to_box2d(const ItemBox& b) { return {b[0], b[1], b[2], b[3]}; }

// The root of a tree around [lo, hi]: a margin of 1e-6 of the extent, at least 1e-6, per axis.
Box2d root_around(const std::array<double, 2>& lo, const std::array<double, 2>& hi) {
  const double ex = std::max(std::fabs(hi[0] - lo[0]) * 1e-6, 1e-6);
  const double ey = std::max(std::fabs(hi[1] - lo[1]) * 1e-6, 1e-6);
  return {lo[0] - ex, lo[1] - ey, hi[0] + ex, hi[1] + ey};
}

void erase_unbounded(std::vector<std::uint64_t>& list, std::uint64_t id) {
  const auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

}  // namespace

WireBoxIndex WireBoxIndex::build(const std::vector<std::pair<std::uint64_t, ItemBox>>& items) {
  WireBoxIndex index;
  for (const auto& [id, box] : items) {
    if (!usable_box(box)) {
      index.unbounded.push_back(id);
      continue;
    }
    if (!index.has_bounds) {
      index.bounds_min = {box[0], box[1]};
      index.bounds_max = {box[2], box[3]};
      index.has_bounds = true;
    } else {
      index.bounds_min = {std::min<double>(index.bounds_min[0], box[0]), std::min<double>(index.bounds_min[1], box[1])};
      index.bounds_max = {std::max<double>(index.bounds_max[0], box[2]), std::max<double>(index.bounds_max[1], box[3])};
    }
  }
  if (!index.has_bounds) return index;
  std::vector<std::pair<std::uint64_t, Box2d>> boxed;
  boxed.reserve(items.size());
  for (const auto& [id, box] : items)
    if (usable_box(box)) boxed.emplace_back(id, to_box2d(box));
  index.tree.emplace(Quadtree::build(root_around(index.bounds_min, index.bounds_max), boxed));
  return index;
}

void WireBoxIndex::remove(std::uint64_t id) {
  if (tree) tree->remove(id);
  erase_unbounded(unbounded, id);
}

void WireBoxIndex::update(std::uint64_t id, const ItemBox& box) {
  remove(id);
  if (!usable_box(box)) {
    unbounded.push_back(id);
    return;
  }
  if (!has_bounds) {
    bounds_min = {box[0], box[1]};
    bounds_max = {box[2], box[3]};
    has_bounds = true;
  } else {
    bounds_min = {std::min<double>(bounds_min[0], box[0]), std::min<double>(bounds_min[1], box[1])};
    bounds_max = {std::max<double>(bounds_max[0], box[2]), std::max<double>(bounds_max[1], box[3])};
  }
  if (!tree) tree.emplace(root_around({box[0], box[1]}, {box[2], box[3]}));
  tree->insert(id, to_box2d(box));
}

}  // namespace vorn::pipeline
