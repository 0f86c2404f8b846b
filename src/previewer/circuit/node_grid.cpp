/*
 * Files points in a hash table of cells two units wide and uses it to merge points lying within
 * one unit of each other into one node. Filing a point hashes its cell key, finds or claims a slot
 * by linear probing, and puts the entry at the front of that cell's chain. A lookup derives at
 * most two candidate cells per axis and walks their chains. Entries are never removed, so a probe
 * may stop at the first free slot.
 */
#include "previewer/circuit/node_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn::previewer::circuit {
namespace {

// Casting a double outside the 64-bit range to an integer is undefined, so the bounds (2^63 either
// way) are compared before the cast.
std::int64_t saturating_floor(double v) {
  if (std::isnan(v)) return 0;
  const double f = std::floor(v);
  if (f <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  if (f >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(f);
}

std::int64_t saturating_add(std::int64_t a, int d) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, static_cast<std::int64_t>(d), &out))
    return d > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return out;
}

std::size_t hash_of(const CellKey& key) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  // The low bits pick the slot, so the shift brings the multiplied high bits down into them.
  for (std::int64_t part : key) {
    h = (h ^ static_cast<std::uint64_t>(part)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
  }
  return static_cast<std::size_t>(h);
}

}  // namespace

// Halving is exact, so the cell of a coordinate is that of its half.
CellKey cell_key(const zaruziru::Vector3& p) {
  return {saturating_floor(p.x * 0.5), saturating_floor(p.y * 0.5), saturating_floor(p.z * 0.5)};
}

// A coordinate within one unit of v lies in v's cell or in the neighbour on v's nearer side: in the
// lower half of a cell two units wide, v + 1 stays inside it and v - 1 reaches no further than the
// cell below; in the upper half the other way round.
NodeGrid::NearCells NodeGrid::near_cells(double v, int axis) const {
  // For v = 4.5 half is 2.25, so cells 1 and 2 cover 2 to 6; for v = 5.5 half is 2.75, so cells 2
  // and 3 cover 4 to 8.
  const double half = v * 0.5;
  const std::int64_t k = saturating_floor(half);
  const bool lower = half - std::floor(half) < 0.5;
  const std::int64_t first = lower ? saturating_add(k, -1) : k;
  const std::int64_t second = lower ? k : saturating_add(k, 1);
  NearCells out;
  // At a saturated coordinate both candidates are the same cell, which must be kept once or its
  // entries would be visited twice.
  for (const std::int64_t cell : {first, second})
    if (cell >= lowest_[axis] && cell <= highest_[axis] && (out.count == 0 || out.cells[0] != cell))
      out.cells[out.count++] = cell;
  return out;
}

// Needs a non-empty table, which for_each_near ensures by returning early; the loop ends because
// at least half the slots are free.
std::size_t NodeGrid::head(const CellKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash_of(key) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.head == kNone) return kNone;
    if (slot.key[0] == key[0] && slot.key[1] == key[1] && slot.key[2] == key[2]) return slot.head;
  }
}

void NodeGrid::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.head == kNone) continue;
    std::size_t at = hash_of(slot.key) & mask;
    while (slots_[at].head != kNone) at = (at + 1) & mask;
    // Only the head moves: chains link positions in filed_, not slots, so they survive the rehash.
    slots_[at] = slot;
  }
}

void NodeGrid::file(const zaruziru::Vector3& point, std::uint64_t index) {
  // Growing comes before probing because it moves the slots.
  if ((used_ + 1) * 2 > slots_.size()) grow();
  const CellKey key = cell_key(point);
  for (int axis = 0; axis < 3; ++axis) {
    lowest_[axis] = filed_.empty() ? key[axis] : std::min(lowest_[axis], key[axis]);
    highest_[axis] = filed_.empty() ? key[axis] : std::max(highest_[axis], key[axis]);
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash_of(key) & mask;
  while (slots_[at].head != kNone && slots_[at].key != key) at = (at + 1) & mask;
  Slot& slot = slots_[at];
  if (slot.head == kNone) {
    slot.key = key;
    ++used_;
  }
  // next_ and filed_ grow together, so one position indexes both.
  next_.push_back(slot.head);
  slot.head = filed_.size();
  filed_.push_back(index);
}

double squared_distance(const zaruziru::Vector3& a, const zaruziru::Vector3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The lowest index wins, not the nearest node: with nodes at x = 0 and 1.5, a point at 0.8 gets
// the first. Chains run newest first, so every candidate is compared.
std::uint64_t find_or_add_node(std::vector<zaruziru::Vector3>& nodes, NodeGrid& grid, const zaruziru::Vector3& point) {
  std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
  grid.for_each_near(point, [&](std::uint64_t i) {
    if (i < best && squared_distance(nodes[i], point) <= 1.0) best = i;
  });
  if (best != std::numeric_limits<std::uint64_t>::max()) return best;
  const std::uint64_t index = nodes.size();
  nodes.push_back(point);
  grid.file(point, index);
  return index;
}

}  // namespace vorn::previewer::circuit
