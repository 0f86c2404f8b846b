#pragma once

// Bodies of SPLINE (also the start of HELIX and the spline of embedded entities) and MLINE.

#include <cstdint>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgSpline {
  std::uint32_t scenario = 0;  // 1: given by control points; any other value: by fit points
  std::int32_t degree = 0;
  std::uint32_t spline_flags = 0;    // from AC1027
  std::uint32_t knot_parameter = 0;  // from AC1027
  bool rational = false;
  bool closed = false;
  bool periodic = false;
  double knot_tolerance = 0.0;
  double control_tolerance = 0.0;
  double fit_tolerance = 0.0;
  Vector3 start_tangent;
  Vector3 end_tangent;
  std::vector<double> knots;
  std::vector<Vector3> control_points;
  std::vector<double> weights;  // one per control point of a weighted spline, else none
  std::vector<Vector3> fit_points;

  bool operator==(const DwgSpline&) const = default;
};

// One line of a multiline vertex.
struct DwgMLineSegment {
  std::vector<double> segment_parameters;
  std::vector<double> fill_parameters;

  bool operator==(const DwgMLineSegment&) const = default;
};

struct DwgMLineVertex {
  Vector3 point;
  Vector3 direction;
  Vector3 miter_direction;
  std::vector<DwgMLineSegment> lines;  // one per line of the style

  bool operator==(const DwgMLineVertex&) const = default;
};

struct DwgMLine {
  double scale = 0.0;
  std::uint8_t justification = 0;
  Vector3 base_point;
  Vector3 extrusion{0, 0, 1};
  std::uint16_t flags = 0;  // open/closed
  std::uint8_t lines_per_vertex = 0;
  std::int16_t vertex_count = 0;  // as read
  std::vector<DwgMLineVertex> vertices;
  Handle style;

  bool operator==(const DwgMLine&) const = default;
};

// The family is not used: the layout changes only with AC1027.
DwgSpline read_spline(DwgObjectReader& r, std::uint8_t family, CadVersion version);
// Fails when the vertex count or a parameter count is negative.
CadResult<DwgMLine> read_mline(DwgObjectReader& r);

}  // namespace zaruziru
