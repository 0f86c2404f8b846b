#pragma once

// Timing lines of the renderer. While the PERF switch is on (read once: set to any value), a step
// measures its wall time and, when it took at least 1 ms, hands one "[perf] " line to the timing
// trace, which writes it to the standard error stream and keeps the last 500 lines.

#include <chrono>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace vorn::pipeline {

bool perf_enabled();
// Writes a timing line (only while PERF is on).
void diag_trace(std::string_view line);
// The kept lines, oldest first.
std::vector<std::string> diag_trace_lines();

class PerfTimer {
 public:
  PerfTimer() : on_(perf_enabled()), start_(on_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}) {}

  double elapsed_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }
  // Formats the line with the elapsed milliseconds first, when timing is on and the step took 1 ms.
  template <class... Args>
  void trace(fmt::format_string<double, std::type_identity_t<Args>...> format, const Args&... args) const {
    if (!on_) return;
    const double ms = elapsed_ms();
    if (ms < 1.0) return;
    diag_trace(fmt::vformat(fmt::string_view(format), fmt::make_format_args(ms, args...)));
  }
  bool on() const { return on_; }

 private:
  bool on_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace vorn::pipeline
