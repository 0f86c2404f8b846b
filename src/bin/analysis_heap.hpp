#pragma once

// The heap settings of the headless analysis. Preparing a large drawing allocates some hundreds of
// megabytes from every core within a second; with the C library's default heap each thread's heap
// grows in steps of 128 KiB (a system call and page-table work each) and every 4 KiB page is faulted
// in on its own, which costs more than the preparation's own work. The analysis therefore runs with
// heaps that grow in large steps backed by transparent huge pages. The C library reads these
// settings only when a program starts: the launcher sets them for the analysis program, and the
// analysis program started any other way restarts itself once with them.

#include <cstdlib>

namespace vorn::app {

inline constexpr const char* kAnalysisHeapTunables = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";
inline constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
// Set for the program started with the settings, so that it does not restart again.
inline constexpr const char* kAnalysisHeapMark = "VORN_ANALYSIS_HEAP";

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kLibraryHeap = false;  // the sanitizer's heap reads no such settings
#else
inline constexpr bool kLibraryHeap = true;
#endif

// Sets the analysis heap settings and the mark for a program about to be started, unless the heap
// is not the C library's or the caller set the C library's tunables itself; whether it set them.
inline bool set_analysis_heap_environment() {
  if (!kLibraryHeap || std::getenv(kTunablesVariable)) return false;
  ::setenv(kTunablesVariable, kAnalysisHeapTunables, 1);
  ::setenv(kAnalysisHeapMark, "1", 1);
  return true;
}

// Called first thing by the program: when the process was started with the settings, removes both
// variables again (so that programs it starts do not inherit them) and remembers that it runs with
// them.
void take_analysis_heap_mark();

// Restarts the process with the analysis heap settings unless it runs with them already or
// set_analysis_heap_environment declines. Returns when no restart took place (a failed restart
// included).
void use_analysis_heap();

}  // namespace vorn::app
