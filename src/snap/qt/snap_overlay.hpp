#pragma once

// The snap marker and the selection rectangle painted with the toolkit's painter: the drawing area's
// top layer (the main area's layers) paints them over the drawing.

#include "snap/snap_marker.hpp"

class QPainter;

namespace vorn::snap {

// One frame of the overlay: the drag rectangle (filled at alpha 0.12, outlined solid for a window
// selection and dashed for a crossing one), then the marker of the current snap.
void draw_snap_overlay(QPainter& painter, const SnapOverlayState& state);
// The glyph of a snap mode at (x, y), stroked, never filled.
void draw_snap_marker(QPainter& painter, float x, float y, SnapMode mode);

}  // namespace vorn::snap
