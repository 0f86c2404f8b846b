#pragma once

// The body of the parser thread: the file read (strictly, and in recovery mode when that fails),
// unusable entities purged, external references bound, the scene payload gathered and the render
// caches prepared, each stage timed and reported on the shared progress record.

#include <future>

#include "io/load_drawing.hpp"

namespace vorn::io {

// Runs one open and sets the promise exactly once (unless the worker itself fails outside its
// catch, which leaves the promise broken).
void open_worker(LoadRequest request, std::promise<OpenOutcome> result);

// The progress bands of the worker's steps, on the 0 to 10000 scale.
std::uint16_t read_progress_value(std::uint32_t per_mille);
std::uint16_t reference_progress_value(std::uint64_t done, std::uint64_t total);
std::uint16_t cache_progress_value(std::uint32_t value);
std::uint16_t prepare_progress_value(std::uint32_t value);

// "file-open worker panicked: {text}" with the text cut to its first 500 characters.
ReadMessage worker_panic_message(std::string_view text);

}  // namespace vorn::io
