#pragma once

// What one entity looks like before it becomes wires: the record that every per-kind converter
// fills and that the wire tessellation turns into WireModel items.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::convert {

using zaruziru::Vector3;

// A planar point of laid-out text, in the text's own units, relative to its piece's anchor.
using TextPoint = std::array<float, 2>;

// The break between two runs of a point list: all three coordinates the quiet NaN.
inline constexpr Vector3 kRunBreak{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::quiet_NaN()};

// One line of TrueType text that the glyph atlas places as textured quads: everything the glyph
// placement needs, handed to it unchanged. `bold` is the weight flag that also decides how the
// text wires group the piece.
struct TrueTypeRun {
  std::string font_name;
  std::string text;  // one line, with the percent and backslash codes of single-line text
  float height = 0.0f;
  float rotation = 0.0f;  // radians
  float width_factor = 1.0f;
  float oblique = 0.0f;  // radians
  float tracking = 1.0f;  // factor on the font's letter spacing
  bool bold = false;

  bool operator==(const TrueTypeRun&) const = default;
};

// One laid-out piece of text.
struct TextPiece {
  // Stroke polylines relative to the anchor, in the piece's own units.
  std::vector<std::vector<TextPoint>> runs;
  // Filled glyph areas, three points a triangle, same units.
  std::vector<TextPoint> fills;
  // Present for TrueType pieces: drawn by the glyph atlas rather than from the strokes.
  std::optional<TrueTypeRun> truetype_run;
  // An inline colour of the piece.
  bool has_own_color = false;
  std::array<float, 3> own_color{};
  std::array<double, 2> anchor{};

  bool operator==(const TextPiece&) const = default;
};

// What is drawn for the entity.
struct GeometryShape {
  // A single point, drawn as a dot.
  struct Point {
    Vector3 position;
    bool operator==(const Point&) const = default;
  };
  struct Text {
    std::vector<TextPiece> pieces;
    bool operator==(const Text&) const = default;
  };
  // World point runs separated by kRunBreak; the dash pattern runs on along each run.
  struct Runs {
    std::vector<Vector3> points;
    bool operator==(const Runs&) const = default;
  };
  // Runs of a polyline whose linetype generation is off, drawn with the polyline's width.
  struct WideRuns {
    std::vector<Vector3> points;
    bool operator==(const WideRuns&) const = default;
  };
  // A polyline with a width at every vertex.
  struct TaperedRuns {
    std::vector<float> widths;
    std::vector<Vector3> points;
    bool operator==(const TaperedRuns&) const = default;
  };

  std::variant<Point, Text, Runs, WideRuns, TaperedRuns> value{Runs{}};

  bool operator==(const GeometryShape&) const = default;
};

// The per-entity result of the conversion by kind. The converters return
// std::optional<EntityGeometry>: an empty optional (kNoGeometry) says "nothing to draw here, take
// another route", which is not the same as a record whose lists are all empty.
struct EntityGeometry {
  std::vector<SnapPoint> snap_points;
  std::vector<WireTangentGeom> tangent_geoms;
  std::vector<Vector3> key_vertices;
  std::vector<Vector3> fill_tris;  // three points a triangle, world coordinates
  std::vector<Vector3> pick_tris;  // three points a triangle
  std::vector<WireSpline> splines;  // the splines the shape's points sample
  GeometryShape shape;

  bool operator==(const EntityGeometry&) const = default;
};

using OptionalGeometry = std::optional<EntityGeometry>;

// The absent marker of a converter.
inline constexpr std::nullopt_t kNoGeometry = std::nullopt;

// A record with every list empty and an empty point run.
inline EntityGeometry empty_geometry() { return EntityGeometry{}; }

// The two triangles (a, b, c) and (a, c, d) of a quadrilateral.
inline std::array<Vector3, 6> quad_triangles(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
  return {a, b, c, a, c, d};
}

// A snap point from a world position.
inline SnapPoint snap_point(const Vector3& p, SnapPointKind kind) { return SnapPoint{{p.x, p.y, p.z}, kind}; }

// The tangent record of a straight segment, narrowed to single precision.
inline WireTangentGeom line_tangent(const Vector3& a, const Vector3& b) {
  return WireTangentGeom{WireTangentGeom::kLine,
                         {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z),
                          static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z)}};
}

// The tangent record of a circle (an arc is described by its whole circle).
inline WireTangentGeom circle_tangent(const Vector3& center, double radius) {
  return WireTangentGeom{WireTangentGeom::kCircle,
                         {static_cast<float>(center.x), static_cast<float>(center.y), static_cast<float>(center.z),
                          static_cast<float>(radius), 0.0f, 0.0f}};
}

}  // namespace vorn::convert
