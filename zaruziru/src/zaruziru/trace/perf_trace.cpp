#include "zaruziru/trace/perf_trace.hpp"

#include <cstdio>

#include "zaruziru/switches/switches.hpp"
#include "zaruziru/trace/perf_log.hpp"

namespace zaruziru {

bool perf_switch_set() { return switch_present(Switch::Perf); }

bool perf_enabled() {
  static const bool on = perf_switch_set();
  return on;
}

void print_perf_line(std::string_view line) {
  // One write of the whole line, so that lines from two threads do not interleave.
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
}

PerfTrace process_perf_trace() { return {perf_enabled(), print_perf_line}; }

}  // namespace zaruziru
