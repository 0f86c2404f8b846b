// dwg_read_memory_bench [benchmark flags] [FILE]
//
// The memory a whole read of one DWG file into a document costs, as multiples of the file's size.
// Every benchmark reads the file once, so that the process's peak belongs to that read; run one
// benchmark per process (--benchmark_filter) for a clean resident peak. Without a file it reads
// the 100,000-entity drawing of the benchmark data beside the project.
//
// Counters (all divided by the file size):
//   heap_peak             the most heap bytes live at once during the read (operator new counted)
//   document_heap         heap bytes still live once the read returned: the document itself
//   peak_rss              the process's resident peak (code, libraries and thread stacks included)
//   peak_rss_above_start  the resident peak less what the process held before the read
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <tbb/global_control.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string>

#include "zaruziru/io/dwg/dwg_reader.hpp"

namespace fs = std::filesystem;

namespace {

std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};

void count_allocation(void* p) {
  if (!p) return;
  const std::size_t now = live_bytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) +
                          malloc_usable_size(p);
  std::size_t peak = peak_bytes.load(std::memory_order_relaxed);
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void count_release(void* p) {
  if (p) live_bytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

void* counted_new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  count_allocation(p);
  return p;
}

void* counted_aligned_new(std::size_t size, std::align_val_t align) {
  const auto alignment = static_cast<std::size_t>(align);
  void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  count_allocation(p);
  return p;
}

void counted_delete(void* p) {
  count_release(p);
  std::free(p);
}

// The resident set now (VmRSS of /proc/self/status), in bytes.
double current_rss_bytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      status >> kib;
      return kib * 1024.0;
    }
    status.ignore(4096, '\n');
  }
  return 0.0;
}

double peak_rss_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void read_once(benchmark::State& state, const fs::path& path, std::size_t threads) {
  std::optional<tbb::global_control> limit;
  if (threads > 0) limit.emplace(tbb::global_control::max_allowed_parallelism, threads);
  const auto size = static_cast<double>(fs::file_size(path));
  double heap_peak = 0;
  double document_heap = 0;
  double rss_start = 0;
  std::size_t entities = 0;
  for (auto _ : state) {
    malloc_trim(0);
    rss_start = current_rss_bytes();
    const std::size_t start = live_bytes.load();
    peak_bytes.store(start);
    auto out = zaruziru::read_dwg_file(path);
    if (!out) {
      state.SkipWithError(out.error().message().c_str());
      return;
    }
    heap_peak = static_cast<double>(peak_bytes.load() - start);
    document_heap = static_cast<double>(live_bytes.load() - start);
    entities = out->document.entity_count();
  }
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["heap_peak"] = heap_peak / size;
  state.counters["document_heap"] = document_heap / size;
  state.counters["peak_rss"] = peak_rss_bytes() / size;
  state.counters["peak_rss_above_start"] = (peak_rss_bytes() - rss_start) / size;
}

}  // namespace

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, std::align_val_t align) { return counted_aligned_new(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return counted_aligned_new(size, align); }
void operator delete(void* p) noexcept { counted_delete(p); }
void operator delete[](void* p) noexcept { counted_delete(p); }
void operator delete(void* p, std::size_t) noexcept { counted_delete(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { counted_delete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { counted_delete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { counted_delete(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { counted_delete(p); }

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path file = argc > 1 ? fs::path(argv[1])
                                 : fs::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k-r2000.dwg";
  for (std::size_t threads : {std::size_t{0}, std::size_t{1}}) {
    const std::string name = (threads == 0 ? "dwg_read_memory/" : "dwg_read_memory_one_thread/") +
                             file.filename().string();
    benchmark::RegisterBenchmark(name.c_str(), read_once, file, threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
