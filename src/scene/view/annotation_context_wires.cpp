/*
 * Draws the selected and focus-related annotative entities again at the scales the view itself
 * does not show. One function turns a viewport request into the block, scale, factor and layer
 * filter of the view; the other digests these with the scene's state into a key, then returns the
 * cached list for that key or builds a new one. Building runs an entity through the converter once
 * per remaining scale and overwrites the resulting colours. Lists are shared and immutable, and an
 * empty result is cached like a full one.
 */
#include "scene/view/annotation_context_wires.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "zaruziru/objects/basic_objects.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/mod/digest_mix.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

constexpr std::array<float, 4> kSelectedColor{0.15f, 0.55f, 1.0f, 1.0f};
constexpr std::array<float, 4> kFocusColor{0.95f, 0.55f, 0.1f, 1.0f};

// The set's members combined so that their order does not matter.
std::uint64_t unordered_hash(const HandleSet* set) {
  // A null set gives 0. Sum and exclusive or are both independent of visiting order, so equal sets
  // iterated differently still give the same key.
  if (!set) return 0;
  std::uint64_t sum = 0, x = 0;
  for (const Handle h : *set) {
    const std::uint64_t v = digest_mix(0x51ed27, h.value);
    sum += v;
    x ^= v;
  }
  return digest_mix(sum, x ^ set->size());
}

// The factor of a representation: the SCALE's paper units per drawing unit, else the view's.
float context_factor(const zaruziru::Document& document, Handle scale, float view_factor) {
  // A scale of 1 paper unit to 50 drawing units gives 0.02. A handle that resolves to no Scale
  // falls back to the view's factor, and drawing units near zero give 1 instead of a division by
  // zero.
  const auto* s = document.get_object_as<zaruziru::Scale>(scale);
  if (!s) return view_factor;
  if (std::fabs(s->drawing_units) < 1e-10) return 1.0f;
  return static_cast<float>(s->paper_units / s->drawing_units);
}

void recolour(std::vector<WireModel>& wires, const std::array<float, 4>& color, bool selected) {
  for (WireModel& w : wires) {
    w.color = color;
    w.selected = selected;
    // Text vertices carry a colour of their own, so setting the wire's colour alone would leave
    // the glyphs as converted. Only the first three components are written.
    for (TextVertex& v : w.text_verts) {
      v.color[0] = color[0];
      v.color[1] = color[1];
      v.color[2] = color[2];
    }
  }
}

}  // namespace

AnnotationView annotation_view(const Scene& scene, const ViewportRequest& request, const HandleSet* frozen_layers) {
  AnnotationView view;
  if (request.paper_sheet) {
    view.block = scene.active_layout_block().value_or(Handle{});
    view.scale = scene.default_annotation_scale();
    view.factor = 1.0f;
  } else if (!request.viewport.is_null()) {
    view.block = scene.current_space_block_handle().value_or(Handle{});
    view.scale = scene.viewport_annotation_scale(request.viewport);
    view.factor = scene.annotation_scale_factor;
    view.viewport = request.viewport;
    // Borrowed, not copied: the caller's set must outlive the view. The other two branches leave
    // this pointer null.
    view.frozen_layers = frozen_layers;
  } else {
    view.block = scene.current_space_block_handle().value_or(Handle{});
    view.scale = scene.annotation_scale_by_name(scene.document.header.cannoscale);
    view.factor = scene.annotation_scale_factor;
  }
  return view;
}

std::shared_ptr<const WireList> annotation_context_wires(Scene& scene, DrawingViews& views, const AnnotationView& view) {
  // Holding the shared pointer keeps the focus set alive while it is iterated below.
  const std::shared_ptr<const HandleSet> focus = scene.focus_related_handles();
  const bool focused = focus && !focus->empty();
  if (scene.selected_handles.empty() && !focused) return empty_wires();
  const bool show_all = scene.annotation_show_all();
  const bool frozen = view.frozen_layers && !view.frozen_layers->empty();

  // Everything the list depends on: any edit moves the document stamp, any selection change the
  // selection generation, a new glyph atlas the atlas generation.
  std::uint64_t key = digest_mix(scene.document_stamp, scene.selection_generation);
  key = digest_mix(key, view.block.value);
  if (view.scale) key = digest_mix(key, view.scale->value + 1);
  key = digest_mix(key, std::bit_cast<std::uint32_t>(view.factor));
  key = digest_mix(key, frozen ? 1 : 0);
  key = digest_mix(key, show_all ? 1 : 0);
  if (views.active_paper_viewport) key = digest_mix(key, views.active_paper_viewport->value + 1);
  key = digest_mix(key, services::text_atlas_generation());
  // The added 1 tells a viewport whose handle is 0 from no viewport at all, which mixes in 0.
  key = digest_mix(key, view.viewport ? view.viewport->value + 1 : 0);
  key = digest_mix(key, unordered_hash(frozen ? view.frozen_layers : nullptr));
  auto& lists = views.annotation_contexts.lists;
  if (const auto hit = lists.find(key); hit != lists.end()) return hit->second;

  // The selected entities first, then the focus-related ones that are not selected, each by handle.
  std::vector<Handle> selected(scene.selected_handles.begin(), scene.selected_handles.end());
  // Sorting fixes the order in which wires are appended, whatever order the set iterates in.
  std::sort(selected.begin(), selected.end());
  std::vector<Handle> related;
  if (focused)
    for (const Handle h : *focus)
      if (!scene.selected_handles.contains(h)) related.push_back(h);
  std::sort(related.begin(), related.end());

  const zaruziru::Document& document = scene.document;
  auto out = std::make_shared<WireList>();
  const auto add = [&](Handle h, bool is_selected) {
    const zaruziru::AnyEntity* entity = document.get_entity(h);
    if (!entity || !services::is_annotative(document, *entity)) return;
    if (!scene.entity_passes_filters(*entity, view.block, view.frozen_layers, view.scale, show_all)) return;
    std::vector<Handle> scales;
    for (const convert::AnnotationContextRef& ref : convert::annotation_contexts(document, h)) scales.push_back(ref.scale);
    // Several contexts may name the same scale; without this step the entity would be drawn twice
    // there.
    std::sort(scales.begin(), scales.end());
    scales.erase(std::unique(scales.begin(), scales.end()), scales.end());
    std::optional<Handle> current;
    // The representation found for the view's scale is skipped below. When the entity is hidden at
    // that scale, current stays empty and all its scales are drawn.
    if (!convert::is_hidden_at_annotation_scale(document, *entity, convert::ScaleSelection{view.scale}, show_all))
      if (const auto* ctx = convert::find_annotation_context(document, h, convert::ScaleSelection{view.scale}))
        current = ctx->scale_handle;
    for (const Handle scale : scales) {
      if (current && scale == *current) continue;
      BuildConversion conversion;
      convert::ConvertParams& params = conversion.params;
      params.document = &document;
      params.selection = &scene.selected_handles;
      params.viewport = view.viewport;
      params.background = scene.current_background();
      params.scale.scale = scale;
      params.annotation_factor = context_factor(document, scale, view.factor);
      conversion.factor_given = true;
      // Working through a paper viewport counts as model space although a paper layout is current.
      params.paper_space = scene.layout_name != kModelLayout && !views.active_paper_viewport;
      // The content is requested for the scale being drawn, not the view's, to agree with
      // params.scale.
      params.block_cache = scene.space_content(scale, show_all, view.viewport);
      std::vector<WireModel> wires = convert::convert_entity(conversion.params, *entity);
      recolour(wires, is_selected ? kSelectedColor : kFocusColor, is_selected);
      std::move(wires.begin(), wires.end(), std::back_inserter(*out));
    }
  };
  for (const Handle h : selected) add(h, true);
  for (const Handle h : related) add(h, false);

  std::shared_ptr<const WireList> list = out->empty() ? empty_wires() : std::shared_ptr<const WireList>(std::move(out));
  if (lists.size() > kAnnotationContextEntries) lists.clear();
  // The map holds shared pointers, so a caller still using an older list keeps it alive after the
  // map is cleared.
  lists.emplace(key, list);
  return list;
}

}  // namespace vorn::scene
