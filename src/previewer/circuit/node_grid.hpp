#pragma once

// Points filed in cells one drawing unit wide, so that the points within one unit of a point are
// found by looking at the 27 cells around it instead of every point.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "document/geometry.hpp"

namespace vorn::previewer::circuit {

// floor(x), floor(y), floor(z) as signed 64-bit integers, saturated; NaN gives 0.
using CellKey = std::array<std::int64_t, 3>;

CellKey cell_key(const zaruziru::Vector3& point);

struct CellKeyHash {
  std::size_t operator()(const CellKey& key) const noexcept;
};

class NodeGrid {
 public:
  // Files index i in the cell of the point.
  void file(const zaruziru::Vector3& point, std::uint64_t index);
  bool empty() const { return cells_.empty(); }
  // Calls visit(index) for every index filed in the 27 cells around the point's cell (an index may
  // come twice where saturated neighbours fall into one cell).
  template <class Visit>
  void for_each_near(const zaruziru::Vector3& point, Visit&& visit) const {
    const CellKey centre = cell_key(point);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const auto it = cells_.find(neighbour(centre, dx, dy, dz));
          if (it == cells_.end()) continue;
          for (std::uint64_t index : it->second) visit(index);
        }
  }

 private:
  static CellKey neighbour(const CellKey& key, int dx, int dy, int dz);
  std::unordered_map<CellKey, std::vector<std::uint64_t>, CellKeyHash> cells_;
};

// Squared distance in x, y and z.
double squared_distance(const zaruziru::Vector3& a, const zaruziru::Vector3& b);

// The lowest index of a node within 1.0 (squared distance ≤ 1) of the point, else a new node.
std::uint64_t find_or_add_node(std::vector<zaruziru::Vector3>& nodes, NodeGrid& grid, const zaruziru::Vector3& point);

}  // namespace vorn::previewer::circuit
