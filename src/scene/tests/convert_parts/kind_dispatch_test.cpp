/*
 * Checks the geometry that conversion builds for single entities, partly through entity_geometry,
 * which takes the entity with its Document and may return nothing, and partly by calling the
 * converters directly. A result holds its figure as a variant in shape, with key vertices, snap
 * points, tangents and pick triangles beside it. Stroke figures are flat point lists in which a
 * NaN point parts one run from the next, so the expected counts include those separators. Header
 * settings and neighbouring pictures affect the result through the Document, so they are set up
 * before the conversion call.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <variant>

#include "convert_test_support.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/curve_key_points.hpp"
#include "scene/convert/proxy_cursor.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/convert/tess_angle.hpp"
#include "scene/scene_switches.hpp"
#include "vorn_core/geometry/entity_curves.hpp"

namespace vorn::convert {
namespace {

using namespace zaruziru;

// std::get throws when the shape holds another alternative, so calling this also asserts that the
// figure is made of runs. The reference points into g, which must outlive it.
const std::vector<Vector3>& runs_of(const EntityGeometry& g) { return std::get<GeometryShape::Runs>(g.shape.value).points; }

// NaN compares unequal to itself, so a separator can't be found with operator== and needs isnan on
// the coordinates.
bool is_run_break(const Vector3& p) { return std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.z); }

TEST(PointDisplay, point_figures_by_display_mode) {
  struct Case {
    std::int16_t pdmode;
    std::size_t points;
    bool leading_break;
  };
  // Mode 34 is 32 + 2, a circle round a cross: 5 points for the cross (two strokes of 2 and a
  // separator), 1 separator, then 17 for the circle. That puts the joining separator at index 5.
  // Mode 1 draws nothing, so its run list is empty.
  const Case cases[] = {{1, 0, false}, {34, 5 + 1 + 17, false}, {65, 5, false}, {3, 5, false}, {0, 0, false}};
  for (const auto& c : cases) {
    const auto g = point_size_geometry(Point({1, 2, 3}), c.pdmode, 1.0);
    ASSERT_EQ(g.snap_points.size(), 1u);
    EXPECT_EQ(g.snap_points[0].kind, SnapPointKind::Node);
    // Mode 0 keeps the plain Point alternative, so the loop must move on before runs_of, which
    // would throw here.
    if (c.pdmode == 0) {
      EXPECT_TRUE(std::holds_alternative<GeometryShape::Point>(g.shape.value));
      EXPECT_TRUE(g.key_vertices.empty());
      continue;
    }
    EXPECT_EQ(g.key_vertices.size(), 1u) << c.pdmode;
    const auto& points = runs_of(g);
    EXPECT_EQ(points.size(), c.points) << c.pdmode;
    if (!points.empty()) {
      EXPECT_FALSE(is_run_break(points[0]));
    }
    if (c.pdmode == 34) {
      EXPECT_TRUE(is_run_break(points[5]));
    }
  }
}

TEST(PointDisplay, display_size_through_the_dispatch) {
  Document document;
  // A mode with strokes is needed, since runs_of can't read the figure of mode 0. The point stays
  // the same below; a change of header size alone alters the next conversion.
  document.header.pdmode = 3;
  document.header.pdsize = 2.0;
  const Point point({0, 0, 0});
  auto g = entity_geometry(point, document);
  ASSERT_TRUE(g);
  EXPECT_EQ(runs_of(*g)[0].x, -2.0);  // half size 1, the cross reaches 2s
  document.header.pdsize = -5.0;
  g = entity_geometry(point, document);
  EXPECT_EQ(runs_of(*g)[0].x, -2.0);  // half size 1.0 for a size of 0 or below
  document.header.pdsize = 4.0;
  g = entity_geometry(point, document);
  EXPECT_EQ(runs_of(*g)[0].x, -4.0);
}

TEST(KindDispatch, a_line_gives_its_tangent_and_end_points) {
  Document document;
  const auto g = entity_geometry(Line({1, 2, 3}, {4, 5, 6}), document);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->tangent_geoms.size(), 1u);
  EXPECT_EQ(g->tangent_geoms[0].kind, WireTangentGeom::kLine);
  // The six floats are the start point followed by the end point. Small whole numbers are exact in
  // float, so plain equality holds.
  EXPECT_EQ(g->tangent_geoms[0].values, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(g->key_vertices, (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}));
}

TEST(KindDispatch, a_circle_gives_a_circle_tangent_and_snap_points) {
  Document document;
  const auto g = entity_geometry(Circle({1, 2, 0}, 3), document);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->tangent_geoms.size(), 1u);
  EXPECT_EQ(g->tangent_geoms[0].kind, WireTangentGeom::kCircle);
  // The radius sits at index 3 of the tangent values.
  EXPECT_EQ(g->tangent_geoms[0].values[3], 3.0f);
  EXPECT_TRUE(g->key_vertices.empty());
  EXPECT_EQ(g->snap_points.size(), 5u);  // the centre and four quadrants
}

TEST(KindDispatch, lwpolyline_shapes_follow_linetype_generation_and_widths) {
  Document document;
  LwPolyline p;
  p.add_vertex(0, 0);
  p.add_vertex(1, 0);
  // The same two vertices, with no width set, give either shape: the flag alone decides between
  // Runs and WideRuns.
  p.plinegen = true;
  EXPECT_TRUE(std::holds_alternative<GeometryShape::Runs>(entity_geometry(p, document)->shape.value));
  p.plinegen = false;
  EXPECT_TRUE(std::holds_alternative<GeometryShape::WideRuns>(entity_geometry(p, document)->shape.value));
}

TEST(KindDispatch, meshes_without_enough_data_give_no_geometry) {
  Document document;
  PolyfaceMesh face;
  face.vertices.resize(3);
  EXPECT_FALSE(entity_geometry(face, document));
  // One face record is enough to get geometry, even a default one; three vertices without a face
  // are not.
  face.faces.resize(1);
  EXPECT_TRUE(entity_geometry(face, document));
  PolygonMesh grid;
  grid.m_count = 3;
  grid.n_count = 4;
  // A 3 by 4 grid needs 12 vertices, so 11 is one short and the mesh is refused as a whole.
  grid.vertices.resize(11);
  EXPECT_FALSE(entity_geometry(grid, document));
  grid.vertices.resize(12);
  const auto g = entity_geometry(grid, document);
  ASSERT_TRUE(g);
  // The default vertices yield a Runs shape with no points, which is still a result and differs
  // from the empty optional above.
  EXPECT_TRUE(runs_of(*g).empty());
}

TEST(KindDispatch, kinds_drawn_by_other_routes_give_no_geometry) {
  Document document;
  const std::vector<std::shared_ptr<AnyEntity>> kinds{
      std::make_shared<Dimension>(), std::make_shared<Hatch>(),    std::make_shared<Insert>(),
      std::make_shared<Viewport>(),  std::make_shared<Solid3D>(),  std::make_shared<Region>(),
      std::make_shared<Body>(),      std::make_shared<Surface>(),  std::make_shared<Seqend>(),
      std::make_shared<SectionLine>(), std::make_shared<DrawingView>(), std::make_shared<UnknownEntity>()};
  for (const auto& e : kinds) EXPECT_FALSE(entity_geometry(*e, document)) << entity_kind_name(e->kind());
  // Leaders and multilines, with vertices to draw, are drawn by the tessellation's own branches.
  auto leader = std::make_shared<Leader>();
  leader->vertices = {{0, 0, 0}, {10, 0, 0}};
  auto mline = std::make_shared<MLine>();
  mline->vertices.resize(2);
  mline->vertices[1].position = {5, 0, 0};
  for (auto& v : mline->vertices) v.miter_direction = {0, 1, 0};
  const std::vector<std::shared_ptr<AnyEntity>> drawn_by_branches{leader, mline};
  for (const auto& e : drawn_by_branches) {
    EXPECT_FALSE(entity_geometry(*e, document)) << entity_kind_name(e->kind());
  }
}

TEST(EntityCurves, planes_of_circles_follow_their_extrusion) {
  Circle flat({1, 2, 5}, 1);
  auto curve = circular_entity_to_curve2d(flat);
  EXPECT_EQ(curve.frame.origin.z, 5.0);
  Circle down({1, 2, 5}, 1);
  // The centre is stored in the circle's own plane, whose axes derive from the normal. For (0, 0,
  // -1) the x axis is Y x N = (-1, 0, 0) and the y axis stays (0, 1, 0). The elevation 5 runs
  // along the normal, giving origin z -5, so the stored centre (1, 2) lands at (-1, 2, -5).
  down.normal = {0, 0, -1};
  curve = circular_entity_to_curve2d(down);
  EXPECT_EQ(curve.frame.origin.z, -5.0);
  EXPECT_EQ(curve.frame.x_axis.x, -1.0);
  const auto centre = curve.frame.place({1, 2});
  EXPECT_EQ(centre.x, -1.0);
  EXPECT_EQ(centre.y, 2.0);
  EXPECT_EQ(centre.z, -5.0);
}

TEST(EntityCurves, a_line_curve_gives_vertex_points_and_no_snaps) {
  const auto curve = line_entity_to_curve2d({0, 0, 0}, {1, 0, 0}, StraightVariant::Line);
  ASSERT_TRUE(curve);
  const CurvePoints points = curve_points_wcs(*curve);
  EXPECT_EQ(points.vertex_points.size(), 2u);
  EXPECT_TRUE(points.snap_points.empty());
}

TEST(EntityCurves, a_proxy_point_out_of_range_drops_the_run) {
  std::vector<std::uint8_t> bytes;
  auto put = [&](double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    // Writes the lowest byte first whatever the host's byte order.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  };
  // Two points, the second with an x of 1e12. Asking for both fails outright instead of returning
  // the good first point.
  for (double v : {1.0, 2.0, 3.0, 1e12, 0.0, 0.0}) put(v);
  ProxyCursor cursor(bytes);
  EXPECT_FALSE(read_proxy_points(cursor, 2));
  // A new cursor starts again at the first byte; a count of 1 stops before the bad coordinate.
  ProxyCursor again(bytes);
  EXPECT_TRUE(read_proxy_points(again, 1));
}

TEST(Construction, rays_and_construction_lines_reach_a_million_units) {
  EXPECT_FALSE(ray_geometry(Ray({1, 1, 0}, {0, 0, 0})));
  // The direction has length 2 and is normalised first: 1 + 1000000 gives y 1000001. The zero
  // direction above can't be normalised, so it gives no ray.
  const auto ray = ray_geometry(Ray({1, 1, 0}, {0, 2, 0}));
  ASSERT_TRUE(ray);
  EXPECT_EQ(runs_of(*ray), (std::vector<Vector3>{{1, 1, 0}, {1, 1000001, 0}}));
  XLine xline({0, 0, 0}, {3, 4, 0});
  // Length 5, so the unit direction is (0.6, 0.8), and a million units each way gives 600000 and
  // 800000.
  xline.direction = {3, 4, 0};
  const auto line = xline_geometry(xline);
  ASSERT_TRUE(line);
  EXPECT_EQ(runs_of(*line), (std::vector<Vector3>{{-600000, -800000, 0}, {600000, 800000, 0}}));
}

TEST(Construction, face_edges_follow_their_visibility) {
  Face3D face;
  face.corners = {Vector3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  auto g = face3d_geometry(face);
  // Four edges of 2 points with 3 separators between them make 11.
  EXPECT_EQ(runs_of(g).size(), 11u);
  // Bit 1 hides the edge from corner 1 to corner 2. Three edges and 2 separators leave 8 points,
  // and index 3, just after the first separator, is now corner 2.
  face.invisible_edges = 2;
  g = face3d_geometry(face);
  ASSERT_EQ(runs_of(g).size(), 8u);
  EXPECT_EQ(runs_of(g)[3], (Vector3{1, 1, 0}));
  // With all four edges hidden, a short stroke reaching 0.1 either side of the centre (0.5, 0.5)
  // stands in for the outline, and the four corner snaps remain.
  face.invisible_edges = 15;
  g = face3d_geometry(face);
  EXPECT_EQ(runs_of(g), (std::vector<Vector3>{{0.4, 0.5, 0}, {0.6, 0.5, 0}}));
  EXPECT_EQ(g.snap_points.size(), 4u);
}

TEST(Construction, a_bow_tie_solid_is_filled_in_stored_order) {
  Solid solid;
  solid.corners = {Vector3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const HatchModel model = solid_fill_model(solid, {1, 1, 1, 1});
  ASSERT_EQ(model.boundary->size(), 4u);
  // Corner 2 is (1, 1), less the box centre (0.5, 0.5). Had the last two corners been swapped,
  // (-0.5, 0.5) would stand here.
  EXPECT_EQ((*model.boundary)[2], (std::array<float, 2>{0.5f, 0.5f}));
  EXPECT_EQ(model.name, "SOLID");
}

// The fill is held about the centre of the corners' box, and about the origin when that box is not
// finite on either side: a centre that is not a number would make every corner one.
TEST(Construction, a_solid_without_a_finite_box_is_filled_about_the_origin) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::array<Vector3, 4> corners;
    std::array<double, 2> centre;
  };
  // The finite box spans 4 by 2, hence centre (2, 1). One bad axis sends both coordinates to 0, as
  // in the infinite y row, where x alone would give 2. In the last row each corner is finite, but
  // 1e308 + 1.7e308 exceeds the largest double.
  const Case cases[] = {
      {"finite", {Vector3{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {4, 2, 0}}, {2, 1}},
      {"an infinite largest x", {Vector3{0, 0, 0}, {inf, 0, 0}, {0, 2, 0}, {4, 2, 0}}, {0, 0}},
      {"an infinite largest y", {Vector3{0, 0, 0}, {4, 0, 0}, {0, inf, 0}, {4, 2, 0}}, {0, 0}},
      {"an infinite smallest x", {Vector3{-inf, 0, 0}, {4, 0, 0}, {0, 2, 0}, {4, 2, 0}}, {0, 0}},
      {"corners whose sum overflows", {Vector3{1e308, 0, 0}, {1.7e308, 0, 0}, {1e308, 2, 0}, {1.7e308, 2, 0}}, {0, 0}},
  };
  for (const Case& c : cases) {
    Solid solid;
    solid.corners = {c.corners[0], c.corners[1], c.corners[2], c.corners[3]};
    const HatchModel model = solid_fill_model(solid, {1, 1, 1, 1});
    EXPECT_EQ(model.world_origin, c.centre) << c.what;
    // Infinities of one sign compare equal, so the row starting at -inf passes, while a NaN corner
    // would fail.
    EXPECT_EQ((*model.boundary)[0], (std::array<float, 2>{static_cast<float>(c.corners[0].x - c.centre[0]),
                                                          static_cast<float>(c.corners[0].y - c.centre[1])}))
        << c.what;
  }
}

TEST(Pictures, frames_clips_and_meshes) {
  Document document;
  RasterImage image("", {0, 0, 0}, 20, 20);
  image.clipping = 1;
  image.clip_boundary_type = 1;
  // Two opposite corners in pixels, given out of order in x. Rows count down from the top of the
  // 20 high image, so rows 0 to 5 cover y 20 down to 15, and the outline starts on the lower side.
  image.clip_boundary = {{10, 0}, {0, 5}};
  const auto g = convert_raster_image(image, document);
  const auto& outline = runs_of(g);
  ASSERT_EQ(outline.size(), 5u);
  EXPECT_EQ(outline[0].y, 15.0);
  EXPECT_EQ(outline[2].y, 20.0);
  EXPECT_EQ(g.pick_tris.size(), 6u);

  Ole2Frame frame;
  // Both corners coincide, so the frame has no extent. The stroke is one unit long about x 0 and y
  // 0, not about (2, 3), while z 4 is kept.
  frame.upper_left = {2, 3, 4};
  frame.lower_right = {2, 3, 4};
  const auto placeholder = convert_ole_frame(frame);
  EXPECT_EQ(runs_of(placeholder), (std::vector<Vector3>{{-0.5, 0, 4}, {0.5, 0, 4}}));

  Mesh mesh;
  mesh.vertices.resize(50000);
  EXPECT_EQ(convert_mesh_points(mesh)->snap_points.size(), 50000u);
  // One vertex past 50000 drops the snap points altogether instead of cutting the list, though
  // geometry is still returned. A mesh without vertices gives none.
  mesh.vertices.resize(50001);
  EXPECT_TRUE(convert_mesh_points(mesh)->snap_points.empty());
  EXPECT_FALSE(convert_mesh_points(Mesh()));
}

// The anchor of a missing picture's label, the second piece of its placeholder.
std::array<double, 2> label_anchor(const EntityGeometry& g) {
  const auto* text = std::get_if<GeometryShape::Text>(&g.shape.value);
  EXPECT_TRUE(text && text->pieces.size() == 2);
  // ASSERT macros need a void function, so the condition is tested again here; on failure zeros
  // are returned instead of reading a missing piece.
  return text && text->pieces.size() == 2 ? text->pieces[1].anchor : std::array<double, 2>{};
}

TEST(Pictures, placeholders_of_missing_pictures_on_one_frame_put_their_names_a_line_apart) {
  // Three pictures that no file holds, two on one 100 x 10 frame and one beside it, and a fourth on
  // the first frame that is present (its path empty): the second name on the shared frame goes a
  // line down, 1.25 text heights; the others keep the place of a placeholder alone.
  Document document;
  const auto add = [&](const char* path, double x) {
    RasterImage image(path, {x, 0, 0}, 100, 10);
    EXPECT_TRUE(document.add_entity(image));
  };
  add("missing-tile-a.png", 0);
  add("", 0);
  add("missing-tile-b.png", 0);
  add("missing-tile-c.png", 200);
  // Pointers to the document's own entities, because a separate copy is placed as if it were
  // alone. They stay usable while the entity list is left unchanged.
  std::vector<const RasterImage*> images;
  for (const auto& e : document.entities)
    if (e && e->kind() == EntityKind::RasterImage) images.push_back(e->get_if<RasterImage>());
  ASSERT_EQ(images.size(), 4u);
  const auto first = label_anchor(convert_raster_image(*images[0], document));
  // Index 1 is the picture that is present. It takes no line, so this name drops by 1.25 x 5 =
  // 6.25, not by 12.5.
  const auto second = label_anchor(convert_raster_image(*images[2], document));
  const auto beside = label_anchor(convert_raster_image(*images[3], document));
  // Alone, as a copy that is none of the drawing's entities.
  const auto alone = label_anchor(convert_raster_image(RasterImage("missing-tile-b.png", {0, 0, 0}, 100, 10), document));
  // Label height min(0.9 w / g, 0.5 h) = 5: the paths are long enough for the frame's height to decide.
  EXPECT_EQ(first[1], alone[1]);
  EXPECT_NEAR(second[1], first[1] - 1.25 * 5.0, 1e-9);
  // Compared with the copy that has the same path and frame: sharing a frame moves the name down,
  // not sideways.
  EXPECT_NEAR(second[0], alone[0], 1e-9);
  EXPECT_EQ(beside[1], alone[1]);
}

}  // namespace
}  // namespace vorn::convert
