#include "vorn_core/geometry/polyline.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "zaruziru/entities/bulge_arcs.hpp"
#include "keelspan/geom2d/angles.hpp"
#include "keelspan/geom2d/sampling.hpp"
#include "vorn_core/geometry/entity_point_budget.hpp"
#include "vorn_core/geometry/wire_points.hpp"

namespace vorn {

namespace {

constexpr double kMaxWidth = 1e-9;
constexpr std::uint8_t kCurveFitVertex = 1;
constexpr std::uint8_t kSplineFitVertex = 8;
constexpr std::uint8_t kSplineFrameVertex = 16;

// One planar vertex of a bulge polyline.
struct PlanarVertex {
  Vector2 position;
  double bulge = 0.0;
};

// The arc of a bulged segment, when it has one, and how many pieces it wants at the angle step.
struct BulgedSegment {
  zaruziru::BulgeSegment segment;
  std::uint64_t pieces = 0;
};

std::optional<BulgedSegment> bulged(const PlanarVertex& a, const PlanarVertex& b, double step) {
  auto segment = zaruziru::bulge_segment(a.position, b.position, a.bulge);
  if (!segment) return std::nullopt;
  const std::uint64_t pieces =
      std::max<std::uint64_t>(2, snapped_ceil(std::abs(zaruziru::bulge_included_angle(*segment)) / step));
  return BulgedSegment{*segment, pieces};
}

// The object frame of a normal together with the lift to the elevation: planar points map as
// object_point_to_world maps them, without building the frame again for every point.
class PlaneMapping {
 public:
  PlaneMapping(const Vector3& normal, double elevation)
      : frame_(object_frame(normal)), lift_(normal * elevation) {}
  Vector3 operator()(const Vector2& p) const { return frame_.x_axis * p.x + frame_.y_axis * p.y + lift_; }

 private:
  ObjectFrame frame_;
  Vector3 lift_;
};

// Wires of a bulge polyline over its planar vertices, in the plane of the normal at the elevation.
// All its arcs share the point budget of an entity of that many vertices, as the polyline's own
// conversion gives it.
class BulgeWireBuilder {
 public:
  BulgeWireBuilder(std::span<const PlanarVertex> vertices, bool closed, const Vector3& normal, double elevation,
                   double step)
      : v_(vertices),
        segments_(closed ? vertices.size() : vertices.size() - 1),
        stored_(normal, elevation),
        unit_(wire_unit_normal(normal), elevation),
        step_(keelspan::angle_step_rule(step)),
        point_total_(entities::entity_point_total(vertices.size() + 1)),
        budget_(entities::entity_point_budget(vertices.size() + 1)) {}

  const PlanarVertex& start(std::size_t i) const { return v_[i]; }
  const PlanarVertex& end(std::size_t i) const { return v_[(i + 1) % v_.size()]; }

  void vertex_points_and_tangents(PolylineWire& wire) const {
    wire.vertex_points.reserve(segments_ + 1);
    wire.tangent_geoms.reserve(segments_);
    wire.vertex_points.push_back(stored_(v_[0].position));
    for (std::size_t i = 0; i < segments_; ++i) {
      const Vector3 a = stored_(start(i).position);
      const Vector3 b = stored_(end(i).position);
      wire.vertex_points.push_back(b);
      std::optional<zaruziru::BulgeArc> arc;
      if (auto segment = zaruziru::bulge_segment(start(i).position, end(i).position, start(i).bulge)) {
        arc = zaruziru::bulge_to_arc(*segment);
      }
      wire.tangent_geoms.push_back(arc ? TangentGeom::circle(stored_(arc->center), arc->radius)
                                       : TangentGeom::line(a, b));
    }
  }

  // One run through every segment, joints listed once (compared in the plane), mapped with the
  // unit normal.
  void continuous(PolylineWire& wire) {
    wire.points.reserve(1 + points_after_starts());
    std::optional<Vector2> last;
    for (std::size_t i = 0; i < segments_; ++i) {
      const Vector2 a = start(i).position, b = end(i).position;
      if (!last || !(*last == a)) wire.points.push_back(unit_(a));
      if (auto arc = bulged(start(i), end(i), step_)) {
        const std::uint64_t m = budget_.pieces(arc->pieces, wire.points.size(), segments_ - i);
        const double md = static_cast<double>(m);
        for (std::uint64_t j = 1; j < m; ++j) {
          wire.points.push_back(unit_(zaruziru::bulge_point_at(arc->segment, static_cast<double>(j) / md)));
        }
      }
      wire.points.push_back(unit_(b));
      last = b;
    }
    wire.budget_reached = budget_.reached();
  }

  // One run per segment, break points between them, mapped with the stored normal.
  void per_segment(PolylineWire& wire) {
    wire.points.reserve(2 * segments_ + points_after_starts());
    for (std::size_t i = 0; i < segments_; ++i) {
      if (i > 0) wire.points.push_back(kBreakPoint);
      wire.points.push_back(stored_(start(i).position));
      if (auto arc = bulged(start(i), end(i), step_)) {
        // Room is kept for a break, a start and a piece of this and every later segment.
        const std::uint64_t m = budget_.pieces(arc->pieces, wire.points.size(), 3 * (segments_ - i));
        const double md = static_cast<double>(m);
        for (std::uint64_t j = 1; j <= m; ++j) {
          wire.points.push_back(stored_(zaruziru::bulge_point_at(arc->segment, static_cast<double>(j) / md)));
        }
      } else {
        wire.points.push_back(stored_(end(i).position));
      }
    }
    wire.budget_reached = budget_.reached();
  }

 private:
  // The points every segment adds after its start: its arc's pieces, or its end; within the budget.
  std::size_t points_after_starts() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < segments_; ++i) {
      auto arc = bulged(start(i), end(i), step_);
      count += arc ? static_cast<std::size_t>(std::min<std::uint64_t>(arc->pieces, keelspan::kMaxSamplePoints)) : 1;
    }
    return std::min(count, point_total_);
  }

  std::span<const PlanarVertex> v_;
  std::size_t segments_;
  PlaneMapping stored_;
  PlaneMapping unit_;
  double step_;
  std::size_t point_total_;
  keelspan::PointBudget budget_;
};

}  // namespace

std::optional<PolylineWire> lwpolyline_wire_points(const zaruziru::LwPolyline& p, double step) {
  PolylineWire wire;
  wire.plinegen = p.plinegen;
  if (p.vertices.empty()) return wire;
  const bool wide = std::any_of(p.vertices.begin(), p.vertices.end(), [](const zaruziru::LwVertex& v) {
    return v.start_width > kMaxWidth || v.end_width > kMaxWidth;
  });
  if (std::abs(p.thickness) > 1e-10 || p.constant_width > kMaxWidth || wide) return std::nullopt;
  std::vector<PlanarVertex> vertices;
  vertices.reserve(p.vertices.size());
  for (const auto& v : p.vertices) vertices.push_back({{v.x, v.y}, v.bulge});
  BulgeWireBuilder builder(vertices, p.closed, p.normal, p.elevation, step);
  builder.vertex_points_and_tangents(wire);
  if (p.plinegen) {
    builder.continuous(wire);
  } else {
    builder.per_segment(wire);
  }
  return wire;
}

std::optional<PolylineWire> polyline_wire_points(const zaruziru::Polyline2D& p, double step) {
  const bool wide = std::any_of(p.vertices.begin(), p.vertices.end(), [](const zaruziru::Vertex2D& v) {
    return v.start_width > kMaxWidth || v.end_width > kMaxWidth;
  });
  if (std::abs(p.thickness) > 1e-10 || p.default_start_width > kMaxWidth || p.default_end_width > kMaxWidth || wide) {
    return std::nullopt;
  }
  PolylineWire wire;
  if (p.vertices.empty()) return wire;
  const bool fitted = std::any_of(p.vertices.begin(), p.vertices.end(), [](const zaruziru::Vertex2D& v) {
    return (v.flags & (kCurveFitVertex | kSplineFitVertex)) != 0;
  });
  std::vector<PlanarVertex> all, curve;
  all.reserve(p.vertices.size());
  for (const auto& v : p.vertices) {
    all.push_back({{v.location.x, v.location.y}, v.bulge});
    if ((v.flags & kSplineFrameVertex) == 0) curve.push_back(all.back());
  }
  const std::vector<PlanarVertex>& selected = (fitted && curve.size() >= 2) ? curve : all;
  BulgeWireBuilder builder(selected, p.closed(), p.normal, p.elevation, step);
  builder.vertex_points_and_tangents(wire);
  if (selected.size() > 1) builder.continuous(wire);
  return wire;
}

VertexListWire polyline3d_wire_points(const zaruziru::Polyline& p) {
  VertexListWire wire;
  wire.vertex_points.reserve(p.vertices.size());
  for (const auto& v : p.vertices) wire.vertex_points.push_back(v.location);
  wire.points.reserve(p.vertices.size() + 1);
  wire.points = wire.vertex_points;
  if (p.closed && p.vertices.size() >= 2) wire.points.push_back(wire.points.front());
  return wire;
}

VertexListWire vertex_list_wire_points(const zaruziru::Polyline3D& p) {
  VertexListWire wire;
  const bool spline_fit = std::any_of(p.vertices.begin(), p.vertices.end(),
                                      [](const zaruziru::Vertex3D& v) { return (v.flags & kSplineFitVertex) != 0; });
  wire.points.reserve(p.vertices.size() + 1);
  for (const auto& v : p.vertices) {
    if (!spline_fit) {
      wire.points.push_back(v.location);
      wire.vertex_points.push_back(v.location);
      continue;
    }
    if (v.flags & kSplineFitVertex) wire.points.push_back(v.location);
    if (v.flags & kSplineFrameVertex) wire.vertex_points.push_back(v.location);
  }
  if (p.closed && wire.points.size() > 1) wire.points.push_back(wire.points.front());
  return wire;
}

}  // namespace vorn
