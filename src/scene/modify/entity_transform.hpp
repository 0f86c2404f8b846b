#pragma once

// Moving, rotating, scaling, mirroring and applying a matrix to entities, in place, by kind. A
// mirror in the drawing plane is computed in two dimensions on each kind's own points, directions,
// angles and bulges, so that arcs keep their sense and bulges change sign; every other edit goes
// through the kind's matrix transform.

#include <utility>

#include "zaruziru/entities/any_entity.hpp"
#include "scene/modify/grips/grip_point.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/entities/records/extended.hpp"

namespace vorn::modify {

using entities::EntityTransform;
using zaruziru::Matrix4;
using zaruziru::Vector3;

// v / |v| when 1 / |v| is finite and positive; (0, 0, 1) for a zero or non-finite vector.
Vector3 normalise_or_z(const Vector3& v);

// The matrix of a Rotate, Scale, Mirror or Matrix (a Move gives its translation): a rotation about
// the normalised axis through the base (a zero axis turns about +Z), a uniform scale about the base,
// the reflection of mirror_matrix, or the matrix itself.
Matrix4 transform_to_matrix(const EntityTransform& transform);

// Whether a mirror with this normal takes the two-dimensional path: a zero or non-finite normal, or
// one within 1e-10 of +Z once normalised. A normal along -Z is not planar.
bool is_planar_mirror(const Vector3& normal);

// The angle a direction measured in the plane of `normal` makes after the matrix, in the plane of
// the transformed normal; with that normal.
std::pair<double, Vector3> transform_plane_angle(const Vector3& normal, double angle, const Matrix4& m);
// The axis-aligned box around the eight transformed corners (NaN corners passed over).
std::pair<Vector3, Vector3> transform_box(const Vector3& min, const Vector3& max, const Matrix4& m);

// One entity transformed by its kind's routine.
void transform_by_kind(zaruziru::AnyEntity& entity, const EntityTransform& transform);

// The kinds with routines of their own, for callers and tests.
void transform_dimension(zaruziru::Dimension& dimension, const EntityTransform& transform);
void transform_extended_entity(zaruziru::ExtendedEntity& entity, const EntityTransform& transform);

// The reflection in the drawing plane about the line through p1 and p2: positions reflect about the
// line, directions about its direction, angles about its angle alpha = atan2(e.y, e.x). z never
// changes. A line shorter than 1e-6 (|e|^2 < 1e-12) moves no point.
class PlanarMirror {
 public:
  PlanarMirror(const Vector3& p1, const Vector3& p2);

  bool degenerate() const { return length_sq_ < 1e-12; }
  double alpha() const { return alpha_; }
  Vector3 point(const Vector3& p) const;
  Vector3 direction(const Vector3& v) const;
  double angle(double theta) const { return 2.0 * alpha_ - theta; }
  // start' = 2 alpha - end, end' = 2 alpha - start.
  std::pair<double, double> range(double start, double end) const { return {angle(end), angle(start)}; }
  // Reflects the point in place unless the line is degenerate.
  void reflect(Vector3& p) const {
    if (!degenerate()) p = point(p);
  }
  void reflect_direction(Vector3& v) const {
    if (!degenerate()) v = direction(v);
  }

 private:
  double dx_, dy_, ex_, ey_, length_sq_, alpha_;
};

}  // namespace vorn::modify
