#pragma once

// The heap settings of the headless analysis. Preparing a large drawing allocates some hundreds of
// megabytes from every core within a second; with the C library's default heap each thread's heap
// grows in steps of 128 KiB (a system call and page-table work each) and every 4 KiB page is faulted
// in on its own, which costs more than the preparation's own work. The analysis therefore runs with
// heaps that grow in large steps backed by transparent huge pages. The C library reads these
// settings only when a program starts, so the analysis restarts itself once with them.

namespace vorn::app {

inline constexpr const char* kAnalysisHeapTunables = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";
// Set for the restarted process only, so that it does not restart again.
inline constexpr const char* kAnalysisHeapMark = "VORN_ANALYSIS_HEAP";

// Restarts the process with the analysis heap settings unless it runs with them already, the caller
// set the C library's tunables itself, or the heap is not the C library's (sanitizer builds). In the
// restarted process both variables are removed again, so that programs the analysis starts do not
// inherit them. Returns when no restart took place (a failed restart included).
void use_analysis_heap();

}  // namespace vorn::app
