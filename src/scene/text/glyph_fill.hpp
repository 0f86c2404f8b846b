#pragma once

// The interior of glyph outlines as triangles (non-zero winding, crossings resolved).

#include <vector>

#include "scene/text/glyph_geometry.hpp"

namespace vorn::text {

// Every contour of three or more points is one closed polygon; all of them fill together. The
// result is three points per triangle; empty input or a failed tessellation gives no triangles.
std::vector<GlyphPoint> triangulate_contours(const std::vector<GlyphPolyline>& contours);

}  // namespace vorn::text
