// Matrix transforms and moves of the two kinds that keep a coordinate system of their own.

#include <cmath>
#include <numbers>

#include "zaruziru/entities/kind_operations.hpp"
#include "zaruziru/entities/transform_rules.hpp"

namespace zaruziru::kind_ops {

using namespace transform_rules;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2.0;

// fmod by 2 pi, then a negative value raised by 2 pi.
double wrap_angle(double a) {
  // fmod keeps the sign of its argument: -450 degrees leaves -90, which the next step raises to
  // 270.
  double r = std::fmod(a, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  return r;
}

Vector2 unit_perpendicular(const Vector2& a) {
  const double len = std::sqrt(a.x * a.x + a.y * a.y);
  // A quarter turn counter-clockwise at length 1: (3, 4) gives (-0.8, 0.6). A zero vector skips
  // the division and stays zero.
  if (len > 0.0) return {-a.y / len, a.x / len};
  return {-a.y, a.x};
}

double length_2d(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The hatch plane's map through the matrix, computed once per transform.
class HatchPlaneMap {
 public:
  HatchPlaneMap(const Matrix4& m, const Vector3& normal, double elevation)
      : m_(m), from_(ObjectFrame::of(normal)), elevation_(elevation) {
    new_normal_ = unit(m, normal);
    to_ = ObjectFrame::of(new_normal_);
    // The images of the old plane's axes show what the matrix does within the plane; their lengths
    // are the stretch along each axis.
    const Vector3 x = direction(m, from_.x);
    const Vector3 y = direction(m, from_.y);
    lx_ = x.length();
    ly_ = y.length();
    // A circle stays a circle only if both axes stretch alike and stay perpendicular. Doubling x
    // alone in the xy plane gives lengths 2 and 1, so the map is not conformal.
    conformal_ = std::abs(lx_ - ly_) <= 1e-10 && std::abs(x.dot(y)) < 1e-10;
    // These four values are the in-plane map as seen in the new frame, and the plane is mirrored
    // when its determinant is negative. Taking x to -x gives t00 = -1 and t11 = 1, and 0 > -1
    // holds.
    const double t00 = x.dot(to_.x), t01 = y.dot(to_.x), t10 = x.dot(to_.y), t11 = y.dot(to_.y);
    mirrored_ = t01 * t10 > t00 * t11;
  }

  Vector2 point2(double x, double y) const {
    // The point is raised to world space at the old elevation, mapped, and read off along the new
    // axes. Its height is left out here; new_elevation supplies it once for the whole hatch.
    const Vector3 q = point(m_, from_.x * x + from_.y * y + from_.n * elevation_);
    return {to_.x.dot(q), to_.y.dot(q)};
  }
  Vector2 point2(const Vector2& p) const { return point2(p.x, p.y); }
  Vector2 direction2(const Vector2& v) const {
    // A direction takes no elevation, as that would shift it along the normal.
    const Vector3 w = direction(m_, from_.x * v.x + from_.y * v.y);
    return {to_.x.dot(w), to_.y.dot(w)};
  }
  double angle(double a) const {
    const Vector3 w = direction(m_, from_.x * std::cos(a) + from_.y * std::sin(a));
    return std::atan2(to_.y.dot(w), to_.x.dot(w));
  }
  // Takes the plane's point on the old normal through the matrix and measures it along the new
  // normal: elevation 5 moved by 3 along the normal gives 8.
  double new_elevation() const { return new_normal_.dot(point(m_, from_.n * elevation_)); }

  double lx() const { return lx_; }
  double ratio() const { return ly_ / lx_; }
  bool conformal() const { return conformal_; }
  bool mirrored() const { return mirrored_; }
  const Vector3& new_normal() const { return new_normal_; }

 private:
  // Held by reference, so the map must not outlive the matrix.
  const Matrix4& m_;
  ObjectFrame from_;
  ObjectFrame to_;
  Vector3 new_normal_;
  double elevation_;
  double lx_ = 0.0;
  double ly_ = 0.0;
  bool conformal_ = true;
  bool mirrored_ = false;
};

// A circular arc edge under an in-plane similarity stays circular.
void transform_circular_arc(HatchCircularArcEdge& arc, const HatchPlaneMap& map) {
  // A clockwise arc stores its angles negated: a stored start of 30 degrees lies at -30 in the
  // plane. The angle is turned into the plane's sense for mapping and back again below.
  const double geometric_start = arc.counter_clockwise ? arc.start_angle : -arc.start_angle;
  double a = map.angle(geometric_start);
  if (a < 0.0) a += kTwoPi;
  const bool ccw = arc.counter_clockwise != map.mirrored();
  const double start = ccw ? a : wrap_angle(-a);
  // The end is the new start plus the old sweep, so a full circle keeps its 360 degrees. An arc
  // from 30 to 120 turned by 300 becomes 330 to 420. The old start is read here and must be
  // overwritten only afterwards.
  arc.end_angle = arc.end_angle - arc.start_angle + start;
  arc.start_angle = start;
  arc.counter_clockwise = ccw;
  arc.center = map.point2(arc.center);
  arc.radius *= map.lx();
}

// A circular arc edge under a stretch becomes an elliptic arc.
HatchEllipticArcEdge circular_arc_to_elliptic(const HatchCircularArcEdge& arc, const HatchPlaneMap& map) {
  HatchEllipticArcEdge out;
  const bool ccw = arc.counter_clockwise != map.mirrored();
  double t = wrap_angle(map.mirrored() ? -arc.start_angle : arc.start_angle);
  const Vector2 a = map.direction2({arc.radius, 0.0});
  const double k = map.ratio();
  // k above 1 means the image of the y axis is the longer one, so it becomes the major axis and
  // the angles shift by a quarter turn. Radius 1 with y doubled gives major axis (0, 2) and ratio
  // 0.5, and a counter-clockwise start of 0 becomes 270 degrees, which is still the point (1, 0).
  if (k > 1.0) {
    t = wrap_angle(ccw ? t - kHalfPi : t + kHalfPi);
    out.minor_axis_ratio = 1.0 / k;
    const Vector2 perp = unit_perpendicular(a);
    const double len = k * length_2d(a);
    out.major_axis = {perp.x * len, perp.y * len};
  } else {
    out.minor_axis_ratio = k;
    out.major_axis = a;
  }
  out.counter_clockwise = ccw;
  out.start_angle = t;
  out.end_angle = arc.end_angle - arc.start_angle + t;
  out.center = map.point2(arc.center);
  return out;
}

void transform_elliptic_arc(HatchEllipticArcEdge& ell, const HatchPlaneMap& map) {
  const double old_start = ell.start_angle;
  ell.center = map.point2(ell.center);
  double start = old_start;
  if (map.mirrored()) {
    ell.counter_clockwise = !ell.counter_clockwise;
    start = wrap_angle(-start);
  }
  // Both half axes are rebuilt from the old major axis and ratio, so this must come before either
  // is replaced.
  const Vector2 perp = unit_perpendicular(ell.major_axis);
  const double minor = ell.minor_axis_ratio * length_2d(ell.major_axis);
  const Vector2 a2 = map.direction2(ell.major_axis);
  const Vector2 b2 = map.direction2({perp.x * minor, perp.y * minor});
  const double la = length_2d(a2), lb = length_2d(b2);
  // The longer image becomes the major axis, which keeps the ratio at 1 or below; the tolerance
  // stops nearly equal axes from swapping. Major axis (2, 0) with ratio 0.5 and y stretched by 4
  // gives lengths 2 and 4, so the axes swap and the ratio is 0.5 again.
  if (lb > la + 1e-12) {
    start = wrap_angle(ell.counter_clockwise ? start - kHalfPi : start + kHalfPi);
    ell.major_axis = b2;
    ell.minor_axis_ratio = la / lb;
  } else {
    ell.major_axis = a2;
    // An ellipse shrunk to almost nothing gets ratio 1 instead of a division by a length near
    // zero.
    ell.minor_axis_ratio = la > 1e-12 ? lb / la : 1.0;
  }
  ell.end_angle = ell.end_angle - old_start + start;
  ell.start_angle = start;
}

void transform_edge(HatchEdge& edge, const HatchPlaneMap& map) {
  if (auto* line = std::get_if<HatchLineEdge>(&edge)) {
    line->start = map.point2(line->start);
    line->end = map.point2(line->end);
  } else if (auto* arc = std::get_if<HatchCircularArcEdge>(&edge)) {
    // The elliptic edge is complete before the assignment replaces the arc inside the variant; the
    // arc pointer must not be used after that.
    if (map.conformal())
      transform_circular_arc(*arc, map);
    else
      edge = circular_arc_to_elliptic(*arc, map);
  } else if (auto* ell = std::get_if<HatchEllipticArcEdge>(&edge)) {
    transform_elliptic_arc(*ell, map);
  } else if (auto* spline = std::get_if<HatchSplineEdge>(&edge)) {
    for (auto& cp : spline->control_points) {
      const Vector2 p = map.point2(cp.x, cp.y);
      cp.x = p.x;
      cp.y = p.y;
    }
    for (auto& fp : spline->fit_points) fp = map.point2(fp);
    spline->start_tangent = map.direction2(spline->start_tangent);
    spline->end_tangent = map.direction2(spline->end_tangent);
  } else if (auto* poly = std::get_if<HatchPolylineEdge>(&edge)) {
    for (auto& v : poly->vertices) {
      const Vector2 p = map.point2(v.x, v.y);
      v.x = p.x;
      v.y = p.y;
      if (map.mirrored()) v.bulge = -v.bulge;
    }
  }
}

// The cofactor matrix of the 3 x 3 part times n: the inverse transpose times n, times det.
Vector3 cofactor_times(const Matrix4& m, const Vector3& n) {
  // Scaling x by 2 gives the cofactors 1, 2, 2 on the diagonal, so (1, 1, 0) becomes (1, 2, 0).
  // Divided by the determinant 2 this is (0.5, 1, 0), the inverse transpose's result.
  const auto& a = m.m;
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c01 = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]);
  const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double c10 = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]);
  const double c11 = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  const double c12 = -(a[0][0] * a[2][1] - a[0][1] * a[2][0]);
  const double c20 = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  const double c21 = -(a[0][0] * a[1][2] - a[0][2] * a[1][0]);
  const double c22 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  return {c00 * n.x + c01 * n.y + c02 * n.z, c10 * n.x + c11 * n.y + c12 * n.z, c20 * n.x + c21 * n.y + c22 * n.z};
}

// Keeps a scale from becoming zero. Negative scales of normal size keep their sign, but a tiny one
// such as -1e-13 becomes +1e-12.
double at_least_tiny(double s) { return std::abs(s) < 1e-12 ? 1e-12 : s; }

}  // namespace

void transform(Hatch& e, const Matrix4& m) {
  // Built from the old normal and elevation, and shared by every boundary, seed and pattern line
  // so that they all land in the same new plane.
  const HatchPlaneMap map(m, e.normal, e.elevation);
  for (auto& path : e.boundary_paths)
    for (auto& edge : path.edges) transform_edge(edge, map);
  for (auto& seed : e.seed_points) seed = map.point2(seed);
  e.pattern_angle = map.angle(e.pattern_angle);
  // The scale and the dashes are plain lengths and take the stretch of the old x axis as their
  // factor.
  e.pattern_scale *= map.lx();
  for (auto& line : e.pattern_lines) {
    line.angle = map.angle(line.angle);
    line.base_point = map.point2(line.base_point);
    line.offset = map.direction2(line.offset);
    for (auto& dash : line.dash_lengths) dash *= map.lx();
  }
  if (e.gradient) e.gradient_angle = map.angle(e.gradient_angle);
  e.elevation = map.new_elevation();
  e.normal = map.new_normal();
}

void transform(Insert& e, const Matrix4& m) {
  // A normal is a covector: it follows the inverse transpose, which keeps it perpendicular to the
  // block's plane under a stretch.
  Vector3 normal = e.normal;
  const double det = m.determinant3();
  // A matrix that is nearly singular has no usable inverse, so the old normal is kept.
  if (std::abs(det) >= 1e-10) {
    // The division keeps the sign right under a mirror: for x to -x the cofactors turn +Z into -Z,
    // and the determinant -1 turns it back.
    const Vector3 n = cofactor_times(m, e.normal) / det;
    const double len = n.length();
    if (len >= 1e-10) normal = n / len;
  }
  const ObjectFrame from = ObjectFrame::of(e.normal);
  const ObjectFrame to = ObjectFrame::of(normal);
  e.insertion_point = to.to_object(point(m, from.to_world(e.insertion_point)));

  const double c = std::cos(e.rotation), s = std::sin(e.rotation);
  // The block's own x and y axes in world space, with the rotation about the normal applied.
  const Vector3 xb = from.x * c + from.y * s;
  const Vector3 yb = from.x * (-s) + from.y * c;
  const Vector3 xb2 = direction(m, xb);
  const double rotation = std::atan2(to.y.dot(xb2), to.x.dot(xb2));
  // One vector carries all three scales through the matrix, and its parts along the new block axes
  // are the new scales with their signs. Mirroring x to -x with unit scales and no rotation gives
  // rotation 180 degrees and corner (-1, 1, 1), hence the scales 1, -1 and 1.
  const Vector3 corner = direction(m, xb * e.x_scale + yb * e.y_scale + from.n * e.z_scale);
  const double c2 = std::cos(rotation), s2 = std::sin(rotation);
  e.x_scale = at_least_tiny(corner.dot(to.x * c2 + to.y * s2));
  e.y_scale = at_least_tiny(corner.dot(to.x * (-s2) + to.y * c2));
  e.z_scale = at_least_tiny(corner.dot(to.n));
  e.rotation = rotation;
  e.normal = normal;
  // The attributes are transformed one by one with the same matrix, as the new placement of the
  // insert is not applied to them.
  for (auto& a : e.attributes) transform(a, m);
}

}  // namespace zaruziru::kind_ops
