// POINT, LINE, CIRCLE, ARC, ELLIPSE, RAY, XLINE, SPLINE and HELIX records. A HELIX carries a whole
// spline and writes it as a SPLINE does, before its own data; the spline's own common data goes
// nowhere.
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/records/record_values.hpp"

namespace zaruziru {

namespace {

using dxf_record_values::kDegreesPerRadian;

// Writes points, lines, circular and elliptic curves, splines and helices, one overload of
// write_entity_record for each kind. Each overload first writes the record's start with the common
// data, then one or more subclass markers, each followed by its own groups. The helpers hold the
// parts that two kinds share, so a change to one of them changes both records. Thickness goes out
// only when it differs from 0, through one helper for all the kinds here that have it.
void write_thickness(DxfStreamWriter& w, double thickness) {
  // A NaN is not equal to 0.0 and is written.
  if (thickness != 0.0) w.write_double(39, thickness);
}

// The AcDbCircle part that CIRCLE and ARC share.
void write_circle_part(DxfSectionWriter& s, const Vector3& center, double radius, double thickness,
                       const Vector3& normal) {
  DxfStreamWriter& w = s.writer;
  w.write_string(100, "AcDbCircle");
  w.write_point3(10, center);
  w.write_double(40, radius);
  write_thickness(w, thickness);
  s.write_extrusion(normal);
}

// The direction goes out as held, not normalised.
template <class Kind>
void write_infinite_line(DxfSectionWriter& s, const Kind& e, Handle owner, std::string_view record_name,
                         std::string_view subclass) {
  // RAY and XLINE differ only in the record name and the subclass marker. Kind needs a base_point
  // and a direction besides what write_record_start reads.
  write_record_start(s, record_name, e, owner);
  s.writer.write_string(100, subclass);
  s.writer.write_point3(10, e.base_point);
  s.writer.write_point3(11, e.direction);
}

// The comparison is exact: -0.0 counts as zero, while a vector with a tiny or NaN component does
// not.
bool is_zero(const Vector3& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// The AcDbSpline data of `spline`, counted and reported against `entity` (the SPLINE or the HELIX).
void write_spline_data(DxfSectionWriter& s, const AnyEntity& entity, const Spline& spline) {
  DxfStreamWriter& w = s.writer;
  w.write_string(100, "AcDbSpline");
  s.write_extrusion(spline.normal);
  // The low five bits are built from the booleans, and the mask removes them from the kept bits,
  // so a kept value cannot contradict a boolean. A closed, rational, planar spline gives 1 + 4 + 8
  // = 13; kept bits of 0x21 add only 0x20.
  w.write_i16(70, static_cast<std::int16_t>((spline.closed ? 1 : 0) | (spline.periodic ? 2 : 0) |
                                            (spline.rational ? 4 : 0) | (spline.planar ? 8 : 0) |
                                            (spline.linear ? 16 : 0) | (spline.high_flag_bits & ~0x1F)));
  w.write_i16(71, static_cast<std::int16_t>(spline.degree));
  // The three counts stand before all three lists, so the lists below must go out in full and in
  // their own codes. The entity is passed along for reports; for a HELIX it is the helix and not
  // the spline inside it.
  write_count16(s, entity, 72, spline.knots.size(), "knots");
  write_count16(s, entity, 73, spline.control_points.size(), "control points");
  write_count16(s, entity, 74, spline.fit_points.size(), "fit points");
  w.write_double(42, spline.knot_tolerance);
  w.write_double(43, spline.control_point_tolerance);
  w.write_double(44, spline.fit_tolerance);
  // A zero tangent stands for no tangent and its group is left out.
  if (!is_zero(spline.start_tangent)) w.write_point3(12, spline.start_tangent);
  if (!is_zero(spline.end_tangent)) w.write_point3(13, spline.end_tangent);
  for (double knot : spline.knots) w.write_double(40, knot);
  // Each control point is followed at once by its weight, not by a separate list of weights.
  for (std::size_t i = 0; i < spline.control_points.size(); ++i) {
    w.write_point3(10, spline.control_points[i]);
    // A rational spline with too few weights is filled up with 1.0: four points with weights 2 and
    // 0.5 give 2, 0.5, 1, 1. Weights beyond the last point are not written, and a spline that is
    // not rational writes none.
    if (spline.rational) w.write_double(41, i < spline.weights.size() ? spline.weights[i] : 1.0);
  }
  for (const Vector3& p : spline.fit_points) w.write_point3(11, p);
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const Point& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  s.write_entity_start("POINT", e, owner);
  w.write_string(100, "AcDbPoint");
  w.write_point3(10, e.location);
  write_thickness(w, e.thickness);
  s.write_extrusion(e.normal);
  if (e.x_axis_angle != 0.0) w.write_double(50, e.x_axis_angle);
}

void write_entity_record(DxfSectionWriter& s, const Line& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  s.write_entity_start("LINE", e, owner);
  w.write_string(100, "AcDbLine");
  w.write_point3(10, e.start);
  w.write_point3(11, e.end);
  write_thickness(w, e.thickness);
  s.write_extrusion(e.normal);
}

void write_entity_record(DxfSectionWriter& s, const Circle& e, Handle owner) {
  s.write_entity_start("CIRCLE", e, owner);
  write_circle_part(s, e.center, e.radius, e.thickness, e.normal);
}

void write_entity_record(DxfSectionWriter& s, const Arc& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  s.write_entity_start("ARC", e, owner);
  // The circle part comes first, under its own marker; the angles belong to the AcDbArc part after
  // it.
  write_circle_part(s, e.center, e.radius, e.thickness, e.normal);
  w.write_string(100, "AcDbArc");
  // The angles are held in radians and written in degrees: a quarter turn, about 1.5708, goes out
  // as 90.
  w.write_double(50, e.start_angle * kDegreesPerRadian);
  w.write_double(51, e.end_angle * kDegreesPerRadian);
}

void write_entity_record(DxfSectionWriter& s, const Ellipse& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  s.write_entity_start("ELLIPSE", e, owner);
  w.write_string(100, "AcDbEllipse");
  w.write_point3(10, e.center);
  w.write_point3(11, e.major_axis);
  w.write_double(40, e.minor_axis_ratio);
  s.write_extrusion(e.normal);
  // Unlike the angles of an ARC, the two parameters go out as held, without conversion to degrees.
  w.write_double(41, e.start_parameter);
  w.write_double(42, e.end_parameter);
}

void write_entity_record(DxfSectionWriter& s, const Ray& e, Handle owner) {
  write_infinite_line(s, e, owner, "RAY", "AcDbRay");
}

void write_entity_record(DxfSectionWriter& s, const XLine& e, Handle owner) {
  write_infinite_line(s, e, owner, "XLINE", "AcDbXline");
}

void write_entity_record(DxfSectionWriter& s, const Spline& e, Handle owner) {
  write_record_start(s, "SPLINE", e, owner);
  // The same object serves twice here: as the entity to report against and as the source of the
  // data.
  write_spline_data(s, e, e);
}

void write_entity_record(DxfSectionWriter& s, const Helix& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "HELIX", e, owner);
  write_spline_data(s, e, e.spline);
  // The marker ends the spline part. The codes 10, 11, 12 and 40 to 42 below were used there with
  // other meanings, so without it the axis base point would read as one more control point.
  w.write_string(100, "AcDbHelix");
  w.write_i32(90, e.major_release);
  w.write_i32(91, e.maintenance_release);
  w.write_point3(10, e.axis_base_point);
  w.write_point3(11, e.start_point);
  w.write_point3(12, e.axis_vector);
  w.write_double(40, e.radius);
  w.write_double(41, e.turns);
  w.write_double(42, e.turn_height);
  // Any handedness other than 0 goes out as true.
  w.write_bool(290, e.handedness != 0);
  w.write_byte(280, e.constraint);
}

}  // namespace zaruziru
