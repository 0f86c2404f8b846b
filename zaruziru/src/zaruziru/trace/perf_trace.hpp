#pragma once

#include <chrono>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "zaruziru/switches/switches.hpp"

namespace zaruziru {

// The readers' timing lines: written to standard error, each beginning "[perf] dwg-" or
// "[perf] dxf-", only when the environment variable PERF is set (to any value).
class PerfClock {
 public:
  PerfClock() : enabled_(switch_present(Switch::Perf)), start_(std::chrono::steady_clock::now()) {}

  bool enabled() const { return enabled_; }
  double elapsed_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }
  void restart() { start_ = std::chrono::steady_clock::now(); }

  template <class... Args>
  void line(fmt::format_string<Args...> format, Args&&... args) const {
    if (enabled_) fmt::print(stderr, "{}\n", fmt::format(format, std::forward<Args>(args)...));
  }

 private:
  bool enabled_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace zaruziru
