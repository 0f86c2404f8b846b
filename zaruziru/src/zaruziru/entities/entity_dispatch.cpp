// The kind-dependent operations of the Entity interface and the nine transform operations built on
// them.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "zaruziru/entities/entity_visit.hpp"
#include "zaruziru/entities/kind_operations.hpp"

namespace zaruziru {

namespace kind_ops {

void reflect_repair(Text& e) { e.oblique_angle = -e.oblique_angle; }

void reflect_repair(Shape& e) {
  e.relative_x_scale = -e.relative_x_scale;
  e.oblique_angle = -e.oblique_angle;
}

void reflect_repair(Face3D& e) { std::swap(e.corners[1], e.corners[3]); }

void reflect_repair(Solid& e) { std::swap(e.corners[1], e.corners[3]); }

// A mirrored elliptic arc keeps its side when its parameter range is mirrored too.
void reflect_repair(Ellipse& e) {
  if (std::abs(e.end_parameter - e.start_parameter - 2.0 * std::numbers::pi) < 1e-10) return;
  const double start = e.start_parameter;
  e.start_parameter = -e.end_parameter;
  e.end_parameter = -start;
}

void reflect_repair(Mesh& e) {
  for (auto& face : e.faces) std::reverse(face.begin(), face.end());
}

// Faces keep their winding: a quadrilateral runs backwards, a triangle swaps its first and third.
void reflect_repair(PolyfaceMesh& e) {
  for (auto& face : e.faces) {
    auto& i = face.vertex_indices;
    const bool quad = i[3] != 0 && std::abs(i[3]) != std::abs(i[2]);
    if (quad)
      i = {i[3], i[2], i[1], i[0]};
    else
      i = {i[2], i[1], i[0], i[3]};
  }
}

}  // namespace kind_ops

namespace {

// Reflection in the plane n . x = d, with n as given (a zero n gives the identity).
Matrix4 reflection_matrix(const Vector3& n, double d) {
  Matrix4 r;
  r.m[0] = {1 - 2 * n.x * n.x, -2 * n.x * n.y, -2 * n.x * n.z, 2 * d * n.x};
  r.m[1] = {-2 * n.x * n.y, 1 - 2 * n.y * n.y, -2 * n.y * n.z, 2 * d * n.y};
  r.m[2] = {-2 * n.x * n.z, -2 * n.y * n.z, 1 - 2 * n.z * n.z, 2 * d * n.z};
  return r;
}

}  // namespace

BoundingBox3 AnyEntity::bounding_box() const {
  return visit_entity(*this, [](const auto& e) { return kind_ops::box_of(e); });
}

void AnyEntity::translate(const Vector3& offset) {
  visit_entity(*this, [&](auto& e) { kind_ops::move(e, offset); });
}

// An elliptic arc is repaired whenever the matrix reverses the plane: otherwise it would be drawn
// on the other side of its chord.
void AnyEntity::apply_transform(const Matrix4& m) {
  visit_entity(*this, [&](auto& e) { kind_ops::transform(e, m); });
  if (auto* ellipse = get_if<Ellipse>(); ellipse && m.determinant3() < 0.0) kind_ops::reflect_repair(*ellipse);
}

void AnyEntity::apply_reflection(const Matrix4& m) {
  visit_entity(*this, [&](auto& e) {
    kind_ops::transform(e, m);
    kind_ops::reflect_repair(e);
  });
}

// A scale with a negative factor turns the plane over; such a matrix takes the reflection path so
// that the kind's repair runs, as a mirror would.
namespace {
void apply_scale(AnyEntity& e, const Matrix4& m) {
  if (m.determinant3() < 0.0)
    e.apply_reflection(m);
  else
    e.apply_transform(m);
}
}  // namespace

// Always the plain transform: a zero axis is used unnormalised, so an angle with a negative cosine
// gives the point reflection -p, and that is left without a repair, like any rotation.
void AnyEntity::rotate_about_axis(const Vector3& axis, double angle) { apply_transform(Matrix4::rotation(axis, angle)); }

void AnyEntity::scale_uniform(double factor) { apply_scale(*this, Matrix4::scaling({factor, factor, factor})); }

void AnyEntity::scale_non_uniform(const Vector3& factors) { apply_scale(*this, Matrix4::scaling(factors)); }

void AnyEntity::scale_about_point(const Vector3& factors, const Vector3& base) {
  apply_scale(*this, Matrix4::scale_about_point(factors, base));
}

void AnyEntity::mirror_x() { apply_reflection(Matrix4::scaling({-1, 1, 1})); }

void AnyEntity::mirror_y() { apply_reflection(Matrix4::scaling({1, -1, 1})); }

void AnyEntity::mirror_z() { apply_reflection(Matrix4::scaling({1, 1, -1})); }

// The vertical plane through the line: x and y are mirrored about the line's projection on the XY
// plane, z is kept.
void AnyEntity::mirror_about_line(const Vector3& first, const Vector3& second) {
  Vector3 d = second - first;
  const double l2 = d.length_squared();
  double ux = d.x, uy = d.y;
  if (l2 > 0.0) {
    const double len = std::sqrt(l2);
    ux = d.x / len;
    uy = d.y / len;
  }
  Vector3 n{-uy, ux, 0.0};
  const double h2 = ux * ux + uy * uy;
  if (h2 > 0.0) {
    const double len = std::sqrt(h2);
    n.x /= len;
    n.y /= len;
  }
  apply_reflection(reflection_matrix(n, n.dot(first)));
}

void AnyEntity::mirror_about_plane(const Vector3& point, const Vector3& normal) {
  const Vector3 n = normal.normalized_or_self();
  apply_reflection(reflection_matrix(n, n.dot(point)));
}

}  // namespace zaruziru
