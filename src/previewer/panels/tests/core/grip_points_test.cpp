// The grips the drawing area marks on a selected entity, kind by kind: where each stands in the
// world, whether it moves the whole entity, and what the marker shows (segment midpoint, text width
// handle, hatch centre).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "previewer/panels/grips/grip_markers.hpp"

namespace vorn::previewer::panels {
namespace {

using namespace zaruziru;

// Runs a table of sample entities through grip_points_in_world and compares every returned grip
// with a hand-written list. Small builders make the larger entities, grip_cases pairs each entity
// with its expected grips, and the single test at the end walks the pairs. The order of the
// expected grips is part of the check, since grips are matched by their place in the list.
// Positions are world positions, so several kinds appear twice, once with the default normal and
// once facing down, to show whether their stored points go through the entity's own axes.
constexpr std::uint8_t kReshape = 0, kMoveWhole = 1;
// Kind and role are compared as plain numbers, so these values must stay equal to the ones the
// grip code puts into WorldGrip.
constexpr std::uint8_t kOrdinary = 0, kSegment = 1, kWidthHandle = 2, kHatchCentre = 3;

// The defaults let an entry give a position alone: {{1, 2, 3}} expects an ordinary grip that
// reshapes the entity.
struct ExpectedGrip {
  Vector3 position;
  std::uint8_t kind = kReshape;
  std::uint8_t role = kOrdinary;
};

// Holding the entity through its common base lets one vector carry records of different types.
struct GripCase {
  std::string name;
  std::shared_ptr<const AnyEntity> entity;
  std::vector<ExpectedGrip> grips;
};

// Copies the record into a new shared object. The table relies on this: callers go on changing the
// same local for the next case, and earlier cases must keep the state they were given.
template <class Record>
GripCase grip_case(std::string name, const Record& record, std::vector<ExpectedGrip> grips) {
  return {std::move(name), std::make_shared<Record>(record), std::move(grips)};
}

// With this normal the entity's own x axis points along world -x and its y axis stays world y, so
// an own point (x, y, z) lands at (-x, y, -z): (1, 2, 3) becomes (-1, 2, -3).
constexpr Vector3 kFacingDown{0, 0, -1};

// Uses each of five edge types once over two paths. The line edge gives both its ends, the two
// arcs one point each, and the polyline and spline two points each, eight grips in all. The 2-D
// points take their z from the elevation, 2.
Hatch boundary_hatch() {
  Hatch hatch;
  hatch.elevation = 2;
  HatchBoundaryPath outer;
  outer.edges = {HatchLineEdge{{0, 0}, {6, 0}}, HatchCircularArcEdge{{6, 3}}};
  HatchBoundaryPath inner;
  HatchEllipticArcEdge ellipse;
  ellipse.center = {3, 3};
  HatchPolylineEdge polyline;
  polyline.vertices = {HatchPolylineVertex{1, 1}, HatchPolylineVertex{2, 1}};
  HatchSplineEdge spline;
  spline.control_points = {HatchSplineControlPoint{4, 4}, HatchSplineControlPoint{5, 6}};
  inner.edges = {ellipse, polyline, spline};
  hatch.boundary_paths = {outer, inner};
  return hatch;
}

// Spreads four vertices over three lines in two branches, so the grips must be gathered branch by
// branch and line by line. The text fields are filled whatever the content type is, which lets the
// block case show that they are then ignored.
MultiLeader text_multileader(std::int16_t content_type) {
  MultiLeader leader;
  leader.content_type = content_type;
  MLeaderLine first, second;
  first.vertices = {{0, 0, 0}, {2, 1, 0}};
  second.vertices = {{0, 5, 0}};
  MLeaderBranch branch;
  branch.lines = {first, second};
  MLeaderBranch other;
  MLeaderLine third;
  third.vertices = {{9, 9, 1}};
  other.lines = {third};
  leader.context.leaders = {branch, other};
  leader.context.text_location = {3, 1, 0};
  leader.context.text_direction = {1, 0, 0};
  // The width handle follows from the location, direction and width together: x = 3 + 4 / 2 = 5,
  // with y and z unchanged.
  leader.context.text_width = 4;
  return leader;
}

// Entities are built, added and then altered in place for their variants, so the order of
// statements matters: a field set for one case stays set for the later cases of the same local.
std::vector<GripCase> grip_cases() {
  std::vector<GripCase> cases;

  Point point;
  point.location = {1, 2, 3};
  // The braces nest as the list of grips, one grip, and its position; a kind and role may follow
  // the position inside the grip's braces.
  cases.push_back(grip_case("point", point, {{{1, 2, 3}}}));

  Line line;
  line.start = {0, 0, 0};
  line.end = {4, 2, 0};
  // The third grip is the midpoint, (0 + 4) / 2 = 2 and (0 + 2) / 2 = 1, and it moves the whole
  // line while the ends reshape it.
  cases.push_back(grip_case("line", line, {{{0, 0, 0}}, {{4, 2, 0}}, {{2, 1, 0}, kMoveWhole}}));

  Insert insert("B", {1, 2, 3});
  cases.push_back(grip_case("insert", insert, {{{1, 2, 3}}}));
  insert.normal = kFacingDown;
  cases.push_back(grip_case("insert facing down", insert, {{{-1, 2, -3}}}));

  Text text;
  text.insertion_point = {1, 2, 3};
  // Set far from the insertion point, so a grip taken from the alignment point would fail the
  // case.
  text.alignment_point = Vector3{7, 7, 7};
  cases.push_back(grip_case("text at its insertion point", text, {{{1, 2, 3}}}));
  text.normal = kFacingDown;
  cases.push_back(grip_case("text facing down", text, {{{-1, 2, -3}}}));

  MText mtext = MText::from_text("A", {1, 2, 0});
  // The handle stands the full width along x from the insertion point, 1 + 10 = 11, unlike the
  // multileader's handle, which is offset by half.
  mtext.rectangle_width = 10;
  cases.push_back(grip_case("mtext", mtext, {{{1, 2, 0}}, {{11, 2, 0}, kReshape, kWidthHandle}}));
  // The expected grips stay the same as before the normal changed. Converting the point as for
  // Text would give x = -1.
  mtext.normal = kFacingDown;
  cases.push_back(grip_case("mtext keeps world positions", mtext, {{{1, 2, 0}}, {{11, 2, 0}, kReshape, kWidthHandle}}));

  const Hatch solid_hatch = boundary_hatch();
  // The points follow the order of the paths and of the edges inside them, and each one moves the
  // whole hatch.
  const std::vector<ExpectedGrip> boundary = {
      {{0, 0, 2}, kMoveWhole}, {{6, 0, 2}, kMoveWhole}, {{6, 3, 2}, kMoveWhole}, {{3, 3, 2}, kMoveWhole},
      {{1, 1, 2}, kMoveWhole}, {{2, 1, 2}, kMoveWhole}, {{4, 4, 2}, kMoveWhole}, {{5, 6, 2}, kMoveWhole}};
  // The hatch has no pattern lines yet, and that is what leaves the centre grip out.
  cases.push_back(grip_case("solid hatch: no centre", solid_hatch, boundary));
  Hatch patterned = solid_hatch;
  HatchPatternLine pattern_line;
  // Placed far outside the boundary, so the result shows which source the centre came from: the
  // boundary points when there are some, this base point otherwise.
  pattern_line.base_point = {100, 100};
  patterned.pattern_lines = {pattern_line};
  // The centre is the mean of the eight boundary points: the x values add up to 27 and the y
  // values to 18. It is not the centre of their bounding box, which would be (3, 3).
  std::vector<ExpectedGrip> with_centre = {{{27.0 / 8.0, 18.0 / 8.0, 2}, kMoveWhole, kHatchCentre}};
  // The centre takes index 0, so each boundary grip has an index one higher than in the solid
  // hatch.
  with_centre.insert(with_centre.end(), boundary.begin(), boundary.end());
  cases.push_back(grip_case("patterned hatch: the centre first", patterned, with_centre));
  Hatch no_boundary;
  no_boundary.pattern_lines = {pattern_line};
  cases.push_back(grip_case("patterned hatch without boundary", no_boundary,
                            {{{100, 100, 0}, kMoveWhole, kHatchCentre}}));
  Hatch hatch_down = solid_hatch;
  // Keeps the outer path alone, which leaves three points; (6, 3) at elevation 2 becomes (-6, 3,
  // -2).
  hatch_down.boundary_paths.resize(1);
  hatch_down.normal = kFacingDown;
  cases.push_back(grip_case("hatch facing down", hatch_down,
                            {{{0, 0, -2}, kMoveWhole}, {{-6, 0, -2}, kMoveWhole}, {{-6, 3, -2}, kMoveWhole}}));

  Spline spline;
  spline.control_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}};
  // Control points win over fit points: this one must give no grip. The next spline has fit points
  // alone, and there they are used.
  spline.fit_points = {{5, 5, 5}};
  cases.push_back(grip_case("spline by control points", spline, {{{0, 0, 0}}, {{1, 1, 0}}, {{2, 0, 1}}}));
  Spline fitted;
  fitted.fit_points = {{5, 5, 5}, {6, 6, 6}};
  cases.push_back(grip_case("spline by fit points", fitted, {{{5, 5, 5}}, {{6, 6, 6}}}));
  Helix helix;
  // A helix has no grip rule of its own here; it gives the same grips as the spline it carries.
  helix.spline = fitted;
  cases.push_back(grip_case("helix", helix, {{{5, 5, 5}}, {{6, 6, 6}}}));

  Polyline polyline;
  polyline.vertices = {PolylineVertex{{0, 0, 1}}, PolylineVertex{{2, 0, 3}}};
  cases.push_back(grip_case("polyline", polyline, {{{0, 0, 1}}, {{2, 0, 3}}}));
  Polyline2D polyline2d;
  polyline2d.elevation = 7;
  Vertex2D v0, v1;
  // The z of 99 must be ignored, as a 2-D polyline takes the height of all its vertices from its
  // elevation, 7.
  v0.location = {0, 0, 99};
  v1.location = {3, 4, 99};
  polyline2d.vertices = {v0, v1};
  cases.push_back(grip_case("2-D polyline at its elevation", polyline2d, {{{0, 0, 7}}, {{3, 4, 7}}}));
  polyline2d.normal = kFacingDown;
  cases.push_back(grip_case("2-D polyline facing down", polyline2d, {{{0, 0, -7}}, {{-3, 4, -7}}}));
  Polyline3D polyline3d;
  Vertex3D w0, w1;
  w0.location = {0, 0, 1};
  w1.location = {1, 2, 3};
  polyline3d.vertices = {w0, w1};
  // The opposite of the 2-D case: each vertex keeps its own z, and this elevation must not show up
  // in the grips.
  polyline3d.elevation = 50;
  cases.push_back(grip_case("3-D polyline", polyline3d, {{{0, 0, 1}}, {{1, 2, 3}}}));

  LwPolyline lw;
  lw.elevation = 1;
  lw.add_vertex(0, 0);
  // The third value is the bulge, the tangent of a quarter of the arc's angle, so 1 means 180
  // degrees. The chord from (10, 0) to (10, 10) has its middle at (10, 5) and the radius is 5,
  // which puts the arc's midpoint at (15, 5). Vertex grips come first, then one grip per segment;
  // a straight segment's grip moves the whole polyline, an arc's reshapes it.
  lw.vertices.push_back(LwVertex{10, 0, 1});  // a half circle bulging to the right of the way up
  lw.add_vertex(10, 10);
  cases.push_back(grip_case("lwpolyline", lw,
                            {{{0, 0, 1}},
                             {{10, 0, 1}},
                             {{10, 10, 1}},
                             {{5, 0, 1}, kMoveWhole, kSegment},
                             {{15, 5, 1}, kReshape, kSegment}}));

  MLine mline;
  MLineVertex m0, m1;
  m0.position = {0, 0, 0};
  m1.position = {5, 1, 2};
  mline.vertices = {m0, m1};
  cases.push_back(grip_case("mline", mline, {{{0, 0, 0}}, {{5, 1, 2}}}));

  Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}};
  cases.push_back(grip_case("mesh", mesh, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 1}}}));
  PolyfaceMesh polyface;
  PolyfaceMeshVertex p0, p1;
  p0.location = {1, 1, 1};
  p1.location = {2, 2, 2};
  polyface.vertices = {p0, p1};
  cases.push_back(grip_case("polyface mesh", polyface, {{{1, 1, 1}}, {{2, 2, 2}}}));
  PolygonMesh polygon;
  PolygonMeshVertex q0;
  q0.location = {3, 2, 1};
  polygon.vertices = {q0};
  cases.push_back(grip_case("polygon mesh", polygon, {{{3, 2, 1}}}));

  AttributeDefinition definition;
  definition.insertion_point = {1, 2, 3};
  cases.push_back(grip_case("free attribute definition", definition, {{{1, 2, 3}}}));
  definition.normal = kFacingDown;
  cases.push_back(grip_case("attribute definition facing down", definition, {{{-1, 2, -3}}}));
  // A locked position leaves no grip at all rather than one that cannot be moved.
  definition.lock_position = true;
  cases.push_back(grip_case("attribute definition with its position locked", definition, {}));
  AttributeEntity attribute;
  attribute.insertion_point = {1, 2, 3};
  // The normal is set to show that it has no effect here, whereas the attribute definition above
  // is mirrored by the same normal.
  attribute.normal = kFacingDown;
  cases.push_back(grip_case("attribute keeps its world position", attribute, {{{1, 2, 3}}}));
  attribute.flag_16 = true;
  cases.push_back(grip_case("attribute with the kept flag bit", attribute, {}));

  cases.push_back(grip_case("multileader with text", text_multileader(2),
                            {{{0, 0, 0}},
                             {{2, 1, 0}},
                             {{0, 5, 0}},
                             {{9, 9, 1}},
                             {{3, 1, 0}, kMoveWhole},
                             // The text is drawn centred (the context's default attachment 2),
                             // so the width handle sits half its width along.
                             {{5, 1, 0}, kReshape, kWidthHandle}}));
  // Same leader with the other content type: the vertex grips remain, and both text grips
  // disappear although the location and width are still set.
  cases.push_back(grip_case("multileader with a block", text_multileader(1),
                            {{{0, 0, 0}}, {{2, 1, 0}}, {{0, 5, 0}}, {{9, 9, 1}}}));

  Light light;
  light.position = {1, 2, 3};
  // Set for both light types, so the point light case proves that the type, not the presence of a
  // target, decides on the second grip.
  light.target = {4, 5, 6};
  light.light_type = 2;
  cases.push_back(grip_case("point light", light, {{{1, 2, 3}}}));
  light.light_type = 3;
  cases.push_back(grip_case("spot light", light, {{{1, 2, 3}}, {{4, 5, 6}, kMoveWhole}}));

  Solid3D solid3d;
  // With no wireframe point set, the grip falls back to the world origin instead of being left
  // out.
  cases.push_back(grip_case("3dsolid without a reference point", solid3d, {{{0, 0, 0}, kMoveWhole}}));
  solid3d.modeler.wireframe_point = {1, 2, 3};
  cases.push_back(grip_case("3dsolid", solid3d, {{{1, 2, 3}, kMoveWhole}}));
  Region region;
  region.modeler.wireframe_point = {4, 5, 6};
  cases.push_back(grip_case("region", region, {{{4, 5, 6}, kMoveWhole}}));
  Body body;
  body.modeler.wireframe_point = {7, 8, 9};
  cases.push_back(grip_case("body", body, {{{7, 8, 9}, kMoveWhole}}));
  Surface surface;
  surface.modeler.wireframe_point = {1, 1, 1};
  cases.push_back(grip_case("surface", surface, {{{1, 1, 1}, kMoveWhole}}));

  Solid solid;
  // The corners are listed row by row, not around the outline, and the grips must keep this stored
  // order.
  solid.corners = {Vector3{0, 0, 1}, Vector3{1, 0, 1}, Vector3{0, 1, 1}, Vector3{1, 1, 1}};
  cases.push_back(grip_case("solid", solid, {{{0, 0, 1}}, {{1, 0, 1}}, {{0, 1, 1}}, {{1, 1, 1}}}));
  solid.normal = kFacingDown;
  cases.push_back(grip_case("solid facing down", solid, {{{0, 0, -1}}, {{-1, 0, -1}}, {{0, 1, -1}}, {{-1, 1, -1}}}));
  Face3D face;
  face.corners = {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 1, 1}, Vector3{0, 1, 1}};
  cases.push_back(grip_case("3dface", face, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 1}}, {{0, 1, 1}}}));

  TableEntity table;
  table.insertion_point = {5, 6, 0};
  cases.push_back(grip_case("table", table, {{{5, 6, 0}}}));
  Tolerance tolerance;
  tolerance.insertion_point = {1, 1, 0};
  cases.push_back(grip_case("tolerance", tolerance, {{{1, 1, 0}}}));
  Shape shape;
  shape.insertion_point = {1, 2, 3};
  shape.normal = kFacingDown;
  cases.push_back(grip_case("shape facing down", shape, {{{-1, 2, -3}}}));

  Ray ray;
  ray.base_point = {1, 1, 0};
  // The second grip stands 10 units along the direction from the base point, 1 + 10 = 11 in y. The
  // xline below uses the same distance.
  ray.direction = {0, 1, 0};
  cases.push_back(grip_case("ray", ray, {{{1, 1, 0}}, {{1, 11, 0}, kMoveWhole}}));
  XLine xline;
  xline.base_point = {0, 0, 0};
  xline.direction = {1, 0, 0};
  cases.push_back(grip_case("xline", xline, {{{0, 0, 0}}, {{10, 0, 0}, kMoveWhole}}));

  SectionLine section_line;
  SectionLineVertex s0, s1;
  s0.point = {0, 0, 0};
  s1.point = {4, 0, 0};
  section_line.vertices = {s0, s1};
  cases.push_back(grip_case("section line", section_line, {{{0, 0, 0}}, {{4, 0, 0}}}));
  DrawingView view;
  view.first_corner = {0, 0};
  view.second_corner = {4, 2};
  // This point lies halfway between the corners, yet its grip has the reshape kind, unlike a
  // line's midpoint. The 2-D points get z = 0.
  view.anchor_point = {2, 1};
  cases.push_back(grip_case("drawing view", view, {{{0, 0, 0}}, {{4, 2, 0}}, {{2, 1, 0}}}));

  SectionObjectData section;
  section.vertices = {{0, 0, 0}, {1, 0, 0}};
  // Back line points are appended after the section's own vertices.
  section.back_line_vertices = {{1, 1, 0}};
  cases.push_back(grip_case("section object", ExtendedEntity(section), {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}}));
  ArcAlignedTextData arc_text;
  arc_text.center = {2, 3, 0};
  cases.push_back(grip_case("arc-aligned text", ExtendedEntity(arc_text), {{{2, 3, 0}, kMoveWhole}}));
  RTextData rtext;
  rtext.insertion_point = {4, 4, 0};
  cases.push_back(grip_case("rtext", ExtendedEntity(rtext), {{{4, 4, 0}}}));
  PositionMarkerData marker;
  marker.position = {8, 1, 0};
  cases.push_back(grip_case("geo position marker", ExtendedEntity(marker), {{{8, 1, 0}, kMoveWhole}}));
  PointCloudData cloud;
  cloud.point_11 = {0, 0, 0};
  cloud.point_12 = {2, 4, 6};
  // The third grip is the midpoint of the two corner points, (2, 4, 6) / 2 = (1, 2, 3).
  cases.push_back(grip_case("point cloud", ExtendedEntity(cloud), {{{0, 0, 0}}, {{2, 4, 6}}, {{1, 2, 3}, kMoveWhole}}));
  PointCloudExData cloud_ex;
  // Starting away from the origin tells the midpoint, (2 + 4) / 2 = 3, from half the extent, which
  // would be 1.
  cloud_ex.point_11 = {2, 2, 2};
  cloud_ex.point_12 = {4, 4, 4};
  cases.push_back(
      grip_case("point cloud (ex)", ExtendedEntity(cloud_ex), {{{2, 2, 2}}, {{4, 4, 4}}, {{3, 3, 3}, kMoveWhole}}));
  // An empty list is a real expectation: the entity must yield no grips, not a default one at the
  // origin.
  cases.push_back(grip_case("camera", ExtendedEntity(CameraData{}), {}));

  cases.push_back(grip_case("sequence end", Seqend{}, {}));
  return cases;
}

TEST(GripPointsInWorld, EachKindsGripsWithTheirKindsAndRoles) {
  for (const GripCase& c : grip_cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<WorldGrip> grips = grip_points_in_world(*c.entity);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    // It leaves the whole test body, so the cases after the first wrong count are not run.
    ASSERT_EQ(grips.size(), c.grips.size());
    for (std::size_t i = 0; i < grips.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(grips[i].index, i);
      // The mirrored points, means and arc midpoints are computed in floating point, so a tiny
      // tolerance is allowed.
      EXPECT_NEAR(grips[i].position.x, c.grips[i].position.x, 1e-12);
      EXPECT_NEAR(grips[i].position.y, c.grips[i].position.y, 1e-12);
      EXPECT_NEAR(grips[i].position.z, c.grips[i].position.z, 1e-12);
      EXPECT_EQ(grips[i].kind, c.grips[i].kind);
      EXPECT_EQ(grips[i].role, c.grips[i].role);
    }
  }
}

}  // namespace
}  // namespace vorn::previewer::panels
