/*
 * Hands the heap settings to a restarted process through its environment, then clears them there.
 */
#include "bin/analysis_heap.hpp"

#include "bin/process_restart.hpp"

namespace vorn::app {

namespace {

bool running_with_analysis_heap = false;

}  // namespace

void take_analysis_heap_mark() {
  if (!std::getenv(kAnalysisHeapMark)) return;
  ::unsetenv(kAnalysisHeapMark);
  ::unsetenv(kTunablesVariable);
  // With both variables gone, only this flag keeps use_analysis_heap from restarting again and
  // again.
  running_with_analysis_heap = true;
}

void use_analysis_heap() {
  if (running_with_analysis_heap) return;
  const std::filesystem::path self = own_executable();
  if (self.empty() || !set_analysis_heap_environment()) return;
  (void)restart_as(self);
  ::unsetenv(kAnalysisHeapMark);
  ::unsetenv(kTunablesVariable);
}

}  // namespace vorn::app
