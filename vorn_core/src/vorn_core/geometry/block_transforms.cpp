/*
 * Works out where the contents of a block land for one reference: an offset for each grid cell,
 * and a matrix from block coordinates to the world. The base point feeds insert_transform, which
 * insert_cell_transform extends by one cell's offset. Such a matrix can then carry a cached
 * tangent record across.
 */
#include "vorn_core/geometry/block_transforms.hpp"

#include <cmath>

#include "zaruziru/entities/records/blocks.hpp"

namespace vorn {

using zaruziru::Matrix4;
using zaruziru::Vector3;

MinsertOffsets::MinsertOffsets(const zaruziru::Insert& insert) {
  // A plain reference keeps the defaults, one cell with zero spacing, so readers loop over it just
  // as they do over a grid.
  if (!(insert.column_count > 1 || insert.row_count > 1 || insert.flag)) return;
  columns_ = insert.column_count;
  rows_ = insert.row_count;
  column_spacing_ = insert.column_spacing;
  row_spacing_ = insert.row_spacing;
}

Vector3 MinsertOffsets::operator[](std::size_t k) const {
  // k must be below size(). With 3 columns, k = 4 gives i = 1 and j = 1, the second cell of the
  // second row.
  const std::size_t i = k % columns_, j = k / columns_;
  return {static_cast<double>(i) * column_spacing_, static_cast<double>(j) * row_spacing_, 0.0};
}

MinsertOffsets minsert_offsets(const zaruziru::Insert& insert) { return MinsertOffsets(insert); }

Vector3 block_base_point(const zaruziru::Document& document, std::string_view block_name) {
  const zaruziru::BlockRecord* record = document.block_records.get(block_name);
  if (!record) return {};
  const auto* block = document.get_entity_as<zaruziru::Block>(record->block_entity_handle);
  return block ? block->base_point : Vector3{};
}

Matrix4 insert_transform(const zaruziru::Document& document, const zaruziru::Insert& insert) {
  const Vector3 base = block_base_point(document, insert.block_name);
  // The right-hand factor acts first: the base point moves to the origin before the placement
  // scales and turns.
  return Matrix4::multiply(insert.block_transform(), Matrix4::translation(-base));
}

Matrix4 insert_cell_transform(const zaruziru::Document& document, const zaruziru::Insert& insert,
                              const Vector3& offset) {
  if (offset == Vector3{}) return insert_transform(document, insert);
  return Matrix4::multiply(insert_transform(document, insert), Matrix4::translation(offset));
}

WireTangentGeom transform_tangent_geom(const WireTangentGeom& geom, const Matrix4& m) {
  auto map = [&](std::size_t first) {
    const Vector3 p{geom.values[first], geom.values[first + 1], geom.values[first + 2]};
    const Vector3 q = m.transform_point(p);
    return std::array<float, 3>{static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)};
  };
  WireTangentGeom out = geom;
  const auto first = map(0);
  std::copy(first.begin(), first.end(), out.values.begin());
  if (geom.kind == WireTangentGeom::kLine) {
    const auto second = map(3);
    std::copy(second.begin(), second.end(), out.values.begin() + 3);
  } else if (geom.kind == WireTangentGeom::kCircle) {
    const auto& r = m.m;
    // Under unequal scaling the circle stays a circle: scales of 2 and 4 multiply the radius by 3.
    const double row0 = std::sqrt(r[0][0] * r[0][0] + r[0][1] * r[0][1] + r[0][2] * r[0][2]);
    const double row1 = std::sqrt(r[1][0] * r[1][0] + r[1][1] * r[1][1] + r[1][2] * r[1][2]);
    out.values[3] = static_cast<float>(geom.values[3] * ((row0 + row1) / 2.0));
  }
  return out;
}

}  // namespace vorn
