#include "scene/pipeline/quadtree.hpp"

#include <algorithm>
#include <array>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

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
  // Ids in strictly rising order are distinct without a sort.
  const bool rising = std::adjacent_find(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                        return a.first >= b.first;
                      }) == entries.end();
  if (!rising) {
    std::vector<std::uint64_t> ids(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) ids[i] = entries[i].first;
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) {
      // An id given twice keeps its last box, as inserts leave it.
      for (const auto& [id, box] : entries) tree.insert(id, box);
      return tree;
    }
  }
  // The places of the items are noted when a change first needs them: a tree built for queries
  // alone never hashes its ids.
  tree.places_known_ = false;
  tree.count_ = entries.size();
  std::vector<Entry> shares;
  const bool large = entries.size() >= kParallelEntries;
  const auto all_inside = [&] {
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, entries.size(), kParallelEntries / 4), true,
        [&](const tbb::blocked_range<std::size_t>& r, bool inside) {
          for (std::size_t i = r.begin(); i != r.end() && inside; ++i) inside = contains(root, entries[i].second);
          return inside;
        },
        [](bool a, bool b) { return a && b; });
  };
  if (large && all_inside()) {
    // A root made around the boxes holds them all: copied on the pool.
    shares.resize(entries.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entries.size(), kParallelEntries / 4),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                        std::copy(entries.begin() + static_cast<std::ptrdiff_t>(r.begin()),
                                  entries.begin() + static_cast<std::ptrdiff_t>(r.end()),
                                  shares.begin() + static_cast<std::ptrdiff_t>(r.begin()));
                      });
  } else {
    shares.reserve(entries.size());
    for (const Entry& entry : entries) (contains(root, entry.second) ? shares : tree.outside_).push_back(entry);
  }
  // A node whose share of the entries is more than a leaf holds splits, as a leaf does when an
  // insert takes it past its capacity; an entry stays where no quadrant holds it whole, and goes to
  // the last quadrant that does, as `place` and `split` route it. Each node's share is a range of
  // `shares`, sorted in place into the part that stays and the quadrants' parts, each in entry order.
  std::vector<Entry> sorted(shares.size());
  std::vector<std::int8_t> targets(shares.size());
  // The top of the tree is split here; the subtrees under it, each a range of its own, on the pool,
  // each into nodes of its own that are then appended in a fixed order.
  const std::size_t subtree_share = shares.size() >= kParallelEntries ? shares.size() / 64 : 0;
  std::vector<Share> subtrees;
  std::vector<Share> pending;
  pending.push_back({0, 0, shares.size()});
  while (!pending.empty()) {
    const Share share = pending.back();
    pending.pop_back();
    if (share.end - share.begin < subtree_share) {
      subtrees.push_back(share);
      continue;
    }
    split_share(tree.nodes_, share, shares, sorted, targets, pending);
  }
  if (subtrees.empty()) return tree;
  std::vector<std::vector<Node>> subtree_nodes(subtrees.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, subtrees.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t k = r.begin(); k != r.end(); ++k) {
      const Node& top = tree.nodes_[static_cast<std::size_t>(subtrees[k].node)];
      std::vector<Node>& nodes = subtree_nodes[k];
      nodes.push_back(Node{top.bounds, -1, top.depth, {}});
      std::vector<Share> local{{0, subtrees[k].begin, subtrees[k].end}};
      while (!local.empty()) {
        const Share share = local.back();
        local.pop_back();
        split_share(nodes, share, shares, sorted, targets, local);
      }
    }
  });
  for (std::size_t k = 0; k < subtrees.size(); ++k) {
    std::vector<Node>& nodes = subtree_nodes[k];
    // Local node i > 0 lands at base + i - 1; the local top is the node already in the tree.
    const auto base = static_cast<std::int32_t>(tree.nodes_.size());
    const auto placed = [base](std::int32_t local) { return local < 0 ? local : base + local - 1; };
    Node& top = tree.nodes_[static_cast<std::size_t>(subtrees[k].node)];
    top.first_child = placed(nodes[0].first_child);
    top.items = std::move(nodes[0].items);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
      nodes[i].first_child = placed(nodes[i].first_child);
      tree.nodes_.push_back(std::move(nodes[i]));
    }
  }
  return tree;
}

void Quadtree::split_share(std::vector<Node>& nodes, const Share& share, std::vector<Entry>& shares,
                           std::vector<Entry>& sorted, std::vector<std::int8_t>& targets, std::vector<Share>& pending) {
  const auto at = static_cast<std::size_t>(share.node);
  const auto first_entry = shares.begin() + static_cast<std::ptrdiff_t>(share.begin);
  const auto last_entry = shares.begin() + static_cast<std::ptrdiff_t>(share.end);
  if (share.end - share.begin <= kLeafCapacity || nodes[at].depth >= kMaxDepth) {
    nodes[at].items.assign(first_entry, last_entry);
    return;
  }
  const Box2d b = nodes[at].bounds;
  const int depth = nodes[at].depth + 1;
  const double mx = (b[0] + b[2]) / 2.0;
  const double my = (b[1] + b[3]) / 2.0;
  const auto first = static_cast<std::int32_t>(nodes.size());
  const std::array<Box2d, 4> quadrant_bounds{
      Box2d{b[0], b[1], mx, my}, Box2d{mx, b[1], b[2], my}, Box2d{b[0], my, mx, b[3]}, Box2d{mx, my, b[2], b[3]}};
  for (const Box2d& q : quadrant_bounds) nodes.push_back(Node{q, -1, depth, {}});
  nodes[at].first_child = first;
  // The node holds each box whole, so a quadrant holds it when it lies on the quadrant's side of
  // both middle lines; a box on a middle line goes to the later quadrant. The share is taken in
  // blocks, on the pool when it is large: each block counts its parts, and the parts keep the
  // entries in order, block after block.
  const std::size_t count = share.end - share.begin;
  const std::size_t block = count >= kParallelEntries ? kParallelEntries / 4 : count;
  const std::size_t blocks = (count + block - 1) / block;
  // Per block: how many entries each part takes (the part that stays, then the four quadrants).
  std::vector<std::array<std::size_t, 5>> block_counts(blocks);
  const auto blocks_over = [&](const auto& each) {
    if (blocks == 1) {
      each(0);
      return;
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks, 1), [&](const tbb::blocked_range<std::size_t>& r) {
      for (std::size_t k = r.begin(); k != r.end(); ++k) each(k);
    });
  };
  const auto block_range = [&](std::size_t k) {
    const std::size_t from = share.begin + k * block;
    return std::pair{from, std::min(from + block, share.end)};
  };
  blocks_over([&](std::size_t k) {
    std::array<std::size_t, 5> counts{};
    const auto [from, to] = block_range(k);
    for (std::size_t i = from; i < to; ++i) {
      const Box2d& e = shares[i].second;
      // Without branches: the sides of random boxes are a coin toss for a predictor.
      const int right = e[0] >= mx, left = e[2] <= mx, upper = e[1] >= my, lower = e[3] <= my;
      const int held = (right | left) & (upper | lower);
      const int target = held * (2 * upper + right + 1) - 1;
      targets[i] = static_cast<std::int8_t>(target);
      ++counts[static_cast<std::size_t>(target + 1)];
    }
    block_counts[k] = counts;
  });
  // Where each part starts, and where each block writes into it.
  std::array<std::size_t, 6> starts{};
  starts[0] = share.begin;
  for (std::size_t p = 0; p < 5; ++p) {
    std::size_t total = 0;
    for (const auto& counts : block_counts) total += counts[p];
    starts[p + 1] = starts[p] + total;
  }
  std::vector<std::array<std::size_t, 5>> block_next(blocks);
  std::array<std::size_t, 5> running{starts[0], starts[1], starts[2], starts[3], starts[4]};
  for (std::size_t k = 0; k < blocks; ++k) {
    block_next[k] = running;
    for (std::size_t p = 0; p < 5; ++p) running[p] += block_counts[k][p];
  }
  blocks_over([&](std::size_t k) {
    std::array<std::size_t, 5>& next = block_next[k];
    const auto [from, to] = block_range(k);
    for (std::size_t i = from; i < to; ++i) sorted[next[static_cast<std::size_t>(targets[i] + 1)]++] = shares[i];
  });
  blocks_over([&](std::size_t k) {
    const auto [from, to] = block_range(k);
    std::copy(sorted.begin() + static_cast<std::ptrdiff_t>(from), sorted.begin() + static_cast<std::ptrdiff_t>(to),
              shares.begin() + static_cast<std::ptrdiff_t>(from));
  });
  nodes[at].items.assign(first_entry, shares.begin() + static_cast<std::ptrdiff_t>(starts[1]));
  for (int c = 0; c < 4; ++c)
    pending.push_back({first + c, starts[static_cast<std::size_t>(c + 1)], starts[static_cast<std::size_t>(c + 2)]});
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
