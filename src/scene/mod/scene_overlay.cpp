// The wires near the cursor: the interaction index of the current build answers, and when the
// drawing changed since that index was built, a small index over the changed entities' wires is
// merged in instead of indexing the whole build again.

#include <chrono>
#include <cmath>
#include <fmt/format.h>

#include "scene/mod/scene.hpp"
#include "scene/mod/scene_preparation.hpp"
#include "scene/scene_switches.hpp"
#include "scene/pick/interaction_index.hpp"
#include "scene/pick/interaction_overlay.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace vorn::scene {

namespace {

using Clock = std::chrono::steady_clock;

// Answers cursor and box queries with an overlay of wire and piece hits. A query first checks that
// the build is the one now shown and large enough to need an index. If the remembered model index
// is older than the document but still usable, its hits are joined with those of a small index
// over the changed wires, both renumbered into one gathered list; otherwise the build's own index
// answers. The Scene's stamps and view keys decide which indexes and memos still hold. Held index
// work must be started before its result is waited for.
double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Most changes for which the changed wires are indexed apart; beyond it the installed index answers.
constexpr std::size_t kOverlayChangeLimit = 2048;

// The installed index of the build, or one built now and installed: a large build that no index
// was prepared for (a paper layout's, or the model space's after a change too large to merge into
// the remembered index) is indexed at its first pick, instead of every pick walking all its wires.
std::shared_ptr<const InteractionIndex> current_interaction_index(Scene& scene, const ResidentBuild& build) {
  if (auto index = scene.installed_interaction_index(build)) return index;
  auto index = services::build_interaction_index(build);
  // A null index is not installed, so the next query that finds none tries to build it again.
  if (index) scene.install_interaction_index(build, index);
  return index;
}

}  // namespace

// Gives the index installed for this build, waiting for it if it is still being made, or null when
// there is none or its making failed. In the Model layout a success also becomes the remembered
// index that overlay_changes builds on after the next edit.
std::shared_ptr<const InteractionIndex> Scene::installed_interaction_index(const ResidentBuild& build) {
  std::erase_if(installed_indexes,
                [&](const InstalledIndex& e) { return e.stamp != document_stamp || e.build.expired(); });
  // The cheap address test comes first; the lock then confirms that the entry refers to this very
  // build and not to an earlier one at the same address.
  const auto found = std::find_if(installed_indexes.begin(), installed_indexes.end(),
                                  [&](const InstalledIndex& e) { return e.identity == build.get() && e.build.lock() == build; });
  if (found == installed_indexes.end()) return nullptr;
  if (!found->index && found->pending.valid()) {
    // The work may be held until its first use, with no time limit, so it has to be released
    // before get() blocks on it; in the other order the wait could last forever.
    start_interaction_index();
    found->index = found->pending.get();
    found->pending = {};
  }
  // An index whose making failed: the caller indexes the build itself.
  if (!found->index) {
    installed_indexes.erase(found);
    return nullptr;
  }
  // The entry is copied before the erase, which invalidates found, and goes to the back, so the
  // list runs from least to most recently used.
  const InstalledIndex entry = *found;
  installed_indexes.erase(found);
  installed_indexes.push_back(entry);
  if (layout_name == "Model") current_model_index = RememberedIndex{entry.index, document_stamp, current_view_key(), {}};
  return entry.index;
}

// Returns nothing whenever the remembered index cannot serve as a base: none is kept, it is
// already current, the view key differs, the changes since its stamp are unknown, or there are too
// many. With the limit of 2048, 2048 changes are still merged and 2049 are not.
std::optional<OverlayChanges> Scene::overlay_changes() const {
  if (!current_model_index || current_model_index->stamp == document_stamp) return std::nullopt;
  if (current_model_index->view_key != current_view_key()) return std::nullopt;
  auto changes = changes_since(current_model_index->stamp);
  if (!changes || changes->size() > kOverlayChangeLimit) return std::nullopt;
  std::shared_ptr<const InteractionIndex> index = current_model_index->index;
  if (!index && current_model_index->pending.valid()) {
    start_interaction_index();
    // The pending result is shared, so this get() can be repeated by later queries. It blocks only
    // until the index is made, and gives null if that failed.
    index = current_model_index->pending.get();
  }
  if (!index) return std::nullopt;
  return OverlayChanges{std::move(index), current_model_index->stamp, std::move(*changes)};
}

// The memo spares repeated queries between two edits from converting the same entities again. The
// document stamp, the stamp the changes count from and the view key must all match, since each of
// them can alter the wires.
ChangedWires Scene::changed_wires_index(std::uint64_t stamp, const std::vector<EntityChange>& changes) {
  const std::uint64_t view_key = current_view_key();
  if (changed_index_memo_.index && changed_index_memo_.document_stamp == document_stamp &&
      changed_index_memo_.changes_stamp == stamp && changed_index_memo_.view_key == view_key)
    return {changed_index_memo_.wires, changed_index_memo_.index};
  std::vector<Handle> handles;
  handles.reserve(changes.size());
  for (const auto& [h, kind] : changes) handles.push_back(h);
  auto wires = std::make_shared<const WireList>(collect_handle_wires(handles));
  // The index refers to wires by their position in this list, so the two are kept and returned as
  // a pair.
  auto index = services::build_interaction_index(wires);
  changed_index_memo_ = ChangedIndexMemo{document_stamp, stamp, view_key, wires, index};
  return {wires, index};
}

// Compares by identity, not content: an equal but separately made build does not count. Asking for
// the current space or sheet wires may itself make them.
bool Scene::is_current_build(const ResidentBuild& build) {
  if (!build) return false;
  if (layout_name == "Model") return ensure_current_space() == build;
  // The build a paper viewport shows is made by the views; the sheet's own wires are the Scene's.
  if (active_viewport) return false;
  return paper_layout_wires() == build;
}

pick::InteractionOverlay Scene::overlay_for_box(const ResidentBuild& build, const OverlayBoxQuery& query) {
  const auto start = Clock::now();
  if (!build || !is_current_build(build) || !scene_needs_worker_index(*this, *build))
    return pick::InteractionOverlay::all_absent(build);
  const std::optional<OverlayChanges> pending = overlay_changes();
  if (!pending) {
    const auto index = current_interaction_index(*this, build);
    if (!index) return pick::InteractionOverlay::all_absent(build);
    // A world box takes precedence over a window box, and pieces are looked for in the same box
    // unless the query brings one of their own.
    if (query.world) return pick::overlay_query(*index, build, *query.world, query.piece_world.value_or(*query.world));
    if (query.window)
      return pick::hits_by_kind(*index, build, *query.window, query.view, query.piece_window.value_or(*query.window));
    return pick::InteractionOverlay::all_absent(build);
  }
  // Returns the time since t and restarts it, so the phase times do not overlap.
  const auto step = [](Clock::time_point& t) {
    const double ms = ms_since(t);
    t = Clock::now();
    return ms;
  };
  Clock::time_point t = Clock::now();
  // 1. The keys of the remembered index under the box.
  const InteractionIndex& remembered = *pending->index;
  std::vector<std::uint32_t> hits;
  if (query.world) {
    hits = pick::query_cells(remembered.wires, *query.world);
  } else if (query.window) {
    hits = pick::interaction_query_instance(remembered.wires, *query.window, query.view.window_query());
  }
  // Positions in the old build mean nothing in the gathered list, so hits are carried as keys: the
  // entity's handle and the wire's ordinal among that entity's wires.
  const std::vector<pick::WireKey> keys = pick::append_query_items(remembered, std::move(hits));
  const double query_ms = step(t);
  // 2. The changed wires and their index.
  const ChangedWires changed = changed_wires_index(pending->stamp, pending->changes);
  const double changed_ms = step(t);
  // 3. The gathered list: unchanged wires near the cursor, then every changed wire.
  HandleSet changed_handles;
  for (const auto& [h, kind] : pending->changes) changed_handles.insert(h);
  auto gathered = std::make_shared<WireList>();
  pick::KeyMap remembered_map, changed_map;
  std::map<Handle, std::vector<std::uint32_t>> groups;
  for (const pick::WireKey& key : keys) {
    const Handle h{key.first};
    // Old hits of a changed entity are dropped because its new wires are all added below; keeping
    // them would show outdated geometry beside the new. Erased entities drop out here too.
    if (changed_handles.contains(h) || !document.get_entity(h)) continue;
    if (auto memo = memo_b_.wires.find(h); memo != memo_b_.wires.end() && memo->second && memo->second->size() > key.second) {
      // The size before the push is the wire's position: with 5 wires gathered, this one is mapped
      // to 5. The map entry must therefore come before push_back.
      remembered_map.emplace(key, static_cast<std::uint32_t>(gathered->size()));
      gathered->push_back((*memo->second)[key.second]);
      continue;
    }
    // Wires not in the memo are grouped by entity, so that each entity is converted once however
    // many of its wires were hit: ordinals 0 and 3 of one handle cost one conversion.
    groups[h].push_back(key.second);
  }
  for (const auto& [h, positions] : groups) {
    const std::vector<WireModel> wires = collect_handle_wires({h});
    for (std::uint32_t p : positions) {
      if (p >= wires.size()) continue;
      remembered_map.emplace(pick::WireKey{h.value, p}, static_cast<std::uint32_t>(gathered->size()));
      gathered->push_back(wires[p]);
    }
  }
  HandleMap<std::uint32_t> seen;
  for (const WireModel& wire : *changed.wires) {
    if (const auto h = parse_wire_handle(wire.name)) {
      // Ordinals are counted per handle in list order, so wires of A, B, A get the keys A0, B0,
      // A1. Reordering the changed wires would break the match with their index.
      std::uint32_t& ordinal = seen[Handle{*h}];
      changed_map.emplace(pick::WireKey{*h, ordinal++}, static_cast<std::uint32_t>(gathered->size()));
    }
    // A wire whose name gives no handle gets no key but is still gathered.
    gathered->push_back(wire);
  }
  const double gather_ms = step(t);
  // 4. Both indexes' hits in the gathered list's numbering.
  const pick::WireList shared = gathered;
  pick::InteractionOverlay overlay;
  if (query.world) {
    const pick::WorldRect pieces = query.piece_world.value_or(*query.world);
    overlay = pick::overlay_query_cells(remembered, shared, remembered_map, *query.world, pieces);
    pick::merge_hits(overlay, pick::overlay_query_cells(*changed.index, shared, changed_map, *query.world, pieces));
  } else {
    const pick::WindowRect pieces = query.piece_window.value_or(*query.window);
    overlay = pick::hits_by_kind_mapped(remembered, shared, remembered_map, *query.window, query.view, pieces);
    pick::merge_hits(overlay,
                     pick::hits_by_kind_mapped(*changed.index, shared, changed_map, *query.window, query.view, pieces));
  }
  const double remap_ms = step(t);
  const double total = ms_since(start);
  if (zaruziru::perf_enabled() && total >= 50.0) {
    const std::size_t wire_hits = overlay.wires ? overlay.wires->size() : gathered->size();
    zaruziru::perf_log(fmt::format(
        "[perf] interaction-overlay {:>7.1f}ms keys={} wires={} query={:.1f} changed={:.1f} gather={:.1f} remap={:.1f}", total,
        keys.size(), wire_hits, query_ms, changed_ms, gather_ms, remap_ms));
  }
  return overlay;
}

pick::InteractionOverlay Scene::interaction_overlay(const ResidentBuild& build, const pick::WorldRect& world,
                                                    const pick::WindowRect& window, const pick::PickView& view) {
  OverlayBoxQuery query;
  query.view = view;
  if (pick::is_overlay_plan_view(view.matrix)) {
    query.world = world;
  } else {
    query.window = window;
  }
  return overlay_for_box(build, query);
}

pick::InteractionOverlay Scene::refresh_interaction_overlay(const ResidentBuild& build,
                                                            const std::array<double, 3>& cursor,
                                                            const pick::PickView& view, float radius_px, bool widen,
                                                            std::optional<float> reach_px) {
  // Tested before any index is asked for, since that may wait for one or build it.
  if (!build || !is_current_build(build) || !scene_needs_worker_index(*this, *build))
    return pick::InteractionOverlay::all_absent(build);
  // The widest item's half width, over the indexes the overlay reads.
  float half_width = 0.0f;
  bool unbounded_width = false;
  const auto widest = [&](const InteractionIndex& index) {
    if (!std::isnan(index.max_half_width_px)) half_width = std::max(half_width, index.max_half_width_px);
    unbounded_width = unbounded_width || index.unbounded_width;
  };
  // Widths matter only for widening or for a separate piece box; otherwise no index is touched
  // here.
  if (widen || reach_px) {
    if (const auto pending = overlay_changes()) {
      const ChangedWires changed = changed_wires_index(pending->stamp, pending->changes);
      if (changed.index) widest(*changed.index);
      widest(*pending->index);
    } else if (const auto index = current_interaction_index(*this, build)) {
      widest(*index);
    }
  }
  // With a radius of 5 and a widest half width of 12, widening gives 12; without it the radius
  // stays 5.
  float r = widen ? std::max(radius_px, half_width) : radius_px;
  r = std::max(r, 0.0f);
  const pick::CursorQuery box = pick::cursor_query(view, cursor, r);
  if (!box.world && !box.window) return pick::InteractionOverlay::all_absent(build);
  OverlayBoxQuery query;
  query.view = view;
  query.world = box.world;
  query.window = box.window;
  // With an unbounded width no piece radius would be sure to reach every item, so the piece box
  // stays unset and overlay_for_box uses the main box.
  if (reach_px && !unbounded_width) {
    const pick::CursorQuery pieces = pick::cursor_query(view, cursor, pick::piece_radius(r, std::max(*reach_px, half_width)));
    if (box.world && pieces.world) query.piece_world = pieces.world;
    if (box.window && pieces.window) query.piece_window = pieces.window;
  }
  return overlay_for_box(build, query);
}

}  // namespace vorn::scene
