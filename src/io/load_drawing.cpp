#include "io/load_drawing.hpp"

#include <pthread.h>

#include <tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fmt/format.h>
#include <limits>
#include <memory>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/read_heap.hpp"
#include "zaruziru/trace/diagnostic_trace.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "io/drawing_read.hpp"
#include "io/entity_validity.hpp"
#include "io/file_identity.hpp"
#include "io/path_text.hpp"
#include "io/read_summary_fields.hpp"
#include "io/xref_binding.hpp"
#include "platform/bounded_file.hpp"
#include "platform/heap_trim.hpp"
#include "platform/live_count.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/scene_switches.hpp"
#include "scene/text/ttf_glyph.hpp"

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

// --- The parser thread's body -------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t elapsed_ms(Clock::time_point start) {
  const auto d = Clock::now() - start;
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d - s);
  return static_cast<std::uint64_t>(s.count()) * 1000 + static_cast<std::uint64_t>(ns.count()) / 1'000'000;
}

std::uint32_t clamp32(std::uint64_t v) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, std::numeric_limits<std::uint32_t>::max()));
}

std::optional<std::filesystem::path> parent_of(const std::filesystem::path& path) {
  if (!path.has_parent_path()) return std::nullopt;
  return path.parent_path();
}

// Why the file does not open for reading as a drawing can, when it does not. A folder opens for
// reading but is none: the read says so as it says it for a device or a FIFO.
std::optional<std::string> open_error(const std::expected<platform::RegularFile, platform::FileOpenError>& file) {
  if (file || file.error().kind == platform::BoundedReadError::NotRegular) return std::nullopt;
  return platform::file_open_error_text(file.error());
}

// With PERF set: the moment a step of the open ended (steady clock), for timing the way to the first
// frame.
void trace_open_step(std::string_view step, std::uint32_t since_start_ms) {
  if (!zaruziru::perf_enabled()) return;
  const double now = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
  zaruziru::perf_log(fmt::format("[perf] open-{} {}ms at={:.1f}ms", step, since_start_ms, now));
}

}  // namespace

std::uint16_t read_progress_value(std::uint32_t per_mille) {
  return static_cast<std::uint16_t>(200 + std::min<std::uint32_t>(per_mille, 1000) * 21 / 5);
}

std::uint16_t reference_progress_value(std::uint64_t done, std::uint64_t total) {
  const std::uint64_t t = total == 0 ? 1 : total;
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(4600 + std::min(done, t) * 600 / t, 10000));
}

std::uint16_t cache_progress_value(std::uint32_t value) {
  return static_cast<std::uint16_t>(5200 + std::min<std::uint32_t>(value, 10000) / 5);
}

std::uint16_t prepare_progress_value(std::uint32_t value) {
  return static_cast<std::uint16_t>(7200 + std::min<std::uint32_t>(value, 10000) * 13 / 50);
}

ReadMessage worker_panic_message(std::string_view text) {
  const std::size_t bytes = zaruziru::utf8_prefix_bytes(text, 500);
  return ReadMessage("read.workerFailed", {{"error", std::string(text.substr(0, bytes))}});
}

void open_worker(LoadRequest request, std::promise<OpenOutcome> result) {
  const std::filesystem::path path = request.path;
  LoadProgress& progress = *request.progress;
  // 1. The file opened once: its stamp is taken before the read, for the digest of a doubtful
  // drawing and as the opened file's identity, and every step of the read views its bytes.
  auto file = platform::RegularFile::open(path);
  std::optional<FileStamp> stamp;
  if (file)
    if (auto s = file_stamp(*file)) stamp = *s;
  // 2. Under way.
  progress.update(0, 1000, 1, 200);
  const auto t0 = Clock::now();

  std::optional<OpenFailure> failure;
  try {
    // 3. The file must open for reading.
    if (auto error = open_error(file)) {
      failure = OpenFailure{ReadMessage("read.cannotOpen", {{"error", *error}}), std::nullopt};
    } else {
      // 4. The read: strictly, and again in recovery mode when the strict read fails. What is not a
      // regular file is refused by the read, in its words.
      ReadProgress read_sink = std::make_shared<const std::function<void(std::uint16_t)>>(
          [&progress](std::uint16_t d) { progress.update(d, 1000, 1, read_progress_value(d)); });
      auto read = load_drawing_file(path, drawing_bytes_of(std::move(file)), read_sink);
      if (!read) {
        failure = OpenFailure{std::move(read.error().reason), std::move(read.error().recovery_details)};
      } else {
        // The read's drawing moves in as it is: a default drawing in its place would only be dropped.
        LoadedDrawing loaded{std::move(read->document), {}};
        LoadPayload payload;
        // 5. Read done.
        payload.parse_ms = clamp32(elapsed_ms(t0));
        trace_open_step("read", payload.parse_ms);
        progress.update(1000, 1000, 1, 4400);
        // 6. Purge.
        const auto t1 = Clock::now();
        // The damaged records the read dropped count with the invalid entities the purge removes:
        // both are drawing content lost to damage (records kept in part are counted apart).
        payload.corrupt_dropped = zaruziru::saturating_add(purge_invalid_entities(loaded.document), read->summary.records_dropped);
        payload.purge_ms = clamp32(elapsed_ms(t1));
        trace_open_step("purge", payload.purge_ms);
        // 7. External references.
        progress.update(0, 1, 2, 4600);
        const auto t2 = Clock::now();
        XrefBinding binding;
        if (auto folder = parent_of(path)) {
          XrefProgress reference_sink = [&progress](std::uint64_t a, std::uint64_t b) {
            const std::uint64_t t = b == 0 ? 1 : b;
            progress.update(clamp32(a), clamp32(t), 2, reference_progress_value(a, b));
          };
          binding = bind_external_references(loaded.document, folder, reference_sink, path);
        }
        payload.xref_ms = clamp32(elapsed_ms(t2));
        trace_open_step("references", payload.xref_ms);
        // 8. The scene payload.
        progress.update(0, 10000, 3, 5200);
        const auto t3 = Clock::now();
        const scene::ProgressSink cache_sink = [&progress](std::uint32_t d) {
          progress.update(d, 10000, 3, cache_progress_value(d));
        };
        payload.scene = scene::collect_document_payload(loaded.document, &cache_sink, parent_of(path),
                                                       request.build_pick_index);
        payload.cache_ms = clamp32(elapsed_ms(t3));
        trace_open_step("payload", payload.cache_ms);
        // The entities whose fill, picture or mesh failed stay in the drawing without one; the user
        // learns which from the document's notes.
        for (std::string& note : payload.scene.notes)
          loaded.document.notifications.push(zaruziru::NotificationType::Warning, std::move(note));
        payload.scene.notes.clear();
        // 9. The worker's figures.
        payload.xref_dropped = binding.xref_dropped;
        payload.xref_reports = std::move(binding.reports);
        payload.read_summary = std::move(read->summary);
        payload.source_stamp = stamp;
        // 10. The digest of a drawing the load changed or doubted.
        bool doubtful = payload.corrupt_dropped > 0 || payload.xref_dropped > 0 ||
                        (payload.read_summary && !summary_is_clean(*payload.read_summary));
        for (const auto& report : payload.xref_reports) doubtful = doubtful || report.status == XrefStatus::NotBound;
        if (doubtful) payload.source_digest = stable_file_digest(path, stamp);
        trace_open_step("payload-done", clamp32(elapsed_ms(t0)));
        // 11. Finalizing.
        progress.update(0, 1, 4, 7200);
        zaruziru::diagnostic_trace("DIAG open parse+purge+caches={}ms prepare-start entities={}",
                         std::uint64_t{payload.parse_ms} + payload.purge_ms + payload.cache_ms, loaded.document.entity_count());
        // 12. The render caches of the current space.
        const auto t4 = Clock::now();
        const scene::ProgressSink prepare_sink = [&progress](std::uint32_t d) {
          progress.update(d, 10000, 4, prepare_progress_value(d));
        };
        scene::PreparedScene prepared =
            scene::prepare_scene_for_document(std::move(loaded.document), payload.scene, request.background,
                                              request.build_pick_index, request.compute_extents, &prepare_sink);
        // The move leaves the prepared document empty, and nothing reads it again: a fresh default
        // drawing in its place would only be built to be thrown away with the payload.
        loaded.document = std::move(prepared.document);
        zaruziru::diagnostic_trace("DIAG prepare done wires={} tess_ms={}", prepared.build ? prepared.build->size() : 0, elapsed_ms(t4));
        std::shared_ptr<scene::Scene> spent_scene = std::move(prepared.spent_scene);
        payload.prepared = std::move(prepared);
        trace_open_step("prepare", clamp32(elapsed_ms(t4)));
        trace_open_step("prepared", clamp32(elapsed_ms(t0)));
        loaded.payload = std::move(payload);
        // 13. Done.
        progress.update(1, 1, 4, 9800);
        const OpenTail tail;
        result.set_value(OpenedDrawing{open_file_name(path), path, std::move(loaded)});
        // The read and the preparation leave much freed memory in the pool threads' heaps (the
        // conversion's per-entity lists, the index's counting tables): given back while the first
        // frame is prepared, so that the drawing's peak is what it keeps, not what it once used.
        // After the hand-over: on a large drawing it takes a few hundred milliseconds, and so does
        // freeing the Scene the build was made in, which goes first so that its memory goes back too.
        // The string outlines the conversion shaped are held by the wires made of them as well: a
        // drawing of a few thousand TrueType texts kept some 70 MB of such copies. The heaps the read
        // was prepared for end their preparation first, so that what the trim gives back is not
        // collapsed into huge pages again and large blocks freed later go back to the system.
        const auto trim_start = Clock::now();
        spent_scene.reset();
        text::release_text_outlines();
        zaruziru::end_heap_preparation();
        platform::give_back_free_heap();
        trace_open_step("trimmed", clamp32(elapsed_ms(trim_start)));
        return;
      }
    }
  } catch (const std::exception& e) {
    failure = OpenFailure{worker_panic_message(e.what()), std::nullopt};
  } catch (...) {
    failure = OpenFailure{worker_panic_message("unknown panic payload"), std::nullopt};
  }
  result.set_value(std::move(*failure));
}

}  // namespace vorn::io
