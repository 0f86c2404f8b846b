#pragma once

// Opening a drawing without freezing the window: every open request gets a parser thread of its own
// ("vqs-file-open", 64 MiB of stack, detached) that runs the open worker and sends exactly one
// result back over a one-shot channel. The viewer waits for it without blocking; the headless
// analysis waits on the calling thread. The worker is the body of that thread: the file read
// (strictly, and in recovery mode when that fails), unusable entities purged, external references
// bound, the scene payload gathered and the render caches prepared, each stage timed and reported
// on the shared progress record.

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string_view>

#include "io/load_progress.hpp"
#include "io/open_result.hpp"

namespace vorn::io {

inline constexpr std::string_view kParserThreadName = "vqs-file-open";
inline constexpr std::size_t kParserThreadStack = std::size_t{64} << 20;

struct LoadRequest {
  std::filesystem::path path;
  SharedLoadProgress progress = std::make_shared<LoadProgress>();
  // The viewer's background: 33, 40 and 48 of 255, opaque.
  std::array<float, 4> background{33.0f / 255.0f, 40.0f / 255.0f, 48.0f / 255.0f, 1.0f};
  bool build_pick_index = true;
  bool compute_extents = true;
};

// The pending result of one open. Waiting ends when the worker sent its result or ended without one.
class PendingOpen {
 public:
  explicit PendingOpen(std::future<OpenOutcome> future, std::filesystem::path path);
  explicit PendingOpen(OpenOutcome ready);
  bool ready() const;
  // The outcome; blocks until it is there.
  OpenOutcome take();

 private:
  std::future<OpenOutcome> future_;
  std::optional<OpenOutcome> ready_;
  std::filesystem::path path_;
};

// Starts the parser thread for the request.
PendingOpen load_drawing(LoadRequest request);

// The body of the parser thread: runs one open and sets the promise exactly once (unless the worker
// itself fails outside its catch, which leaves the promise broken).
void open_worker(LoadRequest request, std::promise<OpenOutcome> result);

// The progress bands of the worker's steps, on the 0 to 10000 scale.
std::uint16_t read_progress_value(std::uint32_t per_mille);
std::uint16_t reference_progress_value(std::uint64_t done, std::uint64_t total);
std::uint16_t cache_progress_value(std::uint32_t value);
std::uint16_t prepare_progress_value(std::uint32_t value);

// "file-open worker panicked: {text}" with the text cut to its first 500 characters.
ReadMessage worker_panic_message(std::string_view text);

// The parser thread goes on after it sent its result: it frees what the build used and gives
// memory back while the drawing is shown. That work uses the text caches and the build's scene,
// which the end of the process tears down, so the process waits for it before it ends. An open's
// worker holds an `OpenTail` from its hand-over to its end.
class OpenTail {
 public:
  OpenTail();
  ~OpenTail();
  OpenTail(const OpenTail&) = delete;
  OpenTail& operator=(const OpenTail&) = delete;
};

// Returns once no parser thread is past its hand-over any more.
void wait_for_open_tails();

// The load run to completion on the calling thread.
OpenOutcome load_drawing_and_wait(LoadRequest request);

// The generation after `current`: wraps from the largest value to 1, never 0.
std::uint64_t next_open_generation(std::uint64_t current);

// A result of an older open, released on the pool with a timing line.
void discard_open_result(OpenResult result, std::uint64_t current_generation);

// The last component of the path as text, "unknown" when it has none.
std::string open_file_name(const std::filesystem::path& path);

}  // namespace vorn::io
