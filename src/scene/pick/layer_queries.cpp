#include "scene/pick/layer_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/pick/sort_unique.hpp"

namespace vorn::pick {

namespace {

bool plan_overlap(const WorldRect& q, double min_x, double min_y, double max_x, double max_y) {
  return max_x >= q[0] && q[2] >= min_x && max_y >= q[1] && q[3] >= min_y;
}

// The payloads found, sorted and each once, read as the query's kind. Every kind reads the payload
// in its own order (a wire number is its upper half, a pair or a handle the whole of it), so the
// payloads are sorted as numbers and read after.
template <class Read>
auto read_sorted_payloads(std::vector<std::uint64_t> payloads, Read read) {
  using Payload = decltype(read(std::uint64_t{}));
  sort_unique(payloads);
  std::vector<Payload> out;
  out.reserve(payloads.size());
  for (const std::uint64_t p : payloads) {
    const Payload value = read(p);
    if (out.empty() || out.back() != value) out.push_back(value);
  }
  return out;
}

// The plan tree's leaves test their large items exactly; the grid cells give untested candidate
// positions, each distinct one then tested exactly. Large items never sit in the grid, so the two
// answers only meet in the final sort.
template <class Read>
auto query_world_rect(const InteractionLayer& layer, const WorldRect& q, Read read) {
  std::vector<std::uint64_t> out;
  if (!layer.nodes.empty()) {
    const bool records = layer.large_records.size() == layer.large_items.size();
    std::vector<std::uint32_t> stack{0};
    while (!stack.empty()) {
      const BvhNode2d& node = layer.nodes[stack.back()];
      if (!plan_overlap(q, node.min_x, node.min_y, node.max_x, node.max_y)) {
        stack.pop_back();
        continue;
      }
      if (node.left >= 0) {
        stack.back() = static_cast<std::uint32_t>(node.left);
        stack.push_back(static_cast<std::uint32_t>(node.right));
        continue;
      }
      stack.pop_back();
      if (records) {
        // Most boxes of a leaf miss a small rectangle, in no pattern: the test is written without a
        // branch, each payload stored and kept only when its box overlaps.
        std::size_t kept = out.size();
        out.resize(kept + node.count);
        for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
          const LargeItem& r = layer.large_records[k];
          out[kept] = r.payload;
          kept += std::size_t{r.max_x >= q[0]} & std::size_t{q[2] >= r.min_x} & std::size_t{r.max_y >= q[1]} &
                  std::size_t{q[3] >= r.min_y};
        }
        out.resize(kept);
        continue;
      }
      for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
        const std::uint32_t item = layer.large_items[k];
        if (item >= layer.item_count()) continue;
        const ItemBox b = layer.item_box(item);
        if (plan_overlap(q, b[0], b[1], b[3], b[4])) out.push_back(layer.item_payload(item));
      }
    }
  }
  const double grid_max_x = layer.origin_x + static_cast<double>(layer.cols) * layer.cell_size;
  const double grid_max_y = layer.origin_y + static_cast<double>(layer.rows) * layer.cell_size;
  if (q[2] >= layer.origin_x && q[3] >= layer.origin_y && grid_max_x >= q[0] && grid_max_y >= q[1]) {
    std::vector<std::uint32_t> candidates;
    const CellRange r = cell_range(layer, q[0], q[1], q[2], q[3]);
    for (std::uint32_t row = r.r0; row <= r.r1; ++row) {
      for (std::uint32_t col = r.c0; col <= r.c1; ++col) {
        const std::size_t cell = std::size_t{row} * layer.cols + col;
        candidates.insert(candidates.end(), layer.cell_items.begin() + layer.cell_start[cell],
                          layer.cell_items.begin() + layer.cell_start[cell + 1]);
      }
    }
    sort_unique(candidates);
    const std::size_t from_tree = out.size();
    PayloadReader payload(layer);
    for (const std::uint32_t item : candidates) {
      if (item >= layer.item_count()) continue;
      const ItemBox b = layer.item_box(item);
      if (plan_overlap(q, b[0], b[1], b[3], b[4])) out.push_back(payload(item));
    }
    // The grid's answer follows the item order, which in an index layer is the payload order: then
    // only the tree's few large items need sorting, and the two runs are merged.
    const auto middle = out.begin() + static_cast<std::ptrdiff_t>(from_tree);
    if (from_tree > 0 && std::is_sorted(middle, out.end())) {
      std::sort(out.begin(), middle);
      std::inplace_merge(out.begin(), middle, out.end());
    }
  }
  return read_sorted_payloads(std::move(out), read);
}

// The leaves of a tree whose boxes may show inside the window rectangle, each handed to `leaf`.
template <class Leaf>
void visit_window_leaves(const std::vector<BvhNode3d>& nodes, const WindowRect& rect, const WindowQuery& view,
                         Leaf leaf) {
  if (nodes.empty()) return;
  std::vector<std::uint32_t> stack{0};
  while (!stack.empty()) {
    const BvhNode3d& node = nodes[stack.back()];
    if (!box_overlaps_window(widened_box(node.box), rect, view)) {
      stack.pop_back();
      continue;
    }
    if (node.left >= 0) {
      stack.back() = static_cast<std::uint32_t>(node.left);
      stack.push_back(static_cast<std::uint32_t>(node.right));
      continue;
    }
    stack.pop_back();
    leaf(node);
  }
}

template <class Read>
auto query_window_rect(const InteractionLayer& layer, const WindowRect& rect, const WindowQuery& view, Read read) {
  std::vector<std::uint64_t> out;
  const Bvh3d& tree = layer.tree3d();
  auto test = [&](std::uint32_t item) {
    if (box_overlaps_window(widened_box(layer.item_box(item)), rect, view)) out.push_back(layer.item_payload(item));
  };
  visit_window_leaves(tree.nodes, rect, view, [&](const BvhNode3d& node) {
    for (std::uint32_t k = node.first; k < node.first + node.count; ++k) test(tree.order[k]);
  });
  // An item listed in several cells is found once for each; the sort below keeps one.
  visit_window_leaves(tree.cell_nodes, rect, view, [&](const BvhNode3d& node) {
    for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
      const std::uint32_t cell = tree.cells[k];
      for (std::uint32_t e = layer.cell_start[cell]; e < layer.cell_start[cell + 1]; ++e) test(layer.cell_items[e]);
    }
  });
  return read_sorted_payloads(std::move(out), read);
}

std::uint32_t read_wire(std::uint64_t payload) { return static_cast<std::uint32_t>(payload >> 32); }
WirePart read_pair(std::uint64_t payload) { return unpack_wire_part(payload); }
std::uint64_t read_handle(std::uint64_t payload) { return payload; }

}  // namespace

bool box_overlaps_window(const Box3& box, const WindowRect& rect, const WindowQuery& view) {
  const ViewMatrix& m = view.matrix;
  float lo_x = std::numeric_limits<float>::infinity(), lo_y = lo_x;
  float hi_x = -std::numeric_limits<float>::infinity(), hi_y = hi_x;
  for (int corner = 0; corner < 8; ++corner) {
    const auto x = static_cast<float>(box[(corner & 1) ? 3 : 0] - view.origin[0]);
    const auto y = static_cast<float>(box[(corner & 2) ? 4 : 1] - view.origin[1]);
    const auto z = static_cast<float>(box[(corner & 4) ? 5 : 2] - view.origin[2]);
    std::array<float, 4> clip{};
    for (int r = 0; r < 4; ++r) clip[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    for (const float c : clip) {
      if (!std::isfinite(c)) return true;
    }
    // A corner at or behind the eye plane cannot be placed on the window: keep the box.
    if (clip[3] <= 0.000001f) return true;
    const float nx = clip[0] / clip[3];
    const float ny = clip[1] / clip[3];
    const float wx = (nx + 1.0f) * 0.5f * view.width;
    const float wy = (1.0f - ny) * 0.5f * view.height;
    if (!std::isnan(wx)) {
      lo_x = std::min(lo_x, wx);
      hi_x = std::max(hi_x, wx);
    }
    if (!std::isnan(wy)) {
      lo_y = std::min(lo_y, wy);
      hi_y = std::max(hi_y, wy);
    }
  }
  // Written as "not apart" so that a NaN bound also answers false.
  return rect[0] <= hi_x && rect[1] <= hi_y && rect[2] >= lo_x && rect[3] >= lo_y;
}

std::vector<std::uint32_t> query_cells(const InteractionLayer& wires_layer, const WorldRect& rect) {
  return query_world_rect(wires_layer, rect, read_wire);
}

std::vector<WirePart> query_rect_pairs(const InteractionLayer& layer, const WorldRect& rect) {
  return query_world_rect(layer, rect, read_pair);
}

std::vector<std::uint64_t> query_rect(const InteractionLayer& handle_layer, const WorldRect& rect) {
  return query_world_rect(handle_layer, rect, read_handle);
}

std::vector<std::uint32_t> interaction_query_instance(const InteractionLayer& wires_layer, const WindowRect& rect,
                                                      const WindowQuery& view) {
  return query_window_rect(wires_layer, rect, view, read_wire);
}

std::vector<WirePart> query_window_pairs(const InteractionLayer& layer, const WindowRect& rect,
                                         const WindowQuery& view) {
  return query_window_rect(layer, rect, view, read_pair);
}

std::vector<std::uint64_t> query_window_handles(const InteractionLayer& handle_layer, const WindowRect& rect,
                                                const WindowQuery& view) {
  return query_window_rect(handle_layer, rect, view, read_handle);
}

}  // namespace vorn::pick
