/*
 * Remembers one widget and registers a function that gives its top-left corner in screen
 * coordinates, or nothing while it is hidden or gone.
 */
#include "previewer/media_viewer/qt/drawing_area_origin.hpp"

#include <QPointer>
#include <QWidget>

#include "previewer/media_viewer/media_panel.hpp"

namespace vorn::previewer::media {
namespace {

// The pointer clears itself when the widget is destroyed, so nobody has to unregister.
QPointer<QWidget>& watched() {
  static QPointer<QWidget> area;
  return area;
}

std::optional<std::pair<double, double>> area_origin() {
  QWidget* area = watched().data();
  if (!area || !area->isVisible()) return std::nullopt;
  const QPoint origin = area->mapToGlobal(QPoint(0, 0));
  return std::pair<double, double>{static_cast<double>(origin.x()), static_cast<double>(origin.y())};
}

}  // namespace

void watch_drawing_area(QWidget* area) {
  watched() = area;
  set_drawing_area_origin_source(&area_origin);
}

}  // namespace vorn::previewer::media
