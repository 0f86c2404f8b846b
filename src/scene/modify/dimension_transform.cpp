/*
 * Edits a dimension in place by passing its stored points, one after another, through the
 * operation the edit calls for. transform_dimension picks that operation from the variant inside
 * the edit, and each_point supplies the points, so the arithmetic of an edit is written once for
 * the different dimension kinds. Of the edits, only a matrix also changes the normal and the
 * stored angles. The measurement is recomputed last, from the geometry the edit has left behind.
 */
#include <cmath>

#include "scene/modify/entity_transform.hpp"

namespace vorn::modify {

namespace {

using namespace zaruziru;

// Calls f on every stored point of the dimension: the common ones, then those of its kind (an arc
// dimension's leader points only when it has a leader).
template <class F>
void each_point(Dimension& dimension, const F& f) {
  DimensionBase& base = dimension.base();
  f(base.definition_point);
  f(base.text_middle_point);
  f(base.insertion_point);
  // K is the kind with its reference stripped, and if constexpr drops the branches that do not fit
  // it, so a branch may name members that other kinds lack. The two is_base_of tests each cover a
  // family of kinds. A new kind outside those families needs its own branch here, or only its
  // three common points will move.
  std::visit(
      [&](auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_base_of_v<ExtensionLineDimension, K>) {
          f(kind.first_point);
          f(kind.second_point);
          f(kind.definition_point_copy);
        } else if constexpr (std::is_base_of_v<CenterChordDimension, K>) {
          f(kind.center);
          f(kind.chord_point);
        } else if constexpr (std::is_same_v<K, Angular2LineDimension>) {
          for (Vector3* p : {&kind.definition_point_copy, &kind.first_line_start, &kind.first_line_end,
                             &kind.second_line_point, &kind.arc_point}) {
            f(*p);
          }
        } else if constexpr (std::is_same_v<K, Angular3PointDimension>) {
          for (Vector3* p : {&kind.definition_point_copy, &kind.first_point, &kind.second_point, &kind.angle_vertex}) f(*p);
        } else if constexpr (std::is_same_v<K, OrdinateDimension>) {
          for (Vector3* p : {&kind.definition_point_copy, &kind.feature_location, &kind.leader_endpoint}) f(*p);
        } else if constexpr (std::is_same_v<K, ArcDimension>) {
          for (Vector3* p : {&kind.definition_point_copy, &kind.first_point, &kind.second_point, &kind.arc_center}) f(*p);
          if (kind.has_leader) {
            f(kind.leader_point1);
            f(kind.leader_point2);
          }
        } else if constexpr (std::is_same_v<K, LargeRadialDimension>) {
          for (Vector3* p : {&kind.definition_point_copy, &kind.chord_point, &kind.jog_point, &kind.override_center}) f(*p);
        }
      },
      dimension.data);
}

void translate_all(Dimension& dimension, const Vector3& offset) {
  each_point(dimension, [&](Vector3& p) { p += offset; });
}

}  // namespace

void transform_dimension(Dimension& dimension, const EntityTransform& transform) {
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, EntityTransform::Move>) {
          translate_all(dimension, e.displacement);
        } else if constexpr (std::is_same_v<E, EntityTransform::Rotate>) {
          // A zero axis passes this test as well as +Z does, which agrees with
          // transform_to_matrix, where such an axis also turns about +Z.
          if (is_planar_mirror(e.axis)) {
            // About +Z: the points turn in the drawing plane, the angles stay.
            const double c = std::cos(e.angle), s = std::sin(e.angle);
            // The offsets from the base are taken before p is overwritten, since both new
            // coordinates need both old ones. With base (1, 0) and a quarter turn, (3, 0) has
            // offset (2, 0), which turns to (0, 2) and lands on (1, 2).
            each_point(dimension, [&](Vector3& p) {
              const double x = p.x - e.base.x, y = p.y - e.base.y;
              p = {c * x - s * y + e.base.x, s * x + c * y + e.base.y, p.z};
            });
          } else {
            translate_all(dimension, transform_to_matrix(transform).transform_point({}));
          }
        } else if constexpr (std::is_same_v<E, EntityTransform::Scale>) {
          each_point(dimension, [&](Vector3& p) { p = e.base + (p - e.base) * e.factor; });
        } else if constexpr (std::is_same_v<E, EntityTransform::Mirror>) {
          if (is_planar_mirror(e.normal)) {
            const PlanarMirror m(e.first, e.second);
            each_point(dimension, [&](Vector3& p) { m.reflect(p); });
          } else {
            translate_all(dimension, transform_to_matrix(transform).transform_point({}));
          }
        } else {
          const Matrix4& m = e.matrix;
          DimensionBase& base = dimension.base();
          // The stored angles are measured in the plane of the normal as it was before the edit,
          // so a copy is kept; base.normal is replaced before the angles are converted.
          const Vector3 old_normal = base.normal;
          each_point(dimension, [&](Vector3& p) { p = m.transform_point(p); });
          const Vector3 n = m.transform_vector(old_normal);
          // A matrix that flattens the normal to almost nothing leaves the old one in place, which
          // avoids dividing by a length near zero.
          if (n.length() > 1e-12) base.normal = n / n.length();
          base.text_rotation = transform_plane_angle(old_normal, base.text_rotation, m).first;
          base.horizontal_direction = transform_plane_angle(old_normal, base.horizontal_direction, m).first;
          base.insertion_rotation = transform_plane_angle(old_normal, base.insertion_rotation, m).first;
          if (auto* linear = dimension.get_kind<LinearDimension>()) {
            linear->rotation = transform_plane_angle(old_normal, linear->rotation, m).first;
            linear->oblique_angle = transform_plane_angle(old_normal, linear->oblique_angle, m).first;
          }
        }
      },
      transform.edit);
  // Must follow the visit, because the edits above change the points that the stored measurement
  // has to agree with.
  dimension.base().measurement = dimension.measurement();
}

}  // namespace vorn::modify
