#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/kind_operations.hpp"

namespace zaruziru {

std::string DimensionBase::saved_text() const {
  if (!replacement_text) return text;
  if (trim_unicode_whitespace(*replacement_text).empty()) return " ";
  return *replacement_text;
}

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The angle at `vertex` between the directions to a and b, in degrees. The cosine is clamped so
// that collinear legs give 0 or 180 rather than NaN.
double angle_at(const Vector3& vertex, const Vector3& a, const Vector3& b) {
  const Vector3 u = (a - vertex).normalized_or_self();
  const Vector3 v = (b - vertex).normalized_or_self();
  return std::acos(std::clamp(u.dot(v), -1.0, 1.0)) * kDegreesPerRadian;
}

// The points of the kind's own data that the box and the moves use; D is the kind, const or not.
template <class D>
auto own_points(D& d) {
  using K = std::remove_const_t<D>;
  if constexpr (std::is_base_of_v<ExtensionLineDimension, K>)
    return std::array{&d.first_point, &d.second_point, &d.definition_point_copy};
  else if constexpr (std::is_base_of_v<CenterChordDimension, K>)
    return std::array{&d.center, &d.chord_point};
  else if constexpr (std::is_same_v<K, Angular2LineDimension>)
    return std::array{&d.first_line_start, &d.first_line_end, &d.second_line_point, &d.arc_point};
  else if constexpr (std::is_same_v<K, Angular3PointDimension>)
    return std::array{&d.definition_point_copy, &d.first_point, &d.second_point, &d.angle_vertex};
  else if constexpr (std::is_same_v<K, OrdinateDimension>)
    return std::array{&d.definition_point_copy, &d.feature_location, &d.leader_endpoint};
  else if constexpr (std::is_same_v<K, ArcDimension>)
    return std::array{&d.definition_point_copy, &d.first_point,   &d.second_point,
                      &d.arc_center,            &d.leader_point1, &d.leader_point2};
  else {
    static_assert(std::is_same_v<K, LargeRadialDimension>, "every dimension kind lists its points");
    return std::array{&d.definition_point_copy, &d.chord_point, &d.jog_point, &d.override_center};
  }
}

struct MeasureVisitor {
  double operator()(const AlignedDimension& d) const { return (d.second_point - d.first_point).length(); }
  double operator()(const LinearDimension& d) const {
    const Vector3 delta = d.second_point - d.first_point;
    const Vector3 u = delta.normalized_or_self();
    return delta.length() * std::abs(std::cos(d.rotation) * u.x + std::sin(d.rotation) * u.y);
  }
  double operator()(const RadiusDimension& d) const { return (d.chord_point - d.center).length(); }
  double operator()(const DiameterDimension& d) const { return 2.0 * (d.chord_point - d.center).length(); }
  double operator()(const Angular2LineDimension& d) const {
    return angle_at(d.second_line_point, d.first_line_start, d.first_line_end);
  }
  double operator()(const Angular3PointDimension& d) const {
    return angle_at(d.angle_vertex, d.first_point, d.second_point);
  }
  double operator()(const OrdinateDimension& d) const {
    return d.ordinate_type_x ? d.feature_location.x : d.feature_location.y;
  }
  double operator()(const ArcDimension& d) const {
    return std::abs(d.end_angle - d.start_angle) * (d.arc_center - d.first_point).length();
  }
  double operator()(const LargeRadialDimension& d) const {
    return (d.chord_point - d.definition_point_copy).length();
  }
};

}  // namespace

double Dimension::measurement() const { return std::visit(MeasureVisitor{}, data); }

namespace kind_ops {

BoundingBox3 box_of(const Dimension& e) {
  BoundingBox3 box = BoundingBox3::empty();
  std::visit(
      [&](const auto& d) {
        for (const Vector3* p : own_points(d)) box.include(*p);
      },
      e.data);
  return box;
}

// The text middle point and the kind's own points move; the definition point does not.
void move(Dimension& e, const Vector3& v) {
  e.base().text_middle_point += v;
  std::visit(
      [&](auto& d) {
        for (Vector3* p : own_points(d)) *p += v;
      },
      e.data);
}

// A dimension is only moved by a matrix: by the image of the origin.
void transform(Dimension& e, const Matrix4& m) { move(e, m.transform_point(Vector3{})); }

}  // namespace kind_ops
}  // namespace zaruziru
