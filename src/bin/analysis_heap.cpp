#include "bin/analysis_heap.hpp"

#include <cstdlib>

#include "bin/process_restart.hpp"

namespace vorn::app {

namespace {

constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLibraryHeap = false;
#else
constexpr bool kLibraryHeap = true;
#endif

}  // namespace

void use_analysis_heap() {
  if (std::getenv(kAnalysisHeapMark)) {
    ::unsetenv(kAnalysisHeapMark);
    ::unsetenv(kTunablesVariable);
    return;
  }
  if (!kLibraryHeap || std::getenv(kTunablesVariable)) return;
  const std::filesystem::path self = own_executable();
  if (self.empty()) return;
  ::setenv(kTunablesVariable, kAnalysisHeapTunables, 1);
  ::setenv(kAnalysisHeapMark, "1", 1);
  (void)restart_as(self);
  ::unsetenv(kAnalysisHeapMark);
  ::unsetenv(kTunablesVariable);
}

}  // namespace vorn::app
