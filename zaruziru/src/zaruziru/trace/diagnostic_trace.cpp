/*
 * Resolves the trace file path once and appends finished lines to that file. The path sits in a
 * function-local static, so later changes to the environment go unseen. Appends from all threads
 * share one mutex, which keeps a line whole even when it takes several writes.
 */
#include "zaruziru/trace/diagnostic_trace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "zaruziru/switches/switches.hpp"

namespace zaruziru {

std::optional<std::string> trace_path_from_environment() {
  for (Switch name : {Switch::DiagnosticTrace, Switch::DiagnosticTraceOld}) {
    if (const auto value = switch_value(name)) return std::string(*value);
  }
  return std::nullopt;
}

const std::optional<std::string>& diagnostic_trace_path() {
  static const std::optional<std::string> path = trace_path_from_environment();
  return path;
}

namespace {

std::mutex& trace_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void append_trace_line(const std::string& path, std::string_view line) {
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text.push_back('\n');
  std::lock_guard guard(trace_lock());
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    // A signal that interrupts the write before any byte went out leads to a retry; another error
    // drops the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  ::close(fd);
}

}  // namespace zaruziru
