/*
 * Paints the drag rectangle first and the snap marker second, so the marker stays on top where
 * they overlap. The marker arrives as polylines and circles in canvas pixels and is stroked part
 * by part with one pen.
 */
#include "snap/qt/snap_overlay.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace vorn::snap {

namespace {

QColor color_of(const Rgb& rgb, float alpha) { return QColor::fromRgbF(rgb[0], rgb[1], rgb[2], alpha); }

}  // namespace

void draw_snap_marker(QPainter& painter, float x, float y, SnapMode mode) {
  // Flat caps end a stroke exactly at its end points, so the 3 px dashes of the extension marker
  // keep their length.
  QPen pen(color_of(kMarkerColor, 1.0f), kMarkerStrokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const GlyphPart& part : snap_marker_glyph(mode, x, y)) {
    if (const auto* circle = std::get_if<GlyphCircle>(&part)) {
      painter.drawEllipse(QPointF(circle->cx, circle->cy), circle->radius, circle->radius);
      continue;
    }
    // With two alternatives in the variant, a part that is no circle must be a polyline; a third
    // would throw here.
    const auto& line = std::get<GlyphPolyline>(part);
    QPolygonF polygon;
    for (const auto& p : line.points) polygon << QPointF(p[0], p[1]);
    if (line.closed) {
      painter.drawPolygon(polygon);
    } else {
      painter.drawPolyline(polygon);
    }
  }
}

void draw_snap_overlay(QPainter& painter, const SnapOverlayState& state) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (state.drag_box) {
    const auto& box = *state.drag_box;
    const Rgb& rgb = state.crossing ? kCrossingSelectionColor : kWindowSelectionColor;
    const QRectF rect(box[0], box[1], box[2], box[3]);
    painter.fillRect(rect, color_of(rgb, kSelectionFillAlpha));
    QPen pen(color_of(rgb, 1.0f), kSelectionStrokeWidth);
    // At a 1.25 px pen, 6 on and 4 off become 4.8 and 3.2.
    if (state.crossing) {
      // The toolkit measures dashes in pen widths.
      pen.setDashPattern({kCrossingDash[0] / kSelectionStrokeWidth, kCrossingDash[1] / kSelectionStrokeWidth});
      pen.setDashOffset(0);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
  }
  if (state.snap) draw_snap_marker(painter, state.snap->screen[0], state.snap->screen[1], state.snap->mode);
}

}  // namespace vorn::snap
