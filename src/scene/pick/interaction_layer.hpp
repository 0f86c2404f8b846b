#pragma once

// One searchable set of boxes with a small payload each, built once and then only read: a uniform
// grid over the plan extent for the items that cover at most 64 cells, a plan tree over the larger
// ones, and a three-dimensional tree over all items that is built the first time it is asked for.

#include <array>
#include <atomic>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "scene/pick/returned_list.hpp"
#include "scene/pick/unwritten_list.hpp"

namespace vorn::pick {

// min x, min y, min z, max x, max y, max z in drawing units.
using Box3 = std::array<double, 6>;

// An item's box in single precision, each bound rounded outwards so that it holds the box it was
// made from: a query finds at least the items the double box would give, and the exact hit tests
// that follow decide. Half the size of a double box, which is most of the index of a large drawing.
using ItemBox = std::array<float, 6>;

// The nearest float at or below v, and at or above v; past the float range the largest float or
// the infinity on that side.
// The float after a finite f towards the negative or the positive infinity, as std::nextafter gives
// it, without its call: a step of the bits, which run the other way for negative values.
[[gnu::always_inline]] inline float next_float_down(float f) {
  if (f == 0.0f) return -std::numeric_limits<float>::denorm_min();
  const auto bits = std::bit_cast<std::uint32_t>(f);
  return std::bit_cast<float>(bits >> 31 ? bits + 1 : bits - 1);
}
[[gnu::always_inline]] inline float next_float_up(float f) {
  if (f == 0.0f) return std::numeric_limits<float>::denorm_min();
  const auto bits = std::bit_cast<std::uint32_t>(f);
  return std::bit_cast<float>(bits >> 31 ? bits - 1 : bits + 1);
}

[[gnu::always_inline]] inline float float_at_or_below(double v) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (v > largest) return std::numeric_limits<float>::max();
  if (v < -largest) return -std::numeric_limits<float>::infinity();
  const float f = static_cast<float>(v);
  return static_cast<double>(f) > v ? next_float_down(f) : f;
}
[[gnu::always_inline]] inline float float_at_or_above(double v) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (v > largest) return std::numeric_limits<float>::infinity();
  if (v < -largest) return -std::numeric_limits<float>::max();
  const float f = static_cast<float>(v);
  return static_cast<double>(f) < v ? next_float_up(f) : f;
}

[[gnu::always_inline]] inline ItemBox outward_item_box(const Box3& b) {
  return {float_at_or_below(b[0]), float_at_or_below(b[1]), float_at_or_below(b[2]),
          float_at_or_above(b[3]), float_at_or_above(b[4]), float_at_or_above(b[5])};
}

inline Box3 widened_box(const ItemBox& b) {
  return {double{b[0]}, double{b[1]}, double{b[2]}, double{b[3]}, double{b[4]}, double{b[5]}};
}

// One item of a layer: its box and payload. In the layers of the interaction index the payload is
// the wire number in its upper 32 bits and the part number in its lower 32 bits; in a layer of keyed
// records it is the record's key (an entity handle). Every coordinate is finite and max >= min on
// each axis. A layer keeps the boxes and payloads of its items apart (InteractionLayer).
struct InteractionItem {
  ItemBox box{};
  std::uint64_t payload = 0;

  InteractionItem() = default;
  [[gnu::always_inline]] InteractionItem(const Box3& double_box, std::uint64_t item_payload)
      : box(outward_item_box(double_box)), payload(item_payload) {}

  bool operator==(const InteractionItem&) const = default;
};
static_assert(sizeof(InteractionItem) == 32);

// The box of an item of a layer whose items all share one z range, which the layer keeps once:
// min x, min y, max x, max y. The boxes of a plan drawing's pieces all lie at one height, and its
// segments are most of the index.
using PlanBox = std::array<float, 4>;

// A stretch of consecutive items of a layer of wire pieces whose payloads follow from their
// positions: item first_item + k is part first_part + k of the wire. The segments of a wire are its
// consecutive points, so that a wire's segments are one stretch, or a few where a point is missing,
// and the layer needs no payload of its own for each of its millions of items.
struct PayloadRun {
  std::uint32_t first_item = 0;
  std::uint32_t wire = 0;
  std::uint32_t first_part = 0;

  bool operator==(const PayloadRun&) const = default;
};

// Where the payload runs of a layer start, for 64 items a block: bit k of `starts` is set when a run
// starts at item 64 * block + k, and `before` counts the runs that start before the block. An item's
// run is then found from one block instead of a search through all runs.
struct RunStartBlock {
  std::uint64_t starts = 0;
  std::uint32_t before = 0;

  bool operator==(const RunStartBlock&) const = default;
};

// The set bits of a word, in a few instructions: without an instruction set that has a count of
// bits, std::popcount is a call into the compiler's library.
inline std::size_t set_bit_count(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return static_cast<std::size_t>((v * 0x0101010101010101ull) >> 56);
}

// The position of the run holding an item in a layer with run start blocks.
inline std::size_t run_of_item(std::span<const RunStartBlock> blocks, std::size_t item) {
  const RunStartBlock& b = blocks[item / 64];
  // The starts at or before the item within its block.
  return std::size_t{b.before} + set_bit_count(b.starts << (63 - item % 64)) - 1;
}

// An end of a segment in a flat layer of segments: x and y, each the float at or below the
// coordinate.
using ChainPoint = std::array<float, 2>;

// The float at or above a coordinate whose float at or below is `below`: itself when the coordinate
// is a float, else the next float up. `below` is never NaN nor the positive infinity.
inline float float_above(float below, bool between) { return between ? next_float_up(below) : below; }

// A record handed to build_bvh: a key and its box, checked before it becomes an item.
struct KeyedBox {
  std::uint64_t key = 0;
  Box3 box{};
};

struct LargeItem {
  double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
  std::uint64_t payload = 0;

  bool operator==(const LargeItem&) const = default;
};

struct BvhNode2d {
  double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;
  std::int32_t left = -1, right = -1;  // both -1 in a leaf
  std::uint32_t first = 0;             // the node's run in large_items
  std::uint32_t count = 0;

  bool operator==(const BvhNode2d&) const = default;
};

// A node's box is the union of its items' boxes, which are floats already: held as floats it is
// exact, and 40 bytes a node instead of 64.
struct BvhNode3d {
  ItemBox box{};
  std::int32_t left = -1, right = -1;
  std::uint32_t first = 0;  // the node's run in the tree's order array
  std::uint32_t count = 0;

  bool operator==(const BvhNode3d&) const = default;
};

// In a layer whose items all share one z range (a plan drawing's), the tree over items covers only
// its large items, and a second tree covers the grid's cells that list items: a leaf tests the items
// its cells list, and its box is the union of their boxes. That tree needs one position per cell
// instead of one per item, and a query finds the same items, the duplicates of an item listed in
// several cells removed with the others.
struct Bvh3d {
  std::vector<BvhNode3d> nodes;     // node 0 is the root; empty for a layer without items
  std::vector<std::uint32_t> order;  // item positions, each node covering one run of it
  std::vector<BvhNode3d> cell_nodes;  // over the cells: node 0 is the root; empty without such cells
  std::vector<std::uint32_t> cells;   // cell numbers, each node of cell_nodes covering one run of it

  bool operator==(const Bvh3d&) const = default;
};

// Nodes hold at most this many items before they are split.
inline constexpr std::uint32_t kBvhLeafSize = 16;
// The same for the three-dimensional tree, whose leaves test each item exactly: larger leaves make a
// quarter of the nodes, which were most of the tree's memory, for a few more box tests per leaf in a
// window query.
inline constexpr std::uint32_t kBvh3dLeafSize = 64;
// The cells a leaf of the tree over cells holds: a cell lists about eight items, some also listed by
// a cell beside it, so that a leaf tests some hundred boxes.
inline constexpr std::uint32_t kBvh3dCellLeafSize = 16;
// An item that covers more grid cells than this lives in the plan tree instead.
inline constexpr std::uint64_t kMaxGridCellsPerItem = 64;
inline constexpr std::uint32_t kMaxGridCellsPerAxis = 8192;
// The cells along an axis a layer may have however few its items; past them, as many as the
// layer is meant to have in all.
inline constexpr std::uint32_t kFreeGridCellsPerAxis = 64;

struct InteractionLayer;

// Reads the payloads of a layer's items.
class PayloadReader {
 public:
  explicit PayloadReader(const InteractionLayer& layer) : layer_(&layer) {}
  inline std::uint64_t operator()(std::size_t item);

 private:
  const InteractionLayer* layer_;
};

struct InteractionLayer {
  // The items' boxes, in one of three forms: all in `boxes`, or, when every item has the same z range
  // (flat_min_z, flat_max_z), all in `plan_boxes` without it, or the chain of segment ends below. A
  // query reads them through item_box, which gives the same values in any form.
  UnwrittenList<ItemBox> boxes;
  UnwrittenList<PlanBox> plan_boxes;
  float flat_min_z = 0.0f;
  float flat_max_z = 0.0f;
  // Or, in a flat layer of segments, which are most of the index of a large drawing, the segments'
  // ends: the segments of payload run r are joined points of the run's own stretch, so that segment i
  // joins chain_points[i + r] and [i + r + 1], consecutive segments sharing a point. Two bits a point,
  // four points a byte of chain_between (read through between_bits): bit a says that coordinate a of
  // the point lies between two floats, the one stored below it and the next one up. A segment's box
  // is then the min and max of its ends' bounds, the same box as its two ends' box rounded outwards,
  // in about half the bytes of a plan box.
  UnwrittenList<ChainPoint> chain_points;
  UnwrittenList<std::uint8_t> chain_between;
  std::uint32_t chain_items = 0;
  // The items' payloads: one each in `payloads`, or, when that is empty, implied by payload_runs,
  // ascending by first item, the first run starting at item 0, and found through run_starts. Read
  // through item_payload or a PayloadReader.
  UnwrittenList<std::uint64_t> payloads;
  std::vector<PayloadRun> payload_runs;
  std::vector<RunStartBlock> run_starts;
  double origin_x = 0.0;  // smallest min x and min y of the items
  double origin_y = 0.0;
  double cell_size = 1.0;
  std::uint32_t cols = 1;
  std::uint32_t rows = 1;
  // Cell c = row * cols + col holds cell_items[cell_start[c] .. cell_start[c + 1]), ascending.
  std::vector<std::uint32_t> cell_start{0, 0};
  UnwrittenList<std::uint32_t> cell_items;
  std::vector<std::uint32_t> large_items;  // rearranged by the plan tree into one run per node
  // The plan box and payload of each large item, in the order of large_items: the tree's leaves
  // test them in one sweep of memory instead of one look-up in items per large item.
  std::vector<LargeItem> large_records;
  std::vector<BvhNode2d> nodes;

  std::size_t item_count() const {
    if (!chain_points.empty()) return chain_items;
    return plan_boxes.empty() ? boxes.size() : plan_boxes.size();
  }
  ItemBox item_box(std::size_t i) const {
    if (!chain_points.empty()) {
      const std::size_t s = i + run_of_item(run_starts, i);
      const ChainPoint& a = chain_points[s];
      const ChainPoint& b = chain_points[s + 1];
      const std::uint8_t at = between_bits(s), bt = between_bits(s + 1);
      return {std::min(a[0], b[0]), std::min(a[1], b[1]), flat_min_z,
              std::max(float_above(a[0], at & 1), float_above(b[0], bt & 1)),
              std::max(float_above(a[1], at & 2), float_above(b[1], bt & 2)), flat_max_z};
    }
    if (plan_boxes.empty()) return boxes[i];
    const PlanBox& b = plan_boxes[i];
    return {b[0], b[1], flat_min_z, b[2], b[3], flat_max_z};
  }
  std::uint64_t item_payload(std::size_t i) const { return PayloadReader(*this)(i); }
  // The between bits of chain point s: 1 for x, 2 for y.
  std::uint8_t between_bits(std::size_t s) const {
    return static_cast<std::uint8_t>((chain_between[s / 4] >> (2 * (s % 4))) & 3);
  }

  InteractionLayer() = default;
  InteractionLayer(InteractionLayer&&) noexcept = default;
  InteractionLayer& operator=(InteractionLayer&&) noexcept = default;

  // The three-dimensional tree over all items, built by the first call; calls arriving from other
  // threads meanwhile wait for it and get the same tree.
  const Bvh3d& tree3d() const;
  bool has_tree3d() const { return tree3d_->built.load(std::memory_order_acquire); }

 private:
  struct Tree3dCell {
    std::once_flag once;
    std::atomic<bool> built{false};
    Bvh3d tree;
  };
  std::unique_ptr<Tree3dCell> tree3d_ = std::make_unique<Tree3dCell>();
};

std::uint64_t PayloadReader::operator()(std::size_t item) {
  const InteractionLayer& layer = *layer_;
  if (!layer.payloads.empty()) return layer.payloads[item];
  const PayloadRun& r = layer.payload_runs[run_of_item(layer.run_starts, item)];
  // The wire number in the upper half, the part in the lower, as the index packs them.
  return (std::uint64_t{r.wire} << 32) | (r.first_part + static_cast<std::uint32_t>(item - r.first_item));
}

// A layer from keyed records: records with a coordinate that is not finite, or with max below min
// on an axis, are left out; the others become items in the given order with the key as payload.
InteractionLayer build_bvh(std::span<const KeyedBox> records);
// The x and y extent of items: min x, min y, max x, max y. Items are added in order with the
// running value as the first argument of min and max, so that two equal zeros keep the first.
struct PlaneExtent {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -std::numeric_limits<double>::infinity(), max_y = max_x;

  template <class Box>
  void add(const Box& b) {
    min_x = std::min(min_x, static_cast<double>(b[0]));
    min_y = std::min(min_y, static_cast<double>(b[1]));
    max_x = std::max(max_x, static_cast<double>(b[3]));
    max_y = std::max(max_y, static_cast<double>(b[4]));
  }
  void add(const PlaneExtent& e) {
    min_x = std::min(min_x, e.min_x);
    min_y = std::min(min_y, e.min_y);
    max_x = std::max(max_x, e.max_x);
    max_y = std::max(max_y, e.max_y);
  }
};

// Whether the items seen so far all have one z range, and which.
struct ZRangeCheck {
  bool any = false;
  bool shared = true;
  float min_z = 0.0f, max_z = 0.0f;

  void add(const ItemBox& b) {
    if (!any) {
      any = true;
      min_z = b[2];
      max_z = b[5];
      return;
    }
    shared = shared && std::bit_cast<std::uint32_t>(b[2]) == std::bit_cast<std::uint32_t>(min_z) &&
             std::bit_cast<std::uint32_t>(b[5]) == std::bit_cast<std::uint32_t>(max_z);
  }
  // The items `later` saw, coming after these.
  void add(const ZRangeCheck& later) {
    if (!later.any) return;
    if (!any) {
      *this = later;
      return;
    }
    shared = shared && later.shared && std::bit_cast<std::uint32_t>(later.min_z) == std::bit_cast<std::uint32_t>(min_z) &&
             std::bit_cast<std::uint32_t>(later.max_z) == std::bit_cast<std::uint32_t>(max_z);
  }
  bool flat() const { return any && shared; }
};

// Sizes an empty layer for n unwritten items, flat when `z` says all share one z range.
void size_layer_items(InteractionLayer& layer, std::size_t n, const ZRangeCheck& z);
// Sizes an empty layer for n unwritten segments whose payloads are the given runs, ascending and the
// first at item 0, each a stretch of consecutive parts of one wire: in the chain form when `z` says
// all share one z range and the chain takes fewer bytes than plan boxes (written by
// write_segment_ends), else with boxes (write_layer_item).
void size_segment_layer(InteractionLayer& layer, std::size_t n, const ZRangeCheck& z, std::vector<PayloadRun> runs);
// The bytes a chain of that many points takes.
inline std::size_t chain_bytes(std::size_t points) { return points * sizeof(ChainPoint) + (points + 3) / 4; }

// Writes the x and y of a finite point at position s of a layer's chain, whose between bits start
// cleared. A coordinate lies between two floats exactly when the float at or below it is not itself.
inline void write_chain_point(InteractionLayer& layer, std::size_t s, double x, double y) {
  const float below_x = float_at_or_below(x), below_y = float_at_or_below(y);
  layer.chain_points[s] = {below_x, below_y};
  const auto bits = static_cast<std::uint8_t>((static_cast<double>(below_x) != x ? 1 : 0) |
                                              (static_cast<double>(below_y) != y ? 2 : 0));
  // The runs of a build write their own stretches of points side by side, and the points at the
  // ends of two stretches may share a byte.
  if (bits != 0)
    std::atomic_ref<std::uint8_t>(layer.chain_between[s / 4])
        .fetch_or(static_cast<std::uint8_t>(bits << (2 * (s % 4))), std::memory_order_relaxed);
}

// Writes the ends of a segment of a layer in the chain form whose first end is at position s, from
// (ax, ay) to (bx, by). The first end of a segment that does not start its run is the second end of
// the one before, written already.
inline void write_segment_ends(InteractionLayer& layer, std::size_t s, bool starts_run, double ax, double ay, double bx,
                               double by) {
  if (starts_run) write_chain_point(layer, s, ax, ay);
  write_chain_point(layer, s + 1, bx, by);
}
// Writes item `slot` of a layer sized by size_layer_items. Member by member: the values are still in
// registers, and a copy of a whole record would first store them on the stack and then read them
// back in wider pieces.
[[gnu::always_inline]] inline void write_layer_item(InteractionLayer& layer, std::size_t slot, const ItemBox& box,
                                                    std::uint64_t payload) {
  if (!layer.payloads.empty()) layer.payloads[slot] = payload;
  if (!layer.plan_boxes.empty()) {
    PlanBox& out = layer.plan_boxes[slot];
    out[0] = box[0];
    out[1] = box[1];
    out[2] = box[3];
    out[3] = box[4];
    return;
  }
  ItemBox& out = layer.boxes[slot];
  out[0] = box[0];
  out[1] = box[1];
  out[2] = box[2];
  out[3] = box[3];
  out[4] = box[4];
  out[5] = box[5];
}

// The bytes the layer's lists take, its three-dimensional tree left out, for the performance lines.
std::size_t layer_bytes(const InteractionLayer& layer);

Bvh3d build_bvh3d(const InteractionLayer& layer);
// How many nodes build_bvh3d makes for that many items (or cells): each node over more than
// leaf_size of them splits them in halves.
std::size_t bvh3d_node_count(std::uint32_t item_count, std::uint32_t leaf_size = kBvh3dLeafSize);

// The grid cell range of a plan box: columns c0..c1 and rows r0..r1, clamped to the grid.
struct CellRange {
  std::uint32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  std::uint64_t cell_count() const { return std::uint64_t{c1 - c0 + 1} * (r1 - r0 + 1); }
};

// floor(v) as a cell index in [0, last]; NaN lands on 0. Below 0 and from last on the bounds answer,
// and in between floor is the truncation, which the conversion does.
inline std::uint32_t clamped_cell(double v, std::uint32_t last) {
  if (!(v >= 0.0)) return 0;
  if (v >= static_cast<double>(last)) return last;
  return static_cast<std::uint32_t>(v);
}

inline CellRange cell_range(const InteractionLayer& layer, double min_x, double min_y, double max_x, double max_y) {
  CellRange r;
  r.c0 = clamped_cell((min_x - layer.origin_x) / layer.cell_size, layer.cols - 1);
  r.c1 = clamped_cell((max_x - layer.origin_x) / layer.cell_size, layer.cols - 1);
  r.r0 = clamped_cell((min_y - layer.origin_y) / layer.cell_size, layer.rows - 1);
  r.r1 = clamped_cell((max_y - layer.origin_y) / layer.cell_size, layer.rows - 1);
  return r;
}

// How many runs of consecutive items a grid is filled in: two per thread the pool may use now, so
// that a thread held up by the machine leaves its second run to the others, and at most 16. The
// grid comes out the same for any number of runs.
std::size_t grid_fill_run_count();

// The grid of a layer being built, filled in runs of consecutive items, each run by one task at a
// time. The runs count their items' cells in one shared count per cell, then place each item in its
// cells at the next free slot, and every cell's list is sorted at the end, so that it lists its items
// ascending however the runs met. One count per cell: a count per cell for each run took eight bytes
// per item while the index was made, a quarter of a gigabyte on a drawing of 25 million pieces. The
// layer's items are in place, or written by the runs just before they are noted.
class GridFill {
 public:
  // Shapes the layer's grid from its item count and plan extent; run k holds the items from
  // run_firsts[k] to run_firsts[k + 1].
  GridFill(InteractionLayer& layer, const PlaneExtent& extent, std::vector<std::uint32_t> run_firsts);

  // On the run's task, before its first note.
  void begin_run(std::size_t run) { runs_[run].large.clear(); }
  // The run's next item, in item order, with the box it is stored with: the fill reads the box
  // again and finds the same cells.
  [[gnu::always_inline]] void note(std::size_t run, std::uint32_t item, const ItemBox& box) {
    const CellRange r = cell_range(*layer_, box[0], box[1], box[3], box[4]);
    if (r.cell_count() > kMaxGridCellsPerItem) {
      runs_[run].large.push_back(item);
      return;
    }
    const std::uint32_t cols = layer_->cols;
    for (std::uint32_t row = r.r0; row <= r.r1; ++row) {
      for (std::uint32_t col = r.c0; col <= r.c1; ++col)
        std::atomic_ref<std::uint32_t>(counts_[std::size_t{row} * cols + col]).fetch_add(1, std::memory_order_relaxed);
    }
  }
  // Once every item is noted: the cells' lists, the large items ascending and their plan tree.
  void finish();

 private:
  struct Run {
    std::vector<std::uint32_t> large;
  };

  InteractionLayer* layer_;
  std::size_t cells_ = 0;
  // By cell: how many items it lists, then where its next item goes.
  ReturnedList<std::uint32_t> counts_;
  std::vector<std::uint32_t> run_firsts_;
  std::vector<Run> runs_;
};

// Doubles mapped to integers of the same total order (-0 before +0), for sorting by box centres.
inline std::int64_t total_order_key(double v) {
  const auto bits = std::bit_cast<std::int64_t>(v);
  return bits < 0 ? bits ^ std::int64_t{0x7fffffffffffffff} : bits;
}

}  // namespace vorn::pick
