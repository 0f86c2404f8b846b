#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace zaruziru {

// Storage of its own for the large byte buffers of a DWG write (the objects section above all):
// each buffer is a mapping of whole pages, given back to the system when it is freed, never left
// behind in the heap for the rest of the write. A page of it is taken only when it is first written.
template <class T>
struct PageAllocator {
  using value_type = T;
  PageAllocator() = default;
  template <class U>
  PageAllocator(const PageAllocator<U>&) noexcept {}
  T* allocate(std::size_t n);
  void deallocate(T* p, std::size_t n) noexcept;
  friend bool operator==(const PageAllocator&, const PageAllocator&) { return true; }
};

void* map_pages(std::size_t bytes);
void unmap_pages(void* p, std::size_t bytes) noexcept;

template <class T>
T* PageAllocator<T>::allocate(std::size_t n) {
  if (n == 0) return nullptr;
  if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
  return static_cast<T*>(map_pages(n * sizeof(T)));
}

template <class T>
void PageAllocator<T>::deallocate(T* p, std::size_t n) noexcept {
  if (p) unmap_pages(p, n * sizeof(T));
}

// The bytes of a section as the DWG writer builds them.
using SectionBuffer = std::vector<std::uint8_t, PageAllocator<std::uint8_t>>;

// Gives the whole pages before `offset` back to the system: a section whose pages are in the file
// needs them no more. The bytes there read as zeros afterwards; the size does not change.
void release_section_buffer_before(SectionBuffer& bytes, std::size_t offset);

}  // namespace zaruziru
