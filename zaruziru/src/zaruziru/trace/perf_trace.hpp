#pragma once

// The timing lines ("[perf] ..."), printed on the standard error stream while the PERF switch is on
// (present, whatever its value, the empty one too). Two ways a line reaches the stream:
// - print_perf_line writes it at once: the readers and writers of files, whose few lines per file a
//   tool may print just before it ends;
// - perf_log hands it to the process's timing log (perf_log.hpp), whose writer thread never holds the
//   caller up and which keeps the last lines: the window's steps, which run every frame.
// Off, a check costs one read of a kept flag, and no clock is read.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace zaruziru {

// PERF as the environment holds it now: read once per file by the readers and writers.
bool perf_switch_set();
// PERF as it was at the first call, kept for the life of the process: the check of every frame's steps.
bool perf_enabled();

// Writes the line and a line feed on the standard error stream now (with PERF on or off: the caller
// checks).
void print_perf_line(std::string_view line);

// Hands the line to the process's timing log (only while perf_enabled()).
void perf_log(std::string_view line);
// The lines the process's timing log keeps, oldest first (none while off).
std::vector<std::string> perf_log_lines();

// A switch and a sink, for code that is handed its timing lines' destination (tests pass their own).
struct PerfTrace {
  bool on = false;
  std::function<void(std::string_view line)> sink;
};
// The process's: perf_enabled(), lines printed now.
PerfTrace process_perf_trace();

// The wall time of one step, on the steady clock, and its timing line.
class PerfTimer {
 public:
  // A step of the window's: on with perf_enabled(), and reads no clock when off.
  PerfTimer() : PerfTimer(perf_enabled()) {}
  // A step of a reader's or writer's, with the switch its caller read.
  explicit PerfTimer(bool on) : on_(on), start_(on ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}) {}

  bool on() const { return on_; }
  double elapsed_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }

  // Prints the line now, when on.
  template <class... Args>
  void line(fmt::format_string<Args...> format, Args&&... args) const {
    if (on_) print_perf_line(fmt::format(format, std::forward<Args>(args)...));
  }
  // Logs the line with the elapsed milliseconds first, when on and the step took at least 1 ms.
  template <class... Args>
  void trace(fmt::format_string<double, std::type_identity_t<Args>...> format, const Args&... args) const {
    if (!on_) return;
    const double ms = elapsed_ms();
    if (ms < 1.0) return;
    perf_log(fmt::vformat(fmt::string_view(format), fmt::make_format_args(ms, args...)));
  }

 private:
  bool on_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace zaruziru
