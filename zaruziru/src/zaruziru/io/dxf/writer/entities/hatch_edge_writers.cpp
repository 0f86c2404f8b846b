// The boundary path edges of HATCH and MPOLYGON records: lines, circular and elliptic arcs, splines
// and the polyline of a polyline path.
#include <cmath>
#include <variant>

#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/hatch_edge_writers.hpp"

namespace zaruziru {

namespace {

// The values 1 to 4 under 72 tell the edge types apart. The polyline overload uses 72 for its
// bulge flag instead, so a reader needs the flags of the path to know which meaning applies.
void write_edge(DxfSectionWriter& s, const HatchLineEdge& e) {
  DxfStreamWriter& w = s.writer;
  w.write_i16(72, 1);
  w.write_point2(10, e.start);
  w.write_point2(11, e.end);
}

void write_edge(DxfSectionWriter& s, const HatchCircularArcEdge& e) {
  DxfStreamWriter& w = s.writer;
  w.write_i16(72, 2);
  w.write_point2(10, e.center);
  w.write_double(40, e.radius);
  // Angles are held in radians and written in degrees: pi/2 goes out as 90. Start and end keep
  // their order whatever the direction flag says.
  w.write_double(50, e.start_angle * kDegreesPerRadian);
  w.write_double(51, e.end_angle * kDegreesPerRadian);
  write_hatch_flag(w, 73, e.counter_clockwise);
}

void write_edge(DxfSectionWriter& s, const HatchEllipticArcEdge& e) {
  DxfStreamWriter& w = s.writer;
  w.write_i16(72, 3);
  w.write_point2(10, e.center);
  // The major axis is a vector from the centre, not a second point: (4, 0) with a ratio of 0.5
  // means a minor half-axis of 2.
  w.write_point2(11, e.major_axis);
  w.write_double(40, e.minor_axis_ratio);
  w.write_double(50, e.start_angle * kDegreesPerRadian);
  w.write_double(51, e.end_angle * kDegreesPerRadian);
  write_hatch_flag(w, 73, e.counter_clockwise);
}

void write_edge(DxfSectionWriter& s, const HatchSplineEdge& e) {
  DxfStreamWriter& w = s.writer;
  w.write_i16(72, 4);
  write_hatch_flag(w, 73, e.rational);
  write_hatch_flag(w, 74, e.periodic);
  w.write_i32(94, e.degree);
  // Both counts come from the lists and are not checked against the degree; a cubic with 4 control
  // points normally has 8 knots.
  w.write_i32(95, static_cast<std::int32_t>(e.knots.size()));
  w.write_i32(96, static_cast<std::int32_t>(e.control_points.size()));
  for (double knot : e.knots) w.write_double(40, knot);
  for (const HatchSplineControlPoint& p : e.control_points) {
    w.write_point2(10, p.x, p.y);
    // Each weight directly follows its point, and 73 above tells the reader whether to expect one.
    if (e.rational) w.write_double(42, p.weight);
  }
  // Fit data came with AC1024.
  if (!s.at_least(CadVersion::AC1024)) return;
  // The count is written even when it is 0; the tangents follow only when there are fit points.
  w.write_i32(97, static_cast<std::int32_t>(e.fit_points.size()));
  for (const Vector2& p : e.fit_points) w.write_point2(11, p);
  if (e.fit_points.empty()) return;
  w.write_point2(12, e.start_tangent);
  w.write_point2(13, e.end_tangent);
}

void write_edge(DxfSectionWriter& s, const HatchPolylineEdge& e) {
  DxfStreamWriter& w = s.writer;
  bool has_bulge = false;
  // One bulge decides for the whole path: with bulges 0 and 0.5 both vertices get a 42, while a
  // lone 1e-12 counts as straight and none is written.
  for (const HatchPolylineVertex& v : e.vertices) has_bulge = has_bulge || std::abs(v.bulge) > 1e-10;
  write_hatch_flag(w, 72, has_bulge);
  write_hatch_flag(w, 73, e.closed);
  w.write_i32(93, static_cast<std::int32_t>(e.vertices.size()));
  for (const HatchPolylineVertex& v : e.vertices) {
    w.write_point2(10, v.x, v.y);
    if (has_bulge) w.write_double(42, v.bulge);
  }
}

}  // namespace

// The overload is picked from the type held, so a new HatchEdge alternative does not compile until
// it has a write_edge.
void write_hatch_edge(DxfSectionWriter& s, const HatchEdge& edge) {
  std::visit([&](const auto& e) { write_edge(s, e); }, edge);
}

}  // namespace zaruziru
