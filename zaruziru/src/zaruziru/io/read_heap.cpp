#include "zaruziru/io/read_heap.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <thread>
#include <vector>
#endif

namespace zaruziru {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// The C library reserves the heap of each further thread this large, aligned to its size.
constexpr std::uintptr_t kThreadHeap = std::uintptr_t{64} << 20;
// What the program's own heap grows by at once (address space; pages count once touched).
constexpr int kProgramHeapPad = 256 << 20;
// What a heap grows by: a thread's heap takes its whole reservation when it is made.
constexpr int kHeapPad = 64 << 20;
// Blocks up to this size come from the heaps rather than from mappings of their own.
constexpr int kLargeBlock = 32 << 20;
// Once the preparation ends: blocks from this size on get mappings of their own, and room freed at
// a heap's top beyond it goes back to the system. A block of a few megabytes that a caller takes
// and frees over and over (a toolkit's copy of a 1920 x 1080 window's picture, 8 MiB, every frame)
// then stays in the heap rather than costing a fresh mapping's 2,000 page faults each time.
constexpr int kOwnMappingBlock = 16 << 20;
// The C library's own top pad.
constexpr int kLibraryHeapStep = 128 << 10;
// Turns the pages of a range that are in use into a huge page (Linux 6.1 on; refused before).
constexpr int kCollapse = 25;

std::atomic<bool> process_prepared{false};

// The ranges asked to be on huge pages, for the advice to be taken back when the preparation ends.
std::mutex advised_mutex;
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> advised_ranges;
bool preparation_ended = false;
thread_local bool thread_prepared = false;

struct Mapping {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool program_heap = false;
};

// The writable private mappings of this process.
std::vector<Mapping> writable_mappings() {
  std::vector<Mapping> out;
  std::FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return out;
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long begin = 0, end = 0;
    char perms[5] = {};
    if (std::sscanf(line, "%lx-%lx %4s", &begin, &end, perms) == 3 && perms[1] == 'w' && perms[3] == 'p')
      out.push_back({begin, end, std::strstr(line, "[heap]") != nullptr});
  }
  std::fclose(maps);
  return out;
}

// Asks for huge pages on the heap that holds the block: the program's heap from the block on, or
// the whole heap of a thread. The huge page around the block, whose first pages are already in use,
// is made one huge page now.
void advise_heap_holding(const std::vector<Mapping>& mappings, const void* block) {
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  for (const Mapping& m : mappings) {
    if (at < m.begin || at >= m.end) continue;
    const std::uintptr_t from = m.program_heap ? at : std::max(m.begin, at & ~(kThreadHeap - 1));
    const std::uintptr_t to = m.program_heap ? m.end : std::min(m.end, (at & ~(kThreadHeap - 1)) + kThreadHeap);
    std::uintptr_t begin = from & ~(kHugePage - 1);
    const bool whole_first_page = begin >= m.begin;
    if (!whole_first_page) begin = (m.begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = to & ~(kHugePage - 1);
    if (end <= begin) return;
    {
      const std::lock_guard lock(advised_mutex);
      if (preparation_ended) return;
      advised_ranges.emplace_back(begin, end);
    }
    (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    if (whole_first_page) (void)::madvise(reinterpret_cast<void*>(begin), kHugePage, kCollapse);
    return;
  }
}

void prepare_process() {
  ::mallopt(M_MMAP_THRESHOLD, kLargeBlock);
  ::mallopt(M_TRIM_THRESHOLD, 2 * kProgramHeapPad);
  ::mallopt(M_TOP_PAD, kProgramHeapPad);
  void* own_block = std::malloc(kLargeBlock / 2);  // grows the calling thread's heap by the pad
  ::mallopt(M_TOP_PAD, kHeapPad);

  // Each worker of the pool makes its heap now (a thread's first allocation does), while the pad
  // gives it its whole reservation. Every worker waits until all have come, so that each takes an
  // index of its own; the wait gives up after a second on a busy machine.
  const int workers = tbb::this_task_arena::max_concurrency();
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<void*> worker_blocks(static_cast<std::size_t>(workers), nullptr);
  std::atomic<int> arrived{0};
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  tbb::parallel_for(
      0, workers,
      [&](int i) {
        if (std::this_thread::get_id() != caller) worker_blocks[static_cast<std::size_t>(i)] = std::malloc(64);
        arrived.fetch_add(1);
        while (arrived.load() < workers && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
      },
      tbb::simple_partitioner());

  const std::vector<Mapping> mappings = writable_mappings();
  if (own_block) advise_heap_holding(mappings, own_block);
  for (void* block : worker_blocks)
    if (block) advise_heap_holding(mappings, block);
  for (void* block : worker_blocks) std::free(block);
  std::free(own_block);
  thread_prepared = true;
  process_prepared.store(true);
}

}  // namespace
#endif

void prepare_heap_for_reading() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  static std::once_flag once;
  std::call_once(once, prepare_process);
#endif
}

void end_heap_preparation() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  if (!process_prepared.load()) return;
  {
    const std::lock_guard lock(advised_mutex);
    if (preparation_ended) return;
    preparation_ended = true;
    for (const auto& [begin, end] : advised_ranges)
      (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_NOHUGEPAGE);
    advised_ranges = {};
  }
  ::mallopt(M_MMAP_THRESHOLD, kOwnMappingBlock);
  ::mallopt(M_TOP_PAD, kLibraryHeapStep);
  ::mallopt(M_TRIM_THRESHOLD, kOwnMappingBlock);
#endif
}

void prepare_thread_heap_for_reading() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  if (thread_prepared || !process_prepared.load()) return;
  thread_prepared = true;
  void* block = std::malloc(64);
  if (!block) return;
  advise_heap_holding(writable_mappings(), block);
  std::free(block);
#endif
}

}  // namespace zaruziru
