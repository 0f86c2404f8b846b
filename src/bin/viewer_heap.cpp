/*
 * Measures a drawing file to choose the heap setup, and separately fixes the block size from which
 * glibc maps memory on its own.
 */
#include "bin/viewer_heap.hpp"

#include <malloc.h>

#include <filesystem>
#include <system_error>

namespace vorn::app {

bool viewer_heap_pays_off(const std::optional<std::string>& file) {
  if (!file) return false;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(*file, ec);
  return !ec && size >= kPreparedHeapFileBytes;
}

// Setting the threshold explicitly also stops glibc from adjusting it as blocks are freed; other C
// libraries are left alone.
void give_large_blocks_back_when_freed() {
#if defined(__GLIBC__)
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBlockBytes));
#endif
}

}  // namespace vorn::app
