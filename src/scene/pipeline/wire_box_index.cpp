/*
 * Keeps the boxes of an arena's runs searchable by place: an item with a usable box goes into a
 * quadtree, one without into a plain list that a view takes whole. `build` makes both from a
 * complete table, using the thread pool where the order of work does not matter. After that
 * `update` and `remove` change one item at a time, and `update` begins with `remove` so that the
 * item's old entry is gone before the new one is placed. The overall bounds only grow, so after
 * edits they may be wider than the remaining items need.
 */
#include "scene/pipeline/wire_box_index.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

namespace vorn::pipeline {

// Equal edges pass, so the flat box of a horizontal or vertical line is usable; one NaN or
// infinite value makes the item unbounded.
bool usable_box(const ItemBox& box) {
  return std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]) &&
         box[0] <= box[2] && box[1] <= box[3];
}

namespace {

pick::QuadBox to_box2d(const ItemBox& b) { return {b[0], b[1], b[2], b[3]}; }

// The root of a tree around [lo, hi]: a margin of 1e-6 of the extent, at least 1e-6, per axis.
pick::QuadBox root_around(const std::array<double, 2>& lo, const std::array<double, 2>& hi) {
  // An extent of 2000 gives a margin of 0.002; one of 0.5 would give 5e-7 and is raised to 1e-6.
  const double ex = std::max(std::fabs(hi[0] - lo[0]) * 1e-6, 1e-6);
  const double ey = std::max(std::fabs(hi[1] - lo[1]) * 1e-6, 1e-6);
  return {lo[0] - ex, lo[1] - ey, hi[0] + ex, hi[1] + ey};
}

void erase_unbounded(std::vector<std::uint64_t>& list, std::uint64_t id) {
  const auto it = std::find(list.begin(), list.end(), id);
  // An absent id is no error: `remove` calls this for items that stand in the tree too.
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

// Of entries that share an id, the last one, in place of the first; the others go.
void keep_last_of_each_id(std::vector<pick::QuadItem>& boxed) {
  // Ids in strictly rising order are distinct without a sort.
  const bool rising = std::adjacent_find(boxed.begin(), boxed.end(), [](const auto& a, const auto& b) {
                        return a.id >= b.id;
                      }) == boxed.end();
  if (rising) return;
  std::unordered_map<std::uint64_t, std::size_t> last;
  last.reserve(boxed.size());
  for (std::size_t i = 0; i < boxed.size(); ++i) last[boxed[i].id] = i;
  if (last.size() == boxed.size()) return;
  std::vector<pick::QuadItem> kept;
  kept.reserve(last.size());
  // For ids 7, 3, 7 with boxes A, B, C, `last` holds 7 at 2 and 3 at 1. The first pass pushes C
  // and erases 7, the second pushes B, the third finds nothing: C, B remain.
  for (std::size_t i = 0; i < boxed.size(); ++i) {
    const auto found = last.find(boxed[i].id);
    if (found == last.end()) continue;
    kept.push_back(boxed[found->second]);
    last.erase(found);
  }
  boxed = std::move(kept);
}

}  // namespace

WireBoxIndex WireBoxIndex::build(const std::vector<std::pair<std::uint64_t, ItemBox>>& items) {
  // The bounds and the count of usable boxes, on the pool: min and max give the same bounds in any order.
  struct Bounds {
    // Starting from inverted infinities, a range without a usable box changes nothing when the
    // parts are joined.
    std::array<double, 2> lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    std::array<double, 2> hi{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    std::size_t usable = 0;
  };
  const Bounds bounds = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, items.size(), 8192), Bounds{},
      [&](const tbb::blocked_range<std::size_t>& r, Bounds part) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
          const ItemBox& box = items[i].second;
          if (!usable_box(box)) continue;
          part.lo = {std::min<double>(part.lo[0], box[0]), std::min<double>(part.lo[1], box[1])};
          part.hi = {std::max<double>(part.hi[0], box[2]), std::max<double>(part.hi[1], box[3])};
          ++part.usable;
        }
        return part;
      },
      [](Bounds a, const Bounds& b) {
        a.lo = {std::min(a.lo[0], b.lo[0]), std::min(a.lo[1], b.lo[1])};
        a.hi = {std::max(a.hi[0], b.hi[0]), std::max(a.hi[1], b.hi[1])};
        a.usable += b.usable;
        return a;
      });
  WireBoxIndex index;
  for (const auto& [id, box] : items)
    if (!usable_box(box)) index.unbounded.push_back(id);
  // Without a usable box the index has neither bounds nor a tree, so callers must test `tree`
  // before a query.
  if (bounds.usable == 0) return index;
  index.bounds_min = bounds.lo;
  index.bounds_max = bounds.hi;
  index.has_bounds = true;
  std::vector<pick::QuadItem> boxed;
  // When every box is usable, item i lands in slot i and the pool can fill the slots without
  // locking; otherwise a slot depends on how many earlier boxes were skipped, so the items are
  // taken serially.
  if (bounds.usable == items.size()) {
    boxed.resize(items.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, items.size(), 8192), [&](const tbb::blocked_range<std::size_t>& r) {
      for (std::size_t i = r.begin(); i != r.end(); ++i) boxed[i] = {to_box2d(items[i].second), items[i].first};
    });
  } else {
    boxed.reserve(bounds.usable);
    for (const auto& [id, box] : items)
      if (usable_box(box)) boxed.push_back({to_box2d(box), id});
  }
  keep_last_of_each_id(boxed);
  index.tree.emplace(pick::Quadtree::build(root_around(index.bounds_min, index.bounds_max), boxed));
  return index;
}

void WireBoxIndex::remove(std::uint64_t id) {
  if (tree) tree->remove(id);
  erase_unbounded(unbounded, id);
}

void WireBoxIndex::update(std::uint64_t id, const ItemBox& box) {
  remove(id);
  // The item leaves the tree for the list here, and the bounds stay as they were.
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
  // An index without a tree gets one with its root around this first box alone.
  if (!tree) tree.emplace(root_around({box[0], box[1]}, {box[2], box[3]}));
  tree->insert(id, to_box2d(box));
}

}  // namespace vorn::pipeline
