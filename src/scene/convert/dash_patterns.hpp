#pragma once

// Small building blocks of converted wires: the dash record of a linetype, the split of world points
// into single-precision high and low parts, glyph quads as text vertices, and frame outlines.

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/entity_geometry.hpp"
#include "zaruziru/tables/symbol_table.hpp"
#include "zaruziru/tables/table_entries.hpp"

namespace vorn::convert {

// The dash record every wire carries: positive dash, negative gap, 0 dot; length 0 is continuous.
struct DashPattern {
  float pattern_length = 0.0f;
  std::array<float, 8> pattern{};

  bool operator==(const DashPattern&) const = default;
};

// The first eight element lengths of the named linetype times the scale; the zero record for no
// name, "ByLayer", "ByBlock", "Continuous", an unknown linetype, one without elements and a total
// below 1e-6.
DashPattern linetype_dash_pattern(const zaruziru::SymbolTable<zaruziru::LineType>& linetypes, std::string_view name,
                                  float scale);

// World points as single-precision high parts and their remainders; a point whose x is NaN becomes
// the break (NaN high, zero low).
struct SplitPoints {
  std::vector<Point3f> high;
  std::vector<Point3f> low;
};
SplitPoints split_points_high_low(const std::vector<Vector3>& points);
// The same as a wire's point lists, which keep a flat run in two coordinates.
struct SplitWirePoints {
  WirePointList high;
  WirePointList low;
};
SplitWirePoints split_wire_points(const std::vector<Vector3>& points);
inline Point3f split_low(const Vector3& p, const Point3f& high) {
  return {static_cast<float>(p.x - static_cast<double>(high[0])), static_cast<float>(p.y - static_cast<double>(high[1])),
          static_cast<float>(p.z - static_cast<double>(high[2]))};
}
// One point split by the geometry-run rule, for callers that write into room made beforehand.
inline void split_point(const Vector3& p, Point3f& high, Point3f& low) {
  if (std::isnan(p.x)) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    high = {nan, nan, nan};
    low = {0.0f, 0.0f, 0.0f};
    return;
  }
  high = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
  low = split_low(p, high);
}
// Appends one point (the geometry-run rule). Inline: text and grids append every point through it.
template <class List>
void push_split_point(List& high, List& low, const Vector3& p) {
  Point3f h, l;
  split_point(p, h, l);
  high.push_back(h);
  low.push_back(l);
}

// A list of the one wire, moved in: a braced list would copy the wire and every list it holds.
inline std::vector<WireModel> one_wire_list(WireModel&& wire) {
  std::vector<WireModel> out;
  out.push_back(std::move(wire));
  return out;
}

// The outline record of an entity without geometry of its own.
struct FallbackOutline {
  std::vector<Vector3> points;
  std::vector<std::pair<Point3f, SnapPointKind>> snap_points;
  std::vector<WireTangentGeom> tangent_geoms;
  std::vector<Vector3> key_vertices;
};

// The rectangle of a viewport (none when it is clipped by an entity).
FallbackOutline viewport_outline(const zaruziru::Viewport& viewport);
// The four sides of an OLE frame as point pairs, or the unit placeholder for a degenerate frame.
FallbackOutline ole_frame_outline(const zaruziru::Ole2Frame& frame);
// Four points at +-0.1 drawing units about the insertion point and one Insertion snap.
FallbackOutline insert_marker_outline(const zaruziru::Insert& insert);
// The closed frame of four corners, with both diagonals when asked (eleven points).
std::vector<Vector3> image_frame_outline(const std::array<Vector3, 4>& corners, bool diagonals);

}  // namespace vorn::convert

namespace vorn::convert {

// A point of a split list rebuilt in double precision (a missing low part counts as zero).
template <class High, class Low>
Vector3 joined_point(const High& high, const Low& low, std::size_t i) {
  const Point3f l = i < low.size() ? low[i] : Point3f{0.0f, 0.0f, 0.0f};
  return {static_cast<double>(high[i][0]) + l[0], static_cast<double>(high[i][1]) + l[1],
          static_cast<double>(high[i][2]) + l[2]};
}

}  // namespace vorn::convert

namespace vorn::convert {

inline constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();

}  // namespace vorn::convert
