/*
 * Builds each marker from closed outlines, open segments and circles around (x, y), with sizes
 * fixed in canvas pixels. Nothing is painted here: the caller strokes the returned parts in order.
 * Since y grows downwards, y - h is the upper edge.
 */
#include "snap/snap_marker.hpp"

namespace vorn::snap {

namespace {

GlyphPolyline square(float x, float y, float side) {
  const float h = side / 2.0f;
  return {{{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}}, true};
}

GlyphPolyline diamond(float x, float y, float r) { return {{{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}}, true}; }

GlyphPolyline segment(float x0, float y0, float x1, float y1) { return {{{x0, y0}, {x1, y1}}, false}; }

}  // namespace

std::vector<GlyphPart> snap_marker_glyph(SnapMode mode, float x, float y) {
  constexpr float h = kMarkerHalfSize;
  switch (mode) {
    case SnapMode::Endpoint:
      return {square(x, y, 9.6f)};
    case SnapMode::Midpoint:
      return {GlyphPolyline{{{x, y - h}, {x - 6.4f, y + 5.6f}, {x + 6.4f, y + 5.6f}}, true}};
    case SnapMode::Center:
      return {GlyphCircle{x, y, 4.8f}};
    case SnapMode::Node:
      return {GlyphCircle{x, y, 5.2f}, diamond(x, y, 5.2f)};
    case SnapMode::Quadrant:
      return {diamond(x, y, h)};
    case SnapMode::Intersection:
    case SnapMode::ApparentIntersection:
      return {segment(x - h, y - h, x + h, y + h), segment(x - h, y + h, x + h, y - h)};
    // Three dashes of 3 px, centred at x - 8, x and x + 8.
    case SnapMode::Extension:
      return {segment(x - h - 1.5f, y, x - h + 1.5f, y), segment(x - 1.5f, y, x + 1.5f, y),
              segment(x + h - 1.5f, y, x + h + 1.5f, y)};
    case SnapMode::Insertion:
      return {square(x, y, 11.2f), square(x, y, 5.6f)};
    case SnapMode::Perpendicular:
      return {segment(x - h, y, x + h, y), segment(x + h, y, x + h, y - h)};
    case SnapMode::Tangent:
      return {GlyphCircle{x, y, 4.4f}, segment(x - h, y - 4.4f, x + h, y - 4.4f)};
    case SnapMode::Nearest:
      // An hourglass: the centre is listed twice, so the closed outline passes through it once
      // going down and once coming back to the first corner.
      return {GlyphPolyline{{{x - 6.4f, y - h}, {x + 6.4f, y - h}, {x, y}, {x - 6.4f, y + h}, {x + 6.4f, y + h}, {x, y}},
                            true}};
    // Grid and values that name no mode get the same circle as Center.
    default:
      return {GlyphCircle{x, y, 4.8f}};
  }
}

}  // namespace vorn::snap
