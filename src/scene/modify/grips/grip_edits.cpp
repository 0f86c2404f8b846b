/*
 * Applies the drag of one numbered grip, or a whole-entity edit, to the stored fields of an
 * entity. The grip numbers are those the list functions hand out, and some edits call those
 * functions to learn where a grip stands now before they move it. A target is either an offset or
 * an absolute point, and several grips take just the absolute form. Fits and solves are checked
 * before their results are stored, so a degenerate drag leaves the old shape. Whole-entity edits
 * treat simple cases field by field and turn the rest into one matrix.
 */
#include "scene/modify/grips/grip_edits.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/modify/grips/dimension_points.hpp"
#include "scene/modify/grips/grip_lists.hpp"
#include "keelspan/geom2d/bulge.hpp"

namespace vorn::entities {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Brings an angle to a positive turn. fmod keeps the sign of its argument, so a quarter turn back,
// -π/2, comes out negative and is lifted to 3π/2.
double turn_remainder(double a) {
  const double r = std::fmod(a, kTwoPi);
  return r < 0.0 ? r + kTwoPi : r;
}

// The rotation about an axis through a base point; an axis of no usable length turns about +Z.
zaruziru::Matrix4 rotation_about(const Vector3& base, const Vector3& axis, double angle) {
  const double length = axis.length();
  // A zero axis would divide by zero; a NaN or infinite length fails the test as well and falls
  // back to +Z.
  const Vector3 unit = (length > 0.0 && std::isfinite(length)) ? axis / length : Vector3{0, 0, 1};
  const auto to_origin = zaruziru::Matrix4::translation(-base);
  const auto turn = zaruziru::Matrix4::rotation(unit, angle);
  const auto back = zaruziru::Matrix4::translation(base);
  return zaruziru::Matrix4::mul(zaruziru::Matrix4::mul(to_origin, turn), back);
}

// The matrix of a whole-entity edit, for the kinds that take every edit as a matrix.
zaruziru::Matrix4 transform_matrix(const EntityTransform& t) {
  return std::visit(
      [](const auto& e) -> zaruziru::Matrix4 {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, EntityTransform::Move>) {
          return zaruziru::Matrix4::translation(e.displacement);
        } else if constexpr (std::is_same_v<E, EntityTransform::Rotate>) {
          return rotation_about(e.base, e.axis, e.angle);
        } else if constexpr (std::is_same_v<E, EntityTransform::Scale>) {
          return zaruziru::Matrix4::scale_about_point({e.factor, e.factor, e.factor}, e.base);
        } else if constexpr (std::is_same_v<E, EntityTransform::Mirror>) {
          return mirror_matrix(e.first, e.second, e.normal);
        } else {
          // The last branch takes every alternative not named above, so a new kind of edit must
          // either carry a `matrix` member or get its own branch to compile.
          return e.matrix;
        }
      },
      t.edit);
}

// The values fill the frame by position, so their order must stay origin, U, V, width, height.
ImageFrame wipeout_frame(const zaruziru::Wipeout& w) {
  return {w.insertion_point, w.u_vector, w.v_vector, w.width_pixels, w.height_pixels};
}

}  // namespace

std::optional<ArcThroughPoints> arc_through_three_points(const Vector3& s, const Vector3& m, const Vector3& e) {
  const double spread =
      std::max({(s - m).length_squared(), (s - e).length_squared(), (m - e).length_squared()});
  // The spread is a squared distance, so 1e-18 means that the points lie within 1e-9 of each
  // other. The negated comparison also rejects NaN.
  if (!(spread >= 1e-18)) return std::nullopt;
  // Twice the cross product of m - s and e - s, which is zero for collinear points. It is measured
  // against the squared spread, so the test judges the shape alike for small and large arcs.
  const double d = 2.0 * ((e.y - s.y) * (m.x - s.x) - (m.y - s.y) * (e.x - s.x));
  if (!(std::abs(d) > 1e-12 * spread)) return std::nullopt;
  // The circumcentre of s, m and e in the xy plane.
  const double ax = m.x - s.x, ay = m.y - s.y, bx = e.x - s.x, by = e.y - s.y;
  // Works relative to s. For s (1,0), m (0,1), e (-1,0): a2 = 2, b2 = 4 and cross = 2, which gives
  // the centre (0,0) and the radius 1.
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
  const double cross = ax * by - ay * bx;
  const double cx = s.x + (by * a2 - ay * b2) / (2.0 * cross);
  const double cy = s.y + (ax * b2 - bx * a2) / (2.0 * cross);
  const double r = std::hypot(s.x - cx, s.y - cy);
  if (!std::isfinite(r) || r <= 1e-9) return std::nullopt;
  const double a_s = std::atan2(s.y - cy, s.x - cx), a_m = std::atan2(m.y - cy, m.x - cx),
               a_e = std::atan2(e.y - cy, e.x - cx);
  // u is the counter-clockwise sweep from s to e and v the sweep from s to m. In the half circle
  // above u = π and v = π/2, which passes; with s and e swapped v becomes 3π/2, beyond u = π, and
  // there is no arc.
  const double u = turn_remainder(a_e - a_s), v = turn_remainder(a_m - a_s);
  if (u <= 1e-9 || v > u + 1e-9) return std::nullopt;
  return ArcThroughPoints{cx, cy, r, a_s, a_e};
}

void arc_move_grip(zaruziru::Arc& arc, std::uint64_t index, const GripTarget& target) {
  if (index == 0) {
    arc.center = target.applied_to(arc.center);
    return;
  }
  // The three points on the curve have no offset form, so a relative target is ignored here.
  if (target.relative || index > 3) return;
  // All three points are taken from the arc as it stands and one is replaced, so the other two
  // hold the fit in place.
  const std::vector<GripPoint> grips = arc_grip_points(arc);
  Vector3 s = grips[1].position, e = grips[2].position, m = grips[3].position;
  (index == 1 ? s : index == 2 ? e : m) = target.value;
  // Pulling the middle of the unit half circle from (0,1) to (0,2) keeps both ends and gives the
  // centre (0,0.75) and the radius 1.25. A failed fit leaves the arc as it was.
  const auto fitted = arc_through_three_points(s, m, e);
  if (!fitted) return;
  // The fit knows only x and y, so the centre keeps its own z.
  arc.center = {fitted->center_x, fitted->center_y, arc.center.z};
  arc.radius = fitted->radius;
  arc.start_angle = fitted->start_angle;
  arc.end_angle = fitted->end_angle;
}

void lwpolyline_move_grip(zaruziru::LwPolyline& p, std::uint64_t index, const GripTarget& target) {
  const std::size_t n = p.vertices.size();
  if (index < n) {
    p.vertices.update(index, [&](zaruziru::LwVertex& v) {
      // Vertices are planar: the z of the target is dropped and the elevation stays.
      const Vector3 moved = target.applied_to({v.x, v.y, 0.0});
      v.x = moved.x;
      v.y = moved.y;
    });
    return;
  }
  // A closed polyline has one more segment, from the last vertex to the first. With 4 vertices the
  // segment grips are 4 to 6 when open and 4 to 7 when closed.
  const std::size_t segments = n == 0 ? 0 : (p.closed ? n : n - 1);
  const std::uint64_t j = index - n;
  // This also returns for an empty polyline, before the remainder by n below would divide by zero.
  if (j >= segments) return;
  const std::size_t k = (j + 1) % n;
  const zaruziru::LwVertex a = p.vertices[j], b = p.vertices[k];
  if (!(std::abs(a.bulge) >= 1e-9)) {
    const Vector3 mid{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0};
    // An absolute target becomes the offset from the present midpoint, so both ends shift equally
    // and the segment keeps its length and direction.
    const Vector3 d = target.relative ? target.value : target.value - mid;
    auto shift = [&](zaruziru::LwVertex& x) {
      x.x += d.x;
      x.y += d.y;
    };
    p.vertices.update(j, shift);
    // In a closed polyline of one vertex both ends are the same vertex, which must not be shifted
    // twice.
    if (k != j) p.vertices.update(k, shift);
    return;
  }
  const Vector3 q = target.relative ? lwpolyline_grip_points(p)[index].position + target.value : target.value;
  // The centre is equally far from a, q and b. Subtracting the circle equations leaves two linear
  // equations in its x and y, solved by determinants.
  const double fx = 2.0 * (q.x - a.x), fy = 2.0 * (q.y - a.y);
  const double gx = 2.0 * (b.x - a.x), gy = 2.0 * (b.y - a.y);
  const double det = fx * gy - fy * gx;
  // A target on the chord's line gives no circle, so the bulge keeps its value.
  if (!(std::abs(det) >= 1e-12)) return;
  const double f_rhs = (q.x * q.x + q.y * q.y) - (a.x * a.x + a.y * a.y);
  const double g_rhs = (b.x * b.x + b.y * b.y) - (a.x * a.x + a.y * a.y);
  const double cx = (f_rhs * gy - fy * g_rhs) / det;
  const double cy = (fx * g_rhs - f_rhs * gx) / det;
  const double a1 = std::atan2(a.y - cy, a.x - cx), a2 = std::atan2(b.y - cy, b.x - cx);
  // Positive when the path a, q, b turns left, which is a counter-clockwise arc and a positive
  // bulge.
  const double turn = (q.x - a.x) * (b.y - q.y) - (q.y - a.y) * (b.x - q.x);
  if (turn == 0.0 || std::isnan(turn)) return;
  // A bulge is the tangent of a quarter of the sweep. From a (0,0) to b (2,0) through q (1,-1) the
  // centre is (1,0) and the sweep π, so the bulge is 1; through (1,1) it is -1.
  double bulge = turn > 0.0 ? std::tan(turn_remainder(a2 - a1) / 4.0) : -std::tan(turn_remainder(a1 - a2) / 4.0);
  // Near a full circle the tangent grows without bound, so it is held to a finite range.
  bulge = std::clamp(bulge, -1e6, 1e6);
  p.vertices.update(j, [&](zaruziru::LwVertex& v) { v.bulge = bulge; });
}

void viewport_move_grip(zaruziru::Viewport& viewport, std::uint64_t index, const GripTarget& target) {
  if (index == 0) {
    viewport.center = target.applied_to(viewport.center);
    return;
  }
  if (target.relative || index > 4) return;
  // The corner opposite the dragged one stays: top right against bottom left, and so on.
  const double w = viewport.width / 2.0, h = viewport.height / 2.0;
  // The fixed corner is worked out before the centre or size changes, since both are overwritten
  // below.
  const double fx = viewport.center.x + ((index == 1 || index == 4) ? -w : w);
  const double fy = viewport.center.y + ((index == 1 || index == 2) ? -h : h);
  const double x = target.value.x, y = target.value.y;
  // Each axis is handled alone: one that would shrink to 0.01 or less keeps its size and centre.
  // The absolute value keeps the size positive when the pointer crosses the fixed corner.
  if (std::abs(x - fx) > 0.01) {
    viewport.width = std::abs(x - fx);
    viewport.center.x = (x + fx) / 2.0;
  }
  if (std::abs(y - fy) > 0.01) {
    const double height = std::abs(y - fy);
    viewport.center.y = (y + fy) / 2.0;
    // The view height grows with the frame, so the view scale stays: a height going from 100 to
    // 150 takes a view height of 20 to 30. It needs the old height, which is therefore replaced
    // last.
    if (viewport.height > 1e-9 && std::abs(viewport.view_height) > 1e-9) {
      viewport.view_height *= height / viewport.height;
    }
    viewport.height = height;
  }
}

void wipeout_move_grip(zaruziru::Wipeout& wipeout, std::uint64_t index, const GripTarget& target) {
  const bool polygonal = wipeout.clip_mode && wipeout.clip_boundary_type == 2 && wipeout.clip_boundary.size() >= 3;
  if (!polygonal) {
    // The frame's corner grips are listed for dragging by offsets, but a WIPEOUT keeps its frame:
    // only its insertion point moves.
    if (index == 0) wipeout.insertion_point = target.applied_to(wipeout.insertion_point);
    return;
  }
  if (index >= wipeout.clip_boundary.size()) return;
  const ImageFrame f = wipeout_frame(wipeout);
  const Vector3 wanted = target.relative ? wipeout_grip_points(wipeout)[index].position + target.value : target.value;
  // wanted - P = (x + w/2) U + (h/2 - y) V: solved for x and y in the plane of U and V.
  const Vector3 r = wanted - f.origin;
  const double uu = f.u.dot(f.u), vv = f.v.dot(f.v), uv = f.u.dot(f.v);
  const double det = uu * vv - uv * uv;
  // U and V that are parallel or zero span no plane, and the vertex stays.
  if (!(std::abs(det) > 1e-12)) return;
  const double ru = r.dot(f.u), rv = r.dot(f.v);
  // The inverse of the formula in `wipeout_grip_points`; any part of the target off the plane
  // drops out in the dot products. With unit U and V, a 4 by 4 frame and a target 3 along U and 1
  // along V, the vertex becomes (1,1).
  const double along_u = (vv * ru - uv * rv) / det, along_v = (uu * rv - uv * ru) / det;
  wipeout.clip_boundary[index] = {along_u - f.width / 2.0, f.height / 2.0 - along_v};
}

void underlay_move_grip(zaruziru::Underlay& underlay, std::uint64_t index, const GripTarget& target) {
  if (index == 0) {
    underlay.insertion_point = target.applied_to(underlay.insertion_point);
    return;
  }
  if (index > underlay.clip_boundary.size()) return;
  // The floor keeps a zero scale from dividing by zero below.
  const double sx = std::max(underlay.x_scale, 1e-10), sy = std::max(underlay.y_scale, 1e-10);
  const double c = std::cos(underlay.rotation), s = std::sin(underlay.rotation);
  // R(-rotation) of a world offset, per axis divided by the scales.
  auto local = [&](double dx, double dy) { return zaruziru::Vector2{(c * dx + s * dy) / sx, (-s * dx + c * dy) / sy}; };
  zaruziru::Vector2& vertex = underlay.clip_boundary[index - 1];
  // An offset is a difference, so the insertion point plays no part in it; an absolute target has
  // it subtracted first. With a rotation of π/2 and scales of 2, an offset of (0,4) adds (2,0) to
  // the vertex.
  if (target.relative) {
    const zaruziru::Vector2 d = local(target.value.x, target.value.y);
    vertex = {vertex.x + d.x, vertex.y + d.y};
  } else {
    vertex = local(target.value.x - underlay.insertion_point.x, target.value.y - underlay.insertion_point.y);
  }
}

void dimension_move_grip(zaruziru::Dimension& dimension, std::uint64_t index, const GripTarget& target) {
  zaruziru::DimensionBase& base = dimension.base();
  // This must come before the point lookup: an arc-length dimension without a leader has its text
  // at grip 4, where the full list below holds a leader point.
  if (index == dimension_text_grip(dimension)) {
    base.text_middle_point = target.applied_to(base.text_middle_point);
    base.user_text_position = true;
    return;
  }
  const auto points = dimension_points(dimension, true);
  if (index >= points.size()) return;
  const auto& ref = points[index];
  *ref.point = target.applied_to(*ref.point);
  // The copy has to follow before the next line, because the measurement reads it.
  if (ref.copy) *ref.copy = *ref.point;
  base.measurement = dimension.measurement();
  // A text the user never placed follows its dimension: without a stored place the dimension's own
  // geometry puts it again from the moved points.
  if (!base.user_text_position) base.text_middle_point = {};
}

void viewport_transform(zaruziru::Viewport& viewport, const EntityTransform& transform) {
  if (const auto* move = std::get_if<EntityTransform::Move>(&transform.edit)) {
    viewport.center += move->displacement;
    return;
  }
  if (const auto* mirror = std::get_if<EntityTransform::Mirror>(&transform.edit)) {
    const double length = mirror->normal.length();
    const Vector3 n = (length > 0.0 && std::isfinite(length)) ? mirror->normal / length : Vector3{0, 0, 1};
    // A normal of -Z is not taken as a plan mirror and goes through the matrix below.
    const bool plan_mirror = std::abs(n.x) <= 1e-10 && std::abs(n.y) <= 1e-10 && std::abs(n.z - 1.0) <= 1e-10;
    if (plan_mirror) {
      // Reflect only the centre across the line through the two points, in the xy plane.
      const double dx = mirror->second.x - mirror->first.x, dy = mirror->second.y - mirror->first.y;
      const double d2 = dx * dx + dy * dy;
      // Two points closer than 1e-6 define no mirror line, so nothing moves.
      if (d2 < 1e-12) return;
      const double px = viewport.center.x - mirror->first.x, py = viewport.center.y - mirror->first.y;
      // t is the foot of the centre on the line. With a line from (0,0) to (2,0) and a centre of
      // (3,1), t = 1.5 and the centre goes to (3,-1).
      const double t = (px * dx + py * dy) / d2;
      viewport.center.x = mirror->first.x + 2.0 * t * dx - px;
      viewport.center.y = mirror->first.y + 2.0 * t * dy - py;
      return;
    }
  }
  viewport.apply_transform(transform_matrix(transform));
}

void ole_frame_transform(zaruziru::Ole2Frame& frame, const EntityTransform& transform) {
  if (const auto* move = std::get_if<EntityTransform::Move>(&transform.edit)) {
    frame.upper_left += move->displacement;
    frame.lower_right += move->displacement;
    return;
  }
  if (const auto* scale = std::get_if<EntityTransform::Scale>(&transform.edit)) {
    // Only x and y are scaled, each corner keeping its z. With base (1,1) and factor 2, a corner
    // at (3,2) goes to (5,3).
    for (Vector3* corner : {&frame.upper_left, &frame.lower_right}) {
      corner->x = scale->base.x + scale->factor * (corner->x - scale->base.x);
      corner->y = scale->base.y + scale->factor * (corner->y - scale->base.y);
    }
    return;
  }
  const zaruziru::Matrix4 m = transform_matrix(transform);
  frame.upper_left = m.transform_point(frame.upper_left);
  frame.lower_right = m.transform_point(frame.lower_right);
}

}  // namespace vorn::entities
