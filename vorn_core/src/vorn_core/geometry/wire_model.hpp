#pragma once

// The wire primitive that entity conversion emits and the GPU pipelines draw.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "vorn_core/geometry/packed_list.hpp"
#include "vorn_core/geometry/plan_point_list.hpp"
#include "vorn_core/geometry/wire_dash.hpp"
#include "vorn_core/geometry/wire_point_list.hpp"
#include "vorn_core/geometry/wire_splines.hpp"

namespace vorn {

enum class SnapPointKind : std::uint8_t { Center = 0, Node = 1, Quadrant = 2, Insertion = 3, Midpoint = 4, Endpoint = 5 };

struct SnapPoint {
  std::array<double, 3> position{};
  SnapPointKind kind = SnapPointKind::Node;

  bool operator==(const SnapPoint&) const = default;
};

template <>
struct PlanPointTraits<SnapPoint> {
  static constexpr bool kTagged = true;
  static const std::array<double, 3>& position(const SnapPoint& v) { return v.position; }
  static std::uint8_t tag(const SnapPoint& v) { return static_cast<std::uint8_t>(v.kind); }
  static SnapPoint make(double x, double y, std::uint8_t tag) { return {{x, y, 0.0}, static_cast<SnapPointKind>(tag)}; }
};

// The single-precision tangent geometry of one segment: kind 0 a line (p1, p2), kind 1 a circle
// (centre, radius; the last two values unused). 28 bytes, as the GPU buffers hold it.
struct WireTangentGeom {
  static constexpr std::uint32_t kLine = 0;
  static constexpr std::uint32_t kCircle = 1;

  std::uint32_t kind = kLine;
  std::array<float, 6> values{};

  bool operator==(const WireTangentGeom&) const = default;
};
static_assert(sizeof(WireTangentGeom) == 28);

// One corner of a glyph quad of the text pass (52 bytes, uploaded as it stands).
struct TextVertex {
  Point3f pos{};
  Point3f pos_low{};
  std::array<float, 2> uv{};
  std::array<float, 4> color{};
  float draw_depth = 0.0f;

  bool operator==(const TextVertex&) const = default;
};
static_assert(sizeof(TextVertex) == 52);

// A world coordinate as an f32 high part and the f32 rest, so that high + low keeps about 48 bits.
struct SplitCoordinate {
  float high;
  float low;
};

inline SplitCoordinate split_high_low(double v) {
  const float high = static_cast<float>(v);
  return {high, static_cast<float>(v - static_cast<double>(high))};
}

// A wire: a polyline of world points in high and low parts (a point whose x is NaN separates runs),
// its look, its snapping data and its optional fills. A drawing holds one record per wire, so the
// lists most wires leave empty are packed ones and the small fields share their padding; the point
// lists keep a flat wire's points in two coordinates (WirePointList).
struct WireModel {
  std::string name;
  WirePointList points;
  WirePointList points_low;
  std::array<float, 4> color{};
  float line_weight_px = 1.0f;
  float world_width = 0.0f;
  // min x, min y, max x, max y; the unbounded box until conversion sets the box of the points.
  std::array<float, 4> aabb{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  std::optional<float> depth_override;
  std::uint8_t aci = 0;
  // One bit each, so that the flags share a byte with the colour index.
  bool selected : 1 = false;
  bool plinegen : 1 = true;
  bool fill_is_3d : 1 = false;
  bool fill_is_2d_solid : 1 = false;
  // The dash pattern, none for a continuous wire; wires that draw one pattern share it.
  WireDashRef dash;
  PackedList<float> taper_widths;
  PlanPointList<SnapPoint> snap_pts;
  PackedList<WireTangentGeom> tangent_geoms;
  PlanPointList<std::array<double, 3>> key_vertices;
  PackedList<Point3f> fill_tris;
  PackedList<Point3f> fill_tris_low;
  PackedList<Point3f> pick_tris;
  PackedList<Point3f> pick_tris_low;
  PackedList<TextVertex> text_verts;
  // The splines its points sample (none for most wires).
  WireSplineList splines;

  // A plain continuous wire of the points (taken over), one pixel wide.
  static WireModel from_points(std::string name, std::vector<zaruziru::Vector3>&& points, std::array<float, 4> color,
                               bool selected);
  // Gives back the spare capacity of every list once a conversion is finished.
  void shrink_buffers();
};

}  // namespace vorn
