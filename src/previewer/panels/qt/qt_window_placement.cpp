// The fullscreen placement on the toolkit's windows. A window is found by its native id; it goes
// frameless by its flags, which the toolkit hands to the window system without making the window
// anew (so its id stays), and its rectangle is given in device-independent units.

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "previewer/panels/fullscreen/window_placement.hpp"

namespace vorn::previewer {
namespace {

QWindow* find_window(std::uint64_t id) {
  if (QGuiApplication::instance() == nullptr || id == 0) return nullptr;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    // winId() would create the native window of one that has none yet, so the handle is tested
    // first.
    if (window->handle() != nullptr && static_cast<std::uint64_t>(window->winId()) == id) return window;
  }
  return nullptr;
}

// The widget a window belongs to, whose own record of its flags must follow.
QWidget* widget_of(QWindow* window) {
  // Under a plain QGuiApplication there are no widgets to ask for; callers take null to mean that
  // they work on the QWindow directly.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == window) return widget;
  }
  return nullptr;
}

double ratio_of(const QWindow* window) {
  const double ratio = window->devicePixelRatio();
  return ratio > 0.0 ? ratio : 1.0;
}

PixelRect device_rect(const QRect& r, double ratio) {
  // Each edge is rounded by itself, so rectangles that share a logical edge share the device edge
  // too. The far edges are x + width, since QRect::right() is one less than that.
  const auto device = [&](int v) { return static_cast<std::int32_t>(std::lround(v * ratio)); };
  return {device(r.x()), device(r.y()), device(r.x() + r.width()), device(r.y() + r.height())};
}

QRect logical_rect(const PixelRect& r, double ratio) {
  const auto logical = [&](std::int64_t v) { return static_cast<int>(std::lround(static_cast<double>(v) / ratio)); };
  // Widths are subtracted in 64 bits before scaling: 0 to 1920 at ratio 1.5 becomes 1280 wide.
  return QRect(logical(r[0]), logical(r[1]), logical(std::int64_t{r[2]} - r[0]), logical(std::int64_t{r[3]} - r[1]));
}

void set_flags(QWindow* window, Qt::WindowFlags flags) {
  // overrideWindowFlags changes only the widget's record; the next line changes the window itself.
  // QWidget::setWindowFlags would hide the widget.
  if (QWidget* widget = widget_of(window)) widget->overrideWindowFlags(flags);
  window->setFlags(flags);
}

void show_window(QWindow* window) {
  if (QWidget* widget = widget_of(window)) widget->show();
  else window->show();
}

// Every method looks the window up anew by its id, so a window closed in the meantime gives none,
// false or no effect instead of a dangling pointer. Where a widget owns the window, changes of
// state and geometry mostly go through it. A placement must be read before place_frameless,
// because the saved flags are what brings the frame back in restore.
class ToolkitWindowPlacement final : public WindowPlacementSystem {
 public:
  std::optional<SavedWindowPlacement> read_placement(std::uint64_t id) override {
    QWindow* window = find_window(id);
    if (window == nullptr) return std::nullopt;
    QRect normal = window->geometry();
    // A maximised or fullscreen window covers the screen, so the rectangle to return to is the
    // widget's normal one.
    if (QWidget* widget = widget_of(window); widget && (widget->isMaximized() || widget->isFullScreen())) {
      normal = widget->normalGeometry();
    }
    const Qt::WindowFlags flags = window->flags();
    return SavedWindowPlacement{device_rect(normal, ratio_of(window)), static_cast<std::uint64_t>(flags.toInt()), id};
  }

  bool place_frameless(std::uint64_t id, const PixelRect& rect) override {
    QWindow* window = find_window(id);
    if (window == nullptr) return false;
    // These states govern the window's size themselves, so they are left before the rectangle is
    // set.
    if (window->windowStates() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
      window->setWindowStates(Qt::WindowNoState);
    }
    // The hint is added to the present flags; the others stay as they are.
    set_flags(window, window->flags() | Qt::FramelessWindowHint);
    const QRect target = logical_rect(rect, ratio_of(window));
    if (QWidget* widget = widget_of(window)) widget->setGeometry(target);
    else window->setGeometry(target);
    show_window(window);
    window->requestUpdate();
    return true;
  }

  bool restore(const SavedWindowPlacement& placement) override {
    QWindow* window = find_window(placement.window);
    if (window == nullptr) return false;
    // The saved flags replace the present ones whole, which drops the frameless hint unless the
    // window already had it when read.
    set_flags(window, Qt::WindowFlags::fromInt(static_cast<int>(placement.flags)));
    const QRect target = logical_rect(placement.rect, ratio_of(window));
    if (QWidget* widget = widget_of(window)) {
      // The normal state comes first, so that the saved rectangle applies to the window as it then
      // stands. A window that was maximised when read comes back at its normal size; maximising it
      // again is left to the caller.
      widget->showNormal();
      widget->setGeometry(target);
    } else {
      window->showNormal();
      window->setGeometry(target);
    }
    window->requestUpdate();
    return true;
  }

  bool is_maximized(std::uint64_t id) override {
    QWindow* window = find_window(id);
    return window != nullptr && (window->windowStates() & Qt::WindowMaximized);
  }

  void show_normal(std::uint64_t id) override {
    if (QWindow* window = find_window(id)) {
      if (QWidget* widget = widget_of(window)) widget->showNormal();
      else window->showNormal();
    }
  }

  void show_unminimized(std::uint64_t id) override {
    QWindow* window = find_window(id);
    if (window == nullptr || !(window->windowStates() & Qt::WindowMinimized)) return;
    // Only the minimised bit goes, so a window minimised from the maximised state comes back
    // maximised, unlike with show_normal.
    const Qt::WindowStates shown = window->windowStates() & ~Qt::WindowMinimized;
    // Through the widget, whose own record of its state must follow.
    if (QWidget* widget = widget_of(window)) widget->setWindowState(shown);
    else window->setWindowStates(shown);
    show_window(window);
  }

  void bring_to_front(std::uint64_t id) override {
    if (QWindow* window = find_window(id)) {
      window->raise();
      // Raising alone changes the stacking order; this also asks for the keyboard focus, which
      // raise_over_others leaves where it is.
      window->requestActivate();
    }
  }

  void raise_over_others(std::uint64_t id) override {
    if (QWindow* window = find_window(id); window && window->isVisible()) window->raise();
  }

  std::optional<PixelRect> program_window_rect() override {
    if (QGuiApplication::instance() == nullptr) return std::nullopt;
    std::optional<PixelRect> best;
    // Starting below zero lets a visible window of area 0 count; on equal areas the first one
    // found stays.
    std::int64_t best_area = -1;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (!window->isVisible()) continue;
      // The frame is included here, unlike in read_placement, which saves the area inside it.
      const PixelRect r = device_rect(window->frameGeometry(), ratio_of(window));
      const std::int64_t area = std::max<std::int64_t>(std::int64_t{r[2]} - r[0], 0) *
                                std::max<std::int64_t>(std::int64_t{r[3]} - r[1], 0);
      if (area > best_area) {
        best_area = area;
        best = r;
      }
    }
    return best;
  }

  std::optional<std::array<std::int32_t, 2>> pointer_position() override {
    if (QGuiApplication::instance() == nullptr) return std::nullopt;
    const QPoint at = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(at);
    // A point on no screen takes the primary screen's ratio, and without any screen the ratio is
    // 1.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const double ratio = screen != nullptr && screen->devicePixelRatio() > 0.0 ? screen->devicePixelRatio() : 1.0;
    return std::array<std::int32_t, 2>{static_cast<std::int32_t>(std::lround(at.x() * ratio)),
                                       static_cast<std::int32_t>(std::lround(at.y() * ratio))};
  }
};

std::mutex& system_lock() {
  static std::mutex lock;
  return lock;
}

WindowPlacementSystem*& installed_system() {
  static WindowPlacementSystem* system = nullptr;
  return system;
}

}  // namespace

WindowPlacementSystem& window_placement_system() {
  static ToolkitWindowPlacement toolkit;
  // The lock covers only the reading of the pointer, not the use of the reference returned. A
  // system that was put in must therefore outlive its last use, even after it has been replaced.
  const std::lock_guard guard(system_lock());
  return installed_system() ? *installed_system() : toolkit;
}

void set_window_placement_system(WindowPlacementSystem* system) {
  const std::lock_guard guard(system_lock());
  // The pointer is kept without ownership; null brings the toolkit's own system back.
  installed_system() = system;
}

}  // namespace vorn::previewer
