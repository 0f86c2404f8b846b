#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/modify/entity_transform.hpp"

namespace vorn::modify {

namespace {

using namespace zaruziru;

// The direction through the matrix, of unit length, or the fallback when it shrinks to nothing.
Vector3 unit_direction(const Matrix4& m, const Vector3& v, const Vector3& fallback) {
  const Vector3 d = m.transform_vector(v);
  const double length = d.length();
  return length > 1e-12 ? d / length : fallback;
}

void transform_axes(const Matrix4& m, Vector3& x, Vector3& y, Vector3& z) {
  x = unit_direction(m, x, {1, 0, 0});
  y = unit_direction(m, y, {0, 1, 0});
  z = unit_direction(m, z, {0, 0, 1});
}

void transform_extent(const Matrix4& m, Vector3& a, Vector3& b) {
  const Vector3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  const Vector3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  std::tie(a, b) = transform_box(lo, hi, m);
}

// The polygon moves at the boundary's lower z, keeping the x and y it lands on; the z range spans the
// z of every point moved at the lower and the upper z (as it was when that gives no finite range).
void transform_clip_boundary(const Matrix4& m, PointCloudClipBoundary& boundary) {
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (Vector2& p : boundary.vertices) {
    const Vector3 at_low = m.transform_point({p.x, p.y, boundary.z_min});
    const Vector3 at_high = m.transform_point({p.x, p.y, boundary.z_max});
    low = std::min({low, at_low.z, at_high.z});
    high = std::max({high, at_low.z, at_high.z});
    p = {at_low.x, at_low.y};
  }
  if (std::isfinite(low) && std::isfinite(high)) {
    boundary.z_min = low;
    boundary.z_max = high;
  }
}

}  // namespace

void transform_extended_entity(ExtendedEntity& entity, const EntityTransform& transform) {
  // Every edit as one matrix; a mirror always through its reflection matrix.
  const Matrix4 m = transform_to_matrix(transform);
  const auto* scale = std::get_if<EntityTransform::Scale>(&transform.edit);
  const double k = scale ? std::fabs(scale->factor) : 1.0;
  std::visit(
      [&](auto& data) {
        using D = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<D, SectionObjectData>) {
          for (Vector3& p : data.vertices) p = m.transform_point(p);
          for (Vector3& p : data.back_line_vertices) p = m.transform_point(p);
          data.vertical_direction = unit_direction(m, data.vertical_direction, {0, 0, 1});
          data.top_height *= k;
          data.bottom_height *= k;
        } else if constexpr (std::is_same_v<D, ArcAlignedTextData>) {
          data.center = m.transform_point(data.center);
          const Vector3 normal = data.normal;
          std::tie(data.start_angle, data.normal) = transform_plane_angle(normal, data.start_angle, m);
          data.end_angle = transform_plane_angle(normal, data.end_angle, m).first;
          data.arc_radius *= k;
          data.text_height *= k;
          data.character_spacing *= k;
          data.offset_from_arc *= k;
        } else if constexpr (std::is_same_v<D, RTextData>) {
          data.insertion_point = m.transform_point(data.insertion_point);
          std::tie(data.rotation, data.normal) = transform_plane_angle(data.normal, data.rotation, m);
          data.text_height *= k;
        } else if constexpr (std::is_same_v<D, PositionMarkerData>) {
          data.position = m.transform_point(data.position);
          data.scale *= k;
          data.landing_gap *= k;
          if (MText* label = data.label.get()) label->apply_transform(m);
        } else if constexpr (std::is_same_v<D, CoordinationModelData>) {
          // The placement as a row-major 4 x 4 matrix, the edit applied after it.
          Matrix4 placement;
          for (int i = 0; i < 16; ++i) placement.m[i / 4][i % 4] = data.transform[static_cast<std::size_t>(i)];
          const Matrix4 moved = Matrix4::multiply(m, placement);
          for (int i = 0; i < 16; ++i) data.transform[static_cast<std::size_t>(i)] = moved.m[i / 4][i % 4];
          data.unit_factor *= k;
        } else if constexpr (std::is_same_v<D, PointCloudData>) {
          data.location = m.transform_point(data.location);
          data.point_13 = m.transform_point(data.point_13);
          transform_axes(m, data.x_axis, data.y_axis, data.z_axis);
          transform_extent(m, data.point_11, data.point_12);
          for (PointCloudClipBoundary& boundary : data.clip_boundaries) transform_clip_boundary(m, boundary);
        } else if constexpr (std::is_same_v<D, PointCloudExData>) {
          data.location = m.transform_point(data.location);
          transform_axes(m, data.x_axis, data.y_axis, data.z_axis);
          transform_extent(m, data.point_11, data.point_12);
          for (PointCloudCropBoundary& boundary : data.cropping_boundaries) {
            // The crop plane: a point on it (the readers, the writers and the grip edit all take
            // it as a point), then its x and y directions.
            boundary.origin = m.transform_point(boundary.origin);
            boundary.u_axis = unit_direction(m, boundary.u_axis, {1, 0, 0});
            boundary.v_axis = unit_direction(m, boundary.v_axis, {0, 1, 0});
            for (Vector3& p : boundary.vertices) p = m.transform_point(p);
          }
        }
        // Cameras, proxies, OLE frames, print configurations and the classes known only by name
        // carry nothing that moves here.
      },
      entity.data);
}

}  // namespace vorn::modify
