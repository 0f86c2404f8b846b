#include "zaruziru/io/dwg/dwg_stream_writers/section_buffer.hpp"

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

namespace zaruziru {

void* map_pages(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

void unmap_pages(void* p, std::size_t bytes) noexcept { ::munmap(p, bytes); }

void release_section_buffer_before(SectionBuffer& bytes, std::size_t offset) {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // The buffer starts on a page of its own mapping, so every page before the offset is its own.
  const std::size_t end = std::min(offset, bytes.size()) / page * page;
  if (end != 0) ::madvise(bytes.data(), end, MADV_DONTNEED);
}

}  // namespace zaruziru
