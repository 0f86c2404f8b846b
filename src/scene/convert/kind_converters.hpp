#pragma once

// The per-kind converters of the entity conversion: each gives the entity's EntityGeometry or the
// absent marker.

#include <cstdint>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "vorn_core/geometry/hatch_model.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::convert {

// A POINT drawn by the point display mode; `size` is the figure's half size in drawing units.
EntityGeometry point_size_geometry(const zaruziru::Point& point, std::int16_t pdmode, double size);

// The fallback conversion of an ELLIPSE from its kernel curve (the empty record when it has none).
EntityGeometry convert_ellipse(const zaruziru::Ellipse& ellipse);

// IMAGE: its frame (clipped when clipping is on), its picture area for picking; a picture that
// cannot be had shows both diagonals and its path.
EntityGeometry convert_raster_image(const zaruziru::RasterImage& image, const zaruziru::Document& document);
EntityGeometry convert_wipeout(const zaruziru::Wipeout& wipeout);
EntityGeometry convert_ole_frame(const zaruziru::Ole2Frame& frame);
// MESH vertices as snap and key points (none past 50,000 vertices); absent without vertices.
OptionalGeometry convert_mesh_points(const zaruziru::Mesh& mesh);

// RAY and XLINE reach 1,000,000 units from their base point; absent for a zero direction.
OptionalGeometry ray_geometry(const zaruziru::Ray& ray);
OptionalGeometry xline_geometry(const zaruziru::XLine& xline);
// 3DFACE: its visible edges, each a run, its corners as Node snaps.
EntityGeometry face3d_geometry(const zaruziru::Face3D& face);
// The solid fill of a SOLID, around the centre of its corners' box.
HatchModel solid_fill_model(const zaruziru::Solid& solid, const std::array<float, 4>& color);

}  // namespace vorn::convert
