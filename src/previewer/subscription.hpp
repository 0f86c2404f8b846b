#pragma once

// The event sources and timers that must run for a state. After every update the toolkit side
// compares the entries with the running ones by kind, position and port: an unchanged entry keeps
// running with its phase, a new one starts, one that is gone stops.

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

enum class SourceKind : std::uint8_t { Off, Frames, Timer, InputEvents, WindowEvents, SerialStream };

struct SubscriptionEntry {
  SourceKind kind = SourceKind::Off;
  std::chrono::milliseconds period{0};
  // The serial port of the serial stream.
  std::string port;
  // The message of each tick (frames and timers).
  PreviewerMessage (*tick)() = nullptr;

  bool same_source(const SubscriptionEntry& other) const {
    return kind == other.kind && period == other.period && port == other.port;
  }
};

inline constexpr std::size_t kSubscriptionCount = 8;
using Subscriptions = std::array<SubscriptionEntry, kSubscriptionCount>;

// The frame source runs every 16 ms.
inline constexpr std::chrono::milliseconds kFramePeriod{16};

// The eight entries for the state at the instant `now`, in their fixed order: frames, hover tick,
// quit confirmation tick, typed-command tick, blink tick, input events, window events, serial stream.
Subscriptions subscription(const PreviewerApp& app, std::chrono::steady_clock::time_point now);

// Whether the frame source runs: while loading, while the scene's last change is younger than 260 ms,
// while the last frame built left hatches out (up to 30 s after the change), while fullscreen is held,
// and during the first 30 start-up frames.
bool frames_wanted(const PreviewerApp& app, std::optional<std::chrono::steady_clock::time_point> changed,
                   std::chrono::steady_clock::time_point now);

// The instant the views last saw the camera or the tiles change while they leave hatches out during
// navigation (VQS_HATCH_LOD set), if any: the frames after it draw the hatches back.
std::optional<std::chrono::steady_clock::time_point> scene_change_instant(const scene::ViewState& view);

}  // namespace vorn::previewer
