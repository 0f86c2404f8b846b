// The selection, the focus and the preview overlays. The renderer decides when to rebuild its
// highlight data by the selection generation and two digests, never by comparing sets.

#include <algorithm>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/layer_show.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/mod/reference_fills.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

// Keeps the selected, focused and emphasised handles and derives from them what gets drawn over
// the scene. Changes to selected_handles advance selection_generation, which together with
// document_stamp decides whether the memoised snapshot is still valid. Selectable groups widen a
// set of handles through related_set, which serves selection and focus alike. Fill lookups read
// fill_models, filtered by is_entity_shown, while a drag takes recoloured copies and leaves the
// stored models untouched.
constexpr std::uint64_t kDigestMix = 0x9E3779B97F4A7C15ull;

// The background fill a hatch asks for in its HATCHBACKGROUNDCOLOR extended data, as (colour, aci).
std::optional<std::pair<std::array<float, 4>, std::uint8_t>> hatch_background(const zaruziru::Document& document,
                                                                              const zaruziru::AnyEntity& entity,
                                                                              const std::array<float, 4>& display,
                                                                              std::uint8_t display_aci) {
  const auto* record = entity.common.extra().extended_data.find("HATCHBACKGROUNDCOLOR");
  if (!record) return std::nullopt;
  for (const auto& value : record->values) {
    const auto* v32 = std::get_if<std::int32_t>(&value.value);
    // Values of another kind are skipped; the first Integer32 settles the result, because each
    // case below returns.
    if (value.kind != zaruziru::ExtendedDataKind::Integer32 || !v32) continue;
    const auto v = static_cast<std::uint32_t>(*v32);
    // The unsigned cast matters here: a signed shift would carry the sign bit down and match no
    // case. The top byte picks the colour method, so 0xC2FF8000 goes to the RGB case and gives
    // 1.0, 128/255 (about 0.5) and 0.
    switch (v >> 24) {
      case 0xC0: {
        const auto layer = convert::resolve_display_style(document, entity.common.layer.view(), std::nullopt);
        return std::pair{std::array<float, 4>{layer.color[0], layer.color[1], layer.color[2], 1.0f},
                         convert::layer_color_index(document, entity.common.layer.view())};
      }
      case 0xC1: return std::pair{std::array<float, 4>{display[0], display[1], display[2], 1.0f}, display_aci};
      case 0xC2:
        return std::pair{std::array<float, 4>{((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f},
                         std::uint8_t{0}};
      case 0xC3: {
        const std::uint8_t i = v & 255;
        // Index 0 is answered with white before the palette is read; 0xC3000005 gives i = 5 and
        // takes palette entry 5.
        if (i == 0) return std::pair{std::array<float, 4>{1, 1, 1, 1}, std::uint8_t{0}};
        const auto& rgb = zaruziru::aci_palette()[i];
        return std::pair{std::array<float, 4>{rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f}, i};
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

void Scene::clear_selection() {
  if (!selected_handles.empty()) selected_handles.clear();
  ++selection_generation;
}

void Scene::select_handle(Handle h, bool clear_first) {
  if (clear_first && !selected_handles.empty()) selected_handles.clear();
  selected_handles.insert(h);
  ++selection_generation;
}

void Scene::set_selected_handles(HandleSet handles) {
  // Handles are unique within a set, so equal sizes plus containment one way prove equality. An
  // equal set leaves the generation alone, and the memoised snapshot survives.
  if (handles.size() == selected_handles.size() &&
      std::all_of(selected_handles.begin(), selected_handles.end(), [&](Handle h) { return handles.contains(h); }))
    return;
  selected_handles = std::move(handles);
  ++selection_generation;
}

HandleSet Scene::related_set(const HandleSet& handles) const {
  HandleSet out = handles;
  for (const auto& [h, object] : document.objects) {
    const auto* group = object->get_if<zaruziru::Group>();
    if (!group || !group->selectable) continue;
    // Membership is tested against the input, not the growing result, so groups do not chain: with
    // groups {1,2} and {2,3}, input {1} yields {1,2}. Testing against out would make the result
    // depend on the order of the objects.
    if (std::any_of(group->entities.begin(), group->entities.end(), [&](Handle m) { return handles.contains(m); }))
      out.insert(group->entities.begin(), group->entities.end());
  }
  return out;
}

void Scene::select_with_related(const std::vector<Handle>& handles) {
  const HandleSet related = related_set(HandleSet(handles.begin(), handles.end()));
  // Adds to the current selection; a caller wanting a replacement must clear first.
  selected_handles.insert(related.begin(), related.end());
  ++selection_generation;
}

HandleSet Scene::unselected_related_handles(std::optional<Handle> h) const {
  if (!h) return {};
  HandleSet related = related_set(HandleSet{*h});
  // The handle itself stays in the result unless it is selected, even when it belongs to no group.
  std::erase_if(related, [this](Handle r) { return selected_handles.contains(r); });
  return related;
}

void Scene::set_focus_handle(std::optional<Handle> focus) {
  if (focus_handle == focus) return;
  const HandleSet old_related = unselected_related_handles(focus_handle);
  const HandleSet new_related = unselected_related_handles(focus);
  focus_handle = focus;
  const bool same = old_related.size() == new_related.size() &&
                    std::all_of(old_related.begin(), old_related.end(), [&](Handle r) { return new_related.contains(r); });
  // The generation advances only if the set of unselected related handles differs. With a single
  // group {1,2,3} and nothing selected, moving the focus from 1 to 2 gives the same set twice and
  // changes nothing.
  if (!same) ++selection_generation;
}

void Scene::set_emphasised_handles(std::optional<HandleSet> handles) {
  emphasised_handles = std::move(handles);
  space_meshes.clear();
  filtered_meshes.clear();
  last_current_meshes.reset();
}

std::shared_ptr<const HandleSet> Scene::focus_related_handles() const {
  // The selection is not part of this key because the result, unlike unselected_related_handles,
  // does not subtract it. While all four values match, callers get the same shared set.
  if (focus_memo_ && focus_memo_->document_stamp == document_stamp && focus_memo_->group_counter == group_counter &&
      focus_memo_->object_count == document.objects.size() && focus_memo_->focus == focus_handle)
    return focus_memo_->related;
  auto related = std::make_shared<const HandleSet>(focus_handle ? related_set(HandleSet{*focus_handle}) : HandleSet{});
  focus_memo_ = FocusMemo{document_stamp, group_counter, document.objects.size(), focus_handle, related};
  return related;
}

SelectionSnapshot Scene::selection_cache() const {
  if (selection_memo_ && selection_memo_->document_stamp == document_stamp &&
      selection_memo_->selection_generation == selection_generation)
    return *selection_memo_;
  SelectionSnapshot snapshot;
  std::uint64_t all = 0, fills = 0, n_fills = 0;
  for (Handle h : selected_handles) {
    // XOR makes the digest independent of the set's iteration order. Multiplying first keeps
    // simple handle patterns apart: {1,6} and {2,5} would both XOR to 7 as plain numbers.
    all ^= h.value * kDigestMix;
    const zaruziru::AnyEntity* e = document.get_entity(h);
    // Block references count as fills without a look at their content. Selecting an entity that is
    // neither a reference nor in fill_models changes digest_all but not digest_fills.
    if (fill_models.contains(h) || (e && e->kind() == zaruziru::EntityKind::Insert)) {
      fills ^= h.value * kDigestMix;
      ++n_fills;
    }
  }
  snapshot.digest_all = selected_handles.empty() ? 0 : (selected_handles.size() ^ all);
  snapshot.digest_fills = n_fills == 0 ? 0 : (n_fills ^ fills);
  // The snapshot owns a copy, so later selection edits cannot alter a set someone still holds.
  snapshot.handles = std::make_shared<const HandleSet>(selected_handles);
  snapshot.document_stamp = document_stamp;
  snapshot.selection_generation = selection_generation;
  selection_memo_ = snapshot;
  return snapshot;
}

bool Scene::is_entity_shown(Handle h) const {
  const zaruziru::AnyEntity* e = document.get_entity(h);
  // A handle without an entity counts as hidden, which also keeps its leftover fill model out of
  // handle_set_items.
  if (!e || e->common.invisible) return false;
  // A block reference on a layer that is off still shows its content on other layers.
  if (!convert::drawn_in(*e, convert::layer_show(document, e->common.layer.view()))) return false;
  return !is_skipped_handle(h);
}

std::map<Handle, HatchModel> Scene::handle_set_items(const HandleSet* handles) const {
  std::map<Handle, HatchModel> out;
  const auto take = [&](Handle h) {
    if (auto it = fill_models.find(h); it != fill_models.end() && is_entity_shown(h)) out.emplace(h, it->second);
  };
  // Null means every fill model, whereas an empty set yields an empty map.
  if (handles) {
    for (Handle h : *handles) take(h);
  } else {
    for (const auto& [h, model] : fill_models) take(h);
  }
  return out;
}

void Scene::build_drag_fills(const std::vector<Handle>& handles) {
  auto fills = std::make_shared<std::vector<HatchModel>>();
  const auto depths = draw_depth_index();
  for (Handle h : handles) {
    auto it = fill_models.find(h);
    if (it == fill_models.end()) continue;
    HatchModel copy = it->second;
    const zaruziru::AnyEntity* e = document.get_entity(h);
    // The display colour is kept apart from copy.color, so a background that follows the entity's
    // colour does not pick up the selection blue applied below.
    std::array<float, 4> display = copy.color;
    std::uint8_t display_aci = copy.aci;
    if (e) {
      const auto style = convert::resolve_entity_style(document, *e, std::nullopt);
      display = entity_display_color(*e);
      display_aci = style.aci;
      copy.aci = style.aci;
      copy.line_weight_px = style.line_weight_px;
      // A gradient keeps the colour stored in its model; other fills take the entity's current
      // one.
      if (!std::holds_alternative<HatchFillKind::Gradient>(copy.pattern.fill)) copy.color = display;
    }
    if (selected_handles.contains(h)) {
      copy.color[0] = 0.15f;
      copy.color[1] = 0.55f;
      copy.color[2] = 1.0f;
    }
    if (auto d = depths->find(h); d != depths->end()) copy.draw_depth = d->second.depth;
    if (e && e->kind() == zaruziru::EntityKind::Hatch)
      if (auto background = hatch_background(document, *e, display, display_aci)) {
        // The background is copied after the depth is set, so both fills share draw_depth and only
        // their order in the list, background first, separates them.
        HatchModel under = copy;
        under.pattern.fill = HatchFillKind::Solid{};
        under.name = "SOLID";
        under.color = background->first;
        under.aci = background->second;
        fills->push_back(std::move(under));
      }
    fills->push_back(std::move(copy));
  }
  // The hatches inside dragged block references, as the view shows them.
  HandleSet inserts;
  for (Handle h : handles)
    if (const zaruziru::AnyEntity* e = document.get_entity(h); e && e->kind() == zaruziru::EntityKind::Insert)
      inserts.insert(h);
  if (!inserts.empty())
    for (auto& [h, list] : reference_fills(*this, &inserts))
      for (HatchModel& fill : list) fills->push_back(std::move(fill));
  // The finished list replaces the old one in a single step; without any fills it is empty, not
  // null.
  drag_fills = std::move(fills);
}

}  // namespace vorn::scene
