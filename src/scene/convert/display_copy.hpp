#pragma once

// The world-space copy of a block's cached mesh that a block reference shows: every level and edge
// line moved by the reference's transform, with bounds of its own.

#include "zaruziru/basic_types/geometry.hpp"
#include "scene/convert/mesh/mesh_model.hpp"

namespace vorn::convert {

// A copy of the set in world coordinates: vertices and edge points mapped in double precision and
// split again into high and low parts, normals mapped and made unit length (unless 1e-12 or
// shorter), the bounds taken again over the finite vertices, the instance source
// shared and the transform remembered.
entities::MeshLodSet override_display_copy(const entities::MeshLodSet& set, const zaruziru::Matrix4& transform);

}  // namespace vorn::convert
