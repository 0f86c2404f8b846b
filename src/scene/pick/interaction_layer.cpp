#include "scene/pick/interaction_layer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/task_arena.h>

namespace vorn::pick {

namespace {

constexpr double kTinyExtent = 1e-9;

// ceil(extent / cell) + 1 cells along an axis, 1 to 8192.
std::uint32_t axis_cells(double extent, double cell) {
  const double c = std::ceil(extent / cell) + 1.0;
  if (!(c >= 1.0)) return 1;
  if (c >= static_cast<double>(kMaxGridCellsPerAxis)) return kMaxGridCellsPerAxis;
  return static_cast<std::uint32_t>(c);
}

// The extent of all items, taken in chunks on the pool and joined in chunk order. The running value
// is always the first argument of min and max, as in one pass over the items: NaN is passed over and
// the first of two equal zeros kept, so the result is that of the one pass, bit for bit.
PlaneExtent items_extent(const InteractionLayer& layer) {
  constexpr std::size_t kChunk = 1 << 16;
  const std::size_t count = layer.item_count();
  const std::size_t chunks = (count + kChunk - 1) / kChunk;
  std::vector<PlaneExtent> parts(chunks);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    const std::size_t end = std::min(count, (c + 1) * kChunk);
    for (std::size_t i = c * kChunk; i < end; ++i) parts[c].add(layer.item_box(i));
  });
  PlaneExtent all;
  for (const PlaneExtent& part : parts) all.add(part);
  return all;
}

// Items in runs of equal length.
std::vector<std::uint32_t> even_runs(std::size_t n) {
  const std::size_t runs = std::max<std::size_t>(1, std::min(grid_fill_run_count(), n / 4096));
  std::vector<std::uint32_t> firsts(runs + 1);
  for (std::size_t k = 0; k <= runs; ++k) firsts[k] = static_cast<std::uint32_t>(n * k / runs);
  return firsts;
}

void build_grid(InteractionLayer& layer, const PlaneExtent& extent) {
  const std::vector<std::uint32_t> firsts = even_runs(layer.item_count());
  GridFill grid(layer, extent, firsts);
  tbb::parallel_for(std::size_t{0}, firsts.size() - 1, [&](std::size_t run) {
    grid.begin_run(run);
    for (std::uint32_t i = firsts[run]; i < firsts[run + 1]; ++i) grid.note(run, i, layer.item_box(i));
  }, tbb::simple_partitioner());
  grid.finish();
}

// Twice the box centre on an axis (0 x, 1 y, 2 z), in the total order of doubles.
std::int64_t centre_key(const ItemBox& b, int axis) {
  return total_order_key(static_cast<double>(b[axis]) + static_cast<double>(b[axis + 3]));
}

// A large item as the plan tree is built over it: its plan box and payload beside its position.
struct LargeEntry {
  LargeItem record;
  std::uint32_t item = 0;
};

// Twice the plan box centre on an axis (0 x, 1 y), as centre_key gives it for the item's box.
std::int64_t plan_centre_key(const LargeItem& r, int axis) {
  return total_order_key(axis == 0 ? r.min_x + r.max_x : r.min_y + r.max_y);
}

// How many nodes the plan tree over a run of count items has: the shape follows from the count.
std::uint32_t tree_node_count(std::uint32_t count) {
  if (count <= kBvhLeafSize) return 1;
  return 1 + tree_node_count(count / 2) + tree_node_count(count - count / 2);
}

// Runs of at least this many items split their two halves over the pool.
constexpr std::uint32_t kParallelTreeRun = 2048;

// The tree's node at position index over the entries first .. first + count, and the nodes below it,
// which take the positions after it in pre-order; the entries are rearranged into one run per node.
// The entries hold what the tree reads of each item, so that the build does not reach into the items
// at random. The two halves of a run are disjoint and their places known from the counts, so they
// may be built at once and come out the same.
void build_node_2d(std::vector<BvhNode2d>& nodes, std::vector<LargeEntry>& entries, std::uint32_t first,
                   std::uint32_t count, std::uint32_t index) {
  BvhNode2d node;
  node.min_x = node.min_y = std::numeric_limits<double>::infinity();
  node.max_x = node.max_y = -std::numeric_limits<double>::infinity();
  for (std::uint32_t k = first; k < first + count; ++k) {
    const LargeItem& r = entries[k].record;
    node.min_x = std::min(node.min_x, r.min_x);
    node.min_y = std::min(node.min_y, r.min_y);
    node.max_x = std::max(node.max_x, r.max_x);
    node.max_y = std::max(node.max_y, r.max_y);
  }
  node.first = first;
  node.count = count;
  if (count > kBvhLeafSize) {
    const int axis = (node.max_y - node.min_y) > (node.max_x - node.min_x) ? 1 : 0;
    const std::uint32_t mid = count / 2;
    const auto begin = entries.begin() + first;
    std::nth_element(begin, begin + mid, begin + count, [&](const LargeEntry& a, const LargeEntry& b) {
      return plan_centre_key(a.record, axis) < plan_centre_key(b.record, axis);
    });
    const std::uint32_t left = index + 1;
    const std::uint32_t right = left + tree_node_count(mid);
    node.left = static_cast<std::int32_t>(left);
    node.right = static_cast<std::int32_t>(right);
    auto build_left = [&] { build_node_2d(nodes, entries, first, mid, left); };
    auto build_right = [&] { build_node_2d(nodes, entries, first + mid, count - mid, right); };
    if (count >= kParallelTreeRun) {
      tbb::parallel_invoke(build_left, build_right);
    } else {
      build_left();
      build_right();
    }
  }
  nodes[index] = node;
}

ItemBox empty_item_box() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {inf, inf, inf, -inf, -inf, -inf};
}

void widen_item_box(ItemBox& box, const ItemBox& b) {
  for (int a = 0; a < 3; ++a) {
    box[a] = std::min(box[a], b[a]);
    box[a + 3] = std::max(box[a + 3], b[a + 3]);
  }
}

// What a tree build reads of the items, named by the values of the tree's order while it is built:
// the box it places an item by, and the item's box, which the leaves take.
struct ItemBoxes {
  const InteractionLayer* layer;
  ItemBox placing(std::uint32_t item) const { return layer->item_box(item); }
  ItemBox exact(std::uint32_t item) const { return layer->item_box(item); }
};

// In the chain form the order holds each segment's first point while the tree is built, so that a
// box is read without finding the segment's run. An item is placed by the box of its ends' stored
// floats alone, at most a float inside its box, which reads no bits of bounds: the shape of the tree
// does not change what a query finds, as the leaves test each item's own box.
struct ChainBoxes {
  const InteractionLayer* layer;
  ItemBox placing(std::uint32_t s) const {
    const ChainPoint& a = layer->chain_points[s];
    const ChainPoint& b = layer->chain_points[s + 1];
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), layer->flat_min_z,
            std::max(a[0], b[0]), std::max(a[1], b[1]), layer->flat_max_z};
  }
  ItemBox exact(std::uint32_t s) const {
    const ChainPoint& a = layer->chain_points[s];
    const ChainPoint& b = layer->chain_points[s + 1];
    const std::uint8_t at = layer->between_bits(s), bt = layer->between_bits(s + 1);
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), layer->flat_min_z,
            std::max(float_above(a[0], at & 1), float_above(b[0], bt & 1)),
            std::max(float_above(a[1], at & 2), float_above(b[1], bt & 2)), layer->flat_max_z};
  }
};

// The grid's cells as the pieces of a tree: a cell is placed by its own square (at z 0, so that the
// tree splits the plan only), and its box is the union of the boxes of the items it lists.
struct CellBoxes {
  const InteractionLayer* layer;
  ItemBox placing(std::uint32_t cell) const {
    const double x = layer->origin_x + static_cast<double>(cell % layer->cols) * layer->cell_size;
    const double y = layer->origin_y + static_cast<double>(cell / layer->cols) * layer->cell_size;
    return {static_cast<float>(x), static_cast<float>(y), 0.0f, static_cast<float>(x + layer->cell_size),
            static_cast<float>(y + layer->cell_size), 0.0f};
  }
  ItemBox exact(std::uint32_t cell) const {
    ItemBox box = empty_item_box();
    for (std::uint32_t k = layer->cell_start[cell]; k < layer->cell_start[cell + 1]; ++k)
      widen_item_box(box, layer->item_box(layer->cell_items[k]));
    return box;
  }
};

// The union of the placing boxes of order[first, first + count). A long run is taken in chunks on
// the pool, joined in chunk order: the running value is always the first argument of min and max, so
// the result is that of one pass, bit for bit (see items_extent).
template <class Boxes>
ItemBox placing_extent(const std::vector<std::uint32_t>& order, const Boxes& items, std::uint32_t first,
                       std::uint32_t count) {
  constexpr std::uint32_t kChunk = 1 << 15;
  const auto extent_of = [&](std::uint32_t begin, std::uint32_t end) {
    ItemBox box = empty_item_box();
    for (std::uint32_t k = begin; k < end; ++k) widen_item_box(box, items.placing(order[k]));
    return box;
  };
  if (count < 2 * kChunk) return extent_of(first, first + count);
  const std::uint32_t chunks = (count + kChunk - 1) / kChunk;
  std::vector<ItemBox> parts(chunks);
  tbb::parallel_for(std::uint32_t{0}, chunks, [&](std::uint32_t c) {
    parts[c] = extent_of(first + c * kChunk, first + std::min(count, (c + 1) * kChunk));
  });
  ItemBox extent = empty_item_box();
  for (const ItemBox& part : parts) widen_item_box(extent, part);
  return extent;
}

// The tree's node at position index over order[first, first + count) and the nodes below it, which
// take the positions after it in pre-order; returns the position after the last of them. A node's box
// is the union of its items' boxes, made from its leaves up: a leaf reads its items' boxes once,
// where a node reads only its two children's. The two halves of a long run are disjoint and the
// right one's place follows from the counts, so they are built at once and come out the same on any
// number of threads.
template <class Boxes>
std::size_t build_node_3d(std::vector<BvhNode3d>& nodes, std::vector<std::uint32_t>& order, const Boxes& items,
                          std::uint32_t leaf_size, std::uint32_t first, std::uint32_t count, std::size_t index) {
  BvhNode3d& node = nodes[index];
  node.first = first;
  node.count = count;
  if (count <= leaf_size) {
    ItemBox box = empty_item_box();
    for (std::uint32_t k = first; k < first + count; ++k) widen_item_box(box, items.exact(order[k]));
    node.box = box;
    return index + 1;
  }
  const ItemBox extent = placing_extent(order, items, first, count);
  const double wx = double{extent[3]} - double{extent[0]};
  const double wy = double{extent[4]} - double{extent[1]};
  const double wz = double{extent[5]} - double{extent[2]};
  const double w = wy > wx ? wy : wx;
  const int axis = wz > w ? 2 : (wy > wx ? 1 : 0);
  const std::uint32_t mid = count / 2;
  const auto begin = order.begin() + first;
  std::nth_element(begin, begin + mid, begin + count, [&](std::uint32_t a, std::uint32_t b) {
    return centre_key(items.placing(a), axis) < centre_key(items.placing(b), axis);
  });
  const std::size_t left = index + 1;
  std::size_t right = 0, end = 0;
  if (count >= kParallelTreeRun) {
    right = left + bvh3d_node_count(mid, leaf_size);
    tbb::parallel_invoke([&] { build_node_3d(nodes, order, items, leaf_size, first, mid, left); },
                         [&] { end = build_node_3d(nodes, order, items, leaf_size, first + mid, count - mid, right); });
  } else {
    right = build_node_3d(nodes, order, items, leaf_size, first, mid, left);
    end = build_node_3d(nodes, order, items, leaf_size, first + mid, count - mid, right);
  }
  node.left = static_cast<std::int32_t>(left);
  node.right = static_cast<std::int32_t>(right);
  node.box = nodes[left].box;
  widen_item_box(node.box, nodes[right].box);
  return end;
}

bool usable_box(const Box3& b) {
  for (const double v : b) {
    if (!std::isfinite(v)) return false;
  }
  return b[3] >= b[0] && b[4] >= b[1] && b[5] >= b[2];
}

}  // namespace

std::size_t grid_fill_run_count() {
  const std::size_t threads = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  return threads <= 1 ? 1 : std::min<std::size_t>(2 * threads, 16);
}

GridFill::GridFill(InteractionLayer& layer, const PlaneExtent& extent, std::vector<std::uint32_t> run_firsts)
    : layer_(&layer), run_firsts_(std::move(run_firsts)), runs_(run_firsts_.size() - 1) {
  const std::size_t n = run_firsts_.back();
  layer.origin_x = extent.min_x;
  layer.origin_y = extent.min_y;
  const double ex = std::max(extent.max_x - extent.min_x, kTinyExtent);
  const double ey = std::max(extent.max_y - extent.min_y, kTinyExtent);
  // About eight items per cell on average, and along an axis never more than 8192 cells nor many
  // more than the whole grid is meant to have: a few items along a line would otherwise get a row
  // of thousands of cells.
  const std::size_t cells_wanted = n / 8 == 0 ? 1 : n / 8;
  const double target = std::sqrt(ex * ey / static_cast<double>(cells_wanted));
  const double along =
      static_cast<double>(std::clamp<std::size_t>(cells_wanted, kFreeGridCellsPerAxis, kMaxGridCellsPerAxis - 1));
  layer.cell_size = std::max({target, ex / along, ey / along, kTinyExtent});
  layer.cols = axis_cells(ex, layer.cell_size);
  layer.rows = axis_cells(ey, layer.cell_size);
  cells_ = std::size_t{layer.cols} * layer.rows;
  counts_.assign(cells_, 0);
}

void GridFill::finish() {
  InteractionLayer& layer = *layer_;
  const std::size_t cells = cells_;
  // Each cell's start: the cells in blocks, the blocks' totals added up in order.
  constexpr std::size_t kBlock = 1 << 14;
  const std::size_t blocks = (cells + kBlock - 1) / kBlock;
  std::vector<std::uint32_t> block_start(blocks + 1, 0);
  tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) {
    std::uint32_t total = 0;
    for (std::size_t c = b * kBlock; c < std::min(cells, (b + 1) * kBlock); ++c) total += counts_[c];
    block_start[b + 1] = total;
  });
  for (std::size_t b = 0; b < blocks; ++b) block_start[b + 1] += block_start[b];
  layer.cell_start.assign(cells + 1, 0);
  tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) {
    std::uint32_t next = block_start[b];
    for (std::size_t c = b * kBlock; c < std::min(cells, (b + 1) * kBlock); ++c) {
      layer.cell_start[c] = next;
      next += counts_[c];
      counts_[c] = layer.cell_start[c];
    }
  });
  layer.cell_start[cells] = block_start[blocks];

  // Every small item once in each of its cells, at the cell's next free slot.
  size_unwritten(layer.cell_items, block_start[blocks]);
  tbb::parallel_for(std::size_t{0}, runs_.size(), [&](std::size_t k) {
    std::uint32_t* out = layer.cell_items.data();
    const std::uint32_t cols = layer.cols;
    const std::uint32_t first = run_firsts_[k], end = run_firsts_[k + 1];
    // The items of a wire lie together, but the wires anywhere: each item's first cell is asked for
    // well ahead. The cells of the items ahead are kept in a ring, each worked out once from the
    // item's box.
    constexpr std::uint32_t kSlotAhead = 16, kRing = 32;
    static_assert(kSlotAhead < kRing);
    // A large item lives in the plan tree, not in the grid: its range is left empty.
    auto small_range = [&](std::uint32_t i) {
      const ItemBox b = layer.item_box(i);
      const CellRange r = cell_range(layer, b[0], b[1], b[3], b[4]);
      return r.cell_count() > kMaxGridCellsPerItem ? CellRange{1, 0, 0, 0} : r;
    };
    auto in_grid = [](const CellRange& r) { return r.c0 <= r.c1; };
    auto first_cell = [&](const CellRange& r) { return std::size_t{r.r0} * cols + r.c0; };
    std::array<CellRange, kRing> ring;
    for (std::uint32_t i = first; i < std::min(end, first + kSlotAhead); ++i) ring[i % kRing] = small_range(i);
    for (std::uint32_t i = first; i < end; ++i) {
      if (i + kSlotAhead < end) {
        const CellRange& ahead = ring[(i + kSlotAhead) % kRing] = small_range(i + kSlotAhead);
        if (in_grid(ahead)) __builtin_prefetch(counts_.data() + first_cell(ahead), 1);
      }
      const CellRange r = ring[i % kRing];
      if (!in_grid(r)) continue;
      for (std::uint32_t row = r.r0; row <= r.r1; ++row) {
        for (std::uint32_t col = r.c0; col <= r.c1; ++col) {
          const std::uint32_t slot = std::atomic_ref<std::uint32_t>(counts_[std::size_t{row} * cols + col])
                                         .fetch_add(1, std::memory_order_relaxed);
          out[slot] = i;
        }
      }
    }
  }, tbb::simple_partitioner());
  free_list(counts_);
  // The runs met in any order in a cell shared by several: each cell's list sorted, which the runs
  // mostly left so already.
  tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) {
    std::uint32_t* out = layer.cell_items.data();
    for (std::size_t c = b * kBlock; c < std::min(cells, (b + 1) * kBlock); ++c) {
      std::uint32_t* begin = out + layer.cell_start[c];
      std::uint32_t* end = out + layer.cell_start[c + 1];
      if (!std::is_sorted(begin, end)) std::sort(begin, end);
    }
  });

  layer.large_items.clear();
  for (Run& run : runs_) {
    layer.large_items.insert(layer.large_items.end(), run.large.begin(), run.large.end());
    free_list(run.large);
  }
  if (!layer.large_items.empty()) {
    std::vector<LargeEntry> entries;
    entries.reserve(layer.large_items.size());
    PayloadReader payload(layer);
    for (const std::uint32_t item : layer.large_items) {
      const ItemBox b = layer.item_box(item);
      entries.push_back({{b[0], b[1], b[3], b[4], payload(item)}, item});
    }
    const auto count = static_cast<std::uint32_t>(entries.size());
    layer.nodes.resize(tree_node_count(count));
    build_node_2d(layer.nodes, entries, 0, count, 0);
    layer.large_records.resize(entries.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
      layer.large_items[k] = entries[k].item;
      layer.large_records[k] = entries[k].record;
    }
  }
}

const Bvh3d& InteractionLayer::tree3d() const {
  std::call_once(tree3d_->once, [this] {
    // Isolated: while it waits for its own parts, the thread takes no other work of the pool, which
    // might ask for this same tree and wait on it for ever.
    tree3d_->tree = tbb::this_task_arena::isolate([this] { return build_bvh3d(*this); });
    tree3d_->built.store(true, std::memory_order_release);
  });
  return tree3d_->tree;
}

namespace {

// The boxes of n unwritten items, without the z range when all share one.
void size_item_boxes(InteractionLayer& layer, std::size_t n, const ZRangeCheck& z) {
  if (n > 0 && z.flat()) {
    layer.flat_min_z = z.min_z;
    layer.flat_max_z = z.max_z;
    size_unwritten(layer.plan_boxes, n);
  } else {
    size_unwritten(layer.boxes, n);
  }
}

}  // namespace

void size_layer_items(InteractionLayer& layer, std::size_t n, const ZRangeCheck& z) {
  size_item_boxes(layer, n, z);
  size_unwritten(layer.payloads, n);
}

void size_segment_layer(InteractionLayer& layer, std::size_t n, const ZRangeCheck& z, std::vector<PayloadRun> runs) {
  layer.run_starts.assign((n + 63) / 64, RunStartBlock{});
  for (const PayloadRun& run : runs) layer.run_starts[run.first_item / 64].starts |= std::uint64_t{1} << (run.first_item % 64);
  std::uint32_t before = 0;
  for (RunStartBlock& block : layer.run_starts) {
    block.before = before;
    before += static_cast<std::uint32_t>(set_bit_count(block.starts));
  }
  // Each run's segments take one point more than there are of them: eight bytes and a quarter a
  // point against sixteen a plan box, so that a layer of many short runs (lines) keeps its plan boxes.
  const std::size_t points = n + runs.size();
  const bool chain = n > 0 && z.flat() && chain_bytes(points) < 16 * n;
  if (chain) {
    layer.flat_min_z = z.min_z;
    layer.flat_max_z = z.max_z;
    size_unwritten(layer.chain_points, points);
    layer.chain_between.assign((points + 3) / 4, 0);
    layer.chain_items = static_cast<std::uint32_t>(n);
  } else {
    size_item_boxes(layer, n, z);
  }
  layer.payload_runs = std::move(runs);
}

InteractionLayer build_bvh(std::span<const KeyedBox> records) {
  // The usable records' count and z ranges first, so that the items are written once in their form.
  ZRangeCheck z;
  std::size_t count = 0;
  for (const auto& record : records) {
    if (!usable_box(record.box)) continue;
    z.add(outward_item_box(record.box));
    ++count;
  }
  InteractionLayer layer;
  if (count == 0) return layer;
  size_layer_items(layer, count, z);
  std::size_t slot = 0;
  for (const auto& record : records) {
    if (usable_box(record.box)) write_layer_item(layer, slot++, outward_item_box(record.box), record.key);
  }
  build_grid(layer, items_extent(layer));
  return layer;
}

std::size_t layer_bytes(const InteractionLayer& layer) {
  auto bytes = [](const auto& list) { return list.capacity() * sizeof(list[0]); };
  return bytes(layer.boxes) + bytes(layer.plan_boxes) + bytes(layer.chain_points) + bytes(layer.chain_between) +
         bytes(layer.payloads) + bytes(layer.payload_runs) + bytes(layer.run_starts) +
         bytes(layer.cell_start) + bytes(layer.cell_items) + bytes(layer.large_items) + bytes(layer.large_records) +
         bytes(layer.nodes);
}

std::size_t bvh3d_node_count(std::uint32_t item_count, std::uint32_t leaf_size) {
  // Each level of the tree splits its nodes' counts in halves, so a level holds at most two counts
  // (the floor and the ceiling of the same quotient): each is kept with how many nodes have it.
  std::size_t total = 0;
  std::vector<std::pair<std::uint32_t, std::size_t>> level{{item_count, 1}};
  while (!level.empty()) {
    std::vector<std::pair<std::uint32_t, std::size_t>> next;
    const auto add = [&next](std::uint32_t count, std::size_t nodes) {
      for (auto& [c, n] : next) {
        if (c == count) {
          n += nodes;
          return;
        }
      }
      next.emplace_back(count, nodes);
    };
    for (const auto& [count, nodes] : level) {
      total += nodes;
      if (count <= leaf_size) continue;
      add(count / 2, nodes);
      add(count - count / 2, nodes);
    }
    level = std::move(next);
  }
  return total;
}

namespace {

// The grid's cells that list items, ascending: counted in chunks on the pool, then each chunk's
// written at its place.
std::vector<std::uint32_t> listing_cells(const InteractionLayer& layer) {
  constexpr std::size_t kChunk = 1 << 16;
  const std::size_t cells = layer.cell_start.empty() ? 0 : layer.cell_start.size() - 1;
  const std::size_t chunks = (cells + kChunk - 1) / kChunk;
  const auto lists = [&](std::size_t c) { return layer.cell_start[c + 1] > layer.cell_start[c]; };
  std::vector<std::size_t> before(chunks + 1, 0);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t k) {
    for (std::size_t c = k * kChunk; c < std::min(cells, (k + 1) * kChunk); ++c) before[k + 1] += lists(c);
  });
  for (std::size_t k = 0; k < chunks; ++k) before[k + 1] += before[k];
  std::vector<std::uint32_t> out(before[chunks]);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t k) {
    std::size_t at = before[k];
    for (std::size_t c = k * kChunk; c < std::min(cells, (k + 1) * kChunk); ++c) {
      if (lists(c)) out[at++] = static_cast<std::uint32_t>(c);
    }
  });
  return out;
}

// The tree over a run of items or cells, its node list made to its size at once: grown by doubling,
// the list of a large layer kept up to half again as much spare room, and held both copies at each
// growth.
template <class Boxes>
std::vector<BvhNode3d> build_tree_3d(std::vector<std::uint32_t>& order, const Boxes& items, std::uint32_t leaf_size) {
  if (order.empty()) return {};
  const auto count = static_cast<std::uint32_t>(order.size());
  std::vector<BvhNode3d> nodes(bvh3d_node_count(count, leaf_size));
  build_node_3d(nodes, order, items, leaf_size, 0, count, 0);
  return nodes;
}

}  // namespace

Bvh3d build_bvh3d(const InteractionLayer& layer) {
  Bvh3d tree;
  const std::size_t count = layer.item_count();
  if (count == 0) return tree;
  const bool flat = !layer.plan_boxes.empty() || !layer.chain_points.empty();
  // The items the tree over items covers: all of them, or in a flat layer the large ones.
  const std::size_t items = flat ? layer.large_items.size() : count;
  auto item_at = [&](std::size_t k) { return flat ? layer.large_items[k] : static_cast<std::uint32_t>(k); };
  auto over_cells = [&] {
    if (!flat) return;
    tree.cells = listing_cells(layer);
    tree.cell_nodes = build_tree_3d(tree.cells, CellBoxes{&layer}, kBvh3dCellLeafSize);
  };
  auto over_items = [&] {
    if (items == 0) return;
    tree.order.resize(items);
    if (layer.chain_points.empty()) {
      tbb::parallel_for(std::size_t{0}, items, [&](std::size_t k) { tree.order[k] = item_at(k); });
      tree.nodes = build_tree_3d(tree.order, ItemBoxes{&layer}, kBvh3dLeafSize);
      return;
    }
    // Item i of run r starts at point i + r; the first points of the runs mark where r grows.
    const std::size_t points = layer.chain_points.size();
    std::vector<RunStartBlock> run_points((points + 63) / 64);
    for (std::size_t r = 0; r < layer.payload_runs.size(); ++r) {
      const std::size_t s = layer.payload_runs[r].first_item + r;
      run_points[s / 64].starts |= std::uint64_t{1} << (s % 64);
    }
    std::uint32_t before = 0;
    for (RunStartBlock& block : run_points) {
      block.before = before;
      before += static_cast<std::uint32_t>(set_bit_count(block.starts));
    }
    tbb::parallel_for(std::size_t{0}, items, [&](std::size_t k) {
      const std::uint32_t i = item_at(k);
      tree.order[k] = static_cast<std::uint32_t>(i + run_of_item(layer.run_starts, i));
    });
    tree.nodes = build_tree_3d(tree.order, ChainBoxes{&layer}, kBvh3dLeafSize);
    tbb::parallel_for(std::size_t{0}, items, [&](std::size_t k) {
      tree.order[k] -= static_cast<std::uint32_t>(run_of_item(run_points, tree.order[k]));
    });
  };
  tbb::parallel_invoke(over_cells, over_items);
  return tree;
}

}  // namespace vorn::pick
