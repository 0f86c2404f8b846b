/*
 * Derives from the application state which timers and event sources should run, without starting
 * or stopping anything itself. Each source has a fixed slot in the returned array, and a slot
 * whose condition fails stays Off. The frame slot follows frames_wanted, which weighs loading,
 * recent view changes, fullscreen and start-up.
 */
#include "previewer/subscription.hpp"

#include <algorithm>

#include "previewer/window_messages.hpp"

namespace vorn::previewer {
namespace {

constexpr std::int64_t kChangeWindowMs = 260;
// A frame that left hatches out is followed by frames until one draws them; a window that paints
// nothing for this long (hidden) stops asking.
constexpr std::int64_t kHatchesOwedMs = 30'000;
constexpr std::uint8_t kStartupFrames = 30;

// The frame source sends this for as long as it runs, not only during start-up.
PreviewerMessage startup_tick() { return message::StartupTick{}; }
PreviewerMessage hover_tick() { return message::HoverTick{}; }
PreviewerMessage exit_timeout() { return message::ExitConfirmTimeout{}; }
PreviewerMessage typed_timeout() { return message::TypedKeyTimeout{}; }
PreviewerMessage blink_tick() { return message::Circuit{circuit_message::BlinkTick{}}; }

SubscriptionEntry timer(std::int64_t ms, PreviewerMessage (*tick)()) {
  return SubscriptionEntry{SourceKind::Timer, std::chrono::milliseconds(ms), {}, tick};
}

}  // namespace

bool frames_wanted(const PreviewerApp& app, std::optional<std::chrono::steady_clock::time_point> changed,
                   std::chrono::steady_clock::time_point now) {
  if (std::holds_alternative<load_status::Loading>(app.load_status)) return true;
  // A change 259 ms old still asks for frames, one 260 ms old does not; an instant later than now
  // counts as no change.
  if (changed && now >= *changed && whole_ms_between(*changed, now) < kChangeWindowMs) return true;
  if (app.views.view.hatches_left_out && changed && now >= *changed && whole_ms_between(*changed, now) < kHatchesOwedMs)
    return true;
  return app.fullscreen_hold != 0 || app.startup_tick_count < kStartupFrames;
}

std::optional<std::chrono::steady_clock::time_point> scene_change_instant(const scene::ViewState& view) {
  if (!view.lod_changed_ms) return std::nullopt;
  // The stored number is taken as milliseconds since the steady clock's epoch, so it must come
  // from that same clock to compare with now.
  return std::chrono::steady_clock::time_point(std::chrono::milliseconds(*view.lod_changed_ms));
}

Subscriptions subscription(const PreviewerApp& app, std::chrono::steady_clock::time_point now) {
  Subscriptions out{};
  if (frames_wanted(app, scene_change_instant(app.views.view), now)) out[0] = SubscriptionEntry{SourceKind::Frames, kFramePeriod, {}, &startup_tick};
  const bool placement_pending = std::any_of(app.media_viewers.begin(), app.media_viewers.end(),
                                             [](const MediaViewer& v) { return v.placement_pending; });
  // Three unrelated waits share this one 50 ms timer; it runs until none of them is left.
  if (app.hover_probe || placement_pending || app.autosave_pending) out[1] = timer(50, &hover_tick);
  if (app.exit_pressed_at) out[2] = timer(100, &exit_timeout);
  if (app.last_code_key) out[3] = timer(100, &typed_timeout);
  if (app.highlight_active && app.highlight_blink) out[4] = timer(300, &blink_tick);
  out[5] = SubscriptionEntry{SourceKind::InputEvents, {}, {}, nullptr};
  out[6] = SubscriptionEntry{SourceKind::WindowEvents, {}, {}, nullptr};
  if (app.serial_open && !app.serial_port_name.empty()) {
    // The port name is part of same_source, so switching ports makes this a different source.
    out[7] = SubscriptionEntry{SourceKind::SerialStream, {}, app.serial_port_name, nullptr};
  }
  return out;
}

}  // namespace vorn::previewer
