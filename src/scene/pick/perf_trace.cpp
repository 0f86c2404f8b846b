/*
 * Timing lines go through one process-wide sink, and a mutex guards both copying it out and
 * replacing it.
 */
#include "scene/pick/perf_trace.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "zaruziru/switches/switches.hpp"

namespace vorn::pick {

namespace {

std::mutex sink_lock;

PerfSink& installed_sink() {
  static PerfSink sink = [](std::string_view line) {
    const std::string text = std::string(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
  };
  return sink;
}

}  // namespace

PerfTrace process_perf_trace() {
  static const bool on = zaruziru::switch_present(zaruziru::Switch::Perf);
  // The sink is copied under the lock, so a caller's trace keeps its sink when set_perf_sink runs
  // later.
  std::lock_guard lock(sink_lock);
  return {on, installed_sink()};
}

void set_perf_sink(PerfSink sink) {
  std::lock_guard lock(sink_lock);
  installed_sink() = std::move(sink);
}

}  // namespace vorn::pick
