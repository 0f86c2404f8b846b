#pragma once

// Where timing lines of the picking code go. The performance switch is the PERF variable (on when
// present, whatever its value), read once per process. The application replaces the sink with its
// own trace; until then lines go to standard error.

#include <functional>
#include <string_view>

namespace vorn::pick {

using PerfSink = std::function<void(std::string_view line)>;

struct PerfTrace {
  bool on = false;
  PerfSink sink;
};

// The process's trace: the switch from the environment and the installed sink.
PerfTrace process_perf_trace();
// Replaces the sink of every later timing line (the main thread, at start-up).
void set_perf_sink(PerfSink sink);

}  // namespace vorn::pick
