#pragma once

// Whether the viewer prepares its heap for a large read (zaruziru::prepare_heap_for_reading: heaps
// that grow in large steps backed by transparent huge pages). That spares a large drawing's read the
// page faults of a fresh heap, but every heap it touches then holds whole 2 MiB pages: a small
// drawing's viewer kept some 40 MB more resident for it (one or more huge pages for each worker
// thread's heap, and the program heap's spare room), with no read it speeds up.

#include <cstdint>
#include <optional>
#include <string>

namespace vorn::app {

// Drawings from this size on disk get the prepared heap.
inline constexpr std::uintmax_t kPreparedHeapFileBytes = std::uintmax_t{16} << 20;

// Whether the drawing named on the command line, if any, is a file of at least that size.
bool viewer_heap_pays_off(const std::optional<std::string>& file);

}  // namespace vorn::app
