#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/convert/dimension/dimension_conversion.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/convert_params.hpp"

namespace vorn::entities {
namespace {

using namespace zaruziru;

// The arbitrary-axis frame of a unit normal, written out here as the drawing format defines it.
struct Frame {
  Vector3 x, y, n;
  Vector3 world(double a, double b, double c) const { return x * a + y * b + n * c; }
  Vector3 object(const Vector3& p) const { return {p.dot(x), p.dot(y), p.dot(n)}; }
};

Frame frame_of(Vector3 n) {
  n = n / std::sqrt(n.dot(n));
  Vector3 x = std::fabs(n.x) < 1.0 / 64.0 && std::fabs(n.y) < 1.0 / 64.0 ? Vector3{0, 1, 0}.cross(n)
                                                                            : Vector3{0, 0, 1}.cross(n);
  x = x / std::sqrt(x.dot(x));
  return {x, n.cross(x), n};
}

// Every drawn point of the items: wire points, fill triangles and glyph quads.
std::vector<Vector3> drawn_points(const std::vector<WireModel>& items) {
  std::vector<Vector3> out;
  auto add = [&](const Point3f& p, const Point3f* low) {
    if (std::isnan(p[0])) return;
    Vector3 v{p[0], p[1], p[2]};
    if (low) v = v + Vector3{(*low)[0], (*low)[1], (*low)[2]};
    out.push_back(v);
  };
  for (const WireModel& w : items) {
    for (std::size_t i = 0; i < w.points.size(); ++i) {
      const Point3f low = w.points_low.size() == w.points.size() ? w.points_low[i] : Point3f{};
      add(w.points[i], w.points_low.size() == w.points.size() ? &low : nullptr);
    }
    for (std::size_t i = 0; i < w.fill_tris.size(); ++i)
      add(w.fill_tris[i], w.fill_tris_low.size() == w.fill_tris.size() ? &w.fill_tris_low[i] : nullptr);
    for (const TextVertex& v : w.text_verts) add(v.pos, &v.pos_low);
  }
  return out;
}

std::vector<WireModel> draw(const Document& document, const Dimension& dimension) {
  convert::ConvertParams params;
  params.document = &document;
  return convert_dimension(params, Handle{0x40}, dimension, false, {1, 1, 1, 1}, 1.0f, 1.0f);
}

// An aligned dimension, 10 long with its line 5 off, at elevation 2 in the plane of each normal: its
// definition points given in world coordinates, its text point in the plane's own, as files hold
// them. Drawn, it must be the same dimension as the plain one of the plane's coordinates, lines,
// arrows, fill and text together, placed in the plane.
TEST(DimensionPlane, a_dimension_of_any_normal_is_drawn_whole_in_its_plane) {
  Document document;
  DimStyle* standard = document.dim_styles.get_mut("Standard");
  standard->dimtfill = 1;
  standard->dimtxt = 1.0;
  AlignedDimension plain({0, 0, 2}, {10, 0, 2});
  plain.definition_point = {0, 5, 2};
  plain.definition_point_copy = {0, 5, 2};
  plain.text_middle_point = {5, 5.5, 2};
  const auto reference = drawn_points(draw(document, Dimension(plain)));
  ASSERT_GT(reference.size(), 20u);

  for (const Vector3 normal : {Vector3{0, 0, -1}, Vector3{0, 1, 0}, Vector3{1, 1, 1}, Vector3{0.01, 0, -1},
                               Vector3{-0.3, 0.2, 0.9}}) {
    SCOPED_TRACE(::testing::Message() << normal.x << " " << normal.y << " " << normal.z);
    const Frame f = frame_of(normal);
    AlignedDimension tilted = plain;
    tilted.first_point = f.world(0, 0, 2);
    tilted.second_point = f.world(10, 0, 2);
    tilted.definition_point = f.world(0, 5, 2);
    tilted.definition_point_copy = f.world(0, 5, 2);
    tilted.normal = normal;
    const auto points = drawn_points(draw(document, Dimension(tilted)));
    ASSERT_EQ(points.size(), reference.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Vector3 local = f.object(points[i]);
      ASSERT_NEAR(local.x, reference[i].x, 1e-4) << i;
      ASSERT_NEAR(local.y, reference[i].y, 1e-4) << i;
      ASSERT_NEAR(local.z, 2.0, 1e-4) << i;
    }
  }
}

// Seen from above, a dimension of a mirrored block (normal down the z axis) is the plan dimension
// mirrored in x: its line runs at the same height from x 0 to -10 and its text reads backwards
// between the extension lines.
TEST(DimensionPlane, a_downward_normal_mirrors_lines_and_text_in_x) {
  Document document;
  document.dim_styles.get_mut("Standard")->dimtxt = 1.0;
  AlignedDimension mirrored({-0.0, 0, 0}, {-10, 0, 0});
  mirrored.definition_point = {0, 5, 0};
  mirrored.definition_point_copy = {0, 5, 0};
  mirrored.text_middle_point = {5, 5.5, 0};
  mirrored.normal = {0, 0, -1};
  const auto items = draw(document, Dimension(mirrored));
  ASSERT_GE(items.size(), 3u);
  // The dimension line (the second item) lies at y 5 within x -10 to 0.
  for (const auto& p : items[1].points) {
    if (std::isnan(p[0])) continue;
    EXPECT_NEAR(p[1], 5.0f, 0.6f);
    EXPECT_GE(p[0], -10.001f);
    EXPECT_LE(p[0], 0.001f);
  }
  // The text's glyphs stand about x -5, above the line.
  double lo = 1e9, hi = -1e9;
  for (std::size_t i = 2; i < items.size(); ++i) {
    for (const Vector3& p : drawn_points({items[i]})) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
      EXPECT_GT(p.y, 4.9);
    }
  }
  ASSERT_LT(lo, hi);
  EXPECT_NEAR(0.5 * (lo + hi), -5.0, 0.8);
}

}  // namespace
}  // namespace vorn::entities
