// The scene's visitors of the walk: wipeout fills, hatches inside block references and pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

#include "convert_test_support.hpp"
#include "scene/convert/entity_walker.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/walker_visitors.hpp"
#include "scene/model/picture_primitives.hpp"

namespace vorn::convert {
namespace {

using namespace zaruziru;

// Runs one walk from the given block reference and leaves the results in the caller's visitor. A
// failed ASSERT_TRUE returns from this helper only and the calling test goes on, which is why the
// callers check the size of visitor.out before they index it.
template <class Visitor>
void walk_reference(Document& document, Handle insert, Visitor& visitor) {
  EntityWalkSetup setup;
  setup.document = &document;
  EntityWalk walk(setup, visitor);
  const auto* reference = document.get_entity_as<Insert>(insert);
  ASSERT_TRUE(reference);
  walk.walk_reference(*reference, insert);
}

// The u and v vectors are the full sides of the square, which reaches from (x, y) to (x + side, y
// + side).
Wipeout square_wipeout(double x, double y, double side) {
  Wipeout w;
  w.insertion_point = {x, y, 0};
  w.u_vector = {side, 0, 0};
  w.v_vector = {0, side, 0};
  return w;
}

TEST(WalkerVisitorsTest, wipeouts_selected_by_their_reference_and_cut_by_its_clip) {
  Document document;
  test::add_block(document, "W");
  test::add_to_block(document, "W", square_wipeout(0, 0, 2));
  const Handle insert = test::add_to_model(document, Insert("W", {100, 0, 0}));
  // The selection holds the handle of the reference, not that of the wipeout inside the block.
  HandleSet selection{insert};

  WipeoutFillVisitor visitor;
  visitor.document = &document;
  visitor.selection = &selection;
  visitor.fill_color = {0.1f, 0.2f, 0.3f, 1.0f};
  visitor.select_by_reference = true;
  walk_reference(document, insert, visitor);
  ASSERT_EQ(visitor.out.size(), 1u);
  EXPECT_EQ(visitor.out[0].name, "WIPEOUT_FILL");
  EXPECT_EQ(visitor.out[0].color, kWipeoutSelectionColor);
  // The block's wipeout stands at x = 0, so the 100 comes from the reference's insertion point
  // alone.
  EXPECT_NEAR(visitor.out[0].world_origin[0], 100.0, 1e-9);

  // The same selection without select_by_reference: the selected reference no longer counts for
  // its wipeout, and the fill keeps its own colour.
  WipeoutFillVisitor own;
  own.document = &document;
  own.selection = &selection;
  own.fill_color = {0.1f, 0.2f, 0.3f, 1.0f};
  walk_reference(document, insert, own);
  ASSERT_EQ(own.out.size(), 1u);
  EXPECT_EQ(own.out[0].color, own.fill_color);
}

// A polygon-clipped wipeout fills the polygon of its picture clip points, relative to its placed
// insertion point, closed by its first point.
TEST(WalkerVisitorsTest, a_polygon_clipped_wipeout_fills_its_clip_points_from_its_insertion_point) {
  Document document;
  test::add_block(document, "W");
  Wipeout triangle = square_wipeout(1, 2, 4);
  triangle.clipping = 1;
  triangle.clip_boundary_type = 2;
  // Clip points are measured from the picture's centre with y pointing down, so an offset is ((x +
  // 0.5) * 4, (0.5 - y) * 4) for this square of side 4. (0.5, 0.5) gives (4, 0), (0, -0.5) gives
  // (2, 4) and (-0.5, 0.5) gives (0, 0).
  triangle.clip_boundary = {{0.5, 0.5}, {0, -0.5}, {-0.5, 0.5}};
  test::add_to_block(document, "W", triangle);
  const Handle insert = test::add_to_model(document, Insert("W", {100, 0, 0}));
  WipeoutFillVisitor visitor;
  visitor.document = &document;
  walk_reference(document, insert, visitor);
  ASSERT_EQ(visitor.out.size(), 1u);
  const HatchModel& fill = visitor.out[0];
  // The insertion point (1, 2) moved by the reference's (100, 0); the boundary stays relative to
  // it.
  EXPECT_EQ(fill.world_origin, (std::array<double, 2>{101, 2}));
  ASSERT_TRUE(fill.boundary);
  EXPECT_EQ(*fill.boundary, (std::vector<std::array<float, 2>>{{4, 0}, {2, 4}, {0, 0}, {4, 0}}));
}

// The outline drawn of a polygon-clipped wipeout and the polygon its fill covers place the boundary
// with the same offsets: the outline at the insertion point plus each offset in double precision,
// the fill at the single-precision offsets from the insertion point.
TEST(WalkerVisitorsTest, a_polygon_clipped_wipeouts_outline_runs_through_the_corners_of_its_fill) {
  Document document;
  Wipeout wipeout;
  // Turned axes and uneven numbers far from the origin, where neighbouring floats near 501234 are
  // 0.03125 apart. A change in the order or precision of the arithmetic would show in the low
  // parts.
  wipeout.insertion_point = {501234.125, -73456.7, 0.25};
  wipeout.u_vector = {0.8 * 3.3, 0.6 * 3.3, 0};
  wipeout.v_vector = {-0.6 * 1.7, 0.8 * 1.7, 0};
  wipeout.width_pixels = 1.3;
  wipeout.height_pixels = 0.7;
  wipeout.clipping = 1;
  wipeout.clip_boundary_type = 2;
  wipeout.clip_boundary = {{0.31, 0.2}, {-0.4, -0.33}, {-0.1, 0.35}, {0.45, -0.05}};
  const Handle handle = test::add_to_model(document, wipeout);
  ConvertParams params;
  params.document = &document;
  TessellateRequest request{.params = params};
  request.handle = handle;
  request.entity = document.get_entity_as<Wipeout>(handle);
  ASSERT_TRUE(request.entity);
  const std::vector<WireModel> wires = tessellate_entity(request);
  ASSERT_EQ(wires.size(), 1u);
  const WireModel& outline = wires[0];
  const scene::ImageOutline fill = scene::clip_polygon_of_entity(wipeout);
  EXPECT_EQ(fill.origin, (std::array<double, 2>{wipeout.insertion_point.x, wipeout.insertion_point.y}));
  const std::size_t n = wipeout.clip_boundary.size();
  ASSERT_EQ(outline.points.size(), n + 1);  // closed by its first point
  ASSERT_EQ(fill.points.size(), n + 1);
  // k runs one past the last corner and k % n brings it back to the first, so the closing point is
  // checked like the others.
  for (std::size_t k = 0; k <= n; ++k) {
    const Vector3 offset = scene::clip_point_offset(wipeout.u_vector, wipeout.v_vector, wipeout.width_pixels,
                                                    wipeout.height_pixels, wipeout.clip_boundary[k % n]);
    Point3f high, low;
    // The sum is formed in double precision first and split afterwards; the exact comparisons
    // below hold only for that order.
    split_point(wipeout.insertion_point + offset, high, low);
    EXPECT_EQ(outline.points[k], high) << k;
    EXPECT_EQ(outline.points_low[k], low) << k;
    EXPECT_EQ(fill.points[k], (std::array<float, 2>{static_cast<float>(offset.x), static_cast<float>(offset.y)})) << k;
  }
}

TEST(WalkerVisitorsTest, a_wipeout_cut_by_its_references_xclip_band_keeps_the_bands_rectangle) {
  Document document;
  test::add_block(document, "W");
  test::add_to_block(document, "W", square_wipeout(0, 0, 10));
  SpatialFilter filter;
  filter.handle = document.allocate_handle();
  // Two points are opposite corners of a rectangle. The band is wider than the square in x and
  // cuts it to 4..6 in y.
  filter.boundary = {{-5, 4}, {15, 6}};
  document.insert_object(filter);
  Dictionary spatial;
  spatial.handle = document.allocate_handle();
  spatial.add_entry("SPATIAL", filter.handle);
  document.insert_object(spatial);
  // The clip is found through a chain: the reference's extension dictionary, its ACAD_FILTER
  // entry, that dictionary's SPATIAL entry, then the filter. It is built from the inner end
  // outwards because each entry needs the handle of the object it names.
  Dictionary xdict;
  xdict.handle = document.allocate_handle();
  xdict.add_entry("ACAD_FILTER", spatial.handle);
  document.insert_object(xdict);
  Insert reference("W", {100, 0, 0});
  reference.common.extra_mut().xdictionary_handle = xdict.handle;
  const Handle insert = test::add_to_model(document, reference);

  WipeoutFillVisitor visitor;
  visitor.document = &document;
  walk_reference(document, insert, visitor);
  ASSERT_EQ(visitor.out.size(), 1u);
  const HatchModel& fill = visitor.out[0];
  ASSERT_TRUE(fill.boundary);
  // One loop, the rectangle from (100, 4) to (110, 6), without a separator.
  double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300, area = 0.0;
  const auto& points = *fill.boundary;
  for (std::size_t i = 0; i < points.size(); ++i) {
    ASSERT_TRUE(std::isfinite(points[i][0]) && std::isfinite(points[i][1])) << i;
    const double x = points[i][0] + fill.world_origin[0], y = points[i][1] + fill.world_origin[1];
    min_x = std::min(min_x, x), min_y = std::min(min_y, y), max_x = std::max(max_x, x), max_y = std::max(max_y, y);
    const auto& next = points[(i + 1) % points.size()];
    // The shoelace sum over the closed loop. A loop run twice would keep the extents but give 40
    // instead of 10 * 2 = 20, so the area is needed beside the extents. If the list repeats its
    // first point, the extra edge adds nothing.
    area += (double{points[i][0]} * next[1] - double{next[0]} * points[i][1]) / 2.0;
  }
  EXPECT_NEAR(min_x, 100.0, 1e-4);
  EXPECT_NEAR(max_x, 110.0, 1e-4);
  EXPECT_NEAR(min_y, 4.0, 1e-4);
  EXPECT_NEAR(max_y, 6.0, 1e-4);
  // The sign depends on the direction of the loop, which is left open here.
  EXPECT_NEAR(std::fabs(area), 20.0, 1e-3);
}

TEST(WalkerVisitorsTest, nested_hatches_take_the_contrast_rule_and_top_level_ones_are_left) {
  Document document;
  test::add_block(document, "H");
  Hatch white;
  white.common.color = Color::rgb(255, 255, 255);
  white.solid_fill = true;
  test::add_to_block(document, "H", white);
  const Handle insert = test::add_to_model(document, Insert("H", {0, 0, 0}));

  std::vector<Rgba> seen;
  NestedHatchVisitor visitor;
  visitor.document = &document;
  visitor.background = {1.0f, 1.0f, 1.0f};
  visitor.build = [&](const Hatch&, const Rgba& color) -> std::optional<HatchModel> {
    seen.push_back(color);
    HatchModel model;
    model.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
        std::vector<std::array<float, 2>>{{0, 0}, {1, 0}, {1, 1}});
    model.color = color;
    return model;
  };
  walk_reference(document, insert, visitor);
  ASSERT_EQ(visitor.out.size(), 1u);
  EXPECT_EQ(visitor.out[0].color, (Rgba{0, 0, 0, 1}));  // white on a white background turns black

  // Emptied so that the count below belongs to the second walk alone.
  visitor.out.clear();
  visitor.background = {0.0f, 0.0f, 0.0f};
  walk_reference(document, insert, visitor);
  ASSERT_EQ(visitor.out.size(), 1u);
  EXPECT_EQ(visitor.out[0].color, (Rgba{1, 1, 1, 1}));

  // The same hatch at the top level is not collected.
  EntityWalkContext top;
  visitor.out.clear();
  // Called directly with a default context, which stands for an entity outside any block
  // reference.
  visitor.visit(white, top);
  EXPECT_TRUE(visitor.out.empty());
}

TEST(WalkerVisitorsTest, pictures_move_with_their_reference) {
  Document document;
  test::add_block(document, "P");
  const Handle image = test::add_to_block(document, "P", RasterImage("a.png", {0, 0, 0}, 4, 4));
  const Handle insert = test::add_to_model(document, Insert("P", {1.0e6, 2, 0}));
  std::unordered_map<Handle, scene::ImageModel> cache;
  scene::ImageModel model;
  model.corners = {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}};
  model.verts.resize(3);
  model.verts[1].pos = {0.25f, 0, 0};
  // The key is the handle of the image inside the block, since that is what the visitor asks for
  // during the walk.
  cache[image] = model;

  BlockPictureVisitor visitor;
  // Null for a handle without a picture. The pointer leads into the cache, so the cache must not
  // be changed while the walk runs.
  visitor.pictures = [&](Handle h) -> const scene::ImageModel* {
    const auto it = cache.find(h);
    return it == cache.end() ? nullptr : &it->second;
  };
  walk_reference(document, insert, visitor);
  ASSERT_EQ(visitor.out.size(), 1u);
  const auto& moved = visitor.out[0];
  // High and low parts are added in double precision. Both 1000004 and 1000000.25 can be held
  // exactly, so the comparison needs no tolerance.
  EXPECT_EQ(static_cast<double>(moved.corners[1][0]) + moved.corners_low[1][0], 1.0e6 + 4.0);
  EXPECT_EQ(moved.corners[2][1], 6.0f);
  EXPECT_EQ(static_cast<double>(moved.verts[1].pos[0]) + moved.verts[1].pos_low[0], 1.0e6 + 0.25);
  EXPECT_EQ(cache[image].corners[1][0], 4.0f);  // the cached model is not changed
}

}  // namespace
}  // namespace vorn::convert
