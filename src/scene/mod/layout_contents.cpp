// The pictures, hatch fills and wipeout fills of the current layout's block, which every frame
// draws besides the wires. Each list is kept with the document stamp it was built at and reused
// across edits that cannot change it, judged from the change history: an unrelated edit then costs
// one look at the changes since instead of a walk of the block and its references. Also the list of
// entities that selecting everything selects.

#include <string>
#include <unordered_map>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/entity_walker.hpp"
#include "scene/convert/walker_support.hpp"
#include "scene/convert/walker_visitors.hpp"
#include "scene/convert/hatch/hatch_model_build.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;

// A removal breaks a cache when the record did not note what the entity had, or noted `bits`.
bool removal_rejects(std::optional<std::uint8_t> flags, std::uint8_t bits) { return !flags || (*flags & bits) != 0; }

bool entity_is(const Scene& scene, Handle h, EntityKind kind) {
  const AnyEntity* e = scene.document.get_entity(h);
  return e && e->kind() == kind;
}

// The annotation context of the cached lists: the drawing's current scale in the Model layout, the
// default scale elsewhere.
std::optional<Handle> layout_list_scale(const Scene& scene) {
  if (scene.layout_name == "Model") return scene.annotation_scale_by_name(scene.document.header.cannoscale);
  return scene.default_annotation_scale();
}

// One walk of a block with one visitor, the top-level entities filtered by the skipped handles
// (or by the visitor's own filter).
template <class Visitor>
void walk_layout_block(const Scene& scene, Visitor& visitor, Handle block, const HandleSet* frozen_layers,
                       std::optional<Handle> scale, bool show_all, std::optional<Handle> viewport,
                       const DrawDepthIndex* depths, convert::TopFilter filter = convert::TopFilter::SkippedHandles) {
  convert::EntityWalkSetup setup;
  setup.document = &scene.document;
  setup.draw_order = depths;
  setup.frozen_layers = frozen_layers;
  setup.show_all_annotative = show_all;
  setup.viewport = viewport;
  if (scale) setup.annotation_scale = convert::ScaleSelection::by_handle(*scale);
  const convert::SkippedHandles skipped{
      {&scene.skipped_handles[0], &scene.skipped_handles[1], &scene.skipped_handles[2]}};
  convert::EntityWalk<Visitor> walk(setup, visitor, filter, &skipped);
  walk.walk_block(block, viewport);
}

}  // namespace

Scene::SharedImages Scene::layout_images() const {
  const Handle block = current_space_block_handle().value_or(Handle{});
  if (auto it = layout_image_cache.find(block);
      it != layout_image_cache.end() && stamp_is_current(it->second.stamp)) {
    it->second.stamp = document_stamp;
    return it->second.images;
  }
  const std::shared_ptr<const DrawDepthIndex> depths = draw_depth_index();
  convert::BlockPictureVisitor pictures;
  pictures.draw_order = depths.get();
  pictures.pictures = [this](Handle h) -> const ImageModel* {
    const auto it = image_models.find(h);
    return it == image_models.end() ? nullptr : &it->second;
  };
  walk_layout_block(*this, pictures, block, nullptr, layout_list_scale(*this), annotation_show_all(), std::nullopt,
                    depths.get());
  auto images = std::make_shared<const std::vector<ImageModel>>(std::move(pictures.out));
  layout_image_cache[block] = {document_stamp, images};
  return images;
}

Scene::SharedFills Scene::layout_hatches() const {
  const Handle block = current_space_block_handle().value_or(Handle{});
  const std::uint64_t digest = selection_cache().digest_fills;
  const auto rejects = [this](Handle h, ChangeKind kind, std::optional<std::uint8_t> flags) {
    if (kind == ChangeKind::Removed) return removal_rejects(flags, removed_flag::kFill | removed_flag::kInsert);
    return fill_models.contains(h) || entity_is(*this, h, EntityKind::Insert);
  };
  const std::pair<Handle, std::string> key{block, layout_name};
  if (auto it = layout_hatch_cache.find(key); it != layout_hatch_cache.end() && it->second.selection_digest == digest &&
                                              change_history.still_valid(it->second.stamp, document_stamp, rejects)) {
    it->second.stamp = document_stamp;
    return it->second.fills;
  }
  auto fills = std::make_shared<const std::vector<HatchModel>>(
      block_hatches(block, nullptr, layout_list_scale(*this), annotation_show_all(), std::nullopt));
  layout_hatch_cache[key] = {document_stamp, digest, fills};
  return fills;
}

Scene::SharedFills Scene::layout_wipeouts() const {
  const Handle block = current_space_block_handle().value_or(Handle{});
  const std::pair<Handle, std::string> key{block, layout_name};
  if (auto it = layout_wipeout_cache.find(key);
      it != layout_wipeout_cache.end() && handle_unchanged_since(it->second.stamp)) {
    it->second.stamp = document_stamp;
    return it->second.fills;
  }
  const std::shared_ptr<const DrawDepthIndex> depths = draw_depth_index();
  const SelectionSnapshot selection = selection_cache();
  convert::WipeoutFillVisitor wipeouts;
  wipeouts.document = &document;
  wipeouts.selection = selection.handles.get();
  wipeouts.draw_order = depths.get();
  wipeouts.fill_color = current_background();
  wipeouts.select_by_reference = true;
  walk_layout_block(*this, wipeouts, block, nullptr, layout_list_scale(*this), annotation_show_all(), std::nullopt,
                    depths.get());
  auto fills = std::make_shared<const std::vector<HatchModel>>(std::move(wipeouts.out));
  layout_wipeout_cache[key] = {document_stamp, fills};
  return fills;
}

std::vector<HatchModel> Scene::block_hatches(Handle block, const HandleSet* frozen_layers, std::optional<Handle> scale,
                                             bool show_all_annotative, std::optional<Handle> viewport) const {
  const std::array<float, 4>& background = current_background();
  const std::shared_ptr<const DrawDepthIndex> depths = draw_depth_index();
  std::vector<HatchModel> out;
  block_fill_items({block, frozen_layers, scale, show_all_annotative, viewport, background, depths.get()}, out);

  // The fills inside the block's references, highlighted with their reference.
  const SelectionSnapshot selection = selection_cache();
  convert::NestedHatchVisitor nested;
  nested.document = &document;
  nested.background = convert::rgb_of(background);
  nested.draw_order = depths.get();
  nested.highlight_selection = true;
  nested.selection = selection.handles.get();
  nested.build = [this](const zaruziru::Hatch& hatch, const convert::Rgba& color) -> std::optional<HatchModel> {
    return services::fill_model(document, hatch, color);
  };
  // Block references whose blocks hold no hatch are not walked at all.
  std::unordered_map<std::string, bool> holds_hatch;
  nested.top_filter.document = &document;
  nested.top_filter.memo = &holds_hatch;
  nested.top_filter.skipped.sets = {&skipped_handles[0], &skipped_handles[1], &skipped_handles[2]};
  walk_layout_block(*this, nested, block, frozen_layers, scale, show_all_annotative, viewport, depths.get(),
                    convert::TopFilter::Visitor);
  for (HatchModel& fill : nested.out) out.push_back(std::move(fill));
  return out;
}

std::vector<Handle> Scene::selectable_layout_handles() const {
  const std::optional<Handle> block = active_layout_block();
  if (!block) return {};
  const zaruziru::BlockRecord* record = convert::block_record_by_handle(document, *block);
  if (!record) return {};
  const std::vector<Handle> listed = record->entity_handles;
  const std::optional<Handle> scale = active_annotation_scale();
  const bool show_all = annotation_show_all();
  std::vector<Handle> out;
  for (const Handle h : listed) {
    if (is_on_locked_layer(h)) continue;
    const AnyEntity* entity = document.get_entity(h);
    if (!entity || !entity_passes_filters(*entity, *block, nullptr, scale, show_all)) continue;
    out.push_back(h);
  }
  return out;
}

}  // namespace vorn::scene
