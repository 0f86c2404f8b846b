#pragma once

// The progress record of one open, written by the open worker and read by the loading overlay at any
// moment without a lock: plain atomic stores for the step fields, and an atomic maximum for the bar,
// which never moves back. The overlay keeps its eased display of the bar in the same record.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace vorn::io {

// The phases the overlay names: 0 reading the file, 1 parsing, 2 external references, 3 scene
// caches, 4 finalizing.
struct LoadProgress {
  std::atomic<std::uint32_t> done{0};
  std::atomic<std::uint32_t> total{1};
  // The worker's target, in hundredths of a percent.
  std::atomic<std::uint16_t> progress{0};
  std::atomic<std::uint8_t> phase{0};
  // What the overlay shows, eased towards `progress`, and when it last moved it (nanoseconds of the
  // monotonic clock, 0 before the overlay's first frame). Only the overlay writes these two.
  std::atomic<std::uint64_t> last_update{0};
  std::atomic<std::uint16_t> shown{0};
  // Called on the worker's thread with each value the bar rises to; set before the open starts, or
  // left empty (tests record the bar with it).
  std::function<void(std::uint16_t)> raised;

  // Writes the step fields, then raises the bar to `value` unless it already stands higher.
  void update(std::uint32_t done_units, std::uint32_t total_units, std::uint8_t phase_number, std::uint16_t value) {
    done.store(done_units);
    total.store(total_units);
    phase.store(phase_number);
    std::uint16_t held = progress.load();
    while (held < value) {
      if (progress.compare_exchange_weak(held, value)) {
        if (raised) raised(value);
        return;
      }
    }
  }
};

using SharedLoadProgress = std::shared_ptr<LoadProgress>;

}  // namespace vorn::io
