#pragma once

// The opt-in diagnostic trace: when CAD_DIAGNOSTIC_TRACE (or else TVL_DIAGNOSTIC_TRACE) is set, each
// trace call appends one line to the file it names. The variables are read once per process; with
// tracing off a call checks one value and formats nothing.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace zaruziru {

// The trace file path from the environment as it is now: the first of the two variables that is
// set, whatever its value; none when neither is.
std::optional<std::string> trace_path_from_environment();

// The process's trace path, decided on the first call from any thread.
const std::optional<std::string>& diagnostic_trace_path();

// Appends the line and a line feed to the file (created when missing) under the process-wide trace
// lock, opening and closing the file for this one line. Failures are dropped.
void append_trace_line(const std::string& path, std::string_view line);

template <class... Args>
void diagnostic_trace(fmt::format_string<Args...> format, Args&&... args) {
  const std::optional<std::string>& path = diagnostic_trace_path();
  if (!path) return;
  append_trace_line(*path, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace zaruziru
