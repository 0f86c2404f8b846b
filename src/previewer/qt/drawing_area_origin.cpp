/*
 * Reports where the drawing area's top-left corner lies on the desktop, with the geometry of every
 * screen. The widget is kept in one static pointer, and the registered callback reads its position
 * anew at each call.
 */
#include "previewer/media_viewer/qt/drawing_area_origin.hpp"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "previewer/media_panel.hpp"

namespace vorn::previewer::media {
namespace {

// QPointer becomes null when the widget is destroyed, so area_origin then returns nullopt.
QPointer<QWidget>& watched() {
  static QPointer<QWidget> area;
  return area;
}

std::optional<DrawingAreaOnScreen> area_origin() {
  QWidget* area = watched().data();
  if (!area || !area->isVisible()) return std::nullopt;
  const QPoint origin = area->mapToGlobal(QPoint(0, 0));
  DrawingAreaOnScreen on_screen{static_cast<double>(origin.x()), static_cast<double>(origin.y()), {}};
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    on_screen.screens.push_back(ViewerRect{g.x(), g.y(), g.width(), g.height()});
  }
  return on_screen;
}

}  // namespace

void watch_drawing_area(QWidget* area) {
  watched() = area;
  set_drawing_area_origin_source(&area_origin);
}

}  // namespace vorn::previewer::media
