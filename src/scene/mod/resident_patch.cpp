// Patching a memoised space build after edits: only the changed entities are converted, and their
// wires replace, blank, refill or extend their slots in the existing list, so that the renderer can
// update its wire arena by handle. Anything a patch cannot do sends the caller to a full build.

#include <algorithm>
#include <chrono>
#include <optional>
#include <fmt/format.h>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/mod/process_counters.hpp"
#include "scene/mod/scene.hpp"
#include "scene/scene_switches.hpp"
#include "scene/pipeline/wire_arena.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace vorn::scene {

namespace {

bool has_fill_triangles(const WireModel& w) { return !w.fill_tris.empty(); }

WireChangeKind wire_change_kind(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Added: return WireChangeKind::Added;
    case ChangeKind::Removed: return WireChangeKind::Removed;
    default: return WireChangeKind::Modified;
  }
}

}  // namespace

ResidentBuild Scene::patch_resident_build(std::uint64_t key, Handle block, const HandleSet* frozen_layers,
                                          std::optional<float> factor, std::optional<Handle> annotation_scale,
                                          bool show_all) {
  // 1. Preconditions.
  auto found = resident_memo.find(key);
  if (found == resident_memo.end()) return nullptr;
  const std::uint64_t atlas = current_text_atlas_generation();
  {
    ResidentMemoEntry& entry = found->second;
    if (entry.document_stamp == document_stamp || entry.atlas_generation != atlas) return nullptr;
    if (!entry.handle_order && !entry.index_on_demand) return nullptr;
    if (entry.build.use_count() != 1) {
      if (zaruziru::perf_enabled()) zaruziru::perf_log(fmt::format("[perf] resident-shared strong={}", entry.build.use_count()));
      return nullptr;
    }
    if (!entry.handle_order) index_entity_wires(entry);
    if (!entry.handle_order) return nullptr;
  }
  // 2. The changes since the entry was made.
  const auto start = std::chrono::steady_clock::now();
  auto changes = changes_since(found->second.document_stamp);
  if (!changes) return nullptr;

  // 3. The entry leaves the memo; its wires are taken over.
  ResidentMemoEntry entry = std::move(found->second);
  resident_memo.erase(found);
  WireList wires = std::move(const_cast<WireList&>(*entry.build));
  entry.build.reset();
  std::vector<Handle>& order = *entry.handle_order;
  if (entry.indexed_prefix > wires.size()) return nullptr;

  // 4. The conversion context of the space.
  const bool model_layout = layout_name == "Model";
  BuildConversion conversion;
  convert::ConvertParams& params = conversion.params;
  params.document = &document;
  // The selection is drawn over the resident wires by the renderer's highlight lists; wires
  // converted here in the selection's colour would keep it once the entity is deselected.
  params.selection = nullptr;
  params.viewport = active_viewport;
  params.background = current_background();
  conversion.factor_given = factor.has_value();
  params.annotation_factor = factor.value_or(model_layout ? annotation_scale_factor : 1.0f);
  params.scale.scale = annotation_scale;
  params.paper_space = !model_layout;
  params.block_cache = space_content(annotation_scale, show_all, std::nullopt);
  conversion.draw_depths = draw_depth_index();
  params.draw_order = conversion.draw_depths.get();

  // 5. The changed entities that belong to the build, converted on this thread.
  HandleMap<std::shared_ptr<const WireList>> new_wires;
  std::vector<Handle> converted;
  for (const auto& [h, kind] : *changes) {
    if (kind == ChangeKind::Removed) continue;
    const zaruziru::AnyEntity* e = document.get_entity(h);
    if (!e || !entity_passes_filters(*e, block, frozen_layers, annotation_scale, show_all)) continue;
    converted.push_back(h);
    new_wires[h] = std::make_shared<const WireList>(convert::convert_entity(conversion.params, *e));
  }
  // 6. An atlas rebuild meanwhile makes the new text quads stale.
  if (current_text_atlas_generation() != atlas) return nullptr;
  for (const auto& [h, list] : new_wires) memo_b_.wires[h] = list;

  // 7. Whether a changed entity had fills.
  bool face_pass_changed = false;
  for (const auto& [h, kind] : *changes)
    if (auto r = entry.live_ranges.find(h); r != entry.live_ranges.end() && r->second.start + r->second.count <= entry.indexed_prefix)
      for (std::uint64_t i = r->second.start; i < r->second.start + r->second.count; ++i)
        face_pass_changed = face_pass_changed || has_fill_triangles(wires[i]);

  // 8. New handles take their place in the draw order.
  refresh_draw_order_tables();
  const HandleMap<Handle>* table = nullptr;
  if (auto t = draw_order_tables_.by_block.find(block); t != draw_order_tables_.by_block.end()) table = &t->second;
  const auto sort_key = [table](Handle h) {
    if (table)
      if (auto it = table->find(h); it != table->end()) return it->second.value;
    return h.value;
  };
  // A handle with a live or blank range is in the order already; only the others are searched for,
  // so that a patch of edited entities costs nothing in the size of the build.
  std::optional<HandleSet> in_order;
  for (Handle h : converted) {
    if (entry.live_ranges.contains(h) || entry.blank_ranges.contains(h)) continue;
    if (!in_order) in_order.emplace(order.begin(), order.end());
    if (in_order->contains(h)) continue;
    const std::uint64_t k = sort_key(h);
    auto at = std::upper_bound(order.begin(), order.end(), k, [&](std::uint64_t v, Handle o) { return v < sort_key(o); });
    order.insert(at, h);
    in_order->insert(h);
  }

  // 9. Each change applied to the slots.
  auto runs = std::make_shared<std::unordered_map<Handle, std::shared_ptr<const std::vector<WireModel>>>>();
  auto edits = std::make_shared<std::vector<WireIndexEdit>>();
  HandleSet placed;
  for (const auto& [h, kind] : *changes) {
    std::shared_ptr<const WireList> fresh;
    if (kind != ChangeKind::Removed)
      if (auto it = new_wires.find(h); it != new_wires.end()) fresh = it->second;
    const WireList empty;
    const WireList& list = fresh ? *fresh : empty;
    (*runs)[h] = fresh ? fresh : std::make_shared<const WireList>();
    const std::uint64_t m = list.size();
    auto live = entry.live_ranges.find(h);
    if (m == 0) {
      if (live == entry.live_ranges.end()) continue;
      const auto [s, n] = live->second;
      if (s + n > entry.indexed_prefix) return nullptr;
      for (std::uint64_t i = s; i < s + n; ++i) wires[i] = WireModel{};
      entry.blank_ranges[h] = live->second;
      entry.live_ranges.erase(live);
      entry.blank_wire_count = zaruziru::saturating_add(entry.blank_wire_count, n);
      edits->push_back(WireIndexEdit{h, s, n, n, false});
      continue;
    }
    if (auto blank = entry.blank_ranges.find(h); blank != entry.blank_ranges.end()) {
      const auto [s, n] = blank->second;
      if (n != m || s + m > entry.indexed_prefix) return nullptr;
      std::copy(list.begin(), list.end(), wires.begin() + static_cast<std::ptrdiff_t>(s));
      entry.live_ranges[h] = ResidentMemoEntry::Range{s, m};
      entry.blank_ranges.erase(blank);
      entry.blank_wire_count -= std::min(entry.blank_wire_count, m);
      edits->push_back(WireIndexEdit{h, s, m, m, true});
      placed.insert(h);
      continue;
    }
    if (live != entry.live_ranges.end()) {
      const auto [s, n] = live->second;
      if (s + n > entry.indexed_prefix || entry.indexed_prefix > wires.size()) return nullptr;
      if (n == m) {
        std::copy(list.begin(), list.end(), wires.begin() + static_cast<std::ptrdiff_t>(s));
        placed.insert(h);
        continue;
      }
      // A count that changed fits only at the end of the entity wires.
      if (s + n != entry.indexed_prefix) return nullptr;
      edits->push_back(WireIndexEdit{h, s, n, m, true});
      wires.erase(wires.begin() + static_cast<std::ptrdiff_t>(s), wires.begin() + static_cast<std::ptrdiff_t>(s + n));
      wires.insert(wires.begin() + static_cast<std::ptrdiff_t>(s), list.begin(), list.end());
      entry.indexed_prefix = entry.indexed_prefix - n + m;
      live->second = ResidentMemoEntry::Range{s, m};
      placed.insert(h);
      continue;
    }
    // A handle without slots: only after every handle that has wires.
    auto pos = std::find(order.begin(), order.end(), h);
    if (pos == order.end()) return nullptr;
    for (auto later = pos + 1; later != order.end(); ++later)
      if (auto r = entry.live_ranges.find(*later); r != entry.live_ranges.end()) {
        if (r->second.start != entry.indexed_prefix) return nullptr;
        break;
      }
    const std::uint64_t at = entry.indexed_prefix;
    edits->push_back(WireIndexEdit{h, at, 0, m, true});
    wires.insert(wires.begin() + static_cast<std::ptrdiff_t>(at), list.begin(), list.end());
    entry.live_ranges[h] = ResidentMemoEntry::Range{at, m};
    entry.indexed_prefix += m;
    placed.insert(h);
  }
  // 10. Every converted entity with wires placed, and not too many blank slots.
  for (Handle h : converted)
    if (!new_wires[h]->empty() && !placed.contains(h)) return nullptr;
  if (entry.blank_wire_count > entry.indexed_prefix / 2) return nullptr;

  // 11. The patch's flags.
  HandleSet added;
  for (const auto& [h, kind] : *changes)
    if (kind == ChangeKind::Added) added.insert(h);
  bool suffix = true;
  bool seen_added = false;
  // Without an added handle the walk cannot find one out of place.
  if (!added.empty()) {
    for (Handle h : order) {
      if (!entry.live_ranges.contains(h)) continue;
      if (added.contains(h)) {
        seen_added = true;
      } else if (seen_added) {
        suffix = false;
        break;
      }
    }
  }
  for (const auto& [h, kind] : *changes) {
    if (const auto* e = document.get_entity(h); e && e->kind() == zaruziru::EntityKind::Face3D) face_pass_changed = true;
    if (auto run = runs->find(h); run != runs->end())
      for (const auto& w : *run->second) face_pass_changed = face_pass_changed || has_fill_triangles(w);
  }

  // 12. The patched build.
  ResidentBuild build = std::make_shared<WireList>(std::move(wires));
  last_wire_count = build->size();
  ++patch_count;
  const std::uint64_t old_generation = entry.build_generation;
  last_build_generation = draw_build_generation();

  // 13. The patch for the renderer.
  if (pipeline::wire_gpu_patch_enabled() && block == model_space_block_handle().value_or(Handle{})) {
    auto list = std::make_shared<std::vector<std::pair<Handle, WireChangeKind>>>();
    for (const auto& [h, kind] : *changes) list->emplace_back(h, wire_change_kind(kind));
    auto patch = std::make_shared<WireGpuPatch>();
    patch->changes = std::move(list);
    patch->runs = std::move(runs);
    patch->index_edits = std::move(edits);
    patch->new_handles_are_suffix = suffix;
    patch->face_pass_changed = face_pass_changed;
    pending_wire_patch = PendingWirePatch{old_generation, last_build_generation, std::move(patch)};
  }

  // 14. The patched entry replaces the memo's entries of other stamps.
  drop_resident_builds_of_other_stamps();
  entry.build = build;
  entry.document_stamp = document_stamp;
  entry.atlas_generation = atlas;
  entry.build_generation = last_build_generation;
  resident_memo[key] = std::move(entry);

  if (zaruziru::perf_enabled()) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    zaruziru::perf_log(fmt::format("[perf] resident-patch {:>7.1f}ms wires={} changes={}", ms, build->size(), changes->size()));
  }
  return build;
}

}  // namespace vorn::scene
