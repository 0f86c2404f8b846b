// The monitors as the toolkit sees them: every screen with its name, its rectangle in device
// pixels and whether it is the primary one.

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

#include "previewer/panels/monitors/monitors.hpp"

namespace vorn::previewer {

std::vector<MonitorInfo> window_system_monitors() {
  std::vector<MonitorInfo> monitors;
  if (QGuiApplication::instance() == nullptr) return monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    const double ratio = screen->devicePixelRatio() > 0.0 ? screen->devicePixelRatio() : 1.0;
    const auto device = [&](int v) { return static_cast<std::int32_t>(std::lround(v * ratio)); };
    MonitorInfo m;
    m.device_name = screen->name().toStdString();
    m.left = device(g.x());
    m.top = device(g.y());
    m.right = device(g.x() + g.width());
    m.bottom = device(g.y() + g.height());
    m.primary = screen == primary;
    monitors.push_back(std::move(m));
  }
  return monitors;
}

}  // namespace vorn::previewer
