/*
 * Lists the monitors in a fixed order and answers where windows and bars stand relative to them.
 * The list comes from a replaceable source, held behind a lock, or else from the window system,
 * and is sorted and numbered before it is handed out. The geometric functions work only on the
 * list they are given, so one enumeration can serve several questions. Rectangles are in
 * virtual-screen pixels, and the functions that take logical units convert to or from them.
 */
#include "previewer/panels/monitors/monitors.hpp"

#include <algorithm>
#include <mutex>
#include <tuple>

namespace vorn::previewer {
namespace {

std::mutex& source_lock() {
  static std::mutex lock;
  return lock;
}

MonitorSource& installed_source() {
  static MonitorSource source;
  return source;
}

}  // namespace

// The window system's monitors, defined with the toolkit.
std::vector<MonitorInfo> window_system_monitors();

std::vector<MonitorInfo> number_in_desktop_order(std::vector<MonitorInfo> monitors) {
  // Coordinates may be negative: a monitor at left -1920 gets number 1 and the one at 0 gets
  // number 2.
  std::stable_sort(monitors.begin(), monitors.end(), [](const MonitorInfo& a, const MonitorInfo& b) {
    return std::tie(a.left, a.top, a.device_name) < std::tie(b.left, b.top, b.device_name);
  });
  for (std::size_t i = 0; i < monitors.size(); ++i) monitors[i].number = i + 1;
  return monitors;
}

void set_monitor_source(MonitorSource source) {
  const std::lock_guard guard(source_lock());
  installed_source() = std::move(source);
}

std::vector<MonitorInfo> enumerate_monitors() {
  MonitorSource source;
  {
    // The source is copied under the lock and called after its release, so a slow source holds up
    // nobody and one that calls set_monitor_source does not deadlock.
    const std::lock_guard guard(source_lock());
    source = installed_source();
  }
  std::vector<MonitorInfo> raw = source ? source() : window_system_monitors();
  return number_in_desktop_order(std::move(raw));
}

std::optional<PixelRect> union_rect(std::span<const MonitorInfo> monitors) {
  if (monitors.empty()) return std::nullopt;
  PixelRect r{monitors.front().left, monitors.front().top, monitors.front().right, monitors.front().bottom};
  for (const MonitorInfo& m : monitors) {
    r[0] = std::min(r[0], m.left);
    r[1] = std::min(r[1], m.top);
    r[2] = std::max(r[2], m.right);
    r[3] = std::max(r[3], m.bottom);
  }
  return r;
}

std::optional<std::uint64_t> monitor_of_rect(const PixelRect& window, std::span<const MonitorInfo> monitors) {
  std::optional<std::uint64_t> best;
  std::int64_t best_area = 0;
  bool any = false;
  for (const MonitorInfo& m : monitors) {
    // The subtraction is done in 64 bits, and a negative overlap becomes 0; otherwise two negative
    // sides would multiply to a positive area.
    const std::int64_t w = std::max<std::int64_t>(std::int64_t{std::min(window[2], m.right)} - std::max(window[0], m.left), 0);
    const std::int64_t h = std::max<std::int64_t>(std::int64_t{std::min(window[3], m.bottom)} - std::max(window[1], m.top), 0);
    const std::int64_t area = w * h;
    if (!any || area >= best_area) {
      best_area = area;
      best = m.number;
      any = true;
    }
  }
  // The first monitor is taken even with area 0, so a window that touches none is sorted out here.
  if (!any || best_area <= 0) return std::nullopt;
  return best;
}

std::optional<std::array<float, 2>> visible_position_fallback(std::optional<std::array<float, 2>> position,
                                                               float scale, std::span<const MonitorInfo> monitors) {
  if (!position || monitors.empty()) return std::nullopt;
  // The position is logical and the monitors are in pixels: 2000 at scale 1.5 is tested as 3000,
  // and the corner returned is divided by the scale again.
  const double x = static_cast<double>((*position)[0]) * scale;
  const double y = static_cast<double>((*position)[1]) * scale;
  for (const MonitorInfo& m : monitors) {
    if (m.left <= x && x < m.right && m.top <= y && y < m.bottom) return std::nullopt;
  }
  const MonitorInfo* leftmost = &monitors.front();
  for (const MonitorInfo& m : monitors) {
    if (m.left < leftmost->left) leftmost = &m;
  }
  return std::array<float, 2>{static_cast<float>(leftmost->left) / scale, static_cast<float>(leftmost->top) / scale};
}

float clamp_window_rect(float available_width, float centre_x, float bar_width, std::optional<PixelRect> window,
                        std::optional<std::array<std::int32_t, 2>> pointer, std::span<const MonitorInfo> monitors) {
  const float W = available_width, x = centre_x, w = bar_width;
  // Written as negated comparisons so that NaN also ends here.
  if (!(W > 0.0f) || !(w > 0.0f)) return 0.0f;
  const float room = std::max(W - w, 0.0f);
  const float plain = std::min(room, std::max(x - w / 2.0f, 0.0f));
  if (!window || !pointer) return plain;
  // Logical units per pixel of the window; the divisor is at least 1, so an empty rectangle does
  // not divide by zero.
  const float k = W / static_cast<float>(std::max<std::int64_t>(std::int64_t{(*window)[2]} - (*window)[0], 1));
  const auto on = std::find_if(monitors.begin(), monitors.end(), [&](const MonitorInfo& m) {
    return m.left <= (*pointer)[0] && (*pointer)[0] < m.right && m.top <= (*pointer)[1] && (*pointer)[1] < m.bottom;
  });
  if (on == monitors.end()) return plain;
  // The monitor's stretch of the window, in the window's own units. With W = 1000, a window from
  // 1000 to 3000 and a monitor from 1920 to 3840, k is 0.5, a is 460 and b is cut to 1000; a bar
  // 200 wide centred on 500 then moves from 400 to 460.
  const float a = std::min(std::max(k * static_cast<float>(std::int64_t{on->left} - (*window)[0]), 0.0f), W);
  const float b = std::min(std::max(k * static_cast<float>(std::int64_t{on->right} - (*window)[0]), 0.0f), W);
  // Too narrow a stretch cannot hold the bar, so the bar starts at the stretch's left edge as far
  // as the window has room.
  if (std::max(b - a, 0.0f) < w) return std::min(room, a);
  const float c = std::min(std::max(x, a + w / 2.0f), b - w / 2.0f);
  return std::min(room, std::max(c - w / 2.0f, 0.0f));
}

}  // namespace vorn::previewer
