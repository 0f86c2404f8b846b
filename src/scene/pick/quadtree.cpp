#include "scene/pick/quadtree.hpp"

#include <algorithm>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

namespace vorn::pick {

namespace {

// Low x and high y first, then high x and high y, low x and low y, high x and low y.
std::array<QuadBox, 4> quadrants_of(const QuadBox& b) {
  const double mx = (b[0] + b[2]) * 0.5, my = (b[1] + b[3]) * 0.5;
  return {QuadBox{b[0], my, mx, b[3]}, QuadBox{mx, my, b[2], b[3]}, QuadBox{b[0], b[1], mx, my},
          QuadBox{mx, b[1], b[2], my}};
}

// Appends the four children of the node, empty leaves one level down.
std::uint32_t add_children(std::vector<QuadNode>& nodes, std::uint32_t node) {
  const std::array<QuadBox, 4> quadrants = quadrants_of(nodes[node].bounds);
  const auto first = static_cast<std::uint32_t>(nodes.size());
  const auto depth = static_cast<std::uint8_t>(nodes[node].depth + 1);
  for (std::uint32_t k = 0; k < 4; ++k) {
    QuadNode child;
    child.bounds = quadrants[k];
    child.depth = depth;
    nodes.push_back(std::move(child));
    nodes[node].children[k] = first + k;
  }
  nodes[node].has_children = true;
  return first;
}

}  // namespace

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
  note_slots();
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
  const std::uint32_t first = add_children(nodes_, node);
  // One level only: a child that receives more than the limit splits when a later insert lands in it.
  std::vector<QuadItem> taken = std::move(nodes_[node].items);
  std::vector<QuadItem> kept;
  for (const QuadItem& item : taken) {
    std::uint32_t target = node;
    for (std::uint32_t k = 0; k < 4; ++k) {
      if (quad_contains(nodes_[first + k].bounds, item.box)) {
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

Quadtree Quadtree::build(const QuadBox& bounds, std::span<const QuadItem> entries) {
  Quadtree tree(bounds);
  tree.slots_known_ = false;
  std::vector<QuadItem> shares;
  const bool large = entries.size() >= kParallelEntries;
  const auto all_inside = [&] {
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, entries.size(), kParallelEntries / 4), true,
        [&](const tbb::blocked_range<std::size_t>& r, bool inside) {
          for (std::size_t i = r.begin(); i != r.end() && inside; ++i) inside = quad_contains(bounds, entries[i].box);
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
    for (const QuadItem& entry : entries) (quad_contains(bounds, entry.box) ? shares : tree.outside_).push_back(entry);
  }
  // Each node's share is a range of `shares`, sorted in place into the part that stays and the
  // quadrants' parts, each in entry order.
  std::vector<QuadItem> sorted(shares.size());
  std::vector<std::int8_t> targets(shares.size());
  // The top of the tree is split here; the subtrees under it, each a range of its own, on the pool,
  // each into nodes of its own that are then appended in a fixed order.
  const std::size_t subtree_share = shares.size() >= kParallelEntries ? shares.size() / 64 : 0;
  std::vector<Share> subtrees;
  std::vector<Share> pending{{0, 0, shares.size()}};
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
  std::vector<std::vector<QuadNode>> subtree_nodes(subtrees.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, subtrees.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t k = r.begin(); k != r.end(); ++k) {
      const QuadNode& top = tree.nodes_[subtrees[k].node];
      std::vector<QuadNode>& nodes = subtree_nodes[k];
      QuadNode local_top;
      local_top.bounds = top.bounds;
      local_top.depth = top.depth;
      nodes.push_back(std::move(local_top));
      std::vector<Share> local{{0, subtrees[k].begin, subtrees[k].end}};
      while (!local.empty()) {
        const Share share = local.back();
        local.pop_back();
        split_share(nodes, share, shares, sorted, targets, local);
      }
    }
  });
  for (std::size_t k = 0; k < subtrees.size(); ++k) {
    std::vector<QuadNode>& nodes = subtree_nodes[k];
    // Local node i > 0 lands at base + i - 1; the local top is the node already in the tree.
    const auto base = static_cast<std::uint32_t>(tree.nodes_.size());
    for (QuadNode& n : nodes)
      for (std::uint32_t& child : n.children) child = n.has_children ? base + child - 1 : 0;
    QuadNode& top = tree.nodes_[subtrees[k].node];
    top.has_children = nodes[0].has_children;
    top.children = nodes[0].children;
    top.items = std::move(nodes[0].items);
    for (std::size_t i = 1; i < nodes.size(); ++i) tree.nodes_.push_back(std::move(nodes[i]));
  }
  return tree;
}

void Quadtree::split_share(std::vector<QuadNode>& nodes, const Share& share, std::vector<QuadItem>& shares,
                           std::vector<QuadItem>& sorted, std::vector<std::int8_t>& targets,
                           std::vector<Share>& pending) {
  const std::uint32_t at = share.node;
  const auto first_entry = shares.begin() + static_cast<std::ptrdiff_t>(share.begin);
  const auto last_entry = shares.begin() + static_cast<std::ptrdiff_t>(share.end);
  if (share.end - share.begin <= kSplitAbove || nodes[at].depth > kMaxSplitDepth) {
    nodes[at].items.assign(first_entry, last_entry);
    return;
  }
  const QuadBox b = nodes[at].bounds;
  const double mx = (b[0] + b[2]) * 0.5, my = (b[1] + b[3]) * 0.5;
  const std::uint32_t first = add_children(nodes, at);
  // The node holds each box whole, so a quadrant holds it when it lies on the quadrant's side of
  // both middle lines; of two quadrants that hold it (a box on a middle line), the first in child
  // order takes it. The share is taken in blocks, on the pool when it is large: each block counts
  // its parts, and the parts keep the entries in order, block after block.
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
      const QuadBox& e = shares[i].box;
      // Without branches: the sides of random boxes are a coin toss for a predictor. Children 0 and
      // 1 lie above the middle line, 0 and 2 left of the other.
      const int right = e[0] >= mx, left = e[2] <= mx, upper = e[1] >= my, lower = e[3] <= my;
      const int held = (right | left) & (upper | lower);
      const int target = held * (2 * (1 - upper) + (1 - left) + 1) - 1;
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
  for (std::uint32_t c = 0; c < 4; ++c) pending.push_back({first + c, starts[c + 1], starts[c + 2]});
}

void Quadtree::note_slots() {
  if (slots_known_) return;
  std::size_t count = 0;
  for (const QuadNode& n : nodes_) count += n.items.size();
  slots_.reserve(count);
  for (std::size_t n = 0; n < nodes_.size(); ++n)
    for (std::size_t slot = 0; slot < nodes_[n].items.size(); ++slot)
      slots_[nodes_[n].items[slot].id] = {static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(slot)};
  slots_known_ = true;
}

bool Quadtree::remove(std::uint64_t id) {
  note_slots();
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
