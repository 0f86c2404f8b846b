#pragma once

// Where the entities of a block definition land for a block reference (INSERT, MINSERT).

#include <string_view>
#include <vector>

#include "document/document.hpp"
#include "document/geometry.hpp"
#include "entities/records/blocks.hpp"
#include "geometry/wire_model.hpp"

namespace vorn {

// The grid offsets of a reference, rows outer and columns inner: (i * column spacing, j * row
// spacing, 0) for a grid (more than one column or row, or the MINSERT flag), else the one zero offset.
std::vector<zaruziru::Vector3> minsert_offsets(const zaruziru::Insert& insert);

// The base point of the named block's BLOCK entity (the name in any letter case); the origin when the
// block or its entity is missing.
zaruziru::Vector3 block_base_point(const zaruziru::Document& document, std::string_view block_name);

// Block coordinates to world: the reference's placement after taking off the block's base point.
zaruziru::Matrix4 insert_transform(const zaruziru::Document& document, const zaruziru::Insert& insert);
// The same for one grid cell: the offset is added in block coordinates, so it scales and turns with
// the reference.
zaruziru::Matrix4 insert_cell_transform(const zaruziru::Document& document, const zaruziru::Insert& insert,
                                        const zaruziru::Vector3& offset);

// A cached tangent record mapped through a block transform; a circle's radius takes the mean scale
// of the matrix's first two rows.
WireTangentGeom transform_tangent_geom(const WireTangentGeom& geom, const zaruziru::Matrix4& m);

}  // namespace vorn
