#pragma once

// The closed outline of an entity in single precision, for the clip boundary of a viewport.

#include <array>
#include <vector>

#include "zaruziru/document/document.hpp"

namespace vorn::convert {

using OutlinePoint = std::array<float, 3>;

// The outline of the entity with that handle at the caller's third value; empty when no entity has
// the handle or its kind gives no curve.
std::vector<OutlinePoint> entity_outline_f32(const zaruziru::Document& document, zaruziru::Handle handle, float w);

struct BulgeOutlineVertex {
  double x = 0.0;
  double y = 0.0;
  double bulge = 0.0;
};

// A closed bulge polyline in the object plane of the normal at the elevation (x and y kept); empty
// below three vertices.
std::vector<OutlinePoint> bulge_outline_f32(const std::vector<BulgeOutlineVertex>& vertices, double elevation,
                                            const zaruziru::Vector3& normal, float w);

}  // namespace vorn::convert
