#pragma once

// Bodies of the simple geometric entity records, read after the common entity data. Values are
// returned as stored: coordinates unscaled, angles in radians.

#include <cstdint>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgPoint {
  Vector3 position;
  double thickness = 0.0;
  Vector3 extrusion{0, 0, 1};
  double x_axis_angle = 0.0;

  bool operator==(const DwgPoint&) const = default;
};

struct DwgLine {
  Vector3 start;
  Vector3 end;
  double thickness = 0.0;
  Vector3 extrusion{0, 0, 1};

  bool operator==(const DwgLine&) const = default;
};

struct DwgCircle {
  Vector3 center;
  double radius = 0.0;
  double thickness = 0.0;
  Vector3 extrusion{0, 0, 1};

  bool operator==(const DwgCircle&) const = default;
};

struct DwgArc {
  Vector3 center;
  double radius = 0.0;
  double thickness = 0.0;
  Vector3 extrusion{0, 0, 1};
  double start_angle = 0.0;
  double end_angle = 0.0;

  bool operator==(const DwgArc&) const = default;
};

struct DwgEllipse {
  Vector3 center;
  Vector3 major_axis;  // end point of the major axis, relative to the centre
  Vector3 normal{0, 0, 1};
  double axis_ratio = 0.0;  // minor to major
  double start_parameter = 0.0;
  double end_parameter = 0.0;

  bool operator==(const DwgEllipse&) const = default;
};

// RAY and XLINE; the record type tells them apart.
struct DwgRay {
  Vector3 base_point;
  Vector3 direction;

  bool operator==(const DwgRay&) const = default;
};

// SOLID and TRACE; the corners are 2-D, at the elevation.
struct DwgSolid {
  double thickness = 0.0;
  double elevation = 0.0;
  Vector2 corners[4];
  Vector3 extrusion{0, 0, 1};

  bool operator==(const DwgSolid&) const = default;
};

struct Dwg3dFace {
  Vector3 corners[4];
  std::uint16_t invisible_edges = 0;

  bool operator==(const Dwg3dFace&) const = default;
};

struct DwgShape {
  Vector3 insertion_point;
  double scale = 0.0;
  double rotation = 0.0;
  double width_factor = 0.0;
  double oblique_angle = 0.0;
  double thickness = 0.0;
  std::int16_t shape_number = 0;
  Vector3 normal{0, 0, 1};
  Handle style;  // the text style of the shape file

  bool operator==(const DwgShape&) const = default;
};

DwgPoint read_point(DwgObjectReader& r);
// From AC1015 the end point is stored against the start point, and z may be left out.
DwgLine read_line(DwgObjectReader& r, std::uint8_t family);
DwgCircle read_circle(DwgObjectReader& r);
DwgArc read_arc(DwgObjectReader& r);
DwgEllipse read_ellipse(DwgObjectReader& r);
DwgRay read_ray(DwgObjectReader& r);
DwgSolid read_solid(DwgObjectReader& r);
Dwg3dFace read_3dface(DwgObjectReader& r, std::uint8_t family);
DwgShape read_shape(DwgObjectReader& r);

}  // namespace zaruziru
