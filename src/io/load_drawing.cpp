#include "io/load_drawing.hpp"

#include <pthread.h>

#include <tbb/task_arena.h>

#include <chrono>
#include <cstring>
#include <fmt/format.h>
#include <limits>
#include <memory>

#include "io/open_worker.hpp"
#include "io/path_text.hpp"
#include "platform/live_count.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/scene_switches.hpp"

namespace vorn::io {

namespace {

struct ThreadStart {
  LoadRequest request;
  std::promise<OpenOutcome> result;
};

void* parser_thread_main(void* arg) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
  pthread_setname_np(pthread_self(), std::string(kParserThreadName).c_str());
  try {
    open_worker(std::move(start->request), std::move(start->result));
  } catch (...) {
    // The worker reports its own failures; what escapes it leaves the channel without a value,
    // which the waiting side reports.
  }
  return nullptr;
}

OpenOutcome open_failure(ReadMessage reason) { return OpenFailure{std::move(reason), std::nullopt}; }

platform::LiveCount& open_tails() {
  // Never destroyed: a tail may still end while the process's static objects go.
  static auto* tails = new platform::LiveCount;
  return *tails;
}

}  // namespace

OpenTail::OpenTail() { open_tails().add(); }

OpenTail::~OpenTail() { open_tails().remove(); }

void wait_for_open_tails() { open_tails().wait_for_none(); }

PendingOpen::PendingOpen(std::future<OpenOutcome> future, std::filesystem::path path)
    : future_(std::move(future)), path_(std::move(path)) {}

PendingOpen::PendingOpen(OpenOutcome ready) : ready_(std::move(ready)) {}

bool PendingOpen::ready() const {
  return ready_.has_value() || future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

OpenOutcome PendingOpen::take() {
  if (ready_) return std::move(*ready_);
  try {
    return future_.get();
  } catch (const std::future_error&) {
    return open_failure(ReadMessage("read.noResult", {}));
  }
}

PendingOpen load_drawing(LoadRequest request) {
  auto start = std::make_unique<ThreadStart>();
  std::future<OpenOutcome> future = start->result.get_future();
  const std::filesystem::path path = request.path;
  start->request = std::move(request);

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kParserThreadStack);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread{};
  const int error = pthread_create(&thread, &attr, parser_thread_main, start.get());
  pthread_attr_destroy(&attr);
  if (error != 0)
    return PendingOpen(open_failure(ReadMessage("read.threadFailed", {{"error", std::strerror(error)}})));
  start.release();
  return PendingOpen(std::move(future), path);
}

OpenOutcome load_drawing_and_wait(LoadRequest request) { return load_drawing(std::move(request)).take(); }

std::uint64_t next_open_generation(std::uint64_t current) {
  return current == std::numeric_limits<std::uint64_t>::max() ? 1 : current + 1;
}

void discard_open_result(OpenResult result, std::uint64_t current_generation) {
  static tbb::task_arena arena;
  const std::uint64_t generation = result.generation;
  auto held = std::make_shared<std::optional<OpenResult>>(std::move(result));
  // Freeing the result uses the scene and text caches too: the process waits for it as for a tail.
  auto tail = std::make_shared<OpenTail>();
  arena.enqueue([held, tail, generation, current_generation] {
    const auto start = std::chrono::steady_clock::now();
    held->reset();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (zaruziru::perf_enabled())
      zaruziru::perf_log(
          fmt::format("[perf] open-result-discarded generation={} current={} drop={:.2f}ms", generation, current_generation, ms));
  });
}

std::string open_file_name(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  if (name.empty()) return "unknown";
  return path_text(name);
}

}  // namespace vorn::io
