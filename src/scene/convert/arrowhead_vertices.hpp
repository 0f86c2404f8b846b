#pragma once

// One arrowhead (a dimension or leader terminator) drawn into a pair of single-precision lists: line
// runs separated by NaN points, and fill triangles.

#include <array>
#include <cmath>
#include <limits>
#include <cstdint>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::convert {

enum class ArrowKind : std::uint8_t { None = 0, Closed = 1, Oblique = 2, Open = 3, Dot = 4, Origin = 5, Box = 6, Datum = 7, Block = 8 };

struct ArrowheadShape {
  ArrowKind kind = ArrowKind::Closed;
  float size = 0.0f;
  // Closed: the length scale; Open: the half-angle in radians; Dot, Box, Datum: 1 filled, 0 outline.
  float parameter = 1.0f;
  std::uint8_t filled = 1;  // Closed only
  // Block arrows: line points (NaN x between runs) and fill triangles in the arrow's own units.
  std::vector<Point3f> block_lines;
  std::vector<Point3f> block_fills;
  float block_scale = 1.0f;

  static ArrowheadShape closed(float size, float parameter = 1.0f, bool filled = true) {
    ArrowheadShape s;
    s.kind = ArrowKind::Closed;
    s.size = size;
    s.parameter = parameter;
    s.filled = filled ? 1 : 0;
    return s;
  }
  static ArrowheadShape of(ArrowKind kind, float size, float parameter) {
    ArrowheadShape s;
    s.kind = kind;
    s.size = size;
    s.parameter = parameter;
    return s;
  }
};

struct ArrowheadBuilder {
  std::vector<Point3f>& lines;
  std::vector<Point3f>& fills;
};

// The tip, the direction into the arrow's body (normalised; (1, 0, 0) when zero) and the shape.
void arrowhead_vertices(ArrowheadBuilder builder, const Point3f& tip, const Point3f& direction,
                        const ArrowheadShape& shape);

// A NaN point when the list is not empty, then a and b.
void push_nan_separator(std::vector<Point3f>& lines, const Point3f& a, const Point3f& b);

inline Point3f nan_point() {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  return {nan, nan, nan};
}
inline bool is_break(const Point3f& p) { return std::isnan(p[0]); }

}  // namespace vorn::convert
