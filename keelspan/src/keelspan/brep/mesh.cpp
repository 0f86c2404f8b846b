/*
 * Finds the line segments along which a mesh turns from facing the viewer to facing away, and
 * moves the data for that by an affine map. silhouette_edges normalises the direction, tilts it
 * slightly and tests sharp sides and smooth triangles against that one tilted vector, so both
 * kinds agree on what faces the viewer. The transform builds a fresh copy and gives up as a whole
 * when the matrix or a single normal can't be mapped, leaving the source unchanged.
 */
#include "keelspan/brep/mesh.hpp"

#include <cmath>
#include <limits>

namespace keelspan {

namespace {

// +1 or -1 by the sign bit (so -0 counts as negative), NaN for NaN.
double sign_of(double s) {
  if (std::isnan(s)) return std::numeric_limits<double>::quiet_NaN();
  return std::signbit(s) ? -1.0 : 1.0;
}

// Whether two facing values lie on different sides (or either is undecided).
bool sides_differ(double a, double b) {
  const double sa = sign_of(a), sb = sign_of(b);
  return std::isnan(sa) || std::isnan(sb) || sa != sb;
}

// The viewing direction tilted by a tiny irregular amount so that no face is exactly edge-on.
Vector3 tilted_direction(const Vector3& d) {
  // For a unit d the chosen axis is never close to parallel: the cross product keeps a length of
  // at least 0.6, so the division below is well conditioned.
  const Vector3 helper = std::abs(d.x) < 0.8 ? Vector3{1.0, 0.0, 0.0} : Vector3{0.0, 1.0, 0.0};
  const Vector3 cross = d.cross(helper);
  const Vector3 u = cross / cross.length();
  const Vector3 v = d.cross(u);
  // The two tilt amounts differ so that common edge-on normals get a definite sign. With d = (0,
  // 0, 1), u is (0, 1, 0) and v is (-1, 0, 0), so the normal (1, 0, 0) gives about -6.18e-8
  // instead of 0.
  const Vector3 tilted = d + u * 1e-7 + v * 6.180339887e-8;
  const double length = tilted.length();
  return length <= 1e-300 ? d : tilted / length;
}

}  // namespace

std::vector<Vector3> silhouette_edges(const SilhouetteSource& source, const Vector3& direction) {
  std::vector<Vector3> out;
  const double length = direction.length();
  if (length <= 1e-300) return out;
  const Vector3 d = tilted_direction(direction / length);
  for (const SilhouetteSide& side : source.sides) {
    // An undecided (NaN) facing value counts as a difference, so such a side is drawn rather than
    // dropped.
    if (sides_differ(side.normals[0].dot(d), side.normals[1].dot(d))) {
      out.push_back(side.positions[0]);
      out.push_back(side.positions[1]);
    }
  }
  for (const SilhouetteTriangle& t : source.triangles) {
    const std::array<double, 3> s{t.normals[0].dot(d), t.normals[1].dot(d), t.normals[2].dot(d)};
    // Three sign bits differ along an even number of edges: none or two crossings.
    std::array<Vector3, 2> crossing;
    int found = 0;
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      if (std::signbit(s[i]) == std::signbit(s[j])) continue;
      // Linear interpolation to the zero of the facing value: 1 and -3 at the two corners give tau
      // = 0.25, a quarter of the way along.
      const double tau = s[i] / (s[i] - s[j]);
      crossing[found++] = t.positions[i] + (t.positions[j] - t.positions[i]) * tau;
    }
    if (found == 2) {
      out.push_back(crossing[0]);
      out.push_back(crossing[1]);
    }
  }
  return out;
}

std::optional<SilhouetteSource> SilhouetteSource::transformed(const std::array<double, 9>& m,
                                                              const Vector3& t) const {
  if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z)) return std::nullopt;
  const std::array<Vector3, 3> c{Vector3{m[0], m[1], m[2]}, Vector3{m[3], m[4], m[5]}, Vector3{m[6], m[7], m[8]}};
  std::array<double, 3> lengths;
  std::array<Vector3, 3> unit;
  for (int i = 0; i < 3; ++i) {
    lengths[i] = c[i].length();
    if (!std::isfinite(lengths[i]) || lengths[i] == 0.0) return std::nullopt;
    unit[i] = c[i] / lengths[i];
  }
  // Measured on unit columns, this depends only on the angles between the axes. A uniform scale of
  // 1e-5 has a determinant of 1e-15 and still passes, while nearly coplanar axes are refused.
  const double unit_det = unit[0].dot(unit[1].cross(unit[2]));
  if (!std::isfinite(unit_det) || !(std::abs(unit_det) > 1e-12)) return std::nullopt;
  const double det = c[0].dot(c[1].cross(c[2]));
  const Vector3 c12 = c[1].cross(c[2]), c20 = c[2].cross(c[0]), c01 = c[0].cross(c[1]);
  auto map_point = [&](const Vector3& p) { return c[0] * p.x + c[1] * p.y + c[2] * p.z + t; };
  auto map_normal = [&](const Vector3& n, Vector3& out) {
    // The cross products over det are the columns of the inverse transpose, which keeps normals
    // perpendicular to their surface. Scaling x by 2 turns (1, 1, 0) into (0.5, 1, 0) before
    // normalising.
    const Vector3 mapped = (c12 * n.x + c20 * n.y + c01 * n.z) / det;
    const double length = mapped.length();
    if (length <= 1e-300) return false;
    out = mapped / length;
    return true;
  };
  SilhouetteSource copy;
  copy.sides.reserve(sides.size());
  copy.triangles.reserve(triangles.size());
  for (const SilhouetteSide& side : sides) {
    SilhouetteSide moved;
    for (int k = 0; k < 2; ++k) {
      moved.positions[k] = map_point(side.positions[k]);
      if (!map_normal(side.normals[k], moved.normals[k])) return std::nullopt;
    }
    copy.sides.push_back(moved);
  }
  for (const SilhouetteTriangle& tri : triangles) {
    SilhouetteTriangle moved;
    for (int k = 0; k < 3; ++k) {
      moved.positions[k] = map_point(tri.positions[k]);
      if (!map_normal(tri.normals[k], moved.normals[k])) return std::nullopt;
    }
    copy.triangles.push_back(moved);
  }
  // The root of the summed squares bounds how much the matrix can stretch any vector; a uniform
  // scale of 2 multiplies the precision by about 3.46.
  copy.precision = precision * std::sqrt(lengths[0] * lengths[0] + lengths[1] * lengths[1] + lengths[2] * lengths[2]);
  return copy;
}

std::optional<SilhouetteSource> SilhouetteSource::transformed_by(const std::array<double, 12>& transform) const {
  std::array<double, 9> matrix;
  for (int i = 0; i < 9; ++i) matrix[i] = transform[i];
  return transformed(matrix, Vector3{transform[9], transform[10], transform[11]});
}

}  // namespace keelspan
