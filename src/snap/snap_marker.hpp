#pragma once

// What the drawing area shows above the drawing: the rectangle of a selection drag in progress and
// the marker of the current object snap, a small green glyph whose shape tells the snap mode. The
// shapes and colours are data here; the toolkit layer strokes them.

#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "snap/object_snap.hpp"

namespace vorn::snap {

using Rgb = std::array<float, 3>;

inline constexpr Rgb kWindowSelectionColor{0.2f, 0.5f, 1.0f};
inline constexpr Rgb kCrossingSelectionColor{0.0f, 0.78f, 0.0f};
inline constexpr float kSelectionFillAlpha = 0.12f;
inline constexpr float kSelectionStrokeWidth = 1.25f;
// A crossing selection's outline: 6 on, 4 off, from offset 0.
inline constexpr std::array<float, 2> kCrossingDash{6.0f, 4.0f};
inline constexpr Rgb kMarkerColor{0.0f, 0.78f, 0.0f};
inline constexpr float kMarkerStrokeWidth = 1.5f;
inline constexpr float kMarkerHalfSize = 8.0f;

// The state copied into the overlay each time the drawing area's view is built.
struct SnapOverlayState {
  std::optional<SnapResult> snap;
  std::optional<std::array<float, 4>> drag_box;  // left, top, width, height in canvas pixels
  bool crossing = false;                          // a crossing selection (dragged right to left)
};

// One stroked part of a glyph, in canvas pixels.
struct GlyphPolyline {
  std::vector<std::array<float, 2>> points;
  bool closed = false;
  bool operator==(const GlyphPolyline&) const = default;
};
struct GlyphCircle {
  float cx = 0.0f, cy = 0.0f, radius = 0.0f;
  bool operator==(const GlyphCircle&) const = default;
};
using GlyphPart = std::variant<GlyphPolyline, GlyphCircle>;

// The parts of the marker of a snap mode at (x, y), stroked one by one with the marker's stroke.
std::vector<GlyphPart> snap_marker_glyph(SnapMode mode, float x, float y);

}  // namespace vorn::snap
