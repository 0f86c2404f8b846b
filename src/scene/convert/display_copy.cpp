/*
 * Moves a mesh set into world space without touching the set it was given. Points are stored as a
 * float plus a small float remainder, so each is joined to a double, transformed and split again,
 * which keeps detail far from the origin. Bounds are rebuilt from the moved vertices of all levels
 * together.
 */
#include "scene/convert/display_copy.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/convert/dash_patterns.hpp"

namespace vorn::convert {

namespace {

using zaruziru::Vector3;

// A float near 1000000 has steps of 0.0625, so 1000000.03 is held as 1000000 and about 0.03; the
// sum in double brings the offset back.
Vector3 joined(const Point3f& high, const Point3f& low) {
  return {static_cast<double>(high[0]) + static_cast<double>(low[0]),
          static_cast<double>(high[1]) + static_cast<double>(low[1]),
          static_cast<double>(high[2]) + static_cast<double>(low[2])};
}

Point3f narrowed(const Vector3& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// Maps split points in place; a low list that does not pair with its high list counts as zeros.
void map_points(std::vector<Point3f>& high, std::vector<Point3f>& low, const zaruziru::Matrix4& transform) {
  if (low.size() != high.size()) low.assign(high.size(), Point3f{0.0f, 0.0f, 0.0f});
  for (std::size_t i = 0; i < high.size(); ++i) {
    const Vector3 mapped = transform.transform_point(joined(high[i], low[i]));
    high[i] = narrowed(mapped);
    // Taken after high is overwritten, because the low part belongs to the newly rounded value.
    low[i] = split_low(mapped, high[i]);
  }
}

bool finite(const Point3f& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

entities::MeshLodSet override_display_copy(const entities::MeshLodSet& set, const zaruziru::Matrix4& transform) {
  entities::MeshLodSet copy = set;
  copy.instance_transform = transform;

  constexpr float inf = std::numeric_limits<float>::infinity();
  // Inverted bounds let the first finite vertex set both ends; with no such vertex they stay
  // inverted.
  copy.world_aabb = {inf, inf, -inf, -inf};
  copy.z_aabb = {inf, -inf};
  for (auto& lod : copy.lods) {
    map_points(lod.verts, lod.verts_low, transform);
    for (auto& n : lod.normals) {
      Vector3 mapped = transform.transform_vector({n[0], n[1], n[2]});
      const double length = mapped.length();
      if (length > 1e-12) mapped = mapped / length;
      n = narrowed(mapped);
    }
    for (const auto& v : lod.verts) {
      // One bad coordinate drops the whole vertex from the bounds, though it stays in the mesh.
      if (!finite(v)) continue;
      copy.world_aabb = {std::min(copy.world_aabb[0], v[0]), std::min(copy.world_aabb[1], v[1]),
                         std::max(copy.world_aabb[2], v[0]), std::max(copy.world_aabb[3], v[1])};
      copy.z_aabb = {std::min(copy.z_aabb[0], v[2]), std::max(copy.z_aabb[1], v[2])};
    }
  }
  map_points(copy.edge_verts, copy.edge_verts_low, transform);
  return copy;
}

}  // namespace vorn::convert
