// The resident build of a space: which entities belong to it, their conversion on the pool with
// per-entity reuse, the block's draw order, the memo of whole builds and the index of their wires;
// and the build of the current layout, which is model space's resident build, or a paper layout's
// block wires with the printable-area frame and what its viewports project, kept until the document
// or the view changes.

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/trace/diagnostic_trace.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/layer_show.hpp"
#include "scene/mod/process_counters.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_loops.hpp"
#include "scene/scene_switches.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;

constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15ull;

std::uint32_t float_bits(float f) { return std::bit_cast<std::uint32_t>(f); }

double elapsed_ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Atlas rebuilds during one build are retried at most this often; then the build is kept and its
// text marked stale, so that a drawing whose glyphs keep growing the atlas cannot stall every build.
constexpr int kAtlasRetries = 3;

// The text quads of a build, and of the per-entity lists kept beside it, moved to where the atlas
// now holds their glyphs.
void move_text_quads(WireList& wires, HandleMap<std::shared_ptr<const WireList>>& memo, const text::GlyphMoves& moves) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, wires.size(), 1024), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i)
      if (!wires[i].text_verts.empty()) services::move_glyph_quads(wires[i], moves);
  });
  for (auto& [handle, list] : memo) {
    if (!list || std::none_of(list->begin(), list->end(), [](const WireModel& w) { return !w.text_verts.empty(); }))
      continue;
    auto moved = std::make_shared<WireList>(*list);
    for (WireModel& w : *moved)
      if (!w.text_verts.empty()) services::move_glyph_quads(w, moves);
    list = std::move(moved);
  }
}

}  // namespace

std::optional<std::uint64_t> parse_wire_handle(std::string_view name) {
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  for (char c : name)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  if (ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
  return value;
}

// --- Filters ------------------------------------------------------------------------------------

bool Scene::is_skipped_handle(Handle h) const {
  for (const auto& set : skipped_handles)
    if (set.contains(h)) return true;
  return false;
}

bool Scene::is_entity_in_block(Handle h, Handle owner, Handle block) const {
  if (block.value == 0 || owner == block) return true;
  if (owner.value != 0) return false;
  // The block's own list, as a set made once per block and document stamp: asked for every entity
  // of a large block, a search of the list would cost the square of its length.
  if (!listed_members_.built || listed_members_.stamp != document_stamp) {
    listed_members_.by_block.clear();
    listed_members_.stamp = document_stamp;
    listed_members_.built = true;
  }
  auto listed = listed_members_.by_block.find(block);
  if (listed == listed_members_.by_block.end()) {
    std::shared_ptr<const HandleSet> members;
    for (const auto& record : document.block_records)
      if (record.handle == block && !record.entity_handles.empty()) {
        members = std::make_shared<const HandleSet>(record.entity_handles.begin(), record.entity_handles.end());
        break;
      }
    listed = listed_members_.by_block.emplace(block, std::move(members)).first;
  }
  if (listed->second) return listed->second->contains(h);
  if (!membership_.built || membership_.stamp != document_stamp) {
    membership_.owner_of.clear();
    for (const auto& record : document.block_records)
      for (Handle member : record.entity_handles) membership_.owner_of.emplace(member, record.handle);
    membership_.stamp = document_stamp;
    membership_.built = true;
  }
  if (membership_.owner_of.empty()) return true;
  auto it = membership_.owner_of.find(h);
  return it != membership_.owner_of.end() && it->second == block;
}

bool Scene::entity_passes_view_filters(const AnyEntity& entity, const HandleSet* frozen_layers,
                                       std::optional<Handle> annotation_scale, bool show_all_annotative) const {
  const auto& c = entity.common;
  if (c.invisible) return false;
  if (is_skipped_handle(c.handle)) return false;
  if (entity.kind() == EntityKind::Block || entity.kind() == EntityKind::BlockEnd) return false;
  // A block reference on a layer that is off still shows its content on other layers.
  if (!convert::drawn_in(entity, convert::layer_show(document, c.layer.view(), frozen_layers))) return false;
  return !services::is_hidden_at_annotation_scale(document, entity, annotation_scale, show_all_annotative);
}

bool Scene::entity_passes_filters(const AnyEntity& entity, Handle block, const HandleSet* frozen_layers,
                                  std::optional<Handle> annotation_scale, bool show_all_annotative) const {
  return entity_passes_view_filters(entity, frozen_layers, annotation_scale, show_all_annotative) &&
         is_entity_in_block(entity.common.handle, entity.common.owner_handle, block);
}

// --- Annotative presence ------------------------------------------------------------------------

bool Scene::annotative_presence() {
  // Every entity is read, each on its own: the scan runs on the pool.
  const auto scan = [this] {
    std::atomic<bool> found{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, document.entities.size(), 4096),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                        for (std::size_t i = r.begin(); i < r.end() && !found.load(std::memory_order_relaxed); ++i) {
                          const AnyEntity& e = *document.entities[i];
                          if (e.kind() == EntityKind::Block || e.kind() == EntityKind::BlockEnd) continue;
                          if (services::is_annotative(document, e)) found.store(true, std::memory_order_relaxed);
                        }
                      });
    return found.load();
  };
  bool rescan = !annotative_flag_ || annotative_flag_stamp_ < history_floor();
  if (!rescan && annotative_flag_stamp_ != document_stamp) {
    for (const ChangeRecord& record : change_history.records()) {
      if (record.stamp <= annotative_flag_stamp_) continue;
      if (record.all) {
        rescan = true;
        break;
      }
      for (const auto& [h, kind] : record.changes) {
        if (kind == ChangeKind::Removed) {
          auto flags = record.removed_flags.find(h);
          if (flags == record.removed_flags.end() || (flags->second & removed_flag::kAnnotative) != 0) rescan = true;
        } else if (const AnyEntity* e = document.get_entity(h); e && services::is_annotative(document, *e)) {
          rescan = true;
        }
        if (rescan) break;
      }
      if (rescan) break;
    }
  }
  if (rescan) annotative_flag_ = scan();
  annotative_flag_stamp_ = document_stamp;
  return *annotative_flag_;
}

// --- Build key ----------------------------------------------------------------------------------

std::uint64_t Scene::build_key(Handle block, const std::array<float, 4>& background, std::optional<float> factor,
                               std::optional<Handle> scale, bool show_all, std::optional<Handle> viewport,
                               const HandleSet* frozen_layers) {
  std::uint64_t h = (block.value * kMix) ^ 0x39c90844464b97e5ull;
  for (float c : background) h = std::rotl(h, 17) ^ (std::uint64_t{float_bits(c)} * kMix);
  h = std::rotl(h, 17) ^ (factor ? std::uint64_t{float_bits(*factor)} * kMix : 0x61c8864680b583ebull);
  h = std::rotl(h, 17) ^ (scale ? scale->value * kMix : 0);
  h = std::rotl(h, 17) ^ (show_all ? kMix : 0);
  h = std::rotl(h, 17) ^ (viewport ? viewport->value * kMix : 0);
  if (!frozen_layers) return std::rotl(h, 17) ^ 0xc3910c8d016b07d6ull;
  std::uint64_t x = 0;
  for (Handle layer : *frozen_layers) x ^= layer.value * kMix;
  return std::rotl(std::rotl(h, 17) ^ (x * kMix), 17) ^ (frozen_layers->size() * kMix);
}

// --- Space content ------------------------------------------------------------------------------

std::shared_ptr<const SpaceBlockContent> Scene::space_content(std::optional<Handle> annotation_scale,
                                                              bool show_all_annotative, std::optional<Handle> viewport) {
  const auto& bg = current_background();
  const auto rotl13 = [](std::uint64_t v) { return std::rotl(v, 13); };
  std::uint64_t k = std::uint64_t{float_bits(bg[0])} ^ (annotation_scale ? rotl13(annotation_scale->value) : 0);
  k = rotl13(k) ^ float_bits(bg[1]);
  k = rotl13(k) ^ float_bits(bg[2]);
  k = rotl13(k) ^ float_bits(bg[3]);
  k = rotl13(k) ^ (show_all_annotative ? 1u : 0u);
  const std::uint64_t key = rotl13(k) ^ (viewport ? viewport->value : 0);
  const std::uint64_t atlas = current_text_atlas_generation();
  if (auto it = space_content_cache_.find(key);
      it != space_content_cache_.end() && it->second.geometry_stamp == geometry_stamp && it->second.atlas_generation == atlas)
    return it->second.content;
  BlockContentSettings settings;
  settings.annotation_scale = annotation_scale;
  settings.show_all_annotative = show_all_annotative;
  settings.background = bg;
  settings.viewport = viewport;
  // The blocks to convert are found while the draw depths are made: the one only reads the document's
  // blocks, the other its entities' draw order.
  ReachedBlocks reached;
  tbb::parallel_invoke([&] { settings.draw_depths = draw_depth_index(); }, [&] { reached = reached_blocks(document); });
  auto content = services::build_space_block_content(document, std::move(reached), settings);
  std::erase_if(space_content_cache_, [&](const auto& entry) {
    return entry.second.geometry_stamp != geometry_stamp || entry.second.atlas_generation != atlas;
  });
  space_content_cache_[key] = SpaceContentEntry{geometry_stamp, atlas, content};
  return content;
}

// --- Draw order ---------------------------------------------------------------------------------

void Scene::refresh_draw_order_tables() const {
  if (draw_order_tables_.built && draw_order_tables_.stamp == document_stamp) return;
  draw_order_tables_.by_block.clear();
  for (const auto& [handle, object] : document.objects) {
    const auto* table = object->get_if<zaruziru::SortEntitiesTable>();
    if (!table || table->entries.empty()) continue;
    HandleMap<Handle> map;
    for (const auto& entry : table->entries) map.emplace(entry.entity, entry.sort);
    draw_order_tables_.by_block[table->block_owner] = std::move(map);
  }
  draw_order_tables_.stamp = document_stamp;
  draw_order_tables_.built = true;
}

std::uint64_t wire_draw_order_key(const WireModel& wire, const HandleMap<Handle>& table) {
  const auto h = parse_wire_handle(wire.name);
  const std::uint64_t number = h ? *h : ~std::uint64_t{0};
  if (auto it = table.find(Handle{number}); it != table.end()) return it->second.value;
  return number;
}

void sort_wires_by_draw_order(WireList& wires, const HandleMap<Handle>& table) {
  const std::size_t n = wires.size();
  std::vector<std::uint64_t> keys(n);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) keys[i] = wire_draw_order_key(wires[i], table);
  });
  std::vector<std::uint32_t> order(n);
  std::vector<std::uint32_t> scratch(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  for (int pass = 0; pass < 8; ++pass) {
    const int shift = pass * 8;
    std::array<std::size_t, 257> count{};
    for (std::uint32_t idx : order) ++count[((keys[idx] >> shift) & 0xFF) + 1];
    if (count[1 + ((keys[order[0]] >> shift) & 0xFF)] == n) continue;  // every key has this digit
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (std::uint32_t idx : order) scratch[count[(keys[idx] >> shift) & 0xFF]++] = idx;
    order.swap(scratch);
  }
  // Position i takes the wire at order[i]: follow each cycle once.
  std::vector<bool> placed(n, false);
  for (std::size_t start = 0; start < n; ++start) {
    if (placed[start] || order[start] == start) {
      placed[start] = true;
      continue;
    }
    WireModel held = std::move(wires[start]);
    std::size_t at = start;
    for (;;) {
      const std::size_t from = order[at];
      placed[at] = true;
      if (from == start) {
        wires[at] = std::move(held);
        break;
      }
      wires[at] = std::move(wires[from]);
      at = from;
    }
  }
}

// --- Conversion on the pool ---------------------------------------------------------------------

namespace {

// Runs the conversion of one entity, turning an exception into a note text.
std::vector<WireModel> convert_guarded(const BuildConversion& conversion, const zaruziru::AnyEntity& entity,
                                       std::string& failure) {
  std::vector<WireModel> wires;
  run_guarded_item("conversion", entity.handle(), failure, [&] { wires = convert::convert_entity(conversion.params, entity); });
  return wires;
}

// The lists of a large drawing's build are blocks of their own, fresh from the system: made one
// element after the other, their first write to each page (some 45,000 page faults for the joined
// list of 700,000 wires, 8,000 for the per-entity lists of 600,000 entities) kept the pool waiting on
// one thread. Their storage is first written on the pool, one byte a page, before the elements are
// made in it.
void touch_pages_on_pool(void* storage, std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  constexpr std::size_t kPagesPerTask = 64;
  if (bytes < kPage * kPagesPerTask) return;
  auto* first = static_cast<unsigned char*>(storage);
  const std::size_t pages = (bytes + kPage - 1) / kPage;
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, pages, kPagesPerTask), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t page = r.begin(); page < r.end(); ++page)
      *static_cast<volatile unsigned char*>(first + page * kPage) = 0;
  });
}

// A list of `n` default elements made in storage whose pages were first written on the pool.
template <class T>
std::vector<T> list_on_touched_pages(std::size_t n) {
  std::vector<T> list;
  list.reserve(n);
  touch_pages_on_pool(list.data(), n * sizeof(T));
  list.resize(n);
  return list;
}

// Every entity converted on the pool, the items in entity order; with `compact`, every list of every
// item shrunk to its length.
WireList convert_space(const std::vector<const zaruziru::AnyEntity*>& entities, const BuildConversion& conversion,
                       bool compact, const ProgressSink* progress, zaruziru::NotificationList& notes) {
  std::vector<std::vector<WireModel>> per_entity = list_on_touched_pages<std::vector<WireModel>>(entities.size());
  std::vector<std::string> failures = list_on_touched_pages<std::string>(entities.size());
  LoopProgress counter(progress, entities.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 64), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      per_entity[i] = convert_guarded(conversion, *entities[i], failures[i]);
      if (compact)
        for (auto& wire : per_entity[i]) wire.shrink_buffers();
      counter.conversion_item_done();
    }
  });
  push_item_notes(failures, notes);
  // Each entity's place in the joined list is known beforehand, so its wires are moved there, and
  // its emptied list freed, on the pool.
  std::vector<std::size_t> offsets(per_entity.size() + 1, 0);
  for (std::size_t i = 0; i < per_entity.size(); ++i) offsets[i + 1] = offsets[i] + per_entity[i].size();
  WireList wires = list_on_touched_pages<WireModel>(offsets.back());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, per_entity.size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      for (std::size_t k = 0; k < per_entity[i].size(); ++k) wires[offsets[i] + k] = std::move(per_entity[i][k]);
      std::vector<WireModel>().swap(per_entity[i]);
    }
  });
  return wires;
}

// Every entity converted on the pool, as (handle, shared items) in entity order.
std::vector<std::pair<Handle, std::shared_ptr<const WireList>>> convert_entities(
    const std::vector<const zaruziru::AnyEntity*>& entities, const BuildConversion& conversion,
    const ProgressSink* progress, zaruziru::NotificationList& notes) {
  std::vector<std::pair<Handle, std::shared_ptr<const WireList>>> out(entities.size());
  std::vector<std::string> failures(entities.size());
  LoopProgress counter(progress, entities.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 64), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      out[i] = {entities[i]->handle(), std::make_shared<const WireList>(convert_guarded(conversion, *entities[i], failures[i]))};
      counter.conversion_item_done();
    }
  });
  push_item_notes(failures, notes);
  return out;
}

}  // namespace

ProgressSink space_build_progress(const ProgressSink* caller) {
  if (!caller || !*caller) return [](std::uint32_t) {};
  return [sink = *caller](std::uint32_t p) { sink(std::min<std::uint32_t>(p, 10000) * 7 / 10); };
}

// --- Space wires --------------------------------------------------------------------------------

WireList Scene::build_space_wires(const BuildRequest& request) {
  refresh_draw_order_tables();
  std::vector<const AnyEntity*> candidates;
  const auto passes = [&](const AnyEntity& e) {
    return entity_passes_filters(e, request.block, request.frozen_layers, request.annotation_scale,
                                 request.show_all_annotative);
  };
  if (request.region) {
    // The entities whose box meets the region, those without a box, then every block reference and
    // viewport, whose extent the box index cannot know.
    const auto& r = *request.region;
    const EntityBoxIndex& boxes = entity_boxes();
    std::vector<std::uint64_t> ids = boxes.tree->query_rect({r[0], r[1], r[2], r[3]});
    for (const Handle h : boxes.unboxed) ids.push_back(h.value);
    for (const auto& e : document.entities)
      if (e->kind() == zaruziru::EntityKind::Insert || e->kind() == zaruziru::EntityKind::Viewport)
        ids.push_back(e->handle().value);
    candidates.reserve(ids.size());
    for (const std::uint64_t id : ids)
      if (const AnyEntity* e = document.get_entity(Handle{id}); e && passes(*e)) candidates.push_back(e);
  } else {
    // The view filters and the membership by owner only read the document: they are tested on the
    // pool. An entity without an owner is looked up in the block's member tables, which are made on
    // first use, so those few are tested after the loop, one after another.
    constexpr char kLeftOut = 0, kKept = 1, kOwnerless = 2;
    const Handle block = request.block;
    const std::size_t n = document.entities.size();
    std::vector<char> kept(n, kLeftOut);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 1024), [&](const tbb::blocked_range<std::size_t>& r) {
      for (std::size_t i = r.begin(); i < r.end(); ++i) {
        const AnyEntity& e = *document.entities[i];
        if (!entity_passes_view_filters(e, request.frozen_layers, request.annotation_scale, request.show_all_annotative))
          continue;
        const Handle owner = e.common.owner_handle;
        kept[i] = block.value == 0 || owner == block ? kKept : owner.value != 0 ? kLeftOut : kOwnerless;
      }
    });
    candidates.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const AnyEntity& e = *document.entities[i];
      if (kept[i] == kKept || (kept[i] == kOwnerless && is_entity_in_block(e.common.handle, e.common.owner_handle, block)))
        candidates.push_back(&e);
    }
  }

  const std::optional<Handle> model_space = model_space_block_handle();
  const Handle model_block = model_space.value_or(Handle{});
  const bool model_layout = layout_name == "Model";
  BuildConversion conversion;
  convert::ConvertParams& params = conversion.params;
  params.document = &document;
  // The selection is drawn over the built wires by the renderer's highlight lists. Wires converted in
  // the selection's colour would keep it once deselected: the build is kept (and its per-entity
  // lists remembered) across selection changes.
  params.selection = nullptr;
  params.viewport = request.viewport ? request.viewport : active_viewport;
  params.background = current_background();
  conversion.factor_given = request.annotation_factor.has_value();
  params.annotation_factor = request.annotation_factor.value_or(model_layout ? annotation_scale_factor : 1.0f);
  params.scale.scale = request.annotation_scale;
  params.view_clip = request.region;
  params.paper_space = !model_layout;
  params.block_cache = space_content(request.annotation_scale, request.show_all_annotative, request.viewport);
  conversion.draw_depths = draw_depth_index();
  params.draw_order = conversion.draw_depths.get();
  conversion.text_strokes = std::make_shared<convert::TextStrokeShare>();
  params.text_strokes = conversion.text_strokes.get();

  const bool no_frozen = !request.frozen_layers || request.frozen_layers->empty();
  const bool plain = no_frozen && !request.annotation_factor && !request.region && request.block == model_block;
  const ProgressSink progress = space_build_progress(request.progress);
  WireList wires;
  if (plain && resident_memo_allowed && resident_memo_switch_allows()) {
    wires = convert_memo_path(candidates, conversion, request, true, &progress);
  } else if (!plain && request.region && !request.frozen_layers && request.block == model_block) {
    wires = convert_memo_path(candidates, conversion, request, false, &progress);
  } else {
    const bool compact = no_frozen && !request.region && request.block == model_block && !resident_memo_allowed &&
                         !request.annotation_factor;
    wires = convert_space(candidates, conversion, compact, &progress, document.notifications);
    progress(10000);
  }

  if (auto table = draw_order_tables_.by_block.find(request.block);
      table != draw_order_tables_.by_block.end() && wires.size() >= 2)
    sort_wires_by_draw_order(wires, table->second);
  return wires;
}

WireList Scene::convert_memo_path(const std::vector<const AnyEntity*>& candidates, const BuildConversion& conversion,
                                  const BuildRequest& request, bool plain, const ProgressSink* progress) {
  // The context digest: every input of the conversion that all entities share.
  const auto mix = [](std::uint64_t h, std::uint64_t v) { return std::rotl(h, 23) ^ (v * kMix); };
  std::uint64_t digest = 0x5bd1e9955bd1e995ull;
  const convert::ConvertParams& params = conversion.params;
  digest = mix(digest, params.scale.scale ? params.scale.scale->value + 1 : 0);
  digest = mix(digest, float_bits(params.annotation_factor));
  digest = mix(digest, request.show_all_annotative ? 1 : 2);
  for (float c : params.background) digest = mix(digest, float_bits(c));
  digest = mix(digest, params.viewport ? params.viewport->value + 1 : 0);
  digest = mix(digest, current_text_atlas_generation());
  const std::uint64_t plain_digest = digest;
  if (!plain) {
    digest = mix(digest, conversion.factor_given ? 1 : 2);
    if (conversion.factor_given) digest = mix(digest, float_bits(params.annotation_factor));
    if (params.view_clip)
      for (float c : *params.view_clip) digest = mix(digest, float_bits(c));
  }
  WireMemo& memo = plain ? memo_b_ : memo_a_;
  if (memo.digest != digest) {
    memo.wires.clear();
    memo.digest = digest;
  }
  const bool may_read_b = !plain && !request.frozen_layers && memo_b_.digest == plain_digest;

  std::vector<std::shared_ptr<const WireList>> reused;
  std::vector<const AnyEntity*> to_convert;
  for (const AnyEntity* e : candidates) {
    const Handle h = e->handle();
    if (auto it = memo.wires.find(h); it != memo.wires.end()) {
      reused.push_back(it->second);
    } else if (auto b = may_read_b ? memo_b_.wires.find(h) : memo_b_.wires.end(); may_read_b && b != memo_b_.wires.end()) {
      reused.push_back(b->second);
    } else {
      to_convert.push_back(e);
    }
  }
  auto converted = convert_entities(to_convert, conversion, progress, document.notifications);
  if (progress) (*progress)(10000);
  // The reused lists, then the new ones: each list's place is known beforehand, so the copies are
  // made on the pool (copy-constructed, so each list reserves exactly its length).
  std::vector<const WireList*> parts;
  parts.reserve(reused.size() + converted.size());
  for (const auto& list : reused) parts.push_back(list.get());
  for (const auto& [h, list] : converted) parts.push_back(list.get());
  std::vector<std::size_t> offsets(parts.size() + 1, 0);
  for (std::size_t i = 0; i < parts.size(); ++i) offsets[i + 1] = offsets[i] + parts[i]->size();
  WireList wires(offsets.back());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, parts.size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i)
      for (std::size_t k = 0; k < parts[i]->size(); ++k) wires[offsets[i] + k] = WireModel((*parts[i])[k]);
  });
  memo.wires.reserve(memo.wires.size() + converted.size());
  for (auto& [h, list] : converted) memo.wires[h] = std::move(list);
  return wires;
}

// --- Current space ------------------------------------------------------------------------------

std::optional<Handle> Scene::model_space_block_handle() const {
  for (const auto& [handle, object] : document.objects)
    if (const auto* layout = object->get_if<zaruziru::Layout>(); layout && layout->name == "Model" && layout->block_record.value != 0)
      return layout->block_record;
  if (const auto* record = document.block_records.get("*Model_Space")) return record->handle;
  return std::nullopt;
}

std::optional<Handle> Scene::current_space_block_handle() const {
  if (space_block) return space_block;
  return model_space_block_handle();
}

ResidentBuild Scene::current_space_build(const ProgressSink* progress) {
  const Handle block = current_space_block_handle().value_or(Handle{});
  const std::optional<Handle> scale = annotation_scale_by_name(document.header.cannoscale);
  return full_build(block, std::nullopt, scale, nullptr, std::nullopt, progress);
}

const std::array<float, 4>& Scene::current_background() const {
  return layout_name == "Model" ? model_background : paper_background;
}

ResidentBuild Scene::ensure_current_space() {
  if (paper_build.build && paper_build.stamp == document_stamp && paper_build.view_revision == view_revision) {
    last_build_generation = paper_build.build_generation;
    return paper_build.build;
  }
  const std::optional<Handle> block = active_layout_block();
  if (layout_name == "Model") return current_space_build(nullptr);
  WireList wires = *paper_layout_wires();
  for (auto& wire : services::project_current_space(*this, block.value_or(Handle{}))) wires.push_back(std::move(wire));
  ResidentBuild build = std::make_shared<const WireList>(std::move(wires));
  last_build_generation = draw_build_generation();
  paper_build = PaperBuild{document_stamp, view_revision, last_build_generation, build};
  return build;
}

// --- Full build ---------------------------------------------------------------------------------

ResidentBuild Scene::full_build(Handle block, std::optional<float> annotation_factor, std::optional<Handle> annotation_scale,
                                const HandleSet* frozen_layers, std::optional<Handle> viewport,
                                const ProgressSink* progress) {
  const bool annotative = annotative_presence();
  const std::optional<float> factor = annotative ? annotation_factor : std::nullopt;
  const std::array<float, 4> background = current_background();
  const bool show_all = annotation_show_all();
  const std::uint64_t key = build_key(block, background, factor, annotation_scale, show_all, viewport, frozen_layers);

  if (auto it = resident_memo.find(key); it != resident_memo.end() && it->second.document_stamp == document_stamp &&
                                        it->second.atlas_generation == current_text_atlas_generation()) {
    const ResidentMemoEntry& entry = it->second;
    last_build_generation = entry.build_generation;
    last_build_atlas_generation = entry.atlas_generation;
    zaruziru::diagnostic_trace("DIAG resident CACHE-HIT key={:#x} block={} epoch={} wires={} gen={}", key, block.value,
                     entry.document_stamp, entry.build->size(), entry.build_generation);
    return entry.build;
  }

  if (!viewport)
    if (auto patched = patch_resident_build(key, block, frozen_layers, factor, annotation_scale, show_all)) {
      last_build_atlas_generation = resident_memo[key].atlas_generation;
      return patched;
    }

  zaruziru::diagnostic_trace("DIAG resident FULLBUILD-enter key={:#x} epoch={} block={} allvis={}", key, document_stamp, block.value,
                   show_all);
  const auto start = std::chrono::steady_clock::now();
  BuildRequest request;
  request.block = block;
  request.frozen_layers = frozen_layers;
  request.annotation_factor = factor;
  request.annotation_scale = annotation_scale;
  request.show_all_annotative = show_all;
  request.viewport = viewport;
  request.progress = progress;
  WireList wires;
  std::uint64_t g1 = 0;
  bool text_stale = false;
  for (int attempt = 0;; ++attempt) {
    const std::uint64_t g0 = current_text_atlas_generation();
    wires = build_space_wires(request);
    // The glyphs this build placed landed in the order its threads came to them: packed again in
    // key order, they move, and the build's quads move with them.
    const services::SettledTextAtlas settled = services::settle_text_atlas(g0);
    g1 = settled.generation;
    if (settled.moves) {
      move_text_quads(wires, memo_b_.wires, *settled.moves);
      break;
    }
    if (g0 == g1) break;
    zaruziru::diagnostic_trace("DIAG resident atlas-rebuild generation={}->{}", g0, g1);
    if (attempt == kAtlasRetries) {
      text_stale = true;
      break;
    }
    memo_b_ = WireMemo{};
  }
  const Handle model_block = model_space_block_handle().value_or(Handle{});
  const bool model_space = block == model_block;
  if (model_space) append_location_and_camera_markers(document, wires);

  last_build_ms = static_cast<float>(elapsed_ms_since(start));
  last_wire_count = wires.size();
  zaruziru::diagnostic_trace("DIAG resident FULLBUILD-done wires={} ms={:.1f}", wires.size(), static_cast<float>(elapsed_ms_since(start)));
  ResidentBuild build = std::make_shared<WireList>(std::move(wires));
  last_build_generation = draw_build_generation();
  last_build_atlas_generation = g1;
  if (model_space) pending_wire_patch = PendingWirePatch{};
  // A Scene that keeps no per-entity memo (the loader's, dropped after its one build) never patches
  // the build either: the wire ranges of its entities would be found for nothing.
  index_and_memoise(key, build, g1, last_build_generation, resident_memo_allowed);
  resident_memo[key].text_stale = text_stale;
  return build;
}

void index_entity_wires(ResidentMemoEntry& entry) {
  entry.live_ranges.clear();
  entry.blank_ranges.clear();
  entry.blank_wire_count = 0;
  entry.index_on_demand = false;
  const WireList& wires = *entry.build;
  // The names are read on the pool; the runs are then found in one pass.
  std::vector<std::optional<std::uint64_t>> handles(wires.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, wires.size(), 4096), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t k = r.begin(); k < r.end(); ++k) handles[k] = parse_wire_handle(wires[k].name);
  });
  std::vector<Handle> order;
  order.reserve(wires.size());
  entry.live_ranges.reserve(wires.size());
  bool abandoned = false;
  std::size_t i = 0;
  while (i < wires.size()) {
    const auto h = handles[i];
    if (!h) break;
    // Every name of the same handle ("+12" beside "12") continues the run.
    std::size_t j = i + 1;
    while (j < wires.size() && handles[j] == h) ++j;
    if (!entry.live_ranges.emplace(Handle{*h}, ResidentMemoEntry::Range{i, j - i}).second) {
      abandoned = true;
      break;
    }
    order.push_back(Handle{*h});
    i = j;
  }
  entry.indexed_prefix = i;
  if (!abandoned)
    for (std::size_t k = i; k < wires.size(); ++k)
      if (handles[k]) {
        abandoned = true;
        break;
      }
  if (abandoned) {
    entry.live_ranges.clear();
    entry.handle_order.reset();
  } else {
    entry.handle_order = std::move(order);
  }
}

void Scene::index_and_memoise(std::uint64_t key, const ResidentBuild& build, std::uint64_t atlas_generation,
                              std::uint64_t build_generation, bool indexed) {
  ResidentMemoEntry entry;
  entry.build = build;
  entry.document_stamp = document_stamp;
  entry.atlas_generation = atlas_generation;
  entry.build_generation = build_generation;
  if (indexed) index_entity_wires(entry);
  drop_resident_builds_of_other_stamps();
  if (resident_memo.size() > 8) resident_memo.clear();
  resident_memo[key] = std::move(entry);
}

void Scene::drop_resident_builds_of_other_stamps() {
  std::vector<ResidentBuild> dropped;
  std::erase_if(resident_memo, [&](auto& e) {
    if (e.second.document_stamp == document_stamp) return false;
    dropped.push_back(std::move(e.second.build));
    return true;
  });
  for (ResidentBuild& build : dropped) release_build_on_pool(std::move(build));
}

}  // namespace vorn::scene
