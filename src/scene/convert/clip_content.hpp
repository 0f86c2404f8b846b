#pragma once

// Cutting converted content at an XCLIP boundary polygon (world x and y).

#include <array>
#include <string>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/xclip.hpp"

namespace vorn::convert {

// Even-odd test of a point against a closed polygon.
bool point_in_polygon(const ClipPolygon& polygon, double x, double y);

// The wires' lines, fills, pick areas and glyphs cut at the polygon, in place; wires left empty are
// removed.
void clip_block_content(std::vector<WireModel>& wires, const ClipPolygon& polygon);

// One wire drawing the polygon's closed outline.
WireModel clip_boundary_polygon(const ClipPolygon& polygon, const std::string& name, const std::array<float, 4>& color,
                                bool selected, float line_weight_px);

// The loops of a fill outline (f32 x, y relative to the origin, a non-finite point between loops)
// cut at the boundary as closed polygons, relative to the origin again with a NaN point between loops.
// A loop of which fewer than three points are left is dropped, so an empty result means that nothing
// of the fill is left; a boundary of fewer than three points leaves the outline as it is. Under the
// even-odd rule the result covers exactly the part of the fill inside the boundary, also for a
// concave boundary (whose convex pieces each cut a loop of their own).
std::vector<std::array<float, 2>> clip_fill_outline(const std::vector<std::array<float, 2>>& outline,
                                                    const std::array<double, 2>& origin, const ClipPolygon& boundary);

}  // namespace vorn::convert
