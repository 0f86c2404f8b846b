// Shapes, solids, underlays and light glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "scene/convert/shape/shape_outline.hpp"
#include "scene/convert/solid/solid_outline.hpp"
#include "scene/convert/solid/solid_corners.hpp"
#include "scene/tests/convert_geometry/geometry_test_support.hpp"

namespace vorn::entities {
namespace {

using convert::EntityGeometry;
using convert::GeometryShape;
using testing::is_break;
using Points = std::vector<Vector3>;

// Throws std::bad_variant_access when the geometry holds another form than Runs, which fails the
// test. The reference points into g, so a result drawn from a temporary has to be used or copied
// within the same statement.
const Points& drawn(const EntityGeometry& g) { return std::get<GeometryShape::Runs>(g.shape.value).points; }

// The runs of a point list, each as its point count.
std::vector<std::size_t> run_lengths(const Points& points) {
  // Starts with one open run, so an empty list gives {0}, and a break at the very end leaves a
  // trailing 0: the placeholder diamond would read {5, 0}.
  std::vector<std::size_t> runs{0};
  for (const Vector3& p : points) {
    if (is_break(p)) {
      runs.push_back(0);
    } else {
      ++runs.back();
    }
  }
  return runs;
}

TEST(ShapeGeometry, missing_shape_draws_the_placeholder_diamond) {
  zaruziru::Shape shape;
  shape.insertion_point = {10, 20, 3};
  shape.size = 0.2;
  const EntityGeometry g = shape_geometry(shape, {});
  const Points& p = drawn(g);
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0], (Vector3{10, 20.25, 3}));  // half-height max(0.2, 0.5) / 2
  EXPECT_EQ(p[1], (Vector3{10.25, 20, 3}));
  // The fifth point repeats the first to close the diamond, and a break follows it.
  EXPECT_EQ(p[4], p[0]);
  EXPECT_TRUE(is_break(p[5]));
  ASSERT_EQ(g.snap_points.size(), 1u);
  EXPECT_EQ(g.snap_points[0].kind, SnapPointKind::Insertion);
  EXPECT_EQ(g.key_vertices, (Points{{10, 20, 3}}));
}

TEST(ShapeGeometry, strokes_are_scaled_slanted_turned_and_placed) {
  const std::vector<ShapeStroke> strokes = {{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}}, {{0, 1}, {0, 2}}};
  zaruziru::Shape shape;
  shape.insertion_point = {1, 2, 0};
  shape.size = 2;
  shape.relative_x_scale = 0;  // counts as 1
  const Points p = drawn(shape_geometry(shape, strokes));
  EXPECT_EQ(run_lengths(p), (std::vector<std::size_t>{3, 2}));  // the one-point stroke is left out
  // Scaled by 2, then moved by the insertion point: (1, 0) becomes (2, 0), then (3, 2).
  EXPECT_EQ(p[1], (Vector3{3, 2, 0}));
  EXPECT_EQ(p[2], (Vector3{3, 4, 0}));
  shape.size = 0;  // a point-sized shape, not the placeholder
  const Points tiny = drawn(shape_geometry(shape, strokes));
  EXPECT_EQ(tiny.size(), 6u);
  // The placeholder has six points too, so the count alone proves nothing. Its second point would
  // lie at x = 1.25, while the shrunken stroke stays at the insertion point's x.
  EXPECT_NEAR(tiny[1].x, 1.0, 1e-8);
  shape.size = 1;
  shape.normal = {0, 0, -1};  // mirrored in x
  // The insertion point is mirrored along with the stroke: x = 1 + 1 in the shape's plane becomes
  // -2 in the world.
  EXPECT_EQ(drawn(shape_geometry(shape, strokes))[1], (Vector3{-2, 2, 0}));
}

TEST(ShapeGeometry, conversion_asks_the_stroke_source_of_the_drawing) {
  zaruziru::Document document;
  zaruziru::Shape shape;
  shape.insertion_point = {1, 2, 0};
  shape.name = "BOX";
  // Without a shape file among the drawing's styles, and with a source that finds nothing, the
  // placeholder diamond.
  EXPECT_EQ(drawn(convert_shape(shape, document)).size(), 6u);
  const ShapeStrokeSource none = [](const zaruziru::Shape&, const zaruziru::Document&) { return ShapeStrokes{}; };
  EXPECT_EQ(drawn(convert_shape(shape, document, none)).size(), 6u);
  std::string asked;
  const ShapeStrokeSource found = [&](const zaruziru::Shape& s, const zaruziru::Document&) {
    asked = std::string(s.name);
    return std::make_shared<const std::vector<ShapeStroke>>(std::vector<ShapeStroke>{{{0, 0}, {1, 0}}});
  };
  // Two points without a break show that the source's stroke was drawn in place of the six-point
  // diamond.
  EXPECT_EQ(drawn(convert_shape(shape, document, found)), (Points{{1, 2, 0}, {2, 2, 0}}));
  EXPECT_EQ(asked, "BOX");
}

TEST(SolidOutline, both_corner_orders_give_the_square) {
  // The first order runs zigzag, with its last two corners swapped against the ring; the second
  // already goes round the square. Both must give the same outline and fill.
  for (const auto& corners : std::vector<std::array<Vector3, 4>>{{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
                                                                {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}}) {
    zaruziru::Solid solid;
    solid.corners = corners;
    const EntityGeometry g = convert_solid_outline(solid);
    const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    const Points& p = drawn(g);
    // Four separate edges of two points with three breaks between them: 4 * 2 + 3 = 11. Edges
    // start at 0, 3, 6 and 9, so indices 1, 4, 7 and 10 are their ends.
    ASSERT_EQ(p.size(), 11u);
    EXPECT_EQ(p[0], a);
    EXPECT_EQ(p[1], b);
    EXPECT_EQ(p[4], c);
    EXPECT_EQ(p[7], d);
    EXPECT_EQ(p[10], a);
    EXPECT_EQ(g.fill_tris, (Points{a, b, c, a, c, d}));
    // Key vertices keep the stored corner order, unlike the outline and the fill.
    EXPECT_EQ(g.key_vertices, (Points(corners.begin(), corners.end())));
    EXPECT_EQ(g.snap_points.size(), 4u);
  }
}

TEST(SolidOutline, collinear_corners_and_extrusion) {
  // Corners on one line enclose no area to tell the orders apart; the expected result is the swap
  // of the last two.
  EXPECT_EQ(scene::solid_corner_order({{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}), (std::array<int, 4>{0, 1, 3, 2}));
  zaruziru::Solid solid;
  solid.corners = {{{1, 0, 2}, {2, 0, 2}, {1, 1, 2}, {2, 1, 2}}};
  solid.normal = {0, 0, -1};
  // With the normal pointing down, both x and the height along the normal change sign, while y
  // stays.
  EXPECT_EQ(scene::solid_corners_world(solid)[0], (Vector3{-1, 0, -2}));
}

TEST(UnderlayGeometry, clip_ring_frame_or_cross) {
  zaruziru::Underlay underlay;
  underlay.insertion_point = {5, 5, 1};
  underlay.x_scale = 2;
  underlay.clip_boundary = {{0, 0}, {1, 0}, {0, 1}};
  const EntityGeometry clipped = underlay_geometry(underlay, std::nullopt);
  // The x scale applies before the move: (1, 0) becomes (2, 0), then (7, 5, 1). The first point is
  // repeated to close the ring.
  EXPECT_EQ(drawn(clipped), (Points{{5, 5, 1}, {7, 5, 1}, {5, 6, 1}, {5, 5, 1}}));
  EXPECT_EQ(clipped.key_vertices.size(), 4u);
  EXPECT_EQ(clipped.pick_tris.size(), 3u);
  // The inside can be picked but is not painted.
  EXPECT_TRUE(clipped.fill_tris.empty());

  underlay.clip_boundary.clear();
  const std::array<Vector3, 4> page{{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}};
  const EntityGeometry framed = underlay_geometry(underlay, page);
  EXPECT_EQ(drawn(framed).size(), 5u);
  // Two triangles cover the four-cornered page.
  EXPECT_EQ(framed.pick_tris.size(), 6u);

  const EntityGeometry cross = underlay_geometry(underlay, std::nullopt);
  const Points& arms = drawn(cross);
  ASSERT_EQ(arms.size(), 5u);
  // The arms reach one unit from the insertion point even though x_scale is still 2, so the cross
  // ignores the scale.
  EXPECT_EQ(arms[0], (Vector3{4, 5, 1}));
  EXPECT_EQ(arms[1], (Vector3{6, 5, 1}));
  EXPECT_TRUE(is_break(arms[2]));
  EXPECT_EQ(arms[3], (Vector3{5, 4, 1}));
  EXPECT_EQ(arms[4], (Vector3{5, 6, 1}));
  EXPECT_EQ(cross.key_vertices, (Points{{5, 5, 1}}));
  EXPECT_EQ(cross.snap_points[0].kind, SnapPointKind::Node);
}

// The expected glyph of one light type: the point count of each run in drawing order, and a count
// that holds for both snap points and key vertices.
struct LightCase {
  std::int32_t type;
  std::vector<std::size_t> runs;
  std::size_t snaps;
};

TEST(LightGlyph, glyph_of_each_light_type) {
  const std::vector<LightCase> cases = {
      {2, {21, 21, 21, 2, 2, 2, 2}, 1},
      {1, {17, 2, 2, 2}, 1},
      {3, {13, 17, 2, 2, 2, 2}, 2},
  };
  for (const auto& c : cases) {
    zaruziru::Light light;
    light.light_type = c.type;
    light.position = {1, 2, 3};
    // The target equals the position, so the two give no direction; each type must still draw its
    // full glyph.
    light.target = {1, 2, 3};
    const EntityGeometry g = convert_light_glyph(light, 2.0);
    EXPECT_EQ(run_lengths(drawn(g)), c.runs) << c.type;
    EXPECT_EQ(g.snap_points.size(), c.snaps) << c.type;
    EXPECT_EQ(g.key_vertices.size(), c.snaps) << c.type;
  }
  // A spot light whose target is its position points its cone down.
  zaruziru::Light spot;
  spot.light_type = 3;
  const Points p = drawn(convert_light_glyph(spot, 1.0));
  // The first run has 13 points and a break at index 13, so the second run starts at 14.
  EXPECT_NEAR(p[14].z, -2.4, 1e-12);  // the cone base circle's first point
}

}  // namespace
}  // namespace vorn::entities
