/*
 * Builds a set of sample entities and flattens the geometry of an entity into a plain list of
 * doubles. geometry_numbers hands the record to visit_entity, which calls the add_kind overload
 * for its concrete type; that overload lists the fields that count, and Numbers breaks them down
 * recursively until only scalars are appended. The order of fields in add_kind is therefore the
 * order of the result, and two lists are comparable only when they come from the same kind.
 * entity_samples is independent of this: it fills local records and pushes shared copies in the
 * order of the EntityKind values.
 */
#include "entity_samples.hpp"

#include <array>
#include <numbers>
#include <optional>

namespace zaruziru::testing {

namespace {

// T is deduced as the concrete record type, so the shared object keeps its full type behind the
// EntityPtr. An lvalue argument is copied into value first, so a caller may go on using or
// changing its local record without touching the sample.
template <class T>
EntityPtr share(T value) {
  return std::make_shared<T>(std::move(value));
}

// Collects numbers in call order. Composite overloads call all or add on their parts, and these
// calls may refer to overloads declared further down because member bodies are compiled with the
// whole class visible. A field type without a matching overload is normally a compile error rather
// than a silently missing number.
struct Numbers {
  std::vector<double> out;

  void add(double d) { out.push_back(d); }
  void add(float d) { out.push_back(d); }
  void add(bool b) { out.push_back(b ? 1.0 : 0.0); }
  // Takes sizes, variant indices and integer fields. Without it an int argument would be
  // ambiguous, since converting to double, float or bool ranks the same. For bool itself the
  // non-template overload above wins.
  template <class I>
    requires std::is_integral_v<I>
  void add(I i) { out.push_back(static_cast<double>(i)); }
  void add(const Vector2& v) { out.insert(out.end(), {v.x, v.y}); }
  void add(const Vector3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }
  // Writes a presence flag before the value, so an empty optional gives just 0, while one holding
  // (3, 2, 0) gives 1, 3, 2, 0. An absent point thus can't be mistaken for one at the origin.
  template <class T>
  void add(const std::optional<T>& o) {
    add(o.has_value());
    if (o) add(*o);
  }
  // The length goes first so that nested lists stay distinguishable: {{1, 2}, {3}} becomes 2, 2,
  // 1, 2, 1, 3 and {{1}, {2, 3}} becomes 2, 1, 1, 2, 2, 3. An empty list still contributes a 0.
  template <class T>
  void add(const std::vector<T>& list) {
    add(list.size());
    for (const auto& x : list) add(x);
  }
  // No length is written here, because N is part of the type and can't differ between two records
  // of one kind.
  template <class T, std::size_t N>
  void add(const std::array<T, N>& list) {
    for (const auto& x : list) add(x);
  }
  // LwVertexList is a type of its own and does not match the std::vector template, so it repeats
  // the same layout: length, then vertices.
  void add(const LwVertexList& list) {
    add(list.size());
    for (const LwVertex& x : list) add(x);
  }
  // The vertex id is left out, so vertices that differ only in id give equal numbers.
  void add(const LwVertex& v) { all(v.x, v.y, v.bulge, v.start_width, v.end_width); }
  void add(const Vertex2D& v) { all(v.location, v.bulge, v.start_width, v.end_width); }
  void add(const Vertex3D& v) { add(v.location); }
  void add(const PolylineVertex& v) { all(v.location, v.bulge); }
  void add(const PolygonMeshVertex& v) { add(v.location); }
  void add(const PolyfaceMeshVertex& v) { add(v.location); }
  void add(const PolyfaceFace& f) { add(f.vertex_indices); }
  void add(const MLineVertex& v) { all(v.position, v.direction, v.miter_direction); }
  void add(const SectionLineVertex& v) { all(v.point, v.second_point); }
  void add(const ModelerWire& w) { add(w.points); }
  void add(const ModelerSilhouette& s) { all(s.view_target, s.view_direction, s.up_direction, s.wires); }
  void add(const ModelerGeometry& g) { all(g.wireframe_point, g.wires, g.silhouettes); }
  // Only the height counts; the cells of a row leave no trace in the numbers.
  void add(const TableRow& r) { add(r.height); }
  void add(const TableColumn& c) { add(c.width); }
  void add(const BreakSegment& s) { all(s.start, s.end); }
  void add(const LineBreakGroup& g) { add(g.segments); }
  void add(const MLeaderLine& l) { all(l.vertices, l.break_groups, l.first_breaks); }
  void add(const MLeaderBranch& b) { all(b.connection_point, b.breaks, b.lines); }
  void add(const HatchPolylineVertex& v) { all(v.x, v.y, v.bulge); }
  void add(const HatchSplineControlPoint& p) { all(p.x, p.y, p.weight); }
  void add(const HatchPatternLine& l) { all(l.angle, l.base_point, l.offset, l.dash_lengths); }
  // The variant index comes first, which keeps edge types apart even when their fields flatten to
  // similar numbers. A line edge from (0, 0) to (4, 0) gives its index and then 0, 0, 4, 0. An
  // alternative with no branch below would still compile but add nothing except its index, so a
  // new edge type needs a branch here.
  void add(const HatchEdge& edge) {
    add(edge.index());
    std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<E, HatchLineEdge>) all(e.start, e.end);
          if constexpr (std::is_same_v<E, HatchCircularArcEdge>)
            all(e.center, e.radius, e.start_angle, e.end_angle, e.counter_clockwise);
          if constexpr (std::is_same_v<E, HatchEllipticArcEdge>)
            all(e.center, e.major_axis, e.minor_axis_ratio, e.start_angle, e.end_angle, e.counter_clockwise);
          if constexpr (std::is_same_v<E, HatchSplineEdge>)
            all(e.control_points, e.fit_points, e.start_tangent, e.end_tangent);
          if constexpr (std::is_same_v<E, HatchPolylineEdge>) all(e.vertices);
        },
        edge);
  }
  void add(const HatchBoundaryPath& p) { add(p.edges); }
  void add(const AttributeEntity& a) {
    all(a.insertion_point, a.alignment_point, a.height, a.rotation, a.normal, a.oblique_angle);
  }
  void add(const DimensionBase& b) { all(b.text_middle_point, b.definition_point); }

  // The comma fold evaluates strictly from left to right, so the numbers come out in argument
  // order.
  template <class... T>
  void all(const T&... values) {
    (add(values), ...);
  }
};

void add_kind(Numbers& n, const Point& e) { n.all(e.location, e.normal); }
void add_kind(Numbers& n, const Line& e) { n.all(e.start, e.end, e.normal); }
void add_kind(Numbers& n, const Circle& e) { n.all(e.center, e.radius, e.normal); }
void add_kind(Numbers& n, const Arc& e) { n.all(e.center, e.radius, e.start_angle, e.end_angle, e.normal); }
void add_kind(Numbers& n, const Ellipse& e) {
  n.all(e.center, e.major_axis, e.minor_axis_ratio, e.start_parameter, e.end_parameter, e.normal);
}
void add_kind(Numbers& n, const Polyline& e) { n.all(e.vertices); }
void add_kind(Numbers& n, const Polyline2D& e) { n.all(e.vertices, e.elevation, e.normal); }
void add_kind(Numbers& n, const Polyline3D& e) { n.all(e.vertices); }
void add_kind(Numbers& n, const LwPolyline& e) { n.all(e.vertices, e.elevation, e.normal); }
void add_kind(Numbers& n, const Text& e) {
  n.all(e.insertion_point, e.alignment_point, e.height, e.rotation, e.oblique_angle, e.width_factor, e.normal);
}
void add_kind(Numbers& n, const MText& e) {
  n.all(e.insertion_point, e.height, e.rectangle_width, e.defined_height, e.rotation, e.normal, e.x_direction);
}
void add_kind(Numbers& n, const Spline& e) {
  n.all(e.control_points, e.fit_points, e.start_tangent, e.end_tangent, e.normal);
}
// The spline's numbers come first, exactly as a Spline with the same data would give them,
// followed by the helix's own fields.
void add_kind(Numbers& n, const Helix& e) {
  add_kind(n, e.spline);
  n.all(e.axis_base_point, e.start_point, e.axis_vector, e.radius);
}
// The index of the dimension type leads, then the points of the shared base. The corners of the
// bounding box bring in the extent of the specific type without a branch per type.
void add_kind(Numbers& n, const Dimension& e) {
  n.add(e.data.index());
  n.add(e.base());
  n.add(e.bounding_box().min);
  n.add(e.bounding_box().max);
}
void add_kind(Numbers& n, const Hatch& e) {
  n.all(e.boundary_paths, e.seed_points, e.pattern_lines, e.pattern_angle, e.pattern_scale, e.elevation, e.normal);
}
void add_kind(Numbers& n, const Solid& e) { n.all(e.corners, e.normal); }
void add_kind(Numbers& n, const Face3D& e) { n.add(e.corners); }
void add_kind(Numbers& n, const Insert& e) {
  n.all(e.insertion_point, e.x_scale, e.y_scale, e.z_scale, e.rotation, e.normal, e.attributes);
}
void add_kind(Numbers& n, const Block& e) { n.add(e.base_point); }
// Contributes nothing, so the result is an empty list. The overload must still exist, because the
// generic lambda in geometry_numbers is compiled for the record types that visit_entity can pass.
void add_kind(Numbers&, const BlockEnd&) {}
void add_kind(Numbers& n, const Ray& e) { n.all(e.base_point, e.direction); }
void add_kind(Numbers& n, const XLine& e) { n.all(e.base_point, e.direction); }
void add_kind(Numbers& n, const Viewport& e) {
  n.all(e.center, e.width, e.height, e.view_target, e.view_direction, e.ucs_origin, e.ucs_x_axis, e.ucs_y_axis);
}
void add_kind(Numbers& n, const AttributeDefinition& e) {
  n.all(e.insertion_point, e.alignment_point, e.height, e.rotation, e.oblique_angle, e.normal);
}
// Goes through the same Numbers overload as the attributes inside an Insert, so an attribute gives
// identical numbers in both places.
void add_kind(Numbers& n, const AttributeEntity& e) { n.add(e); }
void add_kind(Numbers& n, const Leader& e) {
  n.all(e.vertices, e.block_offset, e.annotation_offset, e.normal, e.horizontal_direction);
}
// Most of the geometry sits in the context; only the dogleg length and the second arrowhead size
// are read from the entity itself. The two arrowhead sizes are separate fields and both are
// recorded.
void add_kind(Numbers& n, const MultiLeader& e) {
  const auto& c = e.context;
  n.all(c.content_base_point, c.text_location, c.block_position, c.plane_origin, c.leaders, c.text_normal,
        c.text_direction, c.plane_x_axis, c.plane_y_axis, c.text_height, c.arrowhead_size, c.landing_gap,
        e.dogleg_length, e.arrowhead_size);
}
void add_kind(Numbers& n, const MLine& e) { n.all(e.start_point, e.vertices, e.normal); }
// Faces are walked one at a time, so no face count is written, only what each face contributes.
void add_kind(Numbers& n, const Mesh& e) {
  n.add(e.vertices);
  for (const auto& f : e.faces) n.add(f);
}
void add_kind(Numbers& n, const RasterImage& e) { n.all(e.insertion_point, e.u_vector, e.v_vector); }
void add_kind(Numbers& n, const Solid3D& e) { n.add(e.modeler); }
void add_kind(Numbers& n, const Region& e) { n.add(e.modeler); }
void add_kind(Numbers& n, const Body& e) { n.add(e.modeler); }
void add_kind(Numbers& n, const Surface& e) { n.add(e.modeler); }
void add_kind(Numbers& n, const TableEntity& e) { n.all(e.insertion_point, e.direction, e.normal, e.rows, e.columns); }
void add_kind(Numbers& n, const Tolerance& e) {
  n.all(e.insertion_point, e.x_direction, e.normal, e.text_height, e.text_gap);
}
void add_kind(Numbers& n, const PolyfaceMesh& e) { n.all(e.vertices, e.faces, e.normal); }
void add_kind(Numbers& n, const Wipeout& e) { n.all(e.insertion_point, e.u_vector, e.v_vector); }
void add_kind(Numbers& n, const Shape& e) {
  n.all(e.insertion_point, e.size, e.rotation, e.relative_x_scale, e.oblique_angle, e.normal);
}
void add_kind(Numbers& n, const Underlay& e) {
  n.all(e.insertion_point, e.x_scale, e.y_scale, e.z_scale, e.rotation, e.normal);
}
void add_kind(Numbers&, const Seqend&) {}
void add_kind(Numbers& n, const Ole2Frame& e) { n.all(e.upper_left, e.lower_right); }
void add_kind(Numbers& n, const PolygonMesh& e) { n.add(e.vertices); }
void add_kind(Numbers& n, const Light& e) { n.all(e.position, e.target); }
void add_kind(Numbers& n, const SectionLine& e) { n.all(e.vertices, e.start_point, e.end_point); }
void add_kind(Numbers& n, const DrawingView& e) { n.all(e.first_corner, e.second_corner, e.anchor_point); }
// For payloads other than the two below, the variant index is the whole fingerprint. get_if
// returns null when another alternative is held, so at most one of the branches adds anything.
void add_kind(Numbers& n, const ExtendedEntity& e) {
  n.add(e.data.index());
  if (const auto* s = std::get_if<SectionObjectData>(&e.data)) n.all(s->vertices, s->back_line_vertices);
  if (const auto* r = std::get_if<RTextData>(&e.data)) n.add(r->insertion_point);
}
void add_kind(Numbers&, const UnknownEntity&) {}

}  // namespace

// Starts from an empty Numbers on each call, so results don't accumulate and the entity is only
// read.
std::vector<double> geometry_numbers(const AnyEntity& e) {
  Numbers n;
  visit_entity(e, [&](const auto& record) { add_kind(n, record); });
  return n.out;
}

// The position of a sample equals the numeric value of its kind: Block lands at index 18 and
// UnknownEntity at 47, the last. A new kind has to be inserted at its own place, not appended.
std::vector<EntityPtr> entity_samples() {
  std::vector<EntityPtr> out;

  Point point({1.5, 2.25, 0.5});
  out.push_back(share(point));

  out.push_back(share(Line({1, 2, 3}, {4.5, -2, 0.25})));

  Circle circle({1, 2, 0.5}, 2.5);
  out.push_back(share(circle));

  Arc arc({1, 2, 0.5}, 2, 0.5, 2.0);
  out.push_back(share(arc));

  Ellipse ellipse;
  ellipse.center = {1, 2, 3};
  // The major axis has length 5, and the minor axis ratio keeps its default of 0.5. The two
  // parameters below replace the default full turn, so the sample is an open arc of the ellipse.
  ellipse.major_axis = {3, 4, 0};
  ellipse.start_parameter = 0.5;
  ellipse.end_parameter = 2.0;
  out.push_back(share(ellipse));

  Polyline polyline;
  polyline.vertices = {{{0, 0, 0}}, {{2, 1, 0.5}, 0, 0, 0.5}, {{3, -1, 1}}};
  out.push_back(share(polyline));

  Polyline2D polyline2d;
  polyline2d.vertices = {Vertex2D{{0, 0, 0}, 0, 0, 0.5}, Vertex2D{{2, 1, 0}}, Vertex2D{{3, -1, 0}, 0, 0, -0.25}};
  polyline2d.elevation = 1.5;
  out.push_back(share(polyline2d));

  Polyline3D polyline3d;
  polyline3d.vertices = {Vertex3D{"0", {}, {0, 0, 0}}, Vertex3D{"0", {}, {1, 2, 3}}, Vertex3D{"0", {}, {-1, 0.5, 2}}};
  out.push_back(share(polyline3d));

  LwPolyline lw;
  lw.add_vertex(0, 0);
  lw.add_vertex(2, 1);
  lw.add_vertex(3, -1);
  // update passes the stored vertex by reference to the callback. The fingerprint of this sample
  // begins 3, 0, 0, 0.5, 0, 0, 2, 1, -0.25, 0, 0, 3, -1, 0, 0, 0, followed by the elevation 2.
  lw.vertices.update(0, [](zaruziru::LwVertex& v) { v.bulge = 0.5; });
  lw.vertices.update(1, [](zaruziru::LwVertex& v) { v.bulge = -0.25; });
  lw.elevation = 2;
  out.push_back(share(lw));

  Text text;
  text.value = "Door";
  text.insertion_point = {1, 2, 0};
  text.alignment_point = Vector3{3, 2, 0};
  text.height = 2.5;
  text.rotation = 0.5;
  text.oblique_angle = 0.25;
  out.push_back(share(text));

  MText mtext = MText::from_text("Hello", {2, 3, 0.5});
  mtext.height = 1.5;
  mtext.rotation = 0.75;
  mtext.defined_height = 4;
  out.push_back(share(mtext));

  Spline spline;
  spline.control_points = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
  spline.fit_points = {{0, 0, 0}, {4, 0, 0}};
  spline.start_tangent = {1, 0, 0};
  spline.end_tangent = {0, 1, 0};
  out.push_back(share(spline));

  Helix helix;
  helix.spline.control_points = {{1, 0, 0}, {0, 1, 0.25}, {-1, 0, 0.5}};
  helix.axis_base_point = {0, 0, 0};
  helix.start_point = {1, 0, 0};
  out.push_back(share(helix));

  // The measured points are (3, 4) apart, so the measurement is a whole 5. The concrete dimension
  // is filled in first and then wrapped, since Dimension holds it as one of its variant
  // alternatives.
  AlignedDimension aligned({1, 1, 0}, {4, 5, 0});
  aligned.definition_point = {4, 6, 0};
  aligned.definition_point_copy = {4, 6, 0};
  aligned.text_middle_point = {2.5, 5.5, 0};
  out.push_back(share(Dimension(aligned)));

  Hatch hatch;
  // This one path holds all five edge types handled in Numbers, so each branch of the edge visitor
  // runs for this sample.
  HatchBoundaryPath path;
  path.edges.push_back(HatchLineEdge{{0, 0}, {4, 0}});
  path.edges.push_back(HatchCircularArcEdge{{4, 2}, 2, 0.5, 2.0, true});
  path.edges.push_back(HatchEllipticArcEdge{{1, 2}, {2, 0}, 0.5, 0.5, 2.0, true});
  HatchSplineEdge hs;
  hs.control_points = {{0, 0, 1}, {1, 1, 1}, {2, 0, 1}};
  hs.start_tangent = {1, 1};
  path.edges.push_back(hs);
  HatchPolylineEdge hp;
  hp.vertices = {{0, 0, 0.5}, {2, 0, 0}, {2, 2, -0.25}};
  path.edges.push_back(hp);
  hatch.boundary_paths.push_back(path);
  hatch.seed_points = {{1, 1}};
  hatch.pattern_angle = 0.5;
  hatch.pattern_scale = 2;
  hatch.elevation = 0.5;
  out.push_back(share(hatch));

  // The triangle is stored with four corners, the last repeating (1, 2, 0).
  out.push_back(share(Solid::triangle({0, 0, 0}, {2, 0, 0}, {1, 2, 0})));

  Face3D face;
  face.corners = {Vector3{0, 0, 0}, {2, 0, 0.5}, {2, 2, 1}, {0, 2, 0.5}};
  out.push_back(share(face));

  Insert insert("BLOCK", {5, 6, 0.5});
  insert.rotation = 0.5;
  insert.x_scale = 2;
  insert.y_scale = 1.5;
  // Used twice: insert takes a copy here, and the same local is shared later as the standalone
  // AttributeEntity sample. A change to it affects both.
  AttributeEntity attribute("TAG", "42");
  attribute.insertion_point = {5, 7, 0};
  attribute.alignment_point = {6, 7, 0};
  attribute.rotation = 0.5;
  insert.attributes.push_back(attribute);
  out.push_back(share(insert));

  out.push_back(share(Block("B", {1, 2, 3})));
  out.push_back(share(BlockEnd()));
  out.push_back(share(Ray({1, 2, 3}, {0, 1, 0})));
  out.push_back(share(XLine({1, 2, 3}, {1, 0, 0})));

  Viewport viewport;
  viewport.center = {150, 100, 0};
  viewport.view_target = {10, 20, 0};
  out.push_back(share(viewport));

  AttributeDefinition attdef("TAG", "Prompt", "Value");
  attdef.insertion_point = {1, 2, 0};
  attdef.alignment_point = {3, 2, 0};
  attdef.rotation = 0.25;
  out.push_back(share(attdef));

  out.push_back(share(attribute));

  Leader leader;
  leader.vertices = {{0, 0, 0}, {2, 2, 0}, {4, 2, 0}};
  leader.block_offset = {0.5, 0.25, 0};
  leader.annotation_offset = {1, 0.5, 0};
  out.push_back(share(leader));

  MultiLeader mleader;
  mleader.context.content_base_point = {4, 2, 0};
  mleader.context.text_location = {4.5, 2.5, 0};
  // Assembled from the inside out. push_back stores a copy, so the line must be complete before it
  // goes into the branch, and the branch before it goes into the context.
  MLeaderBranch branch;
  branch.connection_point = {4, 2, 0};
  branch.breaks.push_back({{1, 1, 0}, {1.5, 1.5, 0}});
  MLeaderLine mline_line;
  mline_line.vertices = {{0, 0, 0}, {2, 1, 0}};
  // One group with one segment. The trailing 0 lies outside the segments and is not part of the
  // fingerprint.
  mline_line.break_groups.push_back({{{{0.5, 0.25, 0}, {1, 0.5, 0}}}, 0});
  branch.lines.push_back(mline_line);
  mleader.context.leaders.push_back(branch);
  out.push_back(share(mleader));

  MLine mline;
  mline.start_point = {0, 0, 0};
  // Only the last vertex sets its direction and miter direction; the first two leave them at their
  // defaults.
  mline.vertices = {MLineVertex{{}, {0, 0, 0}}, MLineVertex{{}, {4, 0, 0}}, MLineVertex{{}, {4, 3, 0}, {0, 1, 0}, {-1, 0, 0}}};
  out.push_back(share(mline));

  Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0.5}};
  // A quad and a triangle, so the faces differ in length.
  mesh.faces = {{0, 1, 2, 3}, {0, 2, 3}};
  out.push_back(share(mesh));

  RasterImage image("a.png", {1, 2, 0}, 640, 480);
  image.u_vector = {0.25, 0, 0};
  image.v_vector = {0, 0.25, 0};
  out.push_back(share(image));

  Solid3D solid3d;
  solid3d.modeler.wireframe_point = {1, 1, 1};
  solid3d.modeler.wires.push_back({0, 0, 0, 0, {{0, 0, 0}, {1, 2, 3}}});
  out.push_back(share(solid3d));
  Region region;
  region.modeler.wires.push_back({0, 0, 0, 0, {{0, 0, 0}, {2, 1, 0}}});
  out.push_back(share(region));
  Body body;
  body.modeler.wires.push_back({0, 0, 0, 0, {{-1, 0, 0}, {2, 1, 0.5}}});
  // The closing empty braces are the silhouette's wires, which the fingerprint records as a single
  // 0.
  body.modeler.silhouettes.push_back({0, {1, 1, 1}, {0, 0, 1}, {0, 1, 0}, {}});
  out.push_back(share(body));
  Surface surface(2);
  surface.modeler.wires.push_back({0, 0, 0, 0, {{0, 0, 0}, {1, 1, 1}}});
  out.push_back(share(surface));

  // Two rows and three columns with default sizes, so the fingerprint ends in 2, 0.25, 0.25, 3,
  // 2.5, 2.5, 2.5.
  TableEntity table({1, 2, 0}, 2, 3);
  out.push_back(share(table));

  Tolerance tolerance;
  tolerance.text = "A^JB";
  tolerance.text_height = 0.25;
  tolerance.insertion_point = {1, 2, 0};
  out.push_back(share(tolerance));

  PolyfaceMesh pface;
  // The first element has to name Vector3: the list type is deduced from it, and bare braces alone
  // would give the loop nothing to deduce.
  for (Vector3 p : {Vector3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5}}) pface.vertices.push_back({{}, p});
  PolyfaceFace quad;
  // Indices count from 1, so 4 is the last of the four vertices. The sign and the unused 0 in the
  // triangle below go into the fingerprint unchanged.
  quad.vertex_indices = {1, 2, -3, 4};
  PolyfaceFace tri;
  tri.vertex_indices = {1, 2, 3, 0};
  pface.faces = {quad, tri};
  out.push_back(share(pface));

  Wipeout wipeout;
  wipeout.insertion_point = {1, 2, 0};
  wipeout.u_vector = {4, 0, 0};
  wipeout.v_vector = {0, 2, 0};
  out.push_back(share(wipeout));

  Shape shape;
  shape.insertion_point = {1, 2, 0};
  shape.size = 2;
  shape.rotation = 0.5;
  shape.oblique_angle = 0.25;
  // Stored on the record but not read by add_kind, so the fingerprint doesn't depend on it.
  shape.thickness = 0.5;
  out.push_back(share(shape));

  Underlay underlay;
  underlay.insertion_point = {5, 6, 7};
  underlay.clip_boundary = {{0, 0}, {1, 1}};
  // The x and y scales differ from each other, so swapping them would show in the numbers.
  underlay.x_scale = 2;
  underlay.y_scale = 3;
  out.push_back(share(underlay));

  out.push_back(share(Seqend()));

  Ole2Frame ole;
  ole.upper_left = {0, 4, 0};
  ole.lower_right = {3, 0, 0};
  out.push_back(share(ole));

  PolygonMesh pmesh;
  for (Vector3 p : {Vector3{0, 0, 0}, {1, 0, 0.5}, {0, 1, 0}, {1, 1, 1}}) pmesh.vertices.push_back({{}, p});
  out.push_back(share(pmesh));

  Light light;
  light.position = {1, 2, 3};
  light.target = {0, 0, 0};
  out.push_back(share(light));

  SectionLine section;
  section.vertices = {SectionLineVertex{"A", {0, 0, 0}, 0, {0, 1, 0}}, SectionLineVertex{"", {4, 0, 0}, 0, {0, 1, 0}}};
  // Must follow the vertices: it derives start_point (0, 0) and end_point (4, 0) from the first
  // and last of them, and the fingerprint reads both. Vertices changed afterwards need another
  // call.
  section.sync();
  out.push_back(share(section));

  DrawingView view;
  view.first_corner = {0, 0};
  view.second_corner = {2, 1};
  view.anchor_point = {1, 0.5};
  out.push_back(share(view));

  SectionObjectData section_object;
  section_object.vertices = {{0, 0, 0}, {1, 2, 0}};
  section_object.back_line_vertices = {{-1, 0, 0.5}};
  out.push_back(share(ExtendedEntity(section_object)));

  out.push_back(share(UnknownEntity("FOO")));
  return out;
}

}  // namespace zaruziru::testing
