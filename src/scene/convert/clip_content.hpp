#pragma once

// Cutting converted content at an XCLIP boundary polygon (world x and y).

#include <array>
#include <string>
#include <vector>

#include "geometry/wire_model.hpp"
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

// The parts of point runs (f32 x, y relative to the origin, NaN between runs) inside the boundary (f32
// world points), as one list with NaN points between the kept runs.
std::vector<std::array<float, 2>> clip_wires_to_boundary(const std::vector<std::array<float, 2>>& runs,
                                                         const std::array<double, 2>& origin,
                                                         const std::vector<std::array<float, 2>>& boundary);

}  // namespace vorn::convert
