#include "scene/pipeline/perf_trace.hpp"

#include <cstdlib>

#include "zaruziru/trace/perf_log.hpp"
#include "zaruziru/switches/switches.hpp"

namespace vorn::pipeline {

bool perf_enabled() {
  static const bool on = zaruziru::switch_present(zaruziru::Switch::Perf);
  return on;
}

void diag_trace(std::string_view line) { platform::diag_trace(line); }

std::vector<std::string> diag_trace_lines() { return platform::diag_trace_ring(); }

}  // namespace vorn::pipeline
