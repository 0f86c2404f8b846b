#pragma once

// The definition points of each dimension kind in grip order, the points the grips move.

#include <array>
#include <type_traits>
#include <variant>
#include <vector>

#include "zaruziru/entities/records/dimensions.hpp"

namespace vorn::entities {

// One grippable point: the stored value it shows and, for DXF point 10, the kind's own copy of it
// that the measurement reads.
template <class V>
struct DimensionPointRef {
  V* point = nullptr;
  V* copy = nullptr;
};

// The points of the dimension's kind in grip order (without the text grip); `D` is the Dimension,
// const or not. An arc-length dimension lists its leader points 16 and 17 when it has a leader, or
// always with `every_arc_point` (its edits accept them either way).
template <class D>
auto dimension_points(D& dimension, bool every_arc_point = false) {
  using V = std::conditional_t<std::is_const_v<D>, const zaruziru::Vector3, zaruziru::Vector3>;
  using Ref = DimensionPointRef<V>;
  return std::visit(
      [every_arc_point](auto& k) -> std::vector<Ref> {
        using K = std::remove_const_t<std::remove_reference_t<decltype(k)>>;
        V* ten = &k.definition_point;
        if constexpr (std::is_base_of_v<zaruziru::ExtensionLineDimension, K>) {
          return {{&k.first_point}, {&k.second_point}, {ten, &k.definition_point_copy}};
        } else if constexpr (std::is_same_v<K, zaruziru::OrdinateDimension>) {
          return {{ten, &k.definition_point_copy}, {&k.feature_location}, {&k.leader_endpoint}};
        } else if constexpr (std::is_base_of_v<zaruziru::CenterChordDimension, K>) {
          return {{&k.chord_point}, {ten, &k.center}};
        } else if constexpr (std::is_same_v<K, zaruziru::Angular2LineDimension>) {
          return {{&k.second_line_point}, {&k.first_line_start}, {&k.first_line_end}, {&k.arc_point}};
        } else if constexpr (std::is_same_v<K, zaruziru::Angular3PointDimension>) {
          return {{&k.angle_vertex}, {&k.first_point}, {&k.second_point}, {ten, &k.definition_point_copy}};
        } else if constexpr (std::is_same_v<K, zaruziru::ArcDimension>) {
          std::vector<Ref> refs{{&k.arc_center}, {&k.first_point}, {&k.second_point}, {ten, &k.definition_point_copy}};
          if (k.has_leader || every_arc_point) refs.insert(refs.end(), {Ref{&k.leader_point1}, Ref{&k.leader_point2}});
          return refs;
        } else {
          static_assert(std::is_same_v<K, zaruziru::LargeRadialDimension>);
          return {{ten, &k.definition_point_copy}, {&k.chord_point}, {&k.jog_point}, {&k.override_center}};
        }
      },
      dimension.data);
}

}  // namespace vorn::entities
