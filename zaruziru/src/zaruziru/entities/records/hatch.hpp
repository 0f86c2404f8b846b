#pragma once

#include <cstdint>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/short_string.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// Boundary edges of a hatch: 2-D values in the hatch's object plane.
struct HatchLineEdge {
  Vector2 start;
  Vector2 end;

  bool operator==(const HatchLineEdge&) const = default;
};

// For a clockwise arc the stored angles are the negatives of the geometric angles about the normal.
struct HatchCircularArcEdge {
  Vector2 center;
  double radius = 0.0;
  double start_angle = 0.0;  // radians
  double end_angle = 0.0;
  bool counter_clockwise = true;

  bool operator==(const HatchCircularArcEdge&) const = default;
};

struct HatchEllipticArcEdge {
  Vector2 center;
  Vector2 major_axis{1, 0};  // end point relative to the centre
  double minor_axis_ratio = 1.0;
  double start_angle = 0.0;
  double end_angle = 2.0 * std::numbers::pi;
  bool counter_clockwise = true;

  bool operator==(const HatchEllipticArcEdge&) const = default;
};

struct HatchSplineControlPoint {
  double x = 0.0;
  double y = 0.0;
  double weight = 1.0;

  bool operator==(const HatchSplineControlPoint&) const = default;
};

struct HatchSplineEdge {
  std::vector<double> knots;
  std::vector<HatchSplineControlPoint> control_points;
  std::vector<Vector2> fit_points;
  Vector2 start_tangent;
  Vector2 end_tangent;
  std::int32_t degree = 3;
  bool rational = false;
  bool periodic = false;

  bool operator==(const HatchSplineEdge&) const = default;
};

struct HatchPolylineVertex {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;

  bool operator==(const HatchPolylineVertex&) const = default;
};

struct HatchPolylineEdge {
  std::vector<HatchPolylineVertex> vertices;
  bool closed = false;

  bool operator==(const HatchPolylineEdge&) const = default;
};

// The edge kinds in their fixed order: Line, CircularArc, EllipticArc, Spline, Polyline.
using HatchEdge = std::variant<HatchLineEdge, HatchCircularArcEdge, HatchEllipticArcEdge, HatchSplineEdge,
                               HatchPolylineEdge>;

struct HatchBoundaryPath {
  std::vector<HatchEdge> edges;
  std::vector<Handle> source_handles;  // DXF 330 of the path
  std::uint32_t flags = 0;             // DXF 92; bit 2 marks a polyline path

  bool operator==(const HatchBoundaryPath&) const = default;
};

struct HatchPatternLine {
  std::vector<double> dash_lengths;  // DXF 49
  double angle = 0.0;                // DXF 53, radians
  Vector2 base_point;                // DXF 43, 44
  Vector2 offset;                    // DXF 45, 46

  bool operator==(const HatchPatternLine&) const = default;
};

struct HatchGradientColor {
  double value = 0.0;  // DXF 463
  Color color;         // DXF 63 / 421

  bool operator==(const HatchGradientColor&) const = default;
};

// HATCH (and MPOLYGON, read into the same record).
struct Hatch : EntityRecord<EntityKind::Hatch, Hatch> {
  std::string pattern_name{"SOLID"};       // DXF 2
  bool solid_fill = true;                  // DXF 70
  bool associative = false;                // DXF 71
  std::uint8_t style = 0;                  // DXF 75
  std::uint8_t pattern_type = 1;           // DXF 76
  bool pattern_double = false;             // DXF 77
  double pattern_angle = 0.0;              // DXF 52, radians
  double pattern_scale = 1.0;              // DXF 41
  double pixel_size = 0.0;                 // DXF 47
  double elevation = 0.0;                  // DXF 30
  Vector3 normal{0, 0, 1};                 // DXF 210
  std::vector<HatchBoundaryPath> boundary_paths;
  std::vector<HatchPatternLine> pattern_lines;
  std::vector<Vector2> seed_points;        // DXF 10/20 after 98
  bool gradient = false;                   // DXF 450
  std::int32_t gradient_reserved = 0;      // DXF 451
  bool single_color_gradient = false;      // DXF 452
  double gradient_angle = 0.0;             // DXF 460
  double gradient_shift = 0.0;             // DXF 461
  double gradient_tint = 0.0;              // DXF 462
  std::vector<HatchGradientColor> gradient_colors;
  std::string gradient_name;               // DXF 470
  bool is_mpolygon = false;
  Vector2 mpolygon_x_direction{1, 0};      // DXF 11, 21
  Color mpolygon_fill_color;               // DXF 62 of an MPOLYGON
  std::int32_t mpolygon_count = 0;         // DXF 99
  std::string extra_text;

  Hatch() = default;
};

}  // namespace zaruziru
