#pragma once

// Whether the viewer prepares its heap for a large read (zaruziru::prepare_heap_for_reading: heaps
// that grow in large steps backed by transparent huge pages). That spares a large drawing's read the
// page faults of a fresh heap, but every heap it touches then holds whole 2 MiB pages: a small
// drawing's viewer kept some 40 MB more resident for it (one or more huge pages for each worker
// thread's heap, and the program heap's spare room), with no read it speeds up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn::app {

// Drawings from this size on disk get the prepared heap.
inline constexpr std::uintmax_t kPreparedHeapFileBytes = std::uintmax_t{16} << 20;

// Whether the drawing named on the command line, if any, is a file of at least that size.
bool viewer_heap_pays_off(const std::optional<std::string>& file);

// The heap of a viewer without the prepared heap: blocks from kOwnMappingBlockBytes on get mappings
// of their own, which go back to the system when freed. The C library otherwise raises that limit
// to the largest block freed so far, so that once the toolkit has freed one copy of the window's
// picture (8 MB at 1920 x 1080), later copies and driver buffers of that size stay in the heap
// after they are freed: some 10 MB more resident for a small drawing.
inline constexpr std::size_t kOwnMappingBlockBytes = std::size_t{4} << 20;
void give_large_blocks_back_when_freed();

}  // namespace vorn::app
