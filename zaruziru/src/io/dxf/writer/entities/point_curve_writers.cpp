// POINT, LINE, CIRCLE, ARC and ELLIPSE, and the BLOCK and ENDBLK records met in an entity list.
#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/entities/entity_dispatch.hpp"
#include "io/dxf/writer/records/record_values.hpp"

namespace zaruziru {

namespace {

using dxf_record_values::kDegreesPerRadian;

void write_thickness(DxfStreamWriter& w, double thickness) {
  // A NaN is not equal to 0.0 and is written.
  if (thickness != 0.0) w.write_double(39, thickness);
}

// The AcDbCircle part that CIRCLE and ARC share.
void write_circle_part(DxfSectionWriter& s, const Vector3& center, double radius, double thickness,
                       const Vector3& normal) {
  // The caller must have written the entity start already, since this begins with a subclass
  // marker. CIRCLE ends after this part, while ARC goes on with a marker of its own.
  DxfStreamWriter& w = s.writer;
  w.write_string(100, "AcDbCircle");
  w.write_point3(10, center);
  w.write_double(40, radius);
  write_thickness(w, thickness);
  s.write_extrusion(normal);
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
  // The shared part has to be complete, extrusion included, before the AcDbArc marker: a group
  // belongs to the subclass marker that precedes it, and the two angles belong to AcDbArc.
  write_circle_part(s, e.center, e.radius, e.thickness, e.normal);
  w.write_string(100, "AcDbArc");
  // The record holds its angles in radians and the file takes degrees, so a start angle of pi/2
  // goes out as 90.
  w.write_double(50, e.start_angle * kDegreesPerRadian);
  w.write_double(51, e.end_angle * kDegreesPerRadian);
}

void write_entity_record(DxfSectionWriter& s, const Ellipse& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  s.write_entity_start("ELLIPSE", e, owner);
  w.write_string(100, "AcDbEllipse");
  w.write_point3(10, e.center);
  // Group 11 is the end of the major axis relative to the center, not a point in the drawing. The
  // ratio in group 40 scales its length: an axis of (10, 0, 0) with ratio 0.5 gives a minor
  // half-axis of 5.
  w.write_point3(11, e.major_axis);
  w.write_double(40, e.minor_axis_ratio);
  s.write_extrusion(e.normal);
  // Unlike the angles of ARC, these parameters stay in radians, so a full ellipse runs from 0 to
  // about 6.283.
  w.write_double(41, e.start_parameter);
  w.write_double(42, e.end_parameter);
}

void write_entity_record(DxfSectionWriter& s, const Block& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  s.write_entity_start("BLOCK", e, owner);
  w.write_string(100, "AcDbBlockBegin");
  w.write_string(2, e.name);
  w.write_i16(70, 0);
  w.write_point3(10, e.base_point);
  // The block name goes out a second time under group 3; both groups take it from the same field,
  // so they cannot differ.
  w.write_string(3, e.name);
  if (!e.xref_path.empty()) w.write_string(1, e.xref_path);
  if (!e.description.empty()) w.write_string(4, e.description);
}

void write_entity_record(DxfSectionWriter& s, const BlockEnd& e, Handle owner) {
  s.write_entity_start("ENDBLK", e, owner);
  s.writer.write_string(100, "AcDbBlockEnd");
}

}  // namespace zaruziru
