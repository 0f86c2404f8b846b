#include "scene/pipeline/quadtree.hpp"

#include <algorithm>

namespace vorn::pipeline {

namespace {

bool contains(const Box2d& outer, const Box2d& inner) {
  return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] && inner[3] <= outer[3];
}

bool overlaps(const Box2d& a, const Box2d& b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

template <class List>
bool erase_id(List& list, std::uint64_t id) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == id; });
  if (it == list.end()) return false;
  *it = list.back();
  list.pop_back();
  return true;
}

}  // namespace

Quadtree::Quadtree(const Box2d& root) { nodes_.push_back(Node{root, -1, 0, {}}); }

void Quadtree::insert(std::uint64_t id, const Box2d& box) {
  remove(id);
  if (!contains(nodes_[0].bounds, box)) {
    outside_.emplace_back(id, box);
    where_[id] = kOutside;
    return;
  }
  place(0, id, box);
}

void Quadtree::place(std::int32_t node, std::uint64_t id, const Box2d& box) {
  for (;;) {
    const Node& n = nodes_[static_cast<std::size_t>(node)];
    if (n.first_child < 0) break;
    std::int32_t next = -1;
    for (std::int32_t c = 0; c < 4; ++c)
      if (contains(nodes_[static_cast<std::size_t>(n.first_child + c)].bounds, box)) next = n.first_child + c;
    if (next < 0) break;
    node = next;
  }
  nodes_[static_cast<std::size_t>(node)].items.emplace_back(id, box);
  where_[id] = node;
  const Node& n = nodes_[static_cast<std::size_t>(node)];
  if (n.first_child < 0 && n.items.size() > kLeafCapacity && n.depth < kMaxDepth) split(node);
}

void Quadtree::split(std::int32_t node) {
  const Box2d b = nodes_[static_cast<std::size_t>(node)].bounds;
  const int depth = nodes_[static_cast<std::size_t>(node)].depth + 1;
  const double mx = (b[0] + b[2]) / 2.0;
  const double my = (b[1] + b[3]) / 2.0;
  const auto first = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back(Node{{b[0], b[1], mx, my}, -1, depth, {}});
  nodes_.push_back(Node{{mx, b[1], b[2], my}, -1, depth, {}});
  nodes_.push_back(Node{{b[0], my, mx, b[3]}, -1, depth, {}});
  nodes_.push_back(Node{{mx, my, b[2], b[3]}, -1, depth, {}});
  Node& parent = nodes_[static_cast<std::size_t>(node)];
  parent.first_child = first;
  std::vector<std::pair<std::uint64_t, Box2d>> items;
  items.swap(parent.items);
  for (const auto& [id, box] : items) {
    std::int32_t target = node;
    for (std::int32_t c = 0; c < 4; ++c)
      if (contains(nodes_[static_cast<std::size_t>(first + c)].bounds, box)) target = first + c;
    nodes_[static_cast<std::size_t>(target)].items.emplace_back(id, box);
    where_[id] = target;
  }
}

bool Quadtree::remove(std::uint64_t id) {
  const auto it = where_.find(id);
  if (it == where_.end()) return false;
  if (it->second == kOutside) {
    erase_id(outside_, id);
  } else {
    erase_id(nodes_[static_cast<std::size_t>(it->second)].items, id);
  }
  where_.erase(it);
  return true;
}

std::vector<std::uint64_t> Quadtree::query_rect(const Box2d& rect) const {
  std::vector<std::uint64_t> ids;
  for (const auto& [id, box] : outside_)
    if (overlaps(box, rect)) ids.push_back(id);
  std::vector<std::int32_t> stack{0};
  while (!stack.empty()) {
    const Node& n = nodes_[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    if (!overlaps(n.bounds, rect)) continue;
    for (const auto& [id, box] : n.items)
      if (overlaps(box, rect)) ids.push_back(id);
    if (n.first_child >= 0)
      for (std::int32_t c = 0; c < 4; ++c) stack.push_back(n.first_child + c);
  }
  return ids;
}

}  // namespace vorn::pipeline
