#pragma once

// What the scene takes from its neighbours: the conversion of block content, the annotation-scale
// rules of annotative entities, and the glyph atlas's generation and packing, each forwarded to the
// code that owns it; and the record a build hands to the conversion of each of its entities
// (`BuildConversion`, whose parameters go to `convert::convert_entity` as they are).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "vorn_core/geometry/hatch_model.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/convert_params.hpp"
#include "scene/convert/text_stroke_share.hpp"
#include "scene/mod/reached_blocks.hpp"
#include "scene/convert/walker_support.hpp"
#include "scene/mod/handle_hash.hpp"

namespace vorn::text {
struct GlyphMoves;
}  // namespace vorn::text

namespace vorn::scene {

// The converted block content a space build shares between its block references.
using SpaceBlockContent = convert::BlockCache;
// One depth and span per entity, reproducing the drawing order of each block.
using DrawDepth = convert::DrawOrderEntry;
using DrawDepthIndex = convert::DrawOrderMap;

// Everything one build hands to the conversion of each of its entities: the conversion's own
// parameters, passed to every entity as they are, and what they point at, kept alive while the
// build runs.
struct BuildConversion {
  convert::ConvertParams params;
  // Whether the build was given its annotation factor rather than taking the layout's; the memo of
  // converted wires keys on it.
  bool factor_given = false;
  // The owners of `params.draw_order` and `params.text_strokes`. A build of many entities keeps its
  // texts' strokes once for each content while it runs (none: each text keeps its own).
  std::shared_ptr<const DrawDepthIndex> draw_depths;
  std::shared_ptr<convert::TextStrokeShare> text_strokes;
};

// The settings of a space's block content.
struct BlockContentSettings {
  std::optional<zaruziru::Handle> annotation_scale;
  bool show_all_annotative = true;
  std::array<float, 4> background{};
  std::optional<zaruziru::Handle> viewport;
  std::shared_ptr<const DrawDepthIndex> draw_depths;
};

// The argument of a grip edit: a target position, or an offset when `relative` is set.
struct GripMove {
  bool relative = false;
  std::array<double, 3> target{};
};

namespace services {

std::uint64_t text_atlas_generation();

// The glyph atlas after a build: packed in glyph-key order when the build placed glyphs, so that
// their places do not depend on which thread came to them first. `moves` is present when the
// build's text quads, made against layout generation `built_against`, can be moved to the new
// places (move_glyph_quads); without it, and with a generation other than `built_against`, the
// build must be made again.
struct SettledTextAtlas {
  std::uint64_t generation = 0;
  std::shared_ptr<const text::GlyphMoves> moves;
};
SettledTextAtlas settle_text_atlas(std::uint64_t built_against);
void move_glyph_quads(WireModel& wire, const text::GlyphMoves& moves);

// Moves grip `grip` of the entity to the target (or by it), by the entity's kind; the target is in
// world coordinates.
void move_grip_world(zaruziru::AnyEntity& entity, std::uint64_t grip, const GripMove& move);

bool is_annotative(const zaruziru::Document& document, const zaruziru::AnyEntity& entity);
bool is_hidden_at_annotation_scale(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                   std::optional<zaruziru::Handle> scale, bool show_all);

// The converted blocks of every block name the document's block references reach (reached_blocks).
std::shared_ptr<const SpaceBlockContent> build_space_block_content(const zaruziru::Document& document,
                                                                   ReachedBlocks reached,
                                                                   const BlockContentSettings& settings);

}  // namespace services

}  // namespace vorn::scene

namespace vorn::pick {
struct InteractionIndex;
}

namespace vorn::scene {
class Scene;
// The spatial index of a build's wires for interactive queries.
using InteractionIndex = pick::InteractionIndex;
struct HatchModelInput;
}  // namespace vorn::scene

namespace vorn::scene::services {

// The interaction index over a build's wires, built on the pool; none where picking has no index.
// `progress`, when set, hears how far the build is, in ten-thousandths, from the pool's threads.
std::shared_ptr<const InteractionIndex> build_interaction_index(const std::shared_ptr<const std::vector<WireModel>>& wires,
                                                                const std::function<void(std::uint32_t)>& progress = {});

// The box (min x, y, z, max x, y, z) of a wire list, computed on the pool; none without finite points.
std::optional<std::array<float, 6>> extents_parallel(const std::vector<WireModel>& wires, const zaruziru::Document& document);

// The wires that the enabled viewports of a paper layout's block show of model space, projected
// onto the sheet and clipped to each viewport, in the layout's viewport order.
std::vector<WireModel> project_current_space(Scene& scene, zaruziru::Handle layout_block);
// The display colour of an entity on its own: its resolved colour with alpha.
std::array<float, 4> entity_display_color(const zaruziru::Document& document, const zaruziru::AnyEntity& entity);

// The fill of a HATCH or SOLID in that colour; none for other kinds or without a usable boundary.
// What a hatch's edge sampling left out or simplified is reported with the conversion's notes.
std::optional<HatchModel> fill_model(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                     const std::array<float, 4>& color);

}  // namespace vorn::scene::services
