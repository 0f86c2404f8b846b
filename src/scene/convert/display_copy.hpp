#pragma once

// The world-space copy of a block's cached mesh that a block reference shows: every level, edge line
// and curved-surface generator moved by the reference's transform, with bounds of its own.

#include <array>
#include <vector>

#include "zaruziru/document/geometry.hpp"
#include "entities/mesh/mesh_model.hpp"

namespace vorn::convert {

// Where a transform takes the origin and the three unit axes.
struct AxisFrame {
  zaruziru::Vector3 origin;
  std::array<zaruziru::Vector3, 3> axes;
};

AxisFrame axis_frame(const zaruziru::Matrix4& transform);

// Moves every curved-surface generator by the frame; those the frame cannot carry (an origin that is
// not finite, an axis of zero or non-finite length, flattened axes) are dropped, the rest keep
// their order.
void transform_geometry_items(std::vector<entities::CurvedGen>& items, const AxisFrame& frame);

// A copy of the set in world coordinates: vertices and edge points mapped in double precision and
// split again into high and low parts, normals mapped and made unit length (unless 1e-12 or
// shorter), generators moved, the bounds taken again over the finite vertices, the instance source
// shared and the transform remembered.
entities::MeshLodSet override_display_copy(const entities::MeshLodSet& set, const zaruziru::Matrix4& transform);

}  // namespace vorn::convert
