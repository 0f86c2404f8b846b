#include "previewer/fullscreen.hpp"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "previewer/panels/fullscreen/window_placement.hpp"
#include "previewer/fullscreen_presets.hpp"

namespace vorn::previewer {
namespace {

constexpr std::string_view kNoHandle = "preview window handle is unavailable";

// The window made over its target at start: the rectangle it was made with, and the one it
// returns to from its first fullscreen.
struct StartOverTarget {
  PixelRect created{};
  PixelRect normal{};
};

struct SavedState {
  std::mutex lock;
  std::optional<SavedWindowPlacement> placement;
  std::optional<StartOverTarget> start;
  // The placement saved is the one made for a window started over its target, which had none of
  // its own: it is centred on whichever monitor the window lies on when it is restored.
  bool placement_made_at_start = false;
};

SavedState& saved_state() {
  static SavedState state;
  return state;
}

std::unexpected<std::string> failure(std::string_view text) { return std::unexpected(std::string(text)); }

// A window of `size` pixels (at most the monitor's) centred on the monitor.
PixelRect centred_on(const MonitorInfo& monitor, std::array<std::int32_t, 2> size) {
  const auto centred = [](std::int32_t low, std::int32_t high, std::int32_t length) {
    const std::int64_t free = std::max<std::int64_t>(std::int64_t{high} - low - length, 0);
    return static_cast<std::int32_t>(low + free / 2);
  };
  const std::int32_t width = std::min<std::int32_t>(size[0], static_cast<std::int32_t>(monitor.width()));
  const std::int32_t height = std::min<std::int32_t>(size[1], static_cast<std::int32_t>(monitor.height()));
  const std::int32_t left = centred(monitor.left, monitor.right, width);
  const std::int32_t top = centred(monitor.top, monitor.bottom, height);
  return PixelRect{left, top, left + width, top + height};
}

}  // namespace

std::expected<void, std::string> apply_fullscreen_preset(std::string_view preset, std::optional<std::uint64_t> window) {
  if (!window) return failure(kNoHandle);
  const std::vector<MonitorInfo> monitors = enumerate_monitors();
  if (monitors.empty()) return failure("the system did not report any displays");
  const std::vector<MonitorInfo> chosen = select_preset_monitors(preset, monitors);
  const std::optional<PixelRect> target = union_rect(chosen);
  if (!target) return failure("the selected monitor preset is unavailable");
  WindowPlacementSystem& system = window_placement_system();
  SavedState& state = saved_state();
  const std::lock_guard guard(state.lock);
  if (!state.placement) {
    std::optional<SavedWindowPlacement> placement = system.read_placement(*window);
    if (!placement) return failure("cannot read the preview window placement");
    // Still where the start put it: the restore gives the window a size of its own.
    const std::optional<StartOverTarget> start = std::exchange(state.start, std::nullopt);
    state.placement_made_at_start = start && placement->rect == start->created;
    if (state.placement_made_at_start) placement->rect = start->normal;
    state.placement = placement;
  }
  if (!system.place_frameless(*window, *target)) return failure("the system rejected the fullscreen placement");
  return {};
}

std::expected<void, std::string> restore_window_placement() {
  SavedState& state = saved_state();
  const std::lock_guard guard(state.lock);
  std::optional<SavedWindowPlacement> placement = std::exchange(state.placement, std::nullopt);
  if (!placement) return {};
  WindowPlacementSystem& system = window_placement_system();
  // A window that had no place of its own comes back on the monitor it is fullscreen on now (the
  // user may have moved it to another display meanwhile), not on the first one of its start.
  if (std::exchange(state.placement_made_at_start, false)) {
    const std::optional<SavedWindowPlacement> now = system.read_placement(placement->window);
    const std::vector<MonitorInfo> monitors = enumerate_monitors();
    const std::optional<std::uint64_t> number = now ? monitor_of_rect(now->rect, monitors) : std::nullopt;
    for (const MonitorInfo& m : monitors)
      if (number && m.number == *number) {
        const PixelRect& r = placement->rect;
        placement->rect = centred_on(m, {r[2] - r[0], r[3] - r[1]});
      }
  }
  if (!system.restore(*placement)) {
    return failure("the system rejected the restored window placement");
  }
  return {};
}

void remember_start_over_target(std::string_view preset, std::array<std::int32_t, 2> size) {
  const std::vector<MonitorInfo> chosen = select_preset_monitors(preset, enumerate_monitors());
  const std::optional<PixelRect> created = union_rect(chosen);
  SavedState& state = saved_state();
  const std::lock_guard guard(state.lock);
  state.start.reset();
  if (!created) return;
  state.start = StartOverTarget{*created, centred_on(chosen.front(), size)};
}

bool is_window_maximized(std::optional<std::uint64_t> window) {
  return window && window_placement_system().is_maximized(*window);
}

std::expected<void, std::string> restore_program_window(std::optional<std::uint64_t> window) {
  if (!window) return failure(kNoHandle);
  window_placement_system().show_normal(*window);
  return {};
}

std::expected<void, std::string> bring_window_to_front(std::optional<std::uint64_t> window) {
  if (!window) return failure(kNoHandle);
  window_placement_system().bring_to_front(*window);
  return {};
}

std::expected<void, std::string> bring_window_back(std::optional<std::uint64_t> window) {
  if (!window) return failure(kNoHandle);
  window_placement_system().show_unminimized(*window);
  window_placement_system().bring_to_front(*window);
  return {};
}

std::optional<std::uint64_t> monitor_of_window() {
  const std::optional<PixelRect> window = window_placement_system().program_window_rect();
  if (!window) return std::nullopt;
  return monitor_of_rect(*window, enumerate_monitors());
}

void forget_saved_placement() {
  SavedState& state = saved_state();
  const std::lock_guard guard(state.lock);
  state.placement.reset();
  state.start.reset();
  state.placement_made_at_start = false;
}

}  // namespace vorn::previewer
