#pragma once

// The active monitors with the small numbers the user sees in the fullscreen choices ("Display 1",
// "Display 2"), and the geometric questions asked of them. Every call enumerates afresh, so a
// monitor plugged in or removed since is seen at once.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn::previewer {

struct MonitorInfo {
  std::string device_name;
  std::uint64_t number = 0;  // from 1, unique within one enumeration
  std::int32_t left = 0;     // virtual-screen pixels; right and bottom exclusive
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool primary = false;

  std::int64_t width() const { return std::int64_t{right} - left; }
  std::int64_t height() const { return std::int64_t{bottom} - top; }
  bool operator==(const MonitorInfo&) const = default;
};

// A rectangle in virtual-screen pixels: left, top, right, bottom (the last two exclusive).
using PixelRect = std::array<std::int32_t, 4>;

// Numbers the monitors (each `number` ignored on entry) in the order of the desktop: from left to
// right, then top to bottom, then by name, which stays the same while the monitor setup does.
// The result is sorted by number.
std::vector<MonitorInfo> number_in_desktop_order(std::vector<MonitorInfo> monitors);

// The monitors as the window system reports them, numbered in desktop order.
std::vector<MonitorInfo> enumerate_monitors();

// What enumerate_monitors asks; the window system's screens unless a test put its own list.
using MonitorSource = std::function<std::vector<MonitorInfo>()>;
void set_monitor_source(MonitorSource source);

// The union of the monitors' rectangles; none for an empty list.
std::optional<PixelRect> union_rect(std::span<const MonitorInfo> monitors);

// The number of the monitor sharing the largest area with the window's rectangle (on equal
// areas the later monitor); none when it touches none.
std::optional<std::uint64_t> monitor_of_rect(const PixelRect& window, std::span<const MonitorInfo> monitors);

// Where a window remembered at `position` (logical units) goes when no monitor shows that point:
// the top-left corner of the left-most monitor; none when the point is visible or nothing is known.
std::optional<std::array<float, 2>> visible_position_fallback(std::optional<std::array<float, 2>> position,
                                                               float scale, std::span<const MonitorInfo> monitors);

// The left x of a bar `bar_width` wide centred on `centre_x` inside a window `available_width`
// wide, kept on the monitor under the pointer when the window and the pointer are known.
float clamp_window_rect(float available_width, float centre_x, float bar_width, std::optional<PixelRect> window,
                        std::optional<std::array<std::int32_t, 2>> pointer, std::span<const MonitorInfo> monitors);

}  // namespace vorn::previewer
