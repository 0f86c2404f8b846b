#pragma once

// The snap marker and the selection rectangle painted with the toolkit's painter over the drawing
// area: a transparent widget that lies on the drawing widget, follows its size and lets the pointer
// through.

#include <QWidget>

#include "snap/snap_marker.hpp"

class QPainter;

namespace vorn::snap {

// One frame of the overlay: the drag rectangle (filled at alpha 0.12, outlined solid for a window
// selection and dashed for a crossing one), then the marker of the current snap.
void draw_snap_overlay(QPainter& painter, const SnapOverlayState& state);
// The glyph of a snap mode at (x, y), stroked, never filled.
void draw_snap_marker(QPainter& painter, float x, float y, SnapMode mode);

class SnapOverlayWidget : public QWidget {
 public:
  // Lies over the whole of the drawing widget and keeps its size.
  explicit SnapOverlayWidget(QWidget* drawing);

  void set_state(SnapOverlayState state);
  const SnapOverlayState& state() const { return state_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SnapOverlayState state_;
};

}  // namespace vorn::snap
