#include "scene/pick/quadtree.hpp"

namespace vorn::pick {

bool quad_contains(const QuadBox& bounds, const QuadBox& box) {
  return box[0] >= bounds[0] && box[1] >= bounds[1] && box[2] <= bounds[2] && box[3] <= bounds[3];
}

bool quad_meets(const QuadBox& box, const QuadBox& rect) {
  return rect[2] >= box[0] && rect[0] <= box[2] && rect[3] >= box[1] && rect[1] <= box[3];
}

Quadtree::Quadtree(const QuadBox& bounds) {
  QuadNode root;
  root.bounds = bounds;
  nodes_.push_back(std::move(root));
}

void Quadtree::insert(std::uint64_t id, const QuadBox& box) {
  if (!quad_contains(nodes_[0].bounds, box)) {
    outside_.push_back({box, id});
    return;
  }
  std::uint32_t node = 0;
  while (nodes_[node].has_children) {
    std::uint32_t next = node;
    for (const std::uint32_t child : nodes_[node].children) {
      if (quad_contains(nodes_[child].bounds, box)) {
        next = child;
        break;
      }
    }
    if (next == node) break;  // the box crosses a midline
    node = next;
  }
  auto& items = nodes_[node].items;
  items.push_back({box, id});
  slots_[id] = {node, static_cast<std::uint32_t>(items.size() - 1)};
  if (!nodes_[node].has_children && items.size() > kSplitAbove && nodes_[node].depth <= kMaxSplitDepth) split(node);
}

void Quadtree::split(std::uint32_t node) {
  const QuadBox b = nodes_[node].bounds;
  const double mx = (b[0] + b[2]) * 0.5, my = (b[1] + b[3]) * 0.5;
  // Low x and high y first, then high x and high y, low x and low y, high x and low y.
  const std::array<QuadBox, 4> quadrants{QuadBox{b[0], my, mx, b[3]}, QuadBox{mx, my, b[2], b[3]},
                                         QuadBox{b[0], b[1], mx, my}, QuadBox{mx, b[1], b[2], my}};
  const auto first = static_cast<std::uint32_t>(nodes_.size());
  const auto depth = static_cast<std::uint8_t>(nodes_[node].depth + 1);
  for (std::uint32_t k = 0; k < 4; ++k) {
    QuadNode child;
    child.bounds = quadrants[k];
    child.depth = depth;
    nodes_.push_back(std::move(child));
    nodes_[node].children[k] = first + k;
  }
  nodes_[node].has_children = true;
  // One level only: a child that receives more than the limit splits when a later insert lands in it.
  std::vector<QuadItem> taken = std::move(nodes_[node].items);
  std::vector<QuadItem> kept;
  for (const QuadItem& item : taken) {
    std::uint32_t target = node;
    for (std::uint32_t k = 0; k < 4; ++k) {
      if (quad_contains(quadrants[k], item.box)) {
        target = first + k;
        break;
      }
    }
    auto& items = target == node ? kept : nodes_[target].items;
    items.push_back(item);
    slots_[item.id] = {target, static_cast<std::uint32_t>(items.size() - 1)};
  }
  nodes_[node].items = std::move(kept);
}

bool Quadtree::remove(std::uint64_t id) {
  const auto found = slots_.find(id);
  if (found != slots_.end()) {
    const auto [node, slot] = found->second;
    slots_.erase(found);
    auto& items = nodes_[node].items;
    if (slot + 1 < items.size()) {
      items[slot] = items.back();
      slots_[items[slot].id] = {node, slot};
    }
    items.pop_back();
    return true;
  }
  for (std::size_t i = 0; i < outside_.size(); ++i) {
    if (outside_[i].id != id) continue;
    outside_[i] = outside_.back();
    outside_.pop_back();
    return true;
  }
  return false;
}

std::vector<std::uint64_t> Quadtree::query_rect(const QuadBox& rect) const {
  std::vector<std::uint64_t> out;
  for (const QuadItem& item : outside_) {
    if (quad_meets(item.box, rect)) out.push_back(item.id);
  }
  query_node(0, rect, out);
  return out;
}

void Quadtree::query_node(std::uint32_t node, const QuadBox& rect, std::vector<std::uint64_t>& out) const {
  const QuadNode& n = nodes_[node];
  if (!quad_meets(n.bounds, rect)) return;
  for (const QuadItem& item : n.items) {
    if (quad_meets(item.box, rect)) out.push_back(item.id);
  }
  if (!n.has_children) return;
  for (const std::uint32_t child : n.children) query_node(child, rect, out);
}

}  // namespace vorn::pick
