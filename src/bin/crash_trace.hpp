#pragma once

// The crash trace: a failure that ends a thread (an uncaught exception reaching the terminate
// handler, or a fatal signal) appends one record to crash_trace.log in the working folder before
// the previous handler runs: "[{pid}] PANIC: {description}", a line break, the stack trace and a
// closing line break. Each record is one O_APPEND write formatted without allocation; the file is
// moved aside once it reaches 10 MiB.

#include <cstddef>

namespace vorn::app {

inline constexpr const char* kCrashTraceFile = "crash_trace.log";
inline constexpr const char* kCrashTraceRotated = "crash_trace.log.1";
inline constexpr std::size_t kCrashTraceRotateBytes = std::size_t{10} << 20;

// Installs the terminate handler and the fatal-signal handlers (on an alternate stack) in front of
// the ones that are current; a second call does nothing.
void install_crash_trace_hook();

// Appends one record with the description and the current thread's stack trace.
void write_crash_trace(const char* description);

}  // namespace vorn::app
