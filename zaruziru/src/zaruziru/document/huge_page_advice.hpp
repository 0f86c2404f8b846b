#pragma once

// Advice to back a large block with huge pages, for tables and lists written or probed all over:
// one page fault and one TLB entry per 2 MiB instead of per 4 KiB.

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zaruziru {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks for huge pages under the whole 2 MiB pages of a block none of whose pages is in use yet
// (asked before the block is first written). Advice only: nothing changes where it is not taken.
inline void advise_huge_pages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = kHugePageBytes;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace zaruziru
