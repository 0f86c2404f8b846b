/*
 * Turns the numbers of an open in progress into what the overlay draws: an eased progress value,
 * text lines, and the geometry of ring and bar. Nothing is remembered between calls: the caller
 * must store the easing value that comes back and pass it to the next step. Only the file line
 * reads the disk.
 */
#include "previewer/panels/loading/loading_progress_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

#include <fmt/format.h>

#include "io/path_text.hpp"

namespace vorn::previewer::panels {

ProgressEasing ease_progress(ProgressEasing easing, std::uint16_t target, std::uint64_t now) {
  std::uint16_t next = easing.shown;
  if (easing.shown < target) {
    // A clock that stands still or runs back counts as no time; without this test the unsigned
    // difference would wrap to a huge step.
    const double dt = now > easing.last_update ? static_cast<double>(now - easing.last_update) / 1e9 : 0.0;
    if (dt > 0.0) {
      const double gap = static_cast<double>(target) - static_cast<double>(easing.shown);
      // From 0 towards 10000 after 0.1 s: 1 - e^-0.3 is about 0.259, so 2592 is shown.
      const double moved = std::round(static_cast<double>(easing.shown) + (1.0 - std::exp(-3.0 * dt)) * gap);
      next = static_cast<std::uint16_t>(std::clamp(moved, 0.0, static_cast<double>(target)));
    }
  } else {
    next = target;
  }
  return ProgressEasing{now, std::min<std::uint16_t>(next, 10000)};
}

std::string_view phase_text_key(std::uint8_t phase) {
  static constexpr std::string_view kKeys[] = {"loading.phaseReading", "loading.phaseParsing", "loading.phaseXref",
                                               "loading.phaseCaching", "loading.phaseFinalizing"};
  return phase < std::size(kKeys) ? kKeys[phase] : std::string_view("loading.working");
}

std::string file_size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKib = 1024, kMib = kKib * 1024, kGib = kMib * 1024;
  const double b = static_cast<double>(bytes);
  if (bytes < kKib) return fmt::format("{} B", bytes);
  if (bytes < kMib) return fmt::format("{:.1f} KB", b / static_cast<double>(kKib));
  if (bytes < kGib) return fmt::format("{:.1f} MB", b / static_cast<double>(kMib));
  return fmt::format("{:.2f} GB", b / static_cast<double>(kGib));
}

std::string file_line(const std::filesystem::path& path) {
  std::error_code ec;
  std::uint64_t bytes = std::filesystem::file_size(path, ec);
  // On an error the call returns the largest value of its type, which must not reach the text.
  if (ec) bytes = 0;
  return fmt::format("{}  ({})", io::path_text(path.filename()), file_size_text(bytes));
}

std::string percent_text(float percent) { return fmt::format("{:.1f}%", percent); }

std::array<RingDot, 8> ring_dots(float spinner_angle_degrees) {
  std::array<RingDot, 8> dots{};
  for (std::size_t i = 0; i < dots.size(); ++i) {
    // With y downwards a growing angle turns clockwise: at angle 0, dot 2 stands 36 below the
    // centre. Dot 7 ends at alpha 0.15.
    const double a = (static_cast<double>(i) * 45.0 + spinner_angle_degrees) * std::numbers::pi / 180.0;
    dots[i] = RingDot{static_cast<float>(kRingRadius * std::cos(a)), static_cast<float>(kRingRadius * std::sin(a)),
                      1.0f - 0.85f * static_cast<float>(i) / 7.0f};
  }
  return dots;
}

float progress_fill_width(float percent) { return std::clamp(percent / 100.0f, 0.0f, 1.0f) * kProgressBarWidth; }

}  // namespace vorn::previewer::panels
