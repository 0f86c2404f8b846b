#include "scene/pipeline/quadtree.hpp"

#include <algorithm>
#include <array>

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

Quadtree Quadtree::build(const Box2d& root, std::span<const std::pair<std::uint64_t, Box2d>> entries) {
  Quadtree tree(root);
  std::vector<std::uint64_t> ids(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) ids[i] = entries[i].first;
  std::sort(ids.begin(), ids.end());
  if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
    // An id given twice keeps its last box, as inserts leave it.
    for (const auto& [id, box] : entries) tree.insert(id, box);
    return tree;
  }
  ids = {};
  // The places of the items are noted when a change first needs them: a tree built for queries
  // alone never hashes its ids.
  tree.places_known_ = false;
  tree.count_ = entries.size();
  using Entries = std::vector<std::pair<std::uint64_t, Box2d>>;
  Entries inside;
  inside.reserve(entries.size());
  for (const auto& entry : entries) (contains(root, entry.second) ? inside : tree.outside_).push_back(entry);
  // A node whose share of the entries is more than a leaf holds splits, as a leaf does when an
  // insert takes it past its capacity; an entry stays where no quadrant holds it whole, and goes to
  // the last quadrant that does, as `place` and `split` route it.
  struct Share {
    std::int32_t node;
    Entries entries;
  };
  std::vector<Share> pending;
  pending.push_back({0, std::move(inside)});
  while (!pending.empty()) {
    Share share = std::move(pending.back());
    pending.pop_back();
    const auto at = static_cast<std::size_t>(share.node);
    if (share.entries.size() <= kLeafCapacity || tree.nodes_[at].depth >= kMaxDepth) {
      tree.nodes_[at].items = std::move(share.entries);
      continue;
    }
    const Box2d b = tree.nodes_[at].bounds;
    const int depth = tree.nodes_[at].depth + 1;
    const double mx = (b[0] + b[2]) / 2.0;
    const double my = (b[1] + b[3]) / 2.0;
    const auto first = static_cast<std::int32_t>(tree.nodes_.size());
    const std::array<Box2d, 4> quadrant_bounds{
        Box2d{b[0], b[1], mx, my}, Box2d{mx, b[1], b[2], my}, Box2d{b[0], my, mx, b[3]}, Box2d{mx, my, b[2], b[3]}};
    for (const Box2d& q : quadrant_bounds) tree.nodes_.push_back(Node{q, -1, depth, {}});
    tree.nodes_[at].first_child = first;
    std::array<Entries, 4> quadrants;
    Entries stay;
    for (const auto& entry : share.entries) {
      int target = -1;
      for (int c = 0; c < 4; ++c)
        if (contains(quadrant_bounds[static_cast<std::size_t>(c)], entry.second)) target = c;
      (target < 0 ? stay : quadrants[static_cast<std::size_t>(target)]).push_back(entry);
    }
    tree.nodes_[at].items = std::move(stay);
    share.entries = {};
    for (int c = 0; c < 4; ++c) pending.push_back({first + c, std::move(quadrants[static_cast<std::size_t>(c)])});
  }
  return tree;
}

void Quadtree::note_places() {
  if (places_known_) return;
  where_.reserve(count_);
  for (const auto& entry : outside_) where_[entry.first] = kOutside;
  for (std::size_t n = 0; n < nodes_.size(); ++n)
    for (const auto& entry : nodes_[n].items) where_[entry.first] = static_cast<std::int32_t>(n);
  places_known_ = true;
}

void Quadtree::insert(std::uint64_t id, const Box2d& box) {
  remove(id);
  ++count_;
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
  note_places();
  const auto it = where_.find(id);
  if (it == where_.end()) return false;
  if (it->second == kOutside) {
    erase_id(outside_, id);
  } else {
    erase_id(nodes_[static_cast<std::size_t>(it->second)].items, id);
  }
  where_.erase(it);
  --count_;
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
