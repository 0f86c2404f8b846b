#pragma once

// Points filed in cells two drawing units wide, so that the points within one unit of a point are
// found by looking at the 8 cells around it (on each axis the point's own cell and the one on its
// nearer side) instead of every point. The cells are an open-addressing table of chains, one flat
// array each, so filing and looking up allocate nothing per cell.

#include <array>
#include <cstdint>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn::previewer::circuit {

// floor(x / 2), floor(y / 2), floor(z / 2) as signed 64-bit integers, saturated; NaN gives 0.
using CellKey = std::array<std::int64_t, 3>;

CellKey cell_key(const zaruziru::Vector3& point);

class NodeGrid {
 public:
  // Files index i in the cell of the point.
  void file(const zaruziru::Vector3& point, std::uint64_t index);
  bool empty() const { return filed_.empty(); }
  // Calls visit(index) once for every index filed in the cells that can hold a point within one
  // unit of the point (where coordinates saturate, fewer cells).
  template <class Visit>
  void for_each_near(const zaruziru::Vector3& point, Visit&& visit) const {
    if (filed_.empty()) return;
    const NearCells x = near_cells(point.x, 0), y = near_cells(point.y, 1), z = near_cells(point.z, 2);
    for (int i = 0; i < x.count; ++i)
      for (int j = 0; j < y.count; ++j)
        for (int k = 0; k < z.count; ++k)
          for (std::size_t e = head({x.cells[i], y.cells[j], z.cells[k]}); e != kNone; e = next_[e]) visit(filed_[e]);
  }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  struct NearCells {
    std::array<std::int64_t, 2> cells{};
    int count = 0;
  };
  struct Slot {
    CellKey key{};
    std::size_t head = kNone;  // kNone: the slot is free
  };
  // The cells along one axis, leaving out those beyond every filed point's (so a flat drawing looks
  // at four cells, not eight).
  NearCells near_cells(double v, int axis) const;
  std::size_t head(const CellKey& key) const;
  void grow();

  std::vector<Slot> slots_;          // a power of two long, at most half full
  CellKey lowest_{}, highest_{};     // the range of the filed cells on each axis
  std::size_t used_ = 0;             // slots holding a cell
  std::vector<std::uint64_t> filed_;  // the filed indices, in filing order
  std::vector<std::size_t> next_;     // per filed entry: the next entry of its cell
};

// Squared distance in x, y and z.
double squared_distance(const zaruziru::Vector3& a, const zaruziru::Vector3& b);

// The lowest index of a node within 1.0 (squared distance ≤ 1) of the point, else a new node.
std::uint64_t find_or_add_node(std::vector<zaruziru::Vector3>& nodes, NodeGrid& grid, const zaruziru::Vector3& point);

}  // namespace vorn::previewer::circuit
