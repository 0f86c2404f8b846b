#pragma once

// The XCLIP boundary of a block reference: the SPATIAL_FILTER reached through its extension
// dictionary, and its polygon in world x and y for a placement.

#include <array>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/objects/basic_objects.hpp"

namespace vorn::convert {

using ClipPolygon = std::vector<std::array<double, 2>>;

// The enabled filter with at least two boundary points, or none.
const zaruziru::SpatialFilter* spatial_filter(const zaruziru::Document& document, const zaruziru::Insert& insert);

// The boundary of the reference's filter through the filter's inverse block transformation and then
// the placement; two stored points are the corners of a rectangle. The boundary is given in the
// block's coordinates as written: when the load moved the block's entities so that its base point is
// the origin, the boundary is moved with them.
ClipPolygon spatial_filter_boundary(const zaruziru::Document& document, const zaruziru::Insert& insert,
                                    const zaruziru::SpatialFilter& filter, const zaruziru::Matrix4& placement);

}  // namespace vorn::convert
