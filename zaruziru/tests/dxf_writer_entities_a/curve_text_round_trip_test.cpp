// Polylines, texts, splines, helices and the planar kinds come back from a written file field by
// field, in every version and both forms.
#include <numbers>

#include "round_trip_support.hpp"

namespace zaruziru {
namespace {

using namespace entities_a_test;

// --- Polylines -----------------------------------------------------------------------------------

std::vector<Polyline2D> polyline2d_cases() {
  // The three cases go out in this order, and the test below takes them by index 0 to 2, so a case
  // added here must be added to its pointer list too.
  std::vector<Polyline2D> cases;
  Polyline2D mirrored;  // bulges, own widths, thickness, elevation and a reversed normal
  decorate(mirrored.common);
  mirrored.flags = 1;
  mirrored.elevation = 2.5;
  mirrored.thickness = -0.75;
  mirrored.normal = {0, 0, -1};
  // The vertices carry z 2.5, the elevation of the polyline, so the location and the elevation
  // checks ask for the same height. The numbers after the location are start width, end width and
  // bulge.
  mirrored.vertices = {Vertex2D{{0, 0, 2.5}, 0.5, 0.25, 1.0, 0.0, 0, 0},
                       Vertex2D{{10, 0, 2.5}, 0.0, 0.0, -0.5, 0.0, 0, 1},
                       Vertex2D{{10, 5, 2.5}, 1.0, 1.0, 0.0, 0.0, 0, 0}};
  cases.push_back(mirrored);
  // A vertex of width 0 under polyline defaults of 2 and 3 stays 0.
  Polyline2D zero_width;
  zero_width.default_start_width = 2.0;
  zero_width.default_end_width = 3.0;
  // The second vertex states the widths 2 and 3 outright, so the two vertices together show an
  // explicit 0 and an explicit copy of the defaults.
  zero_width.vertices = {Vertex2D{{0, 0, 0}, 0.0, 0.0, 0.0, 0.0, 0, 0},
                         Vertex2D{{1, 1, 0}, 2.0, 3.0, 0.0, 0.0, 0, 0}};
  cases.push_back(zero_width);
  Polyline2D defaults_only;  // no vertices: the defaults stay with the polyline
  defaults_only.default_start_width = 2.0;
  defaults_only.default_end_width = 3.0;
  cases.push_back(defaults_only);
  return cases;
}

TEST(DxfWriterPolylinesRoundTrip, Polyline2D) {
  const auto cases = polyline2d_cases();
  // The case list takes pointers into cases, which therefore has to stay alive and unchanged until
  // the call returns.
  round_trip_cases<Polyline2D>("POLYLINE 2D", {&cases[0], &cases[1], &cases[2]},
                               [](const Polyline2D& want, const Polyline2D& got, const RoundTrip& r) {
    // EXPECT_SAME is given a bare field name and works on the locals want, got and where. Renaming
    // one of these three breaks the macro, and where looks unused without it.
    const std::string& where = r.where;
    EXPECT_SAME(flags);
    EXPECT_SAME(elevation);
    EXPECT_SAME(thickness);
    EXPECT_SAME(normal);
    // An ASSERT leaves the lambda on a wrong count. With an EXPECT the loop below would go on and
    // index past the end of a got.vertices that came back too short.
    ASSERT_EQ(got.vertices.size(), want.vertices.size()) << where;
    for (std::size_t i = 0; i < want.vertices.size(); ++i) {
      EXPECT_SAME(vertices[i].location);
      EXPECT_SAME(vertices[i].start_width);
      EXPECT_SAME(vertices[i].end_width);
      EXPECT_SAME(vertices[i].bulge);
      EXPECT_SAME(vertices[i].flags);
    }
    // Once a vertex carries widths of its own the reader keeps no defaults.
    if (want.vertices.empty()) {
      // Of the three cases only the last has no vertices and gets here, with defaults of 2 and 3.
      EXPECT_SAME(default_start_width);
      EXPECT_SAME(default_end_width);
    }
  });
}

// The vertices of a 2-D polyline keep their handles; one that has the handle of an entity written
// as well takes a fresh one, and the entity keeps its own.
TEST(DxfWriterPolylinesRoundTrip, Polyline2DVertexHandles) {
  // The building lambda sets this anew for each document, and the checking lambda reads it
  // afterwards. Both capture it by reference, so it has to outlive the whole call and the building
  // must come before the check.
  Handle line;
  round_trip_everywhere("POLYLINE 2D handles", [&](Document& d) {
    line = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 0, 0}));
    Polyline2D p;
    p.vertices = {Vertex2D{{0, 0, 0}, 0.0, 0.0, 0.0, 0.0, 0, 0}, Vertex2D{{1, 1, 0}, 0.0, 0.0, 0.0, 0.0, 0, 0}};
    p.vertices[0].handle = d.allocate_handle();
    // This is the clash on purpose: the line was added first and already owns the handle, so the
    // vertex is the one that must yield.
    p.vertices[1].handle = line;
    return *d.add_entity(p);
  }, [&](const RoundTrip& r) {
    const std::string& where = r.where;
    const Polyline2D* back = r.entity<Polyline2D>();
    ASSERT_NE(back, nullptr) << where;
    // The expected handle is taken from the written document and not from a constant, because the
    // handle was allocated inside the building lambda for that document.
    const Polyline2D& written = *r.written.get_entity_as<Polyline2D>(r.handle);
    ASSERT_EQ(back->vertices.size(), 2u) << where;
    EXPECT_EQ(back->vertices[0].handle, written.vertices[0].handle) << where;
    // The optional is checked before the next line dereferences it, since reading an empty
    // optional is undefined behaviour.
    ASSERT_TRUE(back->vertices[1].handle.has_value()) << where;
    EXPECT_NE(*back->vertices[1].handle, line) << where;
    EXPECT_NE(back->vertices[1].handle, back->vertices[0].handle) << where;
    // The line must still be found under its old handle and still be a line. A vertex that had
    // kept the shared handle could otherwise hide it in the read document.
    ASSERT_NE(r.read.get_entity(line), nullptr) << where;
    EXPECT_TRUE(r.read.get_entity(line)->is<Line>()) << where;
  });
}

TEST(DxfWriterPolylinesRoundTrip, Polyline3DAndThePointPolylineAsOne) {
  Polyline3D want;
  decorate(want.common, Color::index(3));
  want.closed = true;
  want.curve_fit = true;
  want.closed_n = true;
  want.plinegen = true;
  want.elevation = 1.5;
  Vertex3D kept;
  kept.layer = "V1";
  kept.location = {1, 2, 3};
  kept.flags = 32;
  Vertex3D fresh;
  fresh.layer = "V2";
  // 1e-9 is small enough to vanish if coordinates were printed with a fixed handful of decimals.
  fresh.location = {-1, 0.5, 1e-9};
  // The sum is 40. A second bit beside 32 shows that the stored flags come back whole and are not
  // replaced by a plain 32.
  fresh.flags = 32 + 8;
  want.vertices = {kept, fresh};
  round_trip_everywhere("POLYLINE 3D", [&](Document& d) {
    // The handle is set on a copy. want is shared by the round trips and keeps no handle, so a
    // handle allocated in one document does not leak into the next.
    Polyline3D p = want;
    p.vertices[0].handle = d.allocate_handle();
    return *d.add_entity(p);
  }, [&](const RoundTrip& r) {
    const std::string& where = r.where;
    const Polyline3D* back = r.entity<Polyline3D>();
    ASSERT_NE(back, nullptr) << where;
    const Polyline3D& got = *back;
    const Polyline3D& written = *r.written.get_entity_as<Polyline3D>(r.handle);
    expect_same_common(want.common, got.common, r.version, where);
    EXPECT_SAME(closed);
    EXPECT_SAME(curve_fit);
    EXPECT_SAME(closed_n);
    EXPECT_SAME(plinegen);
    EXPECT_SAME(elevation);
    ASSERT_EQ(got.vertices.size(), 2u) << where;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_SAME(vertices[i].layer);
      EXPECT_SAME(vertices[i].location);
      EXPECT_SAME(vertices[i].flags);
    }
    // The first vertex had a handle before writing and keeps it. The second had none, so it is
    // only required to come back with some handle that differs from the first.
    EXPECT_EQ(got.vertices[0].handle, written.vertices[0].handle) << where;
    ASSERT_TRUE(got.vertices[1].handle.has_value()) << where;
    EXPECT_NE(*got.vertices[1].handle, *got.vertices[0].handle) << where;
  });

  // The point polyline has no record of its own: it comes back as the 3-D polyline it is.
  Polyline points;
  points.closed = true;
  points.vertices = {PolylineVertex{{0, 0, 0}}, PolylineVertex{{1, 2, 3}}, PolylineVertex{{4, 5, 6}}};
  round_trip_everywhere("POLYLINE points", [&](Document& d) { return *d.add_entity(points); }, [&](const RoundTrip& r) {
    const Polyline3D* back = r.entity<Polyline3D>();
    ASSERT_NE(back, nullptr) << r.where;
    EXPECT_TRUE(back->closed) << r.where;
    ASSERT_EQ(back->vertices.size(), 3u) << r.where;
    // Only the locations are compared. The vertices are of another type than those written, and
    // widths and bulges are not looked at here.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(back->vertices[i].location, points.vertices[i].location) << r.where;
  });
}

TEST(DxfWriterPolylinesRoundTrip, LwPolyline) {
  LwPolyline want;
  decorate(want.common);
  want.closed = true;
  want.plinegen = true;
  want.elevation = -3.0;
  want.thickness = 0.5;
  want.constant_width = 0.25;
  // The normal is tilted but of length 1, as 0.36 + 0.64 = 1, so it is neither the default nor a
  // simple mirror.
  want.normal = {0.6, 0.0, 0.8};
  // The coordinates 1e-20 and 1e20 need an exponent or very many digits in the text form. The last
  // number is the vertex id, and the id 0 between 7 and 9 shows that the ids stay with their own
  // vertices.
  want.vertices = {LwVertex{0, 0, 0.5, 0.1, 0.2, 7}, LwVertex{1e-20, 1e20, 0, 0, 0, 0}, LwVertex{-2, 3, -1, 0, 0, 9}};
  LwPolyline empty;
  round_trip_cases<LwPolyline>("LWPOLYLINE", {&want, &empty},
                               [](const LwPolyline& want, const LwPolyline& got, const RoundTrip& r) {
    const std::string& where = r.where;
    // The vertex lists are compared as a whole, so a different count, order, width, bulge or id
    // fails here.
    EXPECT_SAME(vertices);
    EXPECT_SAME(closed);
    EXPECT_SAME(plinegen);
    EXPECT_SAME(elevation);
    EXPECT_SAME(thickness);
    EXPECT_SAME(constant_width);
    EXPECT_SAME(normal);
  });
}

// --- Texts ---------------------------------------------------------------------------------------

TEST(DxfWriterTextsRoundTrip, TextWithDefaultsAndWithout) {
  // Apart from its value this text keeps its defaults. The writer leaves out groups such as 41, 50
  // and 51 for it, so the reader has to supply the same defaults by itself.
  Text plain;
  plain.value = "";
  Text full;
  decorate(full.common);
  full.value = "Room 1.01 %%c50";
  full.style = "NARROW";
  full.insertion_point = {1, 2, 3};
  full.alignment_point = Vector3{4, 5, 6};
  full.height = 0.35;
  full.rotation = std::numbers::pi / 2;
  full.width_factor = 0.8;
  full.oblique_angle = std::numbers::pi / 12;
  full.thickness = 0.1;
  full.normal = {0, 0, -1};
  full.generation_flags = 2;
  full.horizontal_alignment = 4;
  full.vertical_alignment = 3;
  round_trip_cases<Text>("TEXT", {&plain, &full}, [](const Text& want, const Text& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(value);
    EXPECT_SAME(style);
    EXPECT_SAME(insertion_point);
    EXPECT_SAME(alignment_point);
    EXPECT_SAME(height);
    // The file holds degrees and the entity radians. As pi/12 goes out as 14.999999999999998, the
    // way back may differ in the last digits, so angles have a comparison of their own.
    EXPECT_SAME_ANGLE(rotation);
    EXPECT_SAME(width_factor);
    EXPECT_SAME_ANGLE(oblique_angle);
    EXPECT_SAME(thickness);
    EXPECT_SAME(normal);
    EXPECT_SAME(generation_flags);
    EXPECT_SAME(horizontal_alignment);
    EXPECT_SAME(vertical_alignment);
  });
}

TEST(DxfWriterTextsRoundTrip, MTextLongValueBreaksAndBackground) {
  MText plain = MText::from_text("Hello", {1, 1, 0});
  MText full;
  decorate(full.common);
  // 600 bytes with line breaks of all three kinds and a two-byte character across the first cut.
  full.value = std::string(248, 'a') + "\xC3\xA9" + std::string(100, 'b') + "\r\n" + "c\rd\ne" + std::string(240, 'f');
  full.style = "Standard";
  full.insertion_point = {10, 20, 0};
  full.height = 2.5;
  full.rectangle_width = 40;
  full.defined_height = 12.0;
  full.rotation = 0.25;
  full.line_spacing_factor = 1.5;
  full.line_spacing_style = 2;
  full.attachment_point = 5;
  full.drawing_direction = 3;
  full.horizontal_width = 38.5;
  full.vertical_height = 11.0;
  full.background_flags = 3;
  full.background_scale = 1.25;
  full.background_color = Color::rgb(0, 1, 2);
  full.background_transparency = 0x0200007F;
  full.normal = {0, 1, 0};
  // This copy has an indexed colour where full has a true colour, so both ways of storing a
  // background colour are read back.
  MText indexed_background = plain;
  indexed_background.background_flags = 1;
  indexed_background.background_color = Color::by_block();
  round_trip_cases<MText>("MTEXT", {&plain, &full, &indexed_background},
                          [](const MText& original, const MText& got, const RoundTrip& r) {
    const std::string& where = r.where;
    // The copy is named want so that the EXPECT_SAME lines below compare with the adjusted value
    // instead of the original one.
    MText want = original;
    std::string breaks_as_codes;
    // This builds the value a reader should get, with a \P code for each line break. The stored
    // b\r\nc\rd\ne becomes b\Pc\Pd\Pe.
    for (std::size_t i = 0; i < want.value.size(); ++i) {
      const char ch = want.value[i];
      if (ch != '\r' && ch != '\n') {
        breaks_as_codes += ch;
        continue;
      }
      breaks_as_codes += "\\P";
      // A carriage return followed by a line feed is one break, so the line feed is skipped.
      // Without this step the pair would be expected as two \P codes.
      if (ch == '\r' && i + 1 < want.value.size() && want.value[i + 1] == '\n') ++i;
    }
    want.value = breaks_as_codes;
    // Binary files before AC1021 hold the code page, which the binary reader does not decode.
    if (!(r.binary && r.version < CadVersion::AC1021)) { EXPECT_SAME(value); }
    EXPECT_SAME(style);
    EXPECT_SAME(insertion_point);
    EXPECT_SAME(height);
    EXPECT_SAME(rectangle_width);
    EXPECT_SAME(defined_height);
    EXPECT_SAME_ANGLE(rotation);
    EXPECT_SAME(line_spacing_factor);
    EXPECT_SAME(line_spacing_style);
    EXPECT_SAME(attachment_point);
    EXPECT_SAME(drawing_direction);
    EXPECT_SAME(horizontal_width);
    EXPECT_SAME(vertical_height);
    EXPECT_SAME(background_flags);
    EXPECT_SAME(normal);
    // With background flags of 0 the writer leaves the background groups out, so colour, scale and
    // transparency set on such a text cannot come back and are not compared.
    if (want.background_flags != 0) {
      EXPECT_SAME(background_scale);
      EXPECT_SAME(background_color);
      EXPECT_SAME(background_transparency);
    }
  });
}

// --- Splines -------------------------------------------------------------------------------------

Spline rational_spline() {
  // Shared by the spline test and the helix test, so a change here alters what both of them cover.
  Spline s;
  decorate(s.common);
  s.degree = 2;
  s.rational = true;
  s.planar = true;
  s.closed = true;
  // Seven knots fit four control points of degree 2, as 4 + 2 + 1 = 7.
  s.knots = {0, 0, 0, 0.5, 1, 1, 1};
  s.control_points = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  // Two weights for four control points is on purpose: the writer has to fill up the rest with
  // 1.0, which expect_same_spline works out in the same way.
  s.weights = {1.0, 0.5};
  s.fit_points = {{0, 0, 0}, {4, 0, 0}};
  s.normal = {0, 0, -1};
  s.knot_tolerance = 1e-10;
  s.control_point_tolerance = 1e-9;
  s.fit_tolerance = 1e-8;
  s.start_tangent = {1, 0, 0};
  // The length of this tangent squared underflows to 0 in a double, so a writer that tested the
  // length instead of the components would take it for no tangent and drop it.
  s.end_tangent = {0, 0, 1e-300};
  return s;
}

// Compares the geometry and the flags but not the common fields, because a helix does not write
// those of its inner spline. The parameter names are the ones EXPECT_SAME needs.
void expect_same_spline(const Spline& want, const Spline& got, const std::string& where) {
  EXPECT_SAME(knots);
  EXPECT_SAME(control_points);
  EXPECT_SAME(fit_points);
  EXPECT_SAME(normal);
  EXPECT_SAME(knot_tolerance);
  EXPECT_SAME(control_point_tolerance);
  EXPECT_SAME(fit_tolerance);
  EXPECT_SAME(start_tangent);
  EXPECT_SAME(end_tangent);
  EXPECT_SAME(degree);
  EXPECT_SAME(closed);
  EXPECT_SAME(periodic);
  EXPECT_SAME(rational);
  EXPECT_SAME(planar);
  EXPECT_SAME(linear);
  // One weight per control point for a rational spline (1.0 where none was held); none otherwise.
  std::vector<double> weights;
  // With weights 1.0 and 0.5 over four control points the list becomes 1.0, 0.5, 1.0, 1.0. For a
  // spline that is not rational it stays empty, whatever weights were stored.
  if (want.rational)
    for (std::size_t i = 0; i < want.control_points.size(); ++i)
      weights.push_back(i < want.weights.size() ? want.weights[i] : 1.0);
  EXPECT_TRUE(same(got.weights, weights)) << where << ": weights";
}

TEST(DxfWriterSplinesRoundTrip, SplineRationalAndPlain) {
  Spline plain;
  plain.linear = true;
  plain.periodic = true;
  plain.degree = 1;
  plain.control_points = {{0, 0, 0}, {1, 1, 1}};
  // These weights belong to a spline that is not rational, so none of them may come back.
  plain.weights = {2.0, 3.0};
  const Spline rational = rational_spline();
  round_trip_cases<Spline>("SPLINE", {&rational, &plain}, [](const Spline& want, const Spline& got, const RoundTrip& r) {
    expect_same_spline(want, got, r.where);
  });
}

TEST(DxfWriterSplinesRoundTrip, Helix) {
  Helix want;
  decorate(want.common);
  want.spline = rational_spline();
  // The helix record carries the common fields of the helix alone. This layer is there to differ
  // from them and is not expected back.
  want.spline.common.layer = "NotWritten";
  want.major_release = 31;
  want.maintenance_release = 4;
  want.axis_base_point = {1, 2, 3};
  want.start_point = {2, 2, 3};
  // An axis of length 2 shows that the vector is kept as stored and not scaled to length 1.
  want.axis_vector = {0, 0, 2};
  want.radius = 1.5;
  want.turns = 4.25;
  want.turn_height = 0.75;
  want.handedness = 0;
  want.constraint = 2;
  round_trip_cases<Helix>("HELIX", {&want}, [](const Helix& want, const Helix& got, const RoundTrip& r) {
    const std::string& where = r.where;
    expect_same_spline(want.spline, got.spline, where);
    EXPECT_SAME(major_release);
    EXPECT_SAME(maintenance_release);
    EXPECT_SAME(axis_base_point);
    EXPECT_SAME(start_point);
    EXPECT_SAME(axis_vector);
    EXPECT_SAME(radius);
    EXPECT_SAME(turns);
    EXPECT_SAME(turn_height);
    EXPECT_SAME(handedness);
    EXPECT_SAME(constraint);
  });
}

// --- SOLID, TRACE, 3DFACE, RAY, XLINE ------------------------------------------------------------

TEST(DxfWriterPlanarRoundTrip, SolidTraceAndFace) {
  Solid solid;
  decorate(solid.common);
  // The corners run in the crossed order of the DXF records: the last two are swapped against a
  // walk round the outline. Reordering them into a loop on either side would fail the comparison.
  solid.corners = {Vector3{0, 0, 1}, Vector3{1, 0, 1}, Vector3{0, 1, 1}, Vector3{1, 1, 1}};
  solid.thickness = 2.0;
  solid.normal = {0, 0, -1};
  // SOLID and TRACE share one type and differ by this flag, which chooses the record name on
  // writing and has to be recovered from it on reading. The trace also covers zero thickness and
  // the plain normal.
  Solid trace = solid;
  trace.trace = true;
  trace.thickness = 0.0;
  trace.normal = {0, 0, 1};
  round_trip_cases<Solid>("SOLID", {&solid, &trace}, [](const Solid& want, const Solid& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(corners);
    EXPECT_SAME(thickness);
    EXPECT_SAME(normal);
    EXPECT_SAME(trace);
  });
  Face3D face;
  decorate(face.common);
  face.corners = {Vector3{0, 0, 0}, Vector3{1, 0, 0.5}, Vector3{1, 1, 1}, Vector3{0, 1, 1.5}};
  // The sum is 21, that is the low four bits 5, one bit for each of the four edges, and a fifth
  // bit that has no edge.
  face.invisible_edges = 16 + 5;
  round_trip_cases<Face3D>("3DFACE", {&face}, [](const Face3D& want, const Face3D& got, const RoundTrip& r) {
    EXPECT_EQ(got.corners, want.corners) << r.where;
    // The expected value is the literal 5 and not the stored one: 21 loses its bit 16 on the way
    // and keeps 4 + 1.
    EXPECT_EQ(got.invisible_edges, 5) << r.where;
  });
}

TEST(DxfWriterPlanarRoundTrip, RayAndXLine) {
  // The direction has length 1, as 0.36 + 0.64 = 1, and lies off the axes, so swapped components
  // would show.
  Ray ray({1, 2, 3}, {0, 0.6, 0.8});
  decorate(ray.common);
  XLine xline({-1, 0, 0}, {1, 0, 0});
  xline.common.layer = "Construction";
  round_trip_cases<Ray>("RAY", {&ray}, [](const Ray& want, const Ray& got, const RoundTrip& r) {
    EXPECT_EQ(got.base_point, want.base_point) << r.where;
    EXPECT_EQ(got.direction, want.direction) << r.where;
  });
  round_trip_cases<XLine>("XLINE", {&xline}, [](const XLine& want, const XLine& got, const RoundTrip& r) {
    EXPECT_EQ(got.base_point, want.base_point) << r.where;
    EXPECT_EQ(got.direction, want.direction) << r.where;
  });
}

}  // namespace
}  // namespace zaruziru
