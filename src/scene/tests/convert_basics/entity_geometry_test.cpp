/*
 * Checks the small value builders of entity geometry by exact comparison, down to the corner order
 * of triangles and the bits of the run break.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <variant>

#include <gtest/gtest.h>

#include "scene/convert/entity_geometry.hpp"

namespace vorn::convert {
namespace {

TEST(EntityGeometry, quad_triangles_split_along_the_first_diagonal) {
  const auto t = quad_triangles({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  // Corners a, b, c, d give triangles a b c and a c d, sharing the diagonal a to c; the comparison
  // also fixes their order.
  const std::array<Vector3, 6> expected{Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 1, 0},
                                        Vector3{0, 0, 0}, Vector3{1, 1, 0}, Vector3{0, 1, 0}};
  EXPECT_EQ(t, expected);
}

TEST(EntityGeometry, the_empty_record_is_an_empty_run_and_differs_from_no_geometry) {
  const OptionalGeometry none = kNoGeometry;
  const OptionalGeometry empty = empty_geometry();
  EXPECT_FALSE(none.has_value());
  ASSERT_TRUE(empty.has_value());
  const auto* runs = std::get_if<GeometryShape::Runs>(&empty->shape.value);
  // A shape holding another alternative gives null here, so the test must stop before the
  // dereference below.
  ASSERT_NE(runs, nullptr);
  EXPECT_TRUE(runs->points.empty());
  EXPECT_TRUE(empty->snap_points.empty() && empty->key_vertices.empty() && empty->fill_tris.empty());
}

TEST(EntityGeometry, the_run_break_is_the_quiet_nan_in_every_coordinate) {
  for (double c : {kRunBreak.x, kRunBreak.y, kRunBreak.z}) {
    EXPECT_TRUE(std::isnan(c));
    // NaN never equals itself and isnan accepts every payload, so only the bits can pin the exact
    // value.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(c), 0x7FF8000000000000ULL);
  }
}

TEST(EntityGeometry, tangent_records_narrow_to_single_precision) {
  const auto line = line_tangent({1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(line.kind, WireTangentGeom::kLine);
  EXPECT_EQ(line.values, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  const auto circle = circle_tangent({1, 2, 3}, 0.1);
  EXPECT_EQ(circle.kind, WireTangentGeom::kCircle);
  // The double 0.1 arrives rounded to 0.1f in the fourth slot, and the two unused slots are zero.
  EXPECT_EQ(circle.values, (std::array<float, 6>{1, 2, 3, 0.1f, 0, 0}));
}

}  // namespace
}  // namespace vorn::convert
