#include "previewer/circuit/node_grid.hpp"

#include <cmath>
#include <limits>

namespace vorn::previewer::circuit {
namespace {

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

}  // namespace

CellKey cell_key(const zaruziru::Vector3& p) { return {saturating_floor(p.x), saturating_floor(p.y), saturating_floor(p.z)}; }

std::size_t CellKeyHash::operator()(const CellKey& key) const noexcept {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (std::int64_t part : key) {
    h ^= static_cast<std::uint64_t>(part);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return static_cast<std::size_t>(h);
}

CellKey NodeGrid::neighbour(const CellKey& key, int dx, int dy, int dz) {
  return {saturating_add(key[0], dx), saturating_add(key[1], dy), saturating_add(key[2], dz)};
}

void NodeGrid::file(const zaruziru::Vector3& point, std::uint64_t index) { cells_[cell_key(point)].push_back(index); }

double squared_distance(const zaruziru::Vector3& a, const zaruziru::Vector3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

std::uint64_t find_or_add_node(std::vector<zaruziru::Vector3>& nodes, NodeGrid& grid, const zaruziru::Vector3& point) {
  std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
  if (!grid.empty())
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
