#include "scene/mod/conversion_services.hpp"

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/mod/current_layout.hpp"
#include "scene/mod/extents.hpp"
#include "scene/convert/hatch/hatch_model_build.hpp"
#include "scene/scene_switches.hpp"
#include "scene/mod/viewport_camera.hpp"
#include "scene/modify/grip_edit.hpp"
#include "scene/pick/interaction_index.hpp"
#include "scene/project/paper_projection.hpp"
#include "scene/text/sdf_atlas.hpp"

namespace vorn::scene::services {

namespace {

convert::ScaleSelection scale_selection(std::optional<zaruziru::Handle> scale) { return convert::ScaleSelection{scale}; }

}  // namespace

// The glyph atlas's layout generation: it moves when the atlas grows and the texture coordinates
// of placed glyphs change, so every cached build holding text quads is made again.
std::uint64_t text_atlas_generation() { return text::text_atlas_generation(); }
SettledTextAtlas settle_text_atlas(std::uint64_t built_against) {
  text::SettledSdfAtlas settled = text::settle_sdf_atlas(built_against);
  SettledTextAtlas out;
  out.generation = settled.layout_generation;
  if (settled.moves) out.moves = std::make_shared<const text::GlyphMoves>(std::move(*settled.moves));
  return out;
}

void move_glyph_quads(WireModel& wire, const text::GlyphMoves& moves) {
  text::move_glyph_quads(std::span<TextVertex>(wire.text_verts.begin(), wire.text_verts.end()), moves);
}

// The move arrives in the entity's own coordinates already: the kind's grip edit takes it as it is.
void move_grip_world(zaruziru::AnyEntity& entity, std::uint64_t grip, const GripMove& move) {
  modify::move_grip_world(entity, grip,
                    modify::GripTarget{move.relative, zaruziru::Vector3{move.target[0], move.target[1], move.target[2]}});
}

bool is_annotative(const zaruziru::Document& document, const zaruziru::AnyEntity& entity) {
  return convert::is_annotative(document, entity);
}

bool is_hidden_at_annotation_scale(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                   std::optional<zaruziru::Handle> scale, bool show_all) {
  return convert::is_hidden_at_annotation_scale(document, entity, scale_selection(scale), show_all);
}

std::shared_ptr<const SpaceBlockContent> build_space_block_content(const zaruziru::Document& document,
                                                                   ReachedBlocks reached,
                                                                   const BlockContentSettings& settings) {
  auto cache = std::make_shared<convert::BlockCache>();
  cache->shareable_names = std::move(reached.placed_more_than_once);
  // Whether each block holds a hatch is answered for all blocks before any is converted: the
  // dimensions of the blocks and of the space ask it, and the first to ask would keep the others
  // waiting meanwhile. (A cache of one block and its nested blocks answers on the first question.)
  if (!reached.names.empty()) (void)cache->hatch_holders(document);
  convert::BlockConversionSettings block_settings;
  block_settings.document = &document;
  block_settings.scale = scale_selection(settings.annotation_scale);
  block_settings.show_all_annotative = settings.show_all_annotative;
  block_settings.viewport = settings.viewport;
  block_settings.background = settings.background;
  block_settings.annotation_factor = 1.0f;
  block_settings.draw_order = settings.draw_depths.get();
  convert::fill_block_cache(*cache, reached.names, block_settings);
  return cache;
}

std::shared_ptr<const InteractionIndex> build_interaction_index(const std::shared_ptr<const std::vector<WireModel>>& wires,
                                                                const std::function<void(std::uint32_t)>& progress) {
  if (!wires) return nullptr;
  return std::make_shared<const InteractionIndex>(pick::InteractionIndex::build(*wires, zaruziru::process_perf_trace(), progress));
}

std::optional<std::array<float, 6>> extents_parallel(const std::vector<WireModel>& wires, const zaruziru::Document& document) {
  ExtentsInputs inputs;
  inputs.wires = wires;
  inputs.document = &document;
  const std::optional<FittedBox> box = scene::extents_parallel(inputs);
  if (!box) return std::nullopt;
  return std::array<float, 6>{box->min[0], box->min[1], box->min[2], box->max[0], box->max[1], box->max[2]};
}

// The model space seen through the layout's enabled viewports, as wires on the sheet; each
// viewport's wires are kept for the document stamp they were projected at.
std::vector<WireModel> project_current_space(Scene& scene, zaruziru::Handle layout_block) {
  using zaruziru::Handle;
  std::vector<WireModel> out;
  const Handle model_block = scene.model_space_block_handle().value_or(Handle{});
  std::erase_if(scene.viewport_projection_cache, [&](const auto& entry) { return entry.second.stamp != scene.document_stamp; });
  for (const Handle h : paper_layout_viewports(scene)) {
    const auto* vp = scene.document.get_entity_as<zaruziru::Viewport>(h);
    // The first status entry is the enabled bit.
    if (!vp || vp->common.owner_handle != layout_block || !vp->status_flags[0]) continue;
    if (const auto kept = scene.viewport_projection_cache.find(h);
        kept != scene.viewport_projection_cache.end() && kept->second.stamp == scene.document_stamp) {
      out.insert(out.end(), kept->second.wires->begin(), kept->second.wires->end());
      continue;
    }
    const std::optional<ViewCamera> camera = viewport_camera(scene, h);
    if (!camera) continue;
    // The same build the frame draws inside the viewport.
    const HandleSet frozen(vp->frozen_layers.begin(), vp->frozen_layers.end());
    const ResidentBuild build = scene.full_build(model_block, std::nullopt, scene.viewport_annotation_scale(h),
                                                 frozen.empty() ? nullptr : &frozen, h, nullptr);
    ViewportFrame frame;
    frame.centre = {vp->center.x, vp->center.y, vp->center.z};
    frame.width = vp->width;
    frame.height = vp->height;
    frame.perspective = vp->status_flags[1];
    frame.lens_length = vp->lens_length;
    frame.view_height = vp->view_height;
    const ViewportProjection projection = make_viewport_projection(*camera, frame);
    const float pattern_factor = scene.document.header.psltscale ? 1.0f : static_cast<float>(projection.sheet.scale);
    auto wires = std::make_shared<WireList>();
    if (build) {
      for (const WireModel& wire : *build)
        if (auto projected = project_wire(wire, projection, scene.paper_background, pattern_factor))
          wires->push_back(std::move(*projected));
    }
    out.insert(out.end(), wires->begin(), wires->end());
    scene.viewport_projection_cache[h] = Scene::ProjectedViewport{scene.document_stamp, std::move(wires)};
  }
  return out;
}

std::array<float, 4> entity_display_color(const zaruziru::Document& document, const zaruziru::AnyEntity& entity) {
  return convert::resolve_entity_style(document, entity, std::nullopt).color;
}

std::optional<HatchModel> fill_model(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                     const std::array<float, 4>& color) {
  if (const auto* hatch = entity.get_if<zaruziru::Hatch>()) {
    entities::GeometryNotes notes;
    std::optional<HatchModel> model = build_hatch_model(*hatch, color, &notes);
    convert::report_geometry_notes(document, entity.handle(), notes);
    return model;
  }
  if (const auto* solid = entity.get_if<zaruziru::Solid>()) return convert::solid_fill_model(*solid, color);
  return std::nullopt;
}

}  // namespace vorn::scene::services
