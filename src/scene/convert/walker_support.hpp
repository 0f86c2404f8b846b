#pragma once

// What every walk of the entities of a space or block shares: its settings, the state of one nesting
// level, the visibility tests, the styles a block reference passes to its content and the draw depth
// of a level.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "vorn_core/geometry/block_transforms.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "vorn_core/render/draw_depth.hpp"
#include "scene/convert/layer_show.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/convert/xclip.hpp"

namespace vorn::convert {

// Draw order of the drawing's entities: a depth and a span (step) per handle, the table the
// renderer reads.
using DrawOrderEntry = DrawDepth;
using DrawOrderMap = DrawDepthTable;

// The scene's sets of handles that walks and builds leave out.
struct SkippedHandles {
  std::array<const HandleSet*, 3> sets{};
};
// True when the handle is in any of the sets, tested in order.
bool is_skipped_handle(const SkippedHandles& skipped, zaruziru::Handle handle);

// The read-only settings of one walk, shared by every nesting level.
struct EntityWalkSetup {
  ScaleSelection annotation_scale;
  std::optional<zaruziru::Handle> viewport;
  const zaruziru::Document* document = nullptr;
  const DrawOrderMap* draw_order = nullptr;
  const HandleSet* frozen_layers = nullptr;
  bool show_all_annotative = false;
  // Entities a walk hands to its visitor at most; past it the walk stops (a drawing of deeply nested
  // references would otherwise expand exponentially).
  std::uint64_t visit_budget = 2'000'000;
  // When set, the visits are counted here across several walks (the walks of dimension and table
  // blocks nested in one another share one budget); otherwise each walk counts its own.
  std::uint64_t* shared_visits = nullptr;
};

// The state one nesting level hands to the next.
struct EntityWalkContext {
  std::optional<zaruziru::Handle> viewport;
  // The enclosing block references, outermost first (shared copies, untransformed).
  std::vector<std::shared_ptr<const zaruziru::Insert>> insert_chain;
  std::vector<ClipPolygon> clip_polygons;
  zaruziru::Matrix4 transform = zaruziru::Matrix4::identity();
  zaruziru::Handle root_insert;
  zaruziru::Handle parent_insert;
  std::uint64_t nesting_depth = 0;
  std::optional<InheritedStyle> inherited;
  // The state that entities on layer "0" take at this level: inside a block, that of the layer its
  // reference takes; none at the top of a space (each entity takes its own layer), unless the walk
  // stands for an entity already found shown (the block of a dimension, an arrowhead).
  std::optional<LayerShow> zero_takes;
  float depth_base = 0.0f;
  float depth_span = 1.0f;
};

// The style record of one block reference.
struct WalkerEntityRecord {
  ResolvedStyle layer_style;
  ResolvedStyle style;
  bool color_by_block = false;
  bool color_by_layer = false;
  bool linetype_by_block = false;
  bool linetype_by_layer = false;
  bool line_weight_by_block = false;
  bool line_weight_by_layer = false;
  bool on_layer_zero = false;
};

WalkerEntityRecord walker_entity_record(const zaruziru::Document& document, const zaruziru::AnyEntity& reference,
                                        std::optional<zaruziru::Handle> viewport);

// The InheritedStyle that a block reference passes to its block's content.
InheritedStyle reference_inherited_style(const zaruziru::Document& document, const zaruziru::AnyEntity& reference,
                                         const std::optional<InheritedStyle>& parent,
                                         std::optional<zaruziru::Handle> viewport);

// The InheritedStyle of the block a DIMENSION (or other owner) opens.
InheritedStyle inherit_block_style(const zaruziru::Document& document, const zaruziru::AnyEntity& owner,
                                   const std::optional<InheritedStyle>& parent,
                                   std::optional<zaruziru::Handle> viewport);

// The style of an entity a walk reached: inherited inside a block reference, its own at the top.
ResolvedStyle walked_entity_style(const EntityWalkContext& context, const zaruziru::Document& document,
                                  const zaruziru::AnyEntity& entity);

float entity_draw_depth(const EntityWalkContext& context, zaruziru::Handle handle, const DrawOrderMap* draw_order);

// Visibility: not invisible, drawn in the state of the layer it takes (layer_show.hpp; `zero_takes` as
// in the context of its level), not hidden at the annotation scale.
bool passes_visibility(const EntityWalkSetup& setup, const zaruziru::AnyEntity& entity,
                       std::optional<LayerShow> zero_takes);

const zaruziru::BlockRecord* block_record_by_name(const zaruziru::Document& document, std::string_view name);
const zaruziru::BlockRecord* block_record_by_handle(const zaruziru::Document& document, zaruziru::Handle handle);

// True when the named block holds a HATCH, directly or in the blocks its entities reference; each
// answer is kept in the memo (a block being examined reads false, and an answer that read one is not
// kept).
bool block_holds_hatch(const zaruziru::Document& document, const std::string& name,
                       std::unordered_map<std::string, bool>& memo);

// For every block of the document's block table, by its place there: whether it holds a HATCH,
// directly or in the blocks its entities reference (what block_holds_hatch answers for it). Made
// for all blocks at once on the pool: each block's entities are read once, and the answer runs up
// from the blocks holding a hatch to the blocks that reach them.
std::vector<std::uint8_t> blocks_holding_hatches(const zaruziru::Document& document);

// The synthetic block references of the content of a MULTILEADER and of an ACAD_TABLE's block.
std::optional<zaruziru::Insert> multileader_content_insert(const zaruziru::Document& document,
                                                           const zaruziru::MultiLeader& leader);
std::optional<zaruziru::Insert> table_block_insert(const zaruziru::Document& document,
                                                   const zaruziru::TableEntity& table);

// Rows and columns of a reference's grid (1 x 1 for a plain reference; 0 when either count is 0).
std::array<std::uint32_t, 2> grid_size(const zaruziru::Insert& insert);

}  // namespace vorn::convert
