#include "scene/pick/interaction_layer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <tbb/parallel_for.h>

namespace vorn::pick {

namespace {

constexpr double kTinyExtent = 1e-9;

// floor(v) as a cell index in [0, last]; NaN lands on 0.
std::uint32_t clamped_cell(double v, std::uint32_t last) {
  const double f = std::floor(v);
  if (!(f >= 0.0)) return 0;
  if (f >= static_cast<double>(last)) return last;
  return static_cast<std::uint32_t>(f);
}

// ceil(extent / cell) + 1 cells along an axis, 1 to 8192.
std::uint32_t axis_cells(double extent, double cell) {
  const double c = std::ceil(extent / cell) + 1.0;
  if (!(c >= 1.0)) return 1;
  if (c >= static_cast<double>(kMaxGridCellsPerAxis)) return kMaxGridCellsPerAxis;
  return static_cast<std::uint32_t>(c);
}

// A cell range of a small item; at most 8192 cells along an axis fit 16 bits. Left uninitialised
// when made, so that the pool's first writes are what brings its pages in.
struct PackedCellRange {
  std::uint16_t c0, c1, r0, r1;
};
static_assert(kMaxGridCellsPerAxis <= 0x10000);

// The extent of all items, taken in chunks on the pool and joined in chunk order. The running value
// is always the first argument of min and max, as in one pass over the items: NaN is passed over and
// the first of two equal zeros kept, so the result is that of the one pass, bit for bit.
PlaneExtent items_extent(std::span<const InteractionItem> items) {
  constexpr std::size_t kChunk = 1 << 16;
  const std::size_t chunks = (items.size() + kChunk - 1) / kChunk;
  std::vector<PlaneExtent> parts(chunks);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    const std::size_t end = std::min(items.size(), (c + 1) * kChunk);
    for (std::size_t i = c * kChunk; i < end; ++i) parts[c].add(items[i].box);
  });
  PlaneExtent all;
  for (const PlaneExtent& part : parts) all.add(part);
  return all;
}

void build_grid(InteractionLayer& layer, const PlaneExtent& extent) {
  const std::size_t n = layer.items.size();
  const double min_x = extent.min_x, min_y = extent.min_y, max_x = extent.max_x, max_y = extent.max_y;
  layer.origin_x = min_x;
  layer.origin_y = min_y;
  const double ex = std::max(max_x - min_x, kTinyExtent);
  const double ey = std::max(max_y - min_y, kTinyExtent);
  // About eight items per cell on average, and never more than 8192 cells along an axis.
  const std::size_t per_cell = n / 8 == 0 ? 1 : n / 8;
  const double target = std::sqrt(ex * ey / static_cast<double>(per_cell));
  const double last = static_cast<double>(kMaxGridCellsPerAxis - 1);
  layer.cell_size = std::max({target, ex / last, ey / last, kTinyExtent});
  layer.cols = axis_cells(ex, layer.cell_size);
  layer.rows = axis_cells(ey, layer.cell_size);
  const std::size_t cells = std::size_t{layer.cols} * layer.rows;

  // Counting pass: the large items are kept out of the grid. Each small item's cells are kept for
  // the fill pass in 8 bytes, so that pass need not read the items' 56 again.
  std::vector<std::atomic<std::uint32_t>> counters(cells);
  std::vector<std::uint8_t> large(n, 0);
  const std::unique_ptr<PackedCellRange[]> ranges(new PackedCellRange[n]);
  tbb::parallel_for(std::size_t{0}, n, [&](std::size_t i) {
    const Box3& b = layer.items[i].box;
    const CellRange r = cell_range(layer, b[0], b[1], b[3], b[4]);
    if (r.cell_count() > kMaxGridCellsPerItem) {
      large[i] = 1;
      return;
    }
    ranges[i] = {static_cast<std::uint16_t>(r.c0), static_cast<std::uint16_t>(r.c1), static_cast<std::uint16_t>(r.r0),
                 static_cast<std::uint16_t>(r.r1)};
    for (std::uint32_t row = r.r0; row <= r.r1; ++row) {
      for (std::uint32_t col = r.c0; col <= r.c1; ++col) {
        counters[std::size_t{row} * layer.cols + col].fetch_add(1, std::memory_order_relaxed);
      }
    }
  });
  layer.large_items.clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (large[i]) layer.large_items.push_back(static_cast<std::uint32_t>(i));
  }

  layer.cell_start.assign(cells + 1, 0);
  for (std::size_t c = 0; c < cells; ++c) {
    layer.cell_start[c + 1] = layer.cell_start[c] + counters[c].load(std::memory_order_relaxed);
  }
  layer.cell_items.assign(layer.cell_start[cells], 0);

  // Fill pass: every item once in each of its cells.
  for (std::size_t c = 0; c < cells; ++c) counters[c].store(layer.cell_start[c], std::memory_order_relaxed);
  tbb::parallel_for(std::size_t{0}, n, [&](std::size_t i) {
    if (large[i]) return;
    const PackedCellRange r = ranges[i];
    for (std::uint32_t row = r.r0; row <= r.r1; ++row) {
      for (std::uint32_t col = r.c0; col <= r.c1; ++col) {
        const std::uint32_t slot =
            counters[std::size_t{row} * layer.cols + col].fetch_add(1, std::memory_order_relaxed);
        layer.cell_items[slot] = static_cast<std::uint32_t>(i);
      }
    }
  });
  // The fill leaves each cell in thread order; ascending order makes the layer the same for any
  // number of threads.
  tbb::parallel_for(std::size_t{0}, cells, [&](std::size_t c) {
    std::sort(layer.cell_items.begin() + layer.cell_start[c], layer.cell_items.begin() + layer.cell_start[c + 1]);
  });
}

// Twice the box centre on an axis (0 x, 1 y, 2 z), in the total order of doubles.
std::int64_t centre_key(const Box3& b, int axis) { return total_order_key(b[axis] + b[axis + 3]); }

std::int32_t build_node_2d(InteractionLayer& layer, std::uint32_t first, std::uint32_t count) {
  BvhNode2d node;
  node.min_x = node.min_y = std::numeric_limits<double>::infinity();
  node.max_x = node.max_y = -std::numeric_limits<double>::infinity();
  for (std::uint32_t k = first; k < first + count; ++k) {
    const Box3& b = layer.items[layer.large_items[k]].box;
    node.min_x = std::min(node.min_x, b[0]);
    node.min_y = std::min(node.min_y, b[1]);
    node.max_x = std::max(node.max_x, b[3]);
    node.max_y = std::max(node.max_y, b[4]);
  }
  node.first = first;
  node.count = count;
  const auto index = static_cast<std::int32_t>(layer.nodes.size());
  layer.nodes.push_back(node);
  if (count <= kBvhLeafSize) return index;
  const int axis = (node.max_y - node.min_y) > (node.max_x - node.min_x) ? 1 : 0;
  const std::uint32_t mid = count / 2;
  const auto begin = layer.large_items.begin() + first;
  std::nth_element(begin, begin + mid, begin + count, [&](std::uint32_t a, std::uint32_t b) {
    return centre_key(layer.items[a].box, axis) < centre_key(layer.items[b].box, axis);
  });
  const std::int32_t left = build_node_2d(layer, first, mid);
  const std::int32_t right = build_node_2d(layer, first + mid, count - mid);
  layer.nodes[static_cast<std::size_t>(index)].left = left;
  layer.nodes[static_cast<std::size_t>(index)].right = right;
  return index;
}

std::int32_t build_node_3d(Bvh3d& tree, std::span<const InteractionItem> items, std::uint32_t first,
                           std::uint32_t count) {
  BvhNode3d node;
  for (int a = 0; a < 3; ++a) {
    node.box[a] = std::numeric_limits<double>::infinity();
    node.box[a + 3] = -std::numeric_limits<double>::infinity();
  }
  for (std::uint32_t k = first; k < first + count; ++k) {
    const Box3& b = items[tree.order[k]].box;
    for (int a = 0; a < 3; ++a) {
      node.box[a] = std::min(node.box[a], b[a]);
      node.box[a + 3] = std::max(node.box[a + 3], b[a + 3]);
    }
  }
  node.first = first;
  node.count = count;
  const auto index = static_cast<std::int32_t>(tree.nodes.size());
  tree.nodes.push_back(node);
  if (count <= kBvhLeafSize) return index;
  const double wx = node.box[3] - node.box[0];
  const double wy = node.box[4] - node.box[1];
  const double wz = node.box[5] - node.box[2];
  const double w = wy > wx ? wy : wx;
  const int axis = wz > w ? 2 : (wy > wx ? 1 : 0);
  const std::uint32_t mid = count / 2;
  const auto begin = tree.order.begin() + first;
  std::nth_element(begin, begin + mid, begin + count, [&](std::uint32_t a, std::uint32_t b) {
    return centre_key(items[a].box, axis) < centre_key(items[b].box, axis);
  });
  const std::int32_t left = build_node_3d(tree, items, first, mid);
  const std::int32_t right = build_node_3d(tree, items, first + mid, count - mid);
  tree.nodes[static_cast<std::size_t>(index)].left = left;
  tree.nodes[static_cast<std::size_t>(index)].right = right;
  return index;
}

bool usable_box(const Box3& b) {
  for (const double v : b) {
    if (!std::isfinite(v)) return false;
  }
  return b[3] >= b[0] && b[4] >= b[1] && b[5] >= b[2];
}

}  // namespace

CellRange cell_range(const InteractionLayer& layer, double min_x, double min_y, double max_x, double max_y) {
  CellRange r;
  r.c0 = clamped_cell((min_x - layer.origin_x) / layer.cell_size, layer.cols - 1);
  r.c1 = clamped_cell((max_x - layer.origin_x) / layer.cell_size, layer.cols - 1);
  r.r0 = clamped_cell((min_y - layer.origin_y) / layer.cell_size, layer.rows - 1);
  r.r1 = clamped_cell((max_y - layer.origin_y) / layer.cell_size, layer.rows - 1);
  return r;
}

const Bvh3d& InteractionLayer::tree3d() const {
  std::call_once(tree3d_->once, [this] {
    tree3d_->tree = build_bvh3d(items);
    tree3d_->built.store(true, std::memory_order_release);
  });
  return tree3d_->tree;
}

InteractionLayer build_bvh_from_items(std::vector<InteractionItem> items) {
  const PlaneExtent extent = items_extent(items);
  return build_bvh_from_items(std::move(items), extent);
}

InteractionLayer build_bvh_from_items(std::vector<InteractionItem> items, const PlaneExtent& extent) {
  InteractionLayer layer;
  layer.items = std::move(items);
  if (layer.items.empty()) return layer;
  build_grid(layer, extent);
  if (!layer.large_items.empty()) {
    build_node_2d(layer, 0, static_cast<std::uint32_t>(layer.large_items.size()));
    layer.large_records.reserve(layer.large_items.size());
    for (const std::uint32_t item : layer.large_items) {
      const InteractionItem& it = layer.items[item];
      layer.large_records.push_back({it.box[0], it.box[1], it.box[3], it.box[4], it.payload});
    }
  }
  return layer;
}

InteractionLayer build_bvh(std::span<const KeyedBox> records) {
  std::vector<InteractionItem> items;
  items.reserve(records.size());
  for (const auto& record : records) {
    if (usable_box(record.box)) items.push_back({record.box, record.key});
  }
  return build_bvh_from_items(std::move(items));
}

Bvh3d build_bvh3d(std::span<const InteractionItem> items) {
  Bvh3d tree;
  if (items.empty()) return tree;
  tree.order.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) tree.order[i] = static_cast<std::uint32_t>(i);
  build_node_3d(tree, items, 0, static_cast<std::uint32_t>(items.size()));
  return tree;
}

}  // namespace vorn::pick
