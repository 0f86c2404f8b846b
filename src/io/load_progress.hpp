#pragma once

// The progress record of one open, written by the open worker and read by the loading overlay at any
// moment without a lock: plain atomic stores for the step fields, and an atomic maximum for the bar,
// which never moves back.

#include <atomic>
#include <cstdint>
#include <memory>

namespace vorn::io {

// The phases the overlay names: 0 reading the file, 1 parsing, 2 external references, 3 scene
// caches, 4 finalizing.
struct LoadProgress {
  std::atomic<std::uint32_t> done{0};
  std::atomic<std::uint32_t> total{1};
  std::atomic<std::uint16_t> progress{0};
  std::atomic<std::uint8_t> phase{0};

  // Writes the step fields, then raises the bar to `value` unless it already stands higher.
  void update(std::uint32_t done_units, std::uint32_t total_units, std::uint8_t phase_number, std::uint16_t value) {
    done.store(done_units);
    total.store(total_units);
    phase.store(phase_number);
    std::uint16_t held = progress.load();
    while (held < value && !progress.compare_exchange_weak(held, value)) {
    }
  }
};

using SharedLoadProgress = std::shared_ptr<LoadProgress>;

}  // namespace vorn::io
