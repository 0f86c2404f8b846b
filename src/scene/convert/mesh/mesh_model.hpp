#pragma once

// The triangle mesh of a three-dimensional mesh entity as the scene keeps it and the GPU draws it:
// plain records, world coordinates split into single-precision high and low parts.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::scene {
// The render material and the visual style of a mesh; the scene builds them from MATERIAL and
// VISUALSTYLE objects after the mesh is made and attaches them.
struct MeshMaterial;
struct MeshVisualStyle;
}  // namespace vorn::scene

namespace vorn::entities {

using Rgba = std::array<float, 4>;

// One level of a mesh.
struct MeshModel {
  std::string name;  // the entity's handle as an unsigned decimal number
  std::vector<Point3f> verts;
  std::vector<Point3f> verts_low;
  std::vector<Point3f> normals;  // unit normal per vertex
  std::vector<std::uint32_t> indices;  // three per triangle
  std::vector<std::optional<zaruziru::Handle>> triangle_material_handles;  // empty in levels made here
  std::vector<std::optional<Rgba>> triangle_colors;  // per triangle; absent: no colour of its own
  Rgba color{};
  bool selected = false;

  bool operator==(const MeshModel&) const = default;
};

struct MeshMetrics {
  std::uint64_t vertices = 0;
  std::uint64_t triangles = 0;
  double surface_area = 0.0;
  double volume = 0.0;  // never negative
  std::array<double, 3> centroid{};

  bool operator==(const MeshMetrics&) const = default;
};

// The levels and edge lines of a mesh that several sets draw as instances.
struct MeshInstanceSource {
  zaruziru::Handle handle;
  std::vector<MeshModel> lods;
  std::vector<Point3f> edge_verts;
  std::vector<Point3f> edge_verts_low;
};

struct MeshLodSet {
  std::vector<MeshModel> lods;
  std::shared_ptr<const scene::MeshMaterial> material;  // absent when made
  // The materials that the levels' triangle material handles name.
  std::map<zaruziru::Handle, std::shared_ptr<const scene::MeshMaterial>> face_materials;
  std::shared_ptr<const scene::MeshVisualStyle> visual_style;  // absent when made
  bool complete = true;
  std::vector<Point3f> edge_verts;  // two points per edge line, high parts
  std::vector<Point3f> edge_verts_low;
  MeshMetrics metrics;
  std::array<float, 4> world_aabb{};  // min x, min y, max x, max y of the finite vertices
  std::array<float, 2> z_aabb{};      // min z, max z
  std::shared_ptr<const MeshInstanceSource> instance_source;
  std::optional<zaruziru::Matrix4> instance_transform;

  // A set of these levels with its extents and metrics computed and every other field as made.
  static MeshLodSet from_lods(std::vector<MeshModel> levels);
};

}  // namespace vorn::entities
