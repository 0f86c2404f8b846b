#include "scene/mod/scene_preparation.hpp"

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <future>
#include <mutex>
#include <fmt/format.h>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/text_support/drawn_text.hpp"
#include "zaruziru/trace/diagnostic_trace.hpp"
#include "platform/heap_trim.hpp"
#include "platform/live_count.hpp"
#include "scene/convert/block_loops.hpp"
#include "scene/convert/fill_interior.hpp"
#include "scene/inspector/object_property_list.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/scene_switches.hpp"
#include "scene/mod/process_counters.hpp"
#include "scene/mod/scene_loops.hpp"
#include "scene/model/picture_caches.hpp"
#include "scene/model/picture_primitives.hpp"
#include "scene/pipeline/drawn_frames.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/pipeline/wire_lod.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;

// A preparation whose glyph atlas keeps moving under it keeps its build after this many retries.
constexpr int kPreparationAtlasRetries = 3;

std::uint64_t whole_ms(std::chrono::steady_clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// A timing line of one phase of the payload's collection; restarts the clock for the next.
void trace_payload_phase(std::string_view phase, std::chrono::steady_clock::time_point& start) {
  if (zaruziru::perf_enabled()) zaruziru::perf_log(fmt::format("[perf] payload-{} {}ms", phase, whole_ms(start)));
  start = std::chrono::steady_clock::now();
}

void report_preparation(const ProgressSink* progress, std::uint32_t value) {
  if (progress && *progress) (*progress)(value);
}

bool is_block_marker_entity(const AnyEntity& e) { return e.kind() == EntityKind::Block || e.kind() == EntityKind::BlockEnd; }

bool is_fill_kind(EntityKind k) { return k == EntityKind::Hatch || k == EntityKind::Solid; }
bool is_picture_kind(EntityKind k) {
  return k == EntityKind::RasterImage || k == EntityKind::Underlay || k == EntityKind::Ole2Frame;
}

// The model space's membership: its block record's list, or, when that lists nothing, whatever the
// other block records list (which then is not model space).
struct Membership {
  std::optional<Handle> model_block;
  std::unordered_set<Handle> model_set;
  bool have_model_set = false;
  std::unordered_set<Handle> listed_elsewhere;
  bool any_listing = false;

  bool in_model_space(const AnyEntity& e) const {
    if (have_model_set) return model_set.contains(e.handle());
    const Handle owner = e.common.owner_handle;
    if (owner.value != 0) return model_block && owner == *model_block;
    if (!model_block) return true;
    return !listed_elsewhere.contains(e.handle()) && !any_listing;
  }
};

Membership model_space_membership(const zaruziru::Document& document) {
  Membership m;
  for (const auto& [handle, object] : document.objects)
    if (const auto* layout = object->get_if<zaruziru::Layout>(); layout && layout->name == "Model" && layout->block_record.value != 0) {
      m.model_block = layout->block_record;
      break;
    }
  if (!m.model_block)
    if (const auto* record = document.block_records.get("*Model_Space")) m.model_block = record->handle;
  for (const auto& record : document.block_records) m.any_listing = m.any_listing || !record.entity_handles.empty();
  const zaruziru::BlockRecord* model_record = nullptr;
  if (m.model_block)
    for (const auto& record : document.block_records)
      if (record.handle == *m.model_block) {
        model_record = &record;
        break;
      }
  if (model_record && !model_record->entity_handles.empty()) {
    m.model_set.insert(model_record->entity_handles.begin(), model_record->entity_handles.end());
    m.have_model_set = true;
  } else {
    for (const auto& record : document.block_records) m.listed_elsewhere.insert(record.entity_handles.begin(), record.entity_handles.end());
  }
  return m;
}

std::optional<std::array<double, 2>> usable_center(const AnyEntity& e) {
  zaruziru::Vector3 c;
  if (const auto* insert = e.get_if<zaruziru::Insert>()) {
    c = insert->insertion_point;
    if (c.x == 0.0 && c.y == 0.0 && c.z == 0.0) return std::nullopt;
  } else {
    const zaruziru::BoundingBox3 box = e.bounding_box();
    if (box.min.x == 0.0 && box.min.y == 0.0 && box.min.z == 0.0 && box.max.x == 0.0 && box.max.y == 0.0 && box.max.z == 0.0)
      return std::nullopt;
    c = {(box.min.x + box.max.x) / 2.0, (box.min.y + box.max.y) / 2.0, (box.min.z + box.max.z) / 2.0};
  }
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return std::nullopt;
  if (std::fabs(c.x) > 1e8 || std::fabs(c.y) > 1e8) return std::nullopt;
  return std::array<double, 2>{c.x, c.y};
}

// The entity's picture; a file it names that is left out becomes a note of the open, so that the
// user learns why a picture is missing.
std::optional<ImageModel> picture_model(const zaruziru::Document& document, const AnyEntity& e,
                                        const std::filesystem::path& folder, std::string& note) {
  PictureItem item = std::unexpected(std::string());
  std::string_view named;
  if (const auto* image = e.get_if<zaruziru::RasterImage>()) {
    item = image_entity_item(*image, folder);
    named = image->image_file;
  } else if (const auto* frame = e.get_if<zaruziru::Ole2Frame>()) {
    return ole_frame_item(*frame);
  } else if (const auto* underlay = e.get_if<zaruziru::Underlay>()) {
    if (const auto* definition = document.get_object_as<zaruziru::UnderlayDefinition>(underlay->definition_handle)) {
      item = decode_image_for_entity(*underlay, *definition, folder);
      named = definition->file_path;
    }
  }
  if (item) return std::move(*item);
  if (!item.error().empty())
    note = fmt::format("the picture {:?} of entity {:X} is left out: {}", named, e.handle().value, item.error());
  return std::nullopt;
}

// The loading loops' colour: a colour near black is drawn white on the dark model background.
std::array<float, 4> loading_color(const zaruziru::Document& document, const AnyEntity& e) {
  std::array<float, 4> c = services::entity_display_color(document, e);
  if (c[0] < 0.05f && c[1] < 0.05f && c[2] < 0.05f) c = {1.0f, 1.0f, 1.0f, c[3]};
  return c;
}

// Many meshes, or one large one, make the index worth building on the worker.
bool meshes_need_index(const MeshModels& space_owned, const MeshModels& in_blocks) {
  if (space_owned.size() + in_blocks.size() >= 4000) return true;
  for (const MeshModels* models : {&space_owned, &in_blocks})
    for (const auto& [h, model] : *models)
      if (!model.lods.empty() && model.lods.front().verts.size() + model.lods.front().indices.size() > 19999) return true;
  return false;
}

}  // namespace

FirstView robust_first_view(const std::vector<std::array<double, 2>>& centers, const zaruziru::Document& document) {
  FirstView view;
  const std::size_t n = centers.size();
  if (n == 0) {
    const auto& lo = document.header.extmin;
    const auto& hi = document.header.extmax;
    if (std::fabs(lo.x) < 1e8 && std::fabs(lo.y) < 1e8 && std::fabs(hi.x) < 1e8 && std::fabs(hi.y) < 1e8 && hi.x > lo.x &&
        hi.y > lo.y) {
      view.center = {(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0};
      const float hx = static_cast<float>((hi.x - lo.x) / 2.0);
      const float hy = static_cast<float>((hi.y - lo.y) / 2.0);
      const float hz = std::max(static_cast<float>((hi.z - lo.z) / 2.0), 1.0f);
      view.half_height = 10.0f * std::max({hx, hy, hz});
    }
    return view;
  }
  // Only one element of each sorted list is read: a selection puts it in its sorted place without
  // sorting the rest.
  const auto element_in_sorted_place = [](std::vector<double>& values, std::size_t at) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
  };
  std::vector<double> xs(n), ys(n);
  for (std::size_t i = 0; i < n; ++i) {
    xs[i] = centers[i][0];
    ys[i] = centers[i][1];
  }
  const double cx = element_in_sorted_place(xs, n / 2);
  const double cy = element_in_sorted_place(ys, n / 2);
  std::vector<double>& dx = xs;
  std::vector<double>& dy = ys;
  for (std::size_t i = 0; i < n; ++i) {
    dx[i] = std::fabs(centers[i][0] - cx);
    dy[i] = std::fabs(centers[i][1] - cy);
  }
  const auto k = static_cast<std::size_t>(std::round(static_cast<double>(n - 1) * 0.95));
  const double spread_x = element_in_sorted_place(dx, k);
  const double spread_y = element_in_sorted_place(dy, k);
  const double spread = std::isnan(spread_y) ? spread_x : std::max(spread_x, spread_y);
  view.center = {cx, cy};
  view.half_height = static_cast<float>(std::max(2.0 * spread, 1.0));
  return view;
}

FirstView document_first_view(const zaruziru::Document& document) {
  const Membership membership = model_space_membership(document);
  // The boxes of the model-space entities are the costly part: they are taken on the pool, by
  // document position, and kept in document order.
  const std::size_t n_entities = document.entities.size();
  std::vector<std::optional<std::array<double, 2>>> entity_centers(n_entities);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n_entities, 512), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      const AnyEntity& e = *document.entities[i];
      if (is_block_marker_entity(e) || e.kind() == EntityKind::AttributeDefinition || !membership.in_model_space(e)) continue;
      entity_centers[i] = usable_center(e);
    }
  });
  std::vector<std::array<double, 2>> centers;
  for (const auto& c : entity_centers)
    if (c) centers.push_back(*c);
  return robust_first_view(centers, document);
}

namespace {

// The characters (Unicode scalar values) of UTF-8 text: every byte that does not continue a sequence.
std::uint64_t character_count(std::string_view text) {
  std::uint64_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The longest of the texts an entity draws, when the scene draws it only in part (see drawn_text).
std::optional<std::string_view> text_drawn_in_part(const AnyEntity& e) {
  std::optional<std::string_view> longest;
  const auto consider = [&](std::string_view text) {
    if (text::drawn_in_part(text) && (!longest || text.size() > longest->size())) longest = text;
  };
  const auto attribute = [&](const zaruziru::AttributeText& a) {
    if (a.multiline_text) consider(a.multiline_text->value);
  };
  if (const auto* t = e.get_if<zaruziru::Text>()) {
    consider(t->value);
  } else if (const auto* m = e.get_if<zaruziru::MText>()) {
    consider(m->value);
  } else if (const auto* a = e.get_if<zaruziru::AttributeEntity>()) {
    consider(a->value);
    attribute(*a);
  } else if (const auto* d = e.get_if<zaruziru::AttributeDefinition>()) {
    consider(d->tag);
    attribute(*d);
  } else if (const auto* insert = e.get_if<zaruziru::Insert>()) {
    for (const auto& a : insert->attributes) {
      consider(a.value);
      attribute(a);
    }
  } else if (const auto* dimension = e.get_if<zaruziru::Dimension>()) {
    consider(dimension->base().text);
    if (dimension->base().replacement_text) consider(*dimension->base().replacement_text);
  } else if (const auto* leader = e.get_if<zaruziru::MultiLeader>()) {
    consider(leader->context.text_contents);
  } else if (const auto* tolerance = e.get_if<zaruziru::Tolerance>()) {
    consider(tolerance->text);
  } else if (const auto* table = e.get_if<zaruziru::TableEntity>()) {
    for (const auto& row : table->rows)
      for (const auto& cell : row.cells) {
        consider(cell.text);
        for (const auto& content : cell.contents) {
          consider(content.value.text);
          consider(content.value.value_text);
        }
      }
  } else if (const auto* extended = e.get_if<zaruziru::ExtendedEntity>()) {
    if (const auto* rtext = std::get_if<zaruziru::RTextData>(&extended->data)) consider(rtext->contents);
    if (const auto* arc = std::get_if<zaruziru::ArcAlignedTextData>(&extended->data)) consider(arc->text);
  }
  return longest;
}

// Each text the scene draws only in part, said once for its entity, in document order.
void note_texts_drawn_in_part(const zaruziru::Document& document, std::vector<std::string>& notes) {
  for (const auto& entity : document.entities) {
    const std::optional<std::string_view> text = text_drawn_in_part(*entity);
    if (!text) continue;
    notes.push_back(fmt::format("{} {}: its text of {} characters is drawn with its first {}, the most one text of "
                                "a DWG file holds",
                                zaruziru::entity_kind_name(entity->kind()), entity->handle().to_display(),
                                character_count(*text), text::kMostDrawnTextCharacters));
  }
}

}  // namespace

DocumentPayload collect_document_payload(const zaruziru::Document& document, const ProgressSink* progress,
                                         const std::optional<std::filesystem::path>& drawing_folder, bool interactive) {
  clear_picture_caches();
  const convert::NotesGathering gathering(document);
  DocumentPayload payload;
  auto start = std::chrono::steady_clock::now();
  payload.object_properties = object_property_list(document);
  trace_payload_phase("object-properties", start);

  std::vector<const AnyEntity*> fills;
  std::vector<const AnyEntity*> pictures;
  std::vector<const AnyEntity*> meshes;
  const std::uint64_t total = std::max<std::uint64_t>(document.entity_count(), 1);
  std::uint64_t position = 0;
  for (const auto& entity : document.entities) {
    const AnyEntity& e = *entity;
    if (is_block_marker_entity(e)) continue;
    if (is_fill_kind(e.kind())) fills.push_back(&e);
    if (is_picture_kind(e.kind())) pictures.push_back(&e);
    if (interactive && is_mesh_like_kind(e.kind())) meshes.push_back(&e);
    if (position % 8192 == 0) report_preparation(progress, static_cast<std::uint32_t>(position * 4000 / total));
    ++position;
  }
  report_preparation(progress, 4000);
  trace_payload_phase("walk", start);

  const std::filesystem::path folder = drawing_folder.value_or(std::filesystem::path{});
  const std::unordered_set<Handle> layout_blocks = layout_block_records(document);
  // The drawing's budget of mesh triangles is shared out in handle order, whatever the threads do.
  const std::vector<std::optional<std::int32_t>> mesh_levels = mesh_level_limits(meshes);
  const std::size_t n_fills = fills.size(), n_pictures = pictures.size(), n_meshes = meshes.size();
  const std::size_t total_items = n_fills + n_pictures + n_meshes;
  LoopProgress loop(progress, total_items);
  std::vector<std::optional<HatchModel>> fill_results(n_fills);
  std::vector<std::optional<ImageModel>> picture_results(n_pictures);
  std::vector<std::optional<MeshLodSet>> mesh_results(n_meshes);
  std::vector<char> mesh_space_owned(n_meshes);
  std::vector<std::string> failures(total_items);
  tbb::parallel_for(std::size_t{0}, total_items, [&](std::size_t i) {
    const AnyEntity& e = i < n_fills ? *fills[i] : i < n_fills + n_pictures ? *pictures[i - n_fills]
                                                                             : *meshes[i - n_fills - n_pictures];
    run_guarded_item("the fill, picture or mesh", e.handle(), failures[i], [&] {
      if (i < n_fills) {
        fill_results[i] = services::fill_model(document, e, loading_color(document, e));
        // Cut here, on the pool, rather than on the main thread at the first frame.
        if (fill_results[i]) convert::cut_interior(*fill_results[i]);
      } else if (i < n_fills + n_pictures) {
        picture_results[i - n_fills] = picture_model(document, e, folder, failures[i]);
      } else {
        const std::size_t k = i - n_fills - n_pictures;
        const bool split = layout_blocks.contains(e.common.owner_handle);
        mesh_space_owned[k] = split;
        mesh_results[k] =
            build_entity_mesh_record(document, e, loading_color(document, e), split, drawing_folder, mesh_levels[k]);
      }
    });
    loop.loading_item_done();
  });
  for (std::string& note : failures)
    if (!note.empty()) payload.notes.push_back(std::move(note));
  if (std::string note = convert::block_loop_note(convert::block_reference_loops(document)); !note.empty())
    payload.notes.push_back(std::move(note));
  note_texts_drawn_in_part(document, payload.notes);
  auto block_interiors = std::make_shared<BlockFillInteriors>();
  for (std::size_t i = 0; i < n_fills; ++i) {
    if (!fill_results[i]) continue;
    if (!layout_blocks.contains(fills[i]->common.owner_handle)) keep_block_fill_interior(*block_interiors, *fill_results[i]);
    payload.fill_models.emplace(fills[i]->handle(), std::move(*fill_results[i]));
  }
  payload.block_fill_interiors = std::move(block_interiors);
  for (std::size_t i = 0; i < n_pictures; ++i)
    if (picture_results[i]) payload.image_models.emplace(pictures[i]->handle(), std::move(*picture_results[i]));
  for (std::size_t k = 0; k < n_meshes; ++k) {
    if (!mesh_results[k]) continue;
    const Handle h = meshes[k]->handle();
    if (mesh_space_owned[k]) {
      payload.mesh_models.emplace(h, std::move(*mesh_results[k]));
    } else {
      attach_instance_source(h, *mesh_results[k]);
      payload.block_mesh_models.emplace(h, std::move(*mesh_results[k]));
    }
  }
  trace_payload_phase("models", start);
  payload.conversion_notes = gathering.noted();
  report_preparation(progress, 10000);
  return payload;
}

struct IndexTreesStart {
  std::mutex mutex;
  bool installed = false;
  bool made = false;
  std::shared_ptr<const InteractionIndex> index;
};

namespace {

// Work queued on the low-priority arenas holds parts of a drawing. A process that ended with some
// of it still queued would drop it unrun and its memory unreleased (an analysis ends right after
// the hand-over, before the index is made), so the end of the process waits for it. Each piece
// counts while its function object lives: the base is destroyed after the captures are.
platform::LiveCount& background_work_count() {
  // Never destroyed: the exit handlers that wait on it run around the static destructors.
  static auto* count = new platform::LiveCount;
  return *count;
}

void release_held_starts();

// Set once the process ends: work that is only ahead of need (the 3-D trees, which a pick builds
// when it first wants them) stops at its next step instead of keeping the exit waiting.
std::atomic<bool> process_ending{false};

void wait_for_background_work() {
  process_ending.store(true, std::memory_order_relaxed);
  release_held_starts();
  wait_for_queued_background_work();
}

struct CountedWork {
  CountedWork() { background_work_count().add(); }
  CountedWork(const CountedWork&) { background_work_count().add(); }
  CountedWork& operator=(const CountedWork&) = default;
  ~CountedWork() { background_work_count().remove(); }
};

template <class F>
struct BackgroundTask : CountedWork {
  explicit BackgroundTask(F f) : work(std::move(f)) {}
  F work;
  void operator()() const { work(); }
};

template <class F>
void enqueue_counted(tbb::task_arena& arena, F work) {
  arena.enqueue(BackgroundTask<F>(std::move(work)));
}

// A piece of background work that waits for a start: the index of a drawing opened in a window,
// which is made once something first asks for it (the pointer over the drawing, a pick), and at once
// at the end of the process, whose work then stops at its start. A build that is never installed (a
// newer open took its place) lets its work go kUninstalledStartLimit after it was queued.
constexpr auto kUninstalledStartLimit = std::chrono::seconds(30);

}  // namespace

struct HeldBackgroundStart {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  // Held until released, however long: work that waits for its first use.
  bool until_used = false;
  // Released without its work: nobody will use it.
  bool cancelled = false;
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kUninstalledStartLimit;
};

namespace {

struct HeldStarts {
  std::mutex mutex;
  std::vector<std::weak_ptr<HeldBackgroundStart>> held;
  bool ending = false;  // the process ends: nothing is held any more
};

HeldStarts& held_starts() {
  static auto* starts = new HeldStarts;
  return *starts;
}

void release_held_start(HeldBackgroundStart& held) {
  {
    const std::lock_guard lock(held.mutex);
    held.release = true;
  }
  held.released.notify_all();
}

// The install of an opened drawing's index: its work waits for the first use, which the Scene
// signals (Scene::start_interaction_index). The Scene's handle lets the work go unrun when the Scene
// goes before that.
void hold_start_until_used(Scene& scene, const std::shared_ptr<HeldBackgroundStart>& held) {
  {
    const std::lock_guard lock(held->mutex);
    held->until_used = true;
  }
  held->released.notify_all();
  scene.interaction_index_start = std::shared_ptr<HeldBackgroundStart>(held.get(), [held](HeldBackgroundStart* h) {
    {
      const std::lock_guard lock(h->mutex);
      h->cancelled = !h->release;
      h->release = true;
    }
    h->released.notify_all();
  });
}

void release_held_starts() {
  std::vector<std::weak_ptr<HeldBackgroundStart>> held;
  {
    HeldStarts& starts = held_starts();
    const std::lock_guard lock(starts.mutex);
    starts.ending = true;
    held.swap(starts.held);
  }
  for (const std::weak_ptr<HeldBackgroundStart>& h : held)
    if (const std::shared_ptr<HeldBackgroundStart> start = h.lock()) release_held_start(*start);
}

// Queues `work` once the returned start is released (or its limit passed).
template <class F>
std::shared_ptr<HeldBackgroundStart> enqueue_counted_held(tbb::task_arena& arena, F work) {
  auto held = std::make_shared<HeldBackgroundStart>();
  {
    HeldStarts& starts = held_starts();
    const std::lock_guard lock(starts.mutex);
    std::erase_if(starts.held, [](const std::weak_ptr<HeldBackgroundStart>& h) { return h.expired(); });
    starts.held.push_back(held);
    held->release = starts.ending;
  }
  // The task counts from here, so that the end of the process waits for it.
  std::thread([&arena, held, task = BackgroundTask<F>(std::move(work))] {
    {
      std::unique_lock lock(held->mutex);
      while (!held->release && (held->until_used || std::chrono::steady_clock::now() < held->deadline)) {
        if (held->until_used)
          held->released.wait(lock);
        else
          held->released.wait_until(lock, held->deadline);
      }
      if (held->cancelled) return;
    }
    arena.enqueue(task);
  }).detach();
  return held;
}

// The index of an opened drawing is made at low priority on a part of the pool: the first frame's
// preparation and the software rasteriser's threads keep the rest. Each arena registers the wait at
// exit after it is made, so the wait runs before the arena is torn down.
// An arena of workers only asks for no more workers than the pool has: on a machine of two cores
// the pool has one, and asking for more makes the thread library warn on standard error.
int background_arena_concurrency(int wanted) {
  const auto allowed = static_cast<int>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
  return std::clamp(wanted, 1, std::max(allowed - 1, 1));
}

tbb::task_arena& index_arena() {
  static tbb::task_arena arena(background_arena_concurrency(std::max(2, tbb::this_task_arena::max_concurrency() / 3)),
                               0, tbb::task_arena::priority::low);
  static const bool waits_at_exit = std::atexit(wait_for_background_work) == 0;
  (void)waits_at_exit;
  return arena;
}

// In a window the index waits for the first frame, after which the pool is free for it: a pick that
// comes meanwhile waits for as short a time as the pool allows.
tbb::task_arena& index_after_first_frame_arena() {
  static tbb::task_arena arena(background_arena_concurrency(tbb::this_task_arena::max_concurrency()), 0,
                               tbb::task_arena::priority::low);
  static const bool waits_at_exit = std::atexit(wait_for_background_work) == 0;
  (void)waits_at_exit;
  return arena;
}

tbb::task_arena& trees_arena() {
  static tbb::task_arena arena(tbb::task_arena::automatic, 1, tbb::task_arena::priority::low);
  static const bool waits_at_exit = std::atexit(wait_for_background_work) == 0;
  (void)waits_at_exit;
  return arena;
}

// Both the install and the index's end call this; the second of them starts the trees.
void index_trees_step(IndexTreesStart& start, bool installing, std::shared_ptr<const InteractionIndex> index) {
  std::shared_ptr<const InteractionIndex> trees_of;
  {
    const std::lock_guard lock(start.mutex);
    if (installing) {
      start.installed = true;
    } else {
      start.made = true;
      start.index = std::move(index);
    }
    if (start.installed && start.made) trees_of = std::move(start.index);
  }
  if (trees_of) build_three_dimensional_trees_apart(std::move(trees_of));
}

struct IndexBuildAhead {
  Scene::PendingInteractionIndex index;
  std::shared_ptr<IndexTreesStart> trees;
  std::shared_ptr<HeldBackgroundStart> held;
};

IndexBuildAhead build_interaction_index_ahead(const ResidentBuild& build) {
  auto promise = std::make_shared<std::promise<std::shared_ptr<const InteractionIndex>>>();
  IndexBuildAhead ahead{promise->get_future().share(), std::make_shared<IndexTreesStart>(), nullptr};
  // The work holds the build only once it runs: a build replaced before that (an edit, a newer open)
  // is not kept for an index nobody will read.
  auto work = [weak_build = std::weak_ptr<const WireList>(build), promise, trees = ahead.trees] {
    const ResidentBuild build = weak_build.lock();
    if (!build || process_ending.load(std::memory_order_relaxed)) {
      promise->set_value(nullptr);
      index_trees_step(*trees, false, nullptr);
      return;
    }
    // The room freed in the heaps by the work before (the first frame's preparation) is given back
    // first: the index's large lists are pages of their own and would not take it up, so that the
    // process would hold both at the index's end, its peak.
    const auto before_trim_start = std::chrono::steady_clock::now();
    platform::give_back_free_heap();
    if (zaruziru::perf_enabled())
      zaruziru::perf_log(fmt::format("[perf] prepare-index-before-trimmed {}ms", whole_ms(before_trim_start)));
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<const InteractionIndex> index;
    try {
      index = services::build_interaction_index(build);
    } catch (const std::exception& e) {
      // The first pick then indexes the build itself.
      zaruziru::diagnostic_trace("DIAG prep interaction-index failed: {}", e.what());
    }
    zaruziru::diagnostic_trace("DIAG prep phase=interaction ms={}", whole_ms(start));
    if (zaruziru::perf_enabled()) zaruziru::perf_log(fmt::format("[perf] prepare-index {}ms", whole_ms(start)));
    promise->set_value(index);
    // The build's counting tables (a count per grid cell for each of its runs, per-wire summaries)
    // are freed into the pool threads' heaps: given back before the 3-D trees, which need far less.
    const auto trim_start = std::chrono::steady_clock::now();
    platform::give_back_free_heap();
    if (zaruziru::perf_enabled()) zaruziru::perf_log(fmt::format("[perf] prepare-index-trimmed {}ms", whole_ms(trim_start)));
    index_trees_step(*trees, false, std::move(index));
  };
  if (pipeline::drawing_area_made()) {
    ahead.held = enqueue_counted_held(index_after_first_frame_arena(), std::move(work));
  } else {
    enqueue_counted(index_arena(), std::move(work));
  }
  return ahead;
}

}  // namespace

void wait_for_queued_background_work() { background_work_count().wait_for_none(); }

void end_background_work() { wait_for_background_work(); }

void Scene::start_interaction_index() const {
  if (interaction_index_start) release_held_start(*interaction_index_start);
}

bool scene_needs_worker_index(const Scene& scene, const WireList& wires) {
  if (wires.size() > 3999) return true;
  std::uint64_t weight = 0;
  for (const auto& w : wires) {
    const std::uint64_t part = w.points.size() + w.key_vertices.size() + 2 * w.snap_pts.size() + w.fill_tris.size() +
                               w.pick_tris.size() + w.text_verts.size() / 2;
    weight = zaruziru::saturating_add(weight, part);
  }
  if (weight > 19999) return true;
  if (scene.fill_models.size() > 3999) return true;
  for (const auto& [h, model] : scene.fill_models)
    if (model.boundary && model.boundary->size() > 19999) return true;
  return meshes_need_index(scene.mesh_models, scene.block_mesh_models);
}

PreparedScene prepare_scene_for_document(zaruziru::Document document, const DocumentPayload& payload,
                                         const std::array<float, 4>& model_background, bool build_index, bool fit,
                                         const ProgressSink* progress) {
  const auto setup_start = std::chrono::steady_clock::now();
  auto spent_scene = std::make_shared<Scene>(std::move(document));
  Scene& scene = *spent_scene;
  const convert::NotesGathering gathering(scene.document);
  // This Scene is dropped after its one build: a per-entity wire memo would be filled and copied
  // into the build for nothing. The direct path gives the same wires, their lists trimmed as the
  // memo's copies would be, and converts and trims them on the pool.
  scene.resident_memo_allowed = false;
  scene.model_background = model_background;
  const double cannoscale = scene.document.header.cannoscalevalue;
  scene.annotation_scale_factor = cannoscale > 1e-9 ? static_cast<float>(1.0 / cannoscale) : 1.0f;
  scene.layout_name = "Model";
  scene.fill_models = payload.fill_models;
  if (zaruziru::perf_enabled())
    zaruziru::perf_log(fmt::format("[perf] prepare-setup {}ms fills={}", whole_ms(setup_start), scene.fill_models.size()));

  auto start = std::chrono::steady_clock::now();
  ResidentBuild build;
  std::uint64_t g1 = 0;
  FirstView first_view;
  // The first view only reads the document's entities, which the build does not need it for: it is
  // made beside the wires, on the same pool.
  tbb::parallel_invoke(
      [&] {
        for (int attempt = 0;; ++attempt) {
          const std::uint64_t g0 = current_text_atlas_generation();
          build = scene.current_space_build(progress);
          g1 = current_text_atlas_generation();
          // The build itself makes its text again when the atlas moves under it, and moves its quads
          // when it packs the atlas in key order afterwards: only a move since then calls for another.
          if (scene.last_build_atlas_generation == g1) break;
          zaruziru::diagnostic_trace("DIAG prep atlas-rebuild generation={}->{}", g0, g1);
          // Past the retries the build is handed on as it is; the install finds the atlas moved and
          // the first frame rebuilds the space.
          if (attempt == kPreparationAtlasRetries) break;
          scene.resident_memo.clear();
          build.reset();
        }
      },
      [&] {
        const auto view_start = std::chrono::steady_clock::now();
        first_view = document_first_view(scene.document);
        if (zaruziru::perf_enabled()) zaruziru::perf_log(fmt::format("[perf] prepare-first-view {}ms", whole_ms(view_start)));
      });
  zaruziru::diagnostic_trace("DIAG prep phase=wires wires={} ms={}", build->size(), whole_ms(start));
  if (zaruziru::perf_enabled()) zaruziru::perf_log(fmt::format("[perf] prepare-wires {}ms wires={}", whole_ms(start), build->size()));
  report_preparation(progress, 7000);

  const bool index = build_index && (scene_needs_worker_index(scene, *build) ||
                                     meshes_need_index(payload.mesh_models, payload.block_mesh_models));
  IndexBuildAhead ahead;
  if (index) ahead = build_interaction_index_ahead(build);
  std::optional<ContentBox> fit_box;
  // The fit and the reduced-wire source both only read the build: they are made side by side, so
  // that the serial steps of one overlap the other's work on the pool.
  start = std::chrono::steady_clock::now();
  tbb::parallel_invoke(
      [&] {
        if (!fit) return;
        fit_box = services::extents_parallel(*build, scene.document);
        zaruziru::diagnostic_trace("DIAG prep phase=fit ms={}", whole_ms(start));
        if (zaruziru::perf_enabled()) zaruziru::perf_log(fmt::format("[perf] prepare-fit {}ms", whole_ms(start)));
      },
      [&] {
        // The first plan view's reduced-wire source, which the first frame would otherwise make on
        // the main thread.
        if (!pipeline::wire_lod_enabled() || build->empty()) return;
        const std::shared_ptr<const DrawDepthTable> depths = scene.draw_depth_index();
        if (!depths) return;
        pipeline::offer_wire_lod_source(pipeline::prepare_wire_lod_source(build, depths));
        if (zaruziru::perf_enabled()) zaruziru::perf_log(fmt::format("[perf] prepare-wire-lod-source {}ms", whole_ms(start)));
      });
  report_preparation(progress, 8000);
  // The notes go with the drawing to the window and the analysis report, told after the read's.
  convert::NotedEntities noted = payload.conversion_notes;
  noted.add(gathering.noted());
  for (std::string& line : convert::noted_entity_lines(scene.document, noted))
    scene.document.notifications.push(zaruziru::NotificationType::Warning, std::move(line));
  report_preparation(progress, 10000);
  // The spent Scene keeps the emptied document: it is only freed, and building a default drawing in
  // its place (or in the result's before it is filled) cost a tenth of an open.
  std::shared_ptr<Scene::DrawDepthCache> draw_depth = scene.release_draw_depth();
  return PreparedScene{.document = std::move(scene.document),
                       .build = std::move(build),
                       .interaction_index = std::move(ahead.index),
                       .index_trees = std::move(ahead.trees),
                       .index_start = std::move(ahead.held),
                       .atlas_generation = g1,
                       .fit = fit_box,
                       .first_view = first_view,
                       .draw_depth = std::move(draw_depth),
                       .spent_scene = std::move(spent_scene)};
}

std::optional<ContentBox> install_document_payload(Scene& scene, DocumentPayload payload,
                                                   std::optional<PreparedScene> prepared) {
  scene.mark_document_changed();
  scene.fill_models = std::move(payload.fill_models);
  scene.block_fill_interiors = std::move(payload.block_fill_interiors);
  scene.image_models = std::move(payload.image_models);
  scene.mesh_models = std::move(payload.mesh_models);
  scene.block_mesh_models = std::move(payload.block_mesh_models);
  scene.object_data = std::move(payload.object_properties);
  if (!prepared) return std::nullopt;
  scene.view_center = prepared->first_view.center;
  scene.view_half_height = prepared->first_view.half_height;
  const std::optional<ContentBox> fit = install_resident(scene, std::move(*prepared));
  if (fit) scene.extents_cache = *fit;
  return fit;
}

namespace {

// The first frames of an opened drawing free what their preparation and upload held (the reduced
// wires' lists, the upload's staging) into the heaps of the threads that made them, while the render
// targets and the driver's buffers that come after them are pages of their own: given back after
// each of the first two frames shown, so that the window's peak is what it keeps. On the pool, away
// from the thread that shows the frames.
constexpr int kFramesGivingBackHeap = 2;

void give_back_heap_after_drawn_frames(int frames) {
  if (frames <= 0 || !pipeline::drawing_area_made()) return;
  pipeline::after_next_drawn_frame([frames] {
    enqueue_counted(index_arena(), [] {
      const auto start = std::chrono::steady_clock::now();
      platform::give_back_free_heap();
      if (zaruziru::perf_enabled()) zaruziru::perf_log(fmt::format("[perf] first-frames-trimmed {}ms", whole_ms(start)));
    });
    give_back_heap_after_drawn_frames(frames - 1);
  });
}

}  // namespace

std::optional<ContentBox> install_resident(Scene& scene, PreparedScene prepared) {
  give_back_heap_after_drawn_frames(kFramesGivingBackHeap);
  if (prepared.index_start) hold_start_until_used(scene, prepared.index_start);
  scene.adopt_draw_depth(std::move(prepared.draw_depth));
  const std::uint64_t current = current_text_atlas_generation();
  if (current != prepared.atlas_generation) {
    zaruziru::diagnostic_trace("DIAG install atlas-stale prepared={} current={} (rebuild required)", prepared.atlas_generation, current);
    return prepared.fit;
  }
  const Handle block = scene.model_space_block_handle().value_or(Handle{});
  const std::optional<Handle> scale = scene.annotation_scale_by_name(scene.document.header.cannoscale);
  const bool show_all = scene.annotation_show_all();
  const std::uint64_t key =
      Scene::build_key(block, scene.model_background, std::nullopt, scale, show_all, std::nullopt, nullptr);
  const std::uint64_t generation = draw_build_generation();
  scene.last_build_generation = generation;
  const auto& bg = scene.model_background;
  zaruziru::diagnostic_trace("DIAG install key={:#x} epoch={} wires={} gen={} bg={},{},{},{} allvis={} scale={} block={}", key,
                   scene.document_stamp, prepared.build ? prepared.build->size() : 0, generation, bg[0], bg[1], bg[2], bg[3],
                   show_all, scale ? scale->value : 0, block.value);
  ResidentMemoEntry entry;
  entry.build = prepared.build;
  entry.document_stamp = scene.document_stamp;
  entry.atlas_generation = prepared.atlas_generation;
  entry.build_generation = generation;
  // The loader kept no index of the entity wires; the first edit makes it, so that it patches the
  // build instead of building the space again.
  entry.index_on_demand = scene.resident_memo_allowed;
  scene.resident_memo[key] = std::move(entry);
  if (prepared.interaction_index.valid()) {
    scene.install_interaction_index(prepared.build, prepared.interaction_index);
    if (prepared.index_trees) index_trees_step(*prepared.index_trees, true, nullptr);
  }
  return prepared.fit;
}

void build_three_dimensional_trees_apart(std::shared_ptr<const pick::InteractionIndex> index) {
  // The layers side by side, and in each tree the halves of its long runs, on the low-priority pool;
  // they start once the index is made and installed, in a window after the first frame.
  enqueue_counted(trees_arena(), [index = std::move(index)] {
    const auto start = std::chrono::steady_clock::now();
    tbb::parallel_for(std::size_t{0}, pick::kPieceKindCount + 1, [&](std::size_t layer) {
      if (process_ending.load(std::memory_order_relaxed)) return;
      (layer == 0 ? index->wires : index->pieces[layer - 1]).tree3d();
    });
    if (process_ending.load(std::memory_order_relaxed)) return;
    if (zaruziru::perf_enabled())
      zaruziru::perf_log(fmt::format("[perf] interaction-3d-trees {}ms layers={}", whole_ms(start), pick::kPieceKindCount + 1));
  });
}

}  // namespace vorn::scene
