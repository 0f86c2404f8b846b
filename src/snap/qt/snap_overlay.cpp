#include "snap/qt/snap_overlay.hpp"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace vorn::snap {

namespace {

QColor color_of(const Rgb& rgb, float alpha) { return QColor::fromRgbF(rgb[0], rgb[1], rgb[2], alpha); }

}  // namespace

void draw_snap_marker(QPainter& painter, float x, float y, SnapMode mode) {
  QPen pen(color_of(kMarkerColor, 1.0f), kMarkerStrokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const GlyphPart& part : snap_marker_glyph(mode, x, y)) {
    if (const auto* circle = std::get_if<GlyphCircle>(&part)) {
      painter.drawEllipse(QPointF(circle->cx, circle->cy), circle->radius, circle->radius);
      continue;
    }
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

SnapOverlayWidget::SnapOverlayWidget(QWidget* drawing) : QWidget(drawing) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  if (drawing) {
    setGeometry(drawing->rect());
    drawing->installEventFilter(this);
  }
}

void SnapOverlayWidget::set_state(SnapOverlayState state) {
  state_ = std::move(state);
  // The layer exists only while there is something to show.
  setVisible(state_.snap.has_value() || state_.drag_box.has_value());
  update();
}

void SnapOverlayWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  draw_snap_overlay(painter, state_);
}

bool SnapOverlayWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorn::snap
