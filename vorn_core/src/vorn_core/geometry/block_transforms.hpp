#pragma once

// Where the entities of a block definition land for a block reference (INSERT, MINSERT).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn {

// The grid offsets of a reference, rows outer and columns inner: (i * column spacing, j * row
// spacing, 0) for a grid (more than one column or row, or the MINSERT flag), else the one zero offset.
// Each offset is made as it is read, so that a grid of 65,535 by 65,535 cells (a count a file may
// give) is never held whole: its readers stop at their own limits.
class MinsertOffsets {
 public:
  explicit MinsertOffsets(const zaruziru::Insert& insert);
  std::size_t size() const { return static_cast<std::size_t>(columns_) * rows_; }
  bool empty() const { return size() == 0; }
  zaruziru::Vector3 operator[](std::size_t k) const;

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = zaruziru::Vector3;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = zaruziru::Vector3;
    Iterator() = default;
    Iterator(const MinsertOffsets* grid, std::size_t k) : grid_(grid), k_(k) {}
    zaruziru::Vector3 operator*() const { return (*grid_)[k_]; }
    Iterator& operator++() {
      ++k_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++k_;
      return before;
    }
    bool operator==(const Iterator& other) const { return k_ == other.k_; }

   private:
    const MinsertOffsets* grid_ = nullptr;
    std::size_t k_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  std::uint32_t columns_ = 1, rows_ = 1;
  double column_spacing_ = 0.0, row_spacing_ = 0.0;
};
MinsertOffsets minsert_offsets(const zaruziru::Insert& insert);

// The base point of the named block's BLOCK entity (the name in any letter case); the origin when the
// block or its entity is missing.
zaruziru::Vector3 block_base_point(const zaruziru::Document& document, std::string_view block_name);

// Block coordinates to world: the reference's placement after taking off the block's base point.
zaruziru::Matrix4 insert_transform(const zaruziru::Document& document, const zaruziru::Insert& insert);
// The same for one grid cell: the offset is added in block coordinates, so it scales and turns with
// the reference.
zaruziru::Matrix4 insert_cell_transform(const zaruziru::Document& document, const zaruziru::Insert& insert,
                                        const zaruziru::Vector3& offset);

// A cached tangent record mapped through a block transform; a circle's radius takes the mean scale
// of the matrix's first two rows.
WireTangentGeom transform_tangent_geom(const WireTangentGeom& geom, const zaruziru::Matrix4& m);

}  // namespace vorn
