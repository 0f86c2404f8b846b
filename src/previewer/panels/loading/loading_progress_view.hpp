#pragma once

// What the loading overlay shows of an open in progress, without widgets: the displayed value
// eased towards the worker's published target, the size of the file, the phase line and the ring.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorn::previewer::panels {

// The displayed value of one open and when it last moved (nanoseconds of a monotonic clock).
struct ProgressEasing {
  std::uint64_t last_update = 0;
  std::uint16_t shown = 0;  // hundredths of a percent
};

// One easing step towards `target` at time `now`: the gap shrinks by 1 - e^(-3 dt), rounded, never
// past the target; a value at or above the target jumps to it.
ProgressEasing ease_progress(ProgressEasing easing, std::uint16_t target, std::uint64_t now);

// The text key of a worker phase; phases past the last name "loading.working".
std::string_view phase_text_key(std::uint8_t phase);

// A byte count as the overlay writes it: "1023 B", "1.0 KB", "1.0 MB", "1.00 GB".
std::string file_size_text(std::uint64_t bytes);
// The file line: the name, two blanks and the size in parentheses (0 B when it cannot be read).
std::string file_line(const std::filesystem::path& path);

// The percentage with one decimal and "%".
std::string percent_text(float percent);

// The ring: eight dots every 45 degrees from the spinner's angle, fading from the first to the last.
inline constexpr float kRingSize = 84.0f;
inline constexpr float kRingRadius = kRingSize / 2.0f - 6.0f;
inline constexpr float kDotRadius = 4.0f;
struct RingDot {
  float x = 0.0f;  // from the ring's centre, y downwards
  float y = 0.0f;
  float alpha = 0.0f;  // times the primary colour's own
};
std::array<RingDot, 8> ring_dots(float spinner_angle_degrees);

// The progress bar's fill for a percentage, out of 300 logical pixels.
inline constexpr float kProgressBarWidth = 300.0f;
inline constexpr float kProgressBarHeight = 6.0f;
float progress_fill_width(float percent);

}  // namespace vorn::previewer::panels
