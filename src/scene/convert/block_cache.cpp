#include "scene/convert/block_cache.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include "scene/convert/dimension/dimension_conversion.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/table/table_layout.hpp"
#include "vorn_core/geometry/block_transforms.hpp"
#include "scene/convert/block_loops.hpp"
#include "scene/convert/clip_content.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/entity_walker.hpp"
#include "scene/convert/insert_conversion.hpp"
#include "scene/convert/name_places.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/text_stroke_share.hpp"
#include "scene/convert/text_compare.hpp"
#include "scene/convert/text_geometry.hpp"
#include "scene/convert/wire_pieces.hpp"

namespace vorn::convert {

using zaruziru::AnyEntity;
using zaruziru::Document;
using zaruziru::EntityKind;
using zaruziru::Matrix4;
using zaruziru::Vector3;

namespace {

constexpr Rect kZeroRect{0.0f, 0.0f, 0.0f, 0.0f};

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

bool is_zero_rect(const Rect& r) { return r[0] == 0.0f && r[1] == 0.0f && r[2] == 0.0f && r[3] == 0.0f; }

// Widens a running rectangle by another; a zero rectangle is ignored, NaN never replaces a number.
void union_rect(Rect& acc, const Rect& r) {
  if (is_zero_rect(r)) return;
  if (is_zero_rect(acc)) {
    acc = r;
    return;
  }
  auto lo = [](float a, float b) { return std::isnan(b) ? a : std::isnan(a) ? b : std::min(a, b); };
  auto hi = [](float a, float b) { return std::isnan(b) ? a : std::isnan(a) ? b : std::max(a, b); };
  acc = {lo(acc[0], r[0]), lo(acc[1], r[1]), hi(acc[2], r[2]), hi(acc[3], r[3])};
}

Rect transformed_rect(const Rect& r, const Matrix4& m) {
  Rect out{kFloatInfinity, kFloatInfinity, -kFloatInfinity, -kFloatInfinity};
  for (const auto& [x, y] : {std::pair{r[0], r[1]}, {r[2], r[1]}, {r[2], r[3]}, {r[0], r[3]}}) {
    const Vector3 p = m.transform_point({x, y, 0.0});
    out[0] = std::min(out[0], static_cast<float>(p.x));
    out[1] = std::min(out[1], static_cast<float>(p.y));
    out[2] = std::max(out[2], static_cast<float>(p.x));
    out[3] = std::max(out[3], static_cast<float>(p.y));
  }
  return out;
}

bool culled(const Rect& box, const InstanceStyle& style, bool size_test) {
  if (style.view) {
    const auto& v = *style.view;
    if (box[2] < v[0] || box[3] < v[1] || box[0] > v[2] || box[1] > v[3]) return true;
  }
  if (size_test && style.cull_small && style.world_per_pixel > 0.0f) {
    const float size = std::max(box[2] - box[0], box[3] - box[1]) / style.world_per_pixel;
    if (size < 2.0f) return true;
  }
  return false;
}

Rect wire_bounds(const WireModel& wire) {
  Rect r{kFloatInfinity, kFloatInfinity, -kFloatInfinity, -kFloatInfinity};
  bool any = false;
  auto include = [&](const auto& high, const auto& low) {
    for (std::size_t i = 0; i < high.size(); ++i) {
      const Point3f h = high[i];
      if (!std::isfinite(h[0])) continue;
      const Point3f l = i < low.size() ? low[i] : Point3f{0.0f, 0.0f, 0.0f};
      const auto x = static_cast<float>(static_cast<double>(h[0]) + l[0]);
      const auto y = static_cast<float>(static_cast<double>(h[1]) + l[1]);
      r = {std::min(r[0], x), std::min(r[1], y), std::max(r[2], x), std::max(r[3], y)};
      any = true;
    }
  };
  include(wire.points, wire.points_low);
  include(wire.fill_tris, wire.fill_tris_low);
  include(wire.pick_tris, wire.pick_tris_low);
  for (const auto& v : wire.text_verts) {
    if (!std::isfinite(v.pos[0])) continue;
    const auto x = static_cast<float>(static_cast<double>(v.pos[0]) + v.pos_low[0]);
    const auto y = static_cast<float>(static_cast<double>(v.pos[1]) + v.pos_low[1]);
    r = {std::min(r[0], x), std::min(r[1], y), std::max(r[2], x), std::max(r[3], y)};
    any = true;
  }
  return any ? r : kZeroRect;
}

bool degenerate_curve(const AnyEntity& entity) {
  if (const auto* c = entity.get_if<zaruziru::Circle>()) return !(std::fabs(c->radius) >= 1e-9 && std::fabs(c->radius) <= 1e8);
  if (const auto* a = entity.get_if<zaruziru::Arc>()) return !(std::fabs(a->radius) >= 1e-9 && std::fabs(a->radius) <= 1e8);
  if (const auto* e = entity.get_if<zaruziru::Ellipse>()) {
    const Vector3& m = e->major_axis;
    if (std::fabs(m.x) > 1e8 || std::fabs(m.y) > 1e8 || std::fabs(m.z) > 1e8) return true;
    return std::fabs(m.x) + std::fabs(m.y) + std::fabs(m.z) < 1e-9;
  }
  return false;
}

float draw_fraction(const DrawOrderMap* draw_order, zaruziru::Handle h) {
  if (!draw_order) return 0.0f;
  auto it = draw_order->find(h);
  return it == draw_order->end() ? 0.0f : it->second.depth;
}

ConvertParams block_params(const BlockConversionSettings& settings) {
  ConvertParams params;
  params.document = settings.document;
  params.viewport = settings.viewport;
  params.background = settings.background;
  params.annotation_factor = settings.annotation_factor;
  params.scale = settings.scale;
  params.draw_order = settings.draw_order;
  params.text_strokes = settings.text_strokes;
  // Not owned: the cache outlives its fill.
  if (settings.filling) params.block_cache = std::shared_ptr<const BlockCache>(std::shared_ptr<const BlockCache>(), settings.filling);
  return params;
}

// The block a table's own content is drawn from, when it has one with entities; the cells' blocks
// are then drawn through that block's walk, otherwise as nested entries of the block holding the table.
const zaruziru::BlockRecord* table_content_block(const Document& document, const zaruziru::TableEntity& table) {
  const zaruziru::BlockRecord* owned =
      table.owner_block_handle ? block_record_by_handle(document, *table.owner_block_handle) : nullptr;
  return owned && !owned->entity_handles.empty() ? owned : nullptr;
}

// The walk of a table's block inside a cached block: every walked entity becomes primitives.
struct TableBlockVisitor {
  const Document& document;
  const ConvertParams& params;
  std::vector<BlockCacheEntry>& entries;

  bool visit(const AnyEntity& entity, const EntityWalkContext& context) {
    // A table with a block of its own is drawn by the walk of that block alone, as the table of the
    // cached block itself is, not from its data besides.
    if (const auto* table = entity.get_if<zaruziru::TableEntity>(); table && table_content_block(document, *table))
      return true;
    const zaruziru::EntityPtr placed = entity.clone();
    placed->apply_transform(context.transform);
    // The entity takes the table's layer, and with it the state of the layer of the cached block's
    // reference, only through layer "0" at every level (the table's synthetic reference among them).
    bool takes_reference_layer = is_layer_zero(entity.common.layer);
    for (const auto& insert : context.insert_chain)
      takes_reference_layer = takes_reference_layer && is_layer_zero(insert->common.layer);
    for (auto& primitive : convert_walked_entity(document, *placed, params)) {
      primitive.on_layer_zero = takes_reference_layer;
      entries.emplace_back(std::move(primitive));
    }
    // A dimension was drawn from its own definition, as in any cached block, and a multileader's
    // converter drew its block content already, in the multileader's colours: the walk must not draw
    // their blocks again (and walk them again for every multileader of a chain of them).
    return entity.kind() != EntityKind::MultiLeader && entity.kind() != EntityKind::Dimension;
  }
};

}  // namespace

bool InstanceKey::operator==(const InstanceKey& o) const {
  if (block_name != o.block_name || style != o.style || flags != o.flags) return false;
  for (std::size_t i = 0; i < 9; ++i) {
    if (std::bit_cast<std::uint64_t>(linear[i]) != std::bit_cast<std::uint64_t>(o.linear[i])) return false;
  }
  return true;
}

std::size_t InstanceKeyHash::operator()(const InstanceKey& key) const { return key.hash; }

std::size_t instance_key_hash(const InstanceKey& key) {
  std::uint64_t h = std::hash<std::string>{}(key.block_name);
  for (auto v : key.style) h = mix(h, v);
  for (double v : key.linear) h = mix(h, std::bit_cast<std::uint64_t>(v));
  for (auto v : key.flags) h = mix(h, v);
  return static_cast<std::size_t>(h);
}

std::size_t BatchStyleKeyHash::operator()(const BatchStyleKey& key) const {
  std::uint64_t h = 0;
  for (auto v : key.bits) h = mix(h, v);
  h = mix(h, key.aci);
  return static_cast<std::size_t>(mix(h, key.flags));
}

std::shared_ptr<const CachedBlock> BlockCache::get(std::string_view name) const {
  if (blocks.empty()) return nullptr;
  auto it = blocks.find(std::string(name));
  return it == blocks.end() ? nullptr : it->second;
}

std::size_t BlockCache::instance_count() const {
  std::size_t count = 0;
  for (InstanceShard& shard : instance_shards) {
    const std::lock_guard lock(shard.mutex);
    count += shard.cells.size();
  }
  return count;
}

const CachedBlock* BlockCache::find(std::string_view name) const {
  if (blocks.empty()) return nullptr;
  auto it = blocks.find(std::string(name));
  return it == blocks.end() ? nullptr : it->second.get();
}

const std::vector<std::uint8_t>& BlockCache::hatch_holders(const Document& document) const {
  std::call_once(hatch_holders_once_, [&] { hatch_holders_ = blocks_holding_hatches(document); });
  return hatch_holders_;
}

bool BlockCache::holds_hatch(const Document& document, const std::string& name) const {
  const std::vector<std::uint8_t>& holders = hatch_holders(document);
  const zaruziru::BlockRecord* record = block_record_by_name(document, name);
  if (!record) return false;
  const auto place = static_cast<std::size_t>(record - document.block_records.entries().data());
  return place < holders.size() && holders[place] != 0;
}

std::optional<double> BlockCache::linked_column_width(const Document& document, zaruziru::Handle mtext) const {
  std::call_once(linked_columns_once_, [&] { linked_columns_ = linked_mtext_column_widths(document); });
  const auto found = linked_columns_.find(mtext.value);
  if (found == linked_columns_.end()) return std::nullopt;
  return found->second;
}

DimensionBreakPoints dimension_break_points(const Document& document) {
  DimensionBreakPoints breaks;
  for (const auto& [handle, object] : document.objects) {
    const auto* record = object->get_if<zaruziru::DatabaseRecord>();
    if (!record || record->record_kind != zaruziru::DatabaseRecordKind::BreakData || record->break_points.empty()) continue;
    auto& points = breaks[record->associated_object.value];
    points.insert(points.end(), record->break_points.begin(), record->break_points.end());
  }
  return breaks;
}

std::span<const zaruziru::BreakPointReference> BlockCache::dimension_breaks(const Document& document,
                                                                            zaruziru::Handle dimension) const {
  std::call_once(dimension_breaks_once_, [&] { dimension_breaks_ = dimension_break_points(document); });
  const auto found = dimension_breaks_.find(dimension.value);
  if (found == dimension_breaks_.end()) return {};
  return found->second;
}

std::vector<BlockPrimitive> convert_walked_entity(const Document& document, const AnyEntity& entity,
                                                  const ConvertParams& params) {
  std::vector<BlockPrimitive> out;
  if (degenerate_curve(entity)) return out;
  const ResolvedStyle style = resolve_entity_style(document, entity, params.viewport);
  const bool book = has_book_color(document, entity);
  const bool zero = is_layer_zero(entity.common.layer);
  const auto color_tag = entity.common.color.tag;
  const std::string_view linetype = entity.common.linetype;
  const auto weight = entity.common.line_weight.tag;

  std::vector<WireModel> wires;
  if (const auto* dimension = entity.get_if<zaruziru::Dimension>()) {
    wires = entities::convert_dimension(params, entity.handle(), *dimension, false, style.color, style.line_weight_px,
                                        params.annotation_factor);
  } else {
    wires = tessellate_entity({.params = params,
                               .handle = entity.handle(),
                               .entity = &entity,
                               .color = style.color,
                               .pattern_length = style.pattern_length,
                               .pattern = style.pattern,
                               .line_weight_px = style.line_weight_px,
                               .annotation_factor = params.annotation_factor});
  }
  const float depth = draw_fraction(params.draw_order, entity.handle());
  // A wire too long for one piece of a cached block is cut into pieces, each a primitive of its own.
  std::vector<WireModel> pieces;
  pieces.reserve(wires.size());
  for (auto& wire : wires)
    for (auto& piece : split_wire_points(std::move(wire))) pieces.push_back(std::move(piece));
  for (auto& wire : pieces) {
    BlockPrimitive primitive;
    primitive.bounds = wire_bounds(wire);
    const bool own_color = wire.color == style.color;
    primitive.color_by_block = own_color && !book && color_tag == zaruziru::Color::Tag::ByBlock;
    primitive.color_from_layer0 = own_color && !book && zero && color_tag == zaruziru::Color::Tag::ByLayer;
    primitive.alpha_from_layer0 = own_color && !book && zero && entity.common.transparency == 0;
    const bool lines = !wire.points.empty() && wire.text_verts.empty();
    primitive.linetype_by_block = lines && equals_ascii_ci(linetype, "ByBlock");
    primitive.linetype_from_layer0 = lines && zero && (linetype.empty() || equals_ascii_ci(linetype, "ByLayer"));
    primitive.line_weight_by_block = weight == zaruziru::LineWeight::Tag::ByBlock;
    primitive.line_weight_from_layer0 =
        zero && (weight == zaruziru::LineWeight::Tag::ByLayer || weight == zaruziru::LineWeight::Tag::Default);
    primitive.fill_only = wire.points.empty() && !wire.fill_tris.empty();
    primitive.on_layer_zero = zero;
    primitive.depth_fraction = depth;
    if (wire.aci == 0) wire.aci = style.aci;
    primitive.wire = std::move(wire);
    out.push_back(std::move(primitive));
  }
  return out;
}

NestedBlockRef nested_block_entry(const Document& document, const zaruziru::Insert& insert,
                                  const BlockConversionSettings& settings) {
  NestedBlockRef ref;
  ref.name = std::string(insert.block_name);
  const auto [rows, columns] = grid_size(insert);
  ref.rows = rows;
  ref.columns = columns;
  ref.column_spacing = insert.column_spacing;
  ref.row_spacing = insert.row_spacing;
  ref.transform = insert_transform(document, insert);
  if (const auto* filter = spatial_filter(document, insert)) ref.clip = spatial_filter_boundary(document, insert, *filter, ref.transform);
  ref.style = walker_entity_record(document, insert, settings.viewport);
  ref.layer_off = !ref.style.on_layer_zero && layer_show(document, insert.common.layer) == LayerShow::Off;
  ref.depth_fraction = draw_fraction(settings.draw_order, insert.handle());
  return ref;
}

std::vector<std::string_view> nested_block_names(const Document& document, const zaruziru::BlockRecord& record) {
  std::vector<std::string_view> names;
  for (zaruziru::Handle h : record.entity_handles) {
    const AnyEntity* entity = document.get_entity(h);
    if (!entity) continue;
    if (const auto* insert = entity->get_if<zaruziru::Insert>()) {
      names.emplace_back(insert->block_name.view());
      continue;
    }
    const auto* table = entity->get_if<zaruziru::TableEntity>();
    if (!table || table_content_block(document, *table)) continue;
    for (const auto& row : table->rows) {
      for (const auto& cell : row.cells) {
        for (const auto& content : cell.contents) {
          if (!content.block_handle) continue;
          if (const zaruziru::BlockRecord* cell_block = block_record_by_handle(document, *content.block_handle))
            names.emplace_back(cell_block->name);
        }
      }
    }
  }
  return names;
}

CachedBlock convert_block_entities(const Document& document, const std::string& name,
                                   const BlockConversionSettings& settings) {
  CachedBlock block;
  const zaruziru::BlockRecord* record = block_record_by_name(document, name);
  if (!record) return block;
  block.entries.reserve(record->entity_handles.size());
  // Blocks converted for a paper-space viewport leave out what lies on the layers it freezes, as the
  // viewport's own entities do.
  HandleSet frozen;
  if (settings.viewport)
    if (const auto* viewport = document.get_entity_as<zaruziru::Viewport>(*settings.viewport))
      frozen.insert(viewport->frozen_layers.begin(), viewport->frozen_layers.end());
  EntityWalkSetup setup;
  setup.document = &document;
  setup.annotation_scale = settings.scale;
  setup.show_all_annotative = settings.show_all_annotative;
  setup.viewport = settings.viewport;
  setup.frozen_layers = frozen.empty() ? nullptr : &frozen;
  // The conversion inputs of every entity of the block, made once for the block.
  const ConvertParams params = block_params(settings);
  for (zaruziru::Handle h : record->entity_handles) {
    const AnyEntity* found = document.get_entity(h);
    if (!found) continue;
    const DrawnEntity drawn = entity_at_annotation_scale(document, *found, settings.scale);
    // Entities on layer "0" are kept whatever its state: they take the state of the layer of each
    // reference, which hides them per instance (on_layer_zero, NestedBlockRef::layer_off).
    if (!passes_visibility(setup, *drawn, LayerShow::Shown)) continue;
    switch (drawn->kind()) {
      case EntityKind::Insert:
        block.entries.emplace_back(nested_block_entry(document, *drawn->get_if<zaruziru::Insert>(), settings));
        break;
      case EntityKind::Block:
      case EntityKind::BlockEnd:
        break;
      case EntityKind::AttributeDefinition: {
        const auto& def = *drawn->get_if<zaruziru::AttributeDefinition>();
        if (def.constant && !def.invisible && !def.default_value.empty()) {
          // A constant definition shows its value in every reference, as the attribute it stands for.
          zaruziru::AttributeEntity shown = zaruziru::AttributeEntity::from_definition(def);
          shown.common = def.common;
          for (auto& p : convert_walked_entity(document, shown, params)) block.entries.emplace_back(std::move(p));
        }
        break;
      }
      case EntityKind::TableEntity: {
        const auto& table = *drawn->get_if<zaruziru::TableEntity>();
        if (table_content_block(document, table)) {
          if (auto insert = table_block_insert(document, table)) {
            TableBlockVisitor visitor{document, params, block.entries};
            EntityWalk walk(setup, visitor);
            walk.walk_reference(*insert, table.handle(), LayerShow::Shown);
          }
        } else {
          for (auto& p : convert_walked_entity(document, *drawn, params)) block.entries.emplace_back(std::move(p));
          for (const auto& cell : entities::table_layout(table, document, 1.0f)) {
            block.entries.emplace_back(nested_block_entry(document, cell, settings));
            // The values the cell gives its block's attributes, placed by the layout, as the cell of
            // a table in the model space shows them.
            for (const auto& attribute : cell.attributes) {
              if (!attribute_shown(document, attribute)) continue;
              for (auto& p : convert_walked_entity(document, attribute, params)) block.entries.emplace_back(std::move(p));
            }
          }
        }
        break;
      }
      default:
        for (auto& p : convert_walked_entity(document, *drawn, params)) block.entries.emplace_back(std::move(p));
        break;
    }
  }
  block.base_point = block_base_point(document, name);
  block.entity_count = record->entity_handles.size();
  return block;
}

// The corners of a nested grid's first and last cells bound every cell, since the cells are the first
// one moved by whole steps in block coordinates.
Rect nested_grid_rect(const Rect& inner, const NestedBlockRef& nested) {
  Rect result = transformed_rect(inner, nested.transform);
  if (nested.rows <= 1 && nested.columns <= 1) return result;
  const Vector3 last{static_cast<double>(nested.columns == 0 ? 0 : nested.columns - 1) * nested.column_spacing,
                     static_cast<double>(nested.rows == 0 ? 0 : nested.rows - 1) * nested.row_spacing, 0.0};
  for (const Vector3& offset : {Vector3{last.x, 0.0, 0.0}, Vector3{0.0, last.y, 0.0}, last}) {
    union_rect(result, transformed_rect(inner, Matrix4::multiply(nested.transform, Matrix4::translation(offset))));
  }
  return result;
}

namespace {

struct BoundsFrame {
  const CachedBlock* block = nullptr;
  const std::string* name = nullptr;
  BoundsKey key;
  const BlockLoopGroups::Place* place = nullptr;  // none: the block is in no group
  std::size_t next = 0;
  Rect acc = kZeroRect;
  // Nesting levels below this block that were measured.
  std::size_t height = 0;
  // The nesting limit was reached below: the result holds for this depth only.
  bool depth_cut = false;
  // The reference that placed this block in its parent.
  const NestedBlockRef* via = nullptr;
};

struct MeasuredBounds {
  Rect rect = kZeroRect;
  std::size_t height = 0;
  bool depth_cut = false;
};

// The bounds of the block over every walk down its nested references to `levels` levels below it,
// blocks met again included: never smaller than those of its paths that end at a repeated block.
Rect walked_bounds(const BlockCache& cache, const CachedBlock* top, std::size_t levels) {
  std::vector<const CachedBlock*> blocks{top};
  std::unordered_map<const CachedBlock*, std::size_t> index{{top, 0}};
  for (std::size_t i = 0; i < blocks.size(); ++i)
    for (const BlockCacheEntry& entry : blocks[i]->entries)
      if (const auto* nested = std::get_if<NestedBlockRef>(&entry))
        if (const CachedBlock* inner = cache.find(nested->name); inner && index.emplace(inner, blocks.size()).second)
          blocks.push_back(inner);
  std::vector<Rect> below(blocks.size(), kZeroRect), level(blocks.size(), kZeroRect);
  for (std::size_t l = 0; l <= levels; ++l) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      Rect acc = kZeroRect;
      for (const BlockCacheEntry& entry : blocks[i]->entries) {
        if (const auto* primitive = std::get_if<BlockPrimitive>(&entry)) {
          union_rect(acc, primitive->bounds);
        } else if (l > 0) {
          const auto& nested = std::get<NestedBlockRef>(entry);
          const auto it = index.find(cache.find(nested.name));
          if (it != index.end() && !is_zero_rect(below[it->second]))
            union_rect(acc, nested_grid_rect(below[it->second], nested));
        }
      }
      level[i] = acc;
    }
    std::swap(below, level);
  }
  return below[0];
}

}  // namespace

namespace {

constexpr std::uint32_t kNoBlock = NamePlaces::kNone;

// The blocks of a cache by place, and for each nested entry of a block, in the order of its entries,
// the place of the block it names (kNoBlock where the cache has none): every name looked up once.
struct CacheGraph {
  std::vector<const CachedBlock*> blocks;
  std::vector<std::uint32_t> first;  // where each block's nested places start; one more at the end
  std::vector<std::uint32_t> nested;
  NamePlaces by_name;

  // The first place of a block of that name.
  std::uint32_t place_of(std::string_view name) const { return by_name.find(name); }
};

// The graph of the named blocks (of a name listed twice, the first block is the one found by name);
// the names outlive it.
CacheGraph graph_of(const std::vector<std::pair<std::string_view, const CachedBlock*>>& named) {
  CacheGraph graph;
  graph.blocks.reserve(named.size());
  std::vector<std::string_view> names;
  names.reserve(named.size());
  for (const auto& [name, block] : named) {
    if (!block) continue;
    graph.blocks.push_back(block);
    names.push_back(name);
  }
  const std::size_t n = graph.blocks.size();
  graph.first.assign(n + 1, 0);
  tbb::parallel_invoke([&] { graph.by_name = NamePlaces(std::move(names)); },
                       [&] {
                         tbb::parallel_for(std::size_t{0}, n, [&](std::size_t i) {
                           std::uint32_t count = 0;
                           for (const BlockCacheEntry& entry : graph.blocks[i]->entries)
                             count += std::holds_alternative<NestedBlockRef>(entry) ? 1 : 0;
                           graph.first[i + 1] = count;
                         });
                       });
  for (std::size_t i = 0; i < n; ++i) graph.first[i + 1] += graph.first[i];
  graph.nested.assign(graph.first.back(), kNoBlock);
  tbb::parallel_for(std::size_t{0}, n, [&](std::size_t i) {
    std::uint32_t k = graph.first[i];
    for (const BlockCacheEntry& entry : graph.blocks[i]->entries) {
      const auto* nested = std::get_if<NestedBlockRef>(&entry);
      if (!nested) continue;
      graph.nested[k++] = graph.place_of(nested->name);
    }
  });
  return graph;
}

CacheGraph cache_graph(const BlockCache& cache) {
  std::vector<std::pair<std::string_view, const CachedBlock*>> named;
  named.reserve(cache.blocks.size());
  for (const auto& [name, block] : cache.blocks) named.emplace_back(name, block.get());
  return graph_of(named);
}

// The blocks in an order in which each comes after every block it names (a block naming itself
// aside), found with a stack of our own; and whether blocks name one another in a loop, where the
// order cannot hold.
struct NestingOrder {
  std::vector<std::uint32_t> below_first;
  bool loops = false;
};

NestingOrder nesting_order(const CacheGraph& graph) {
  NestingOrder out;
  const std::size_t n = graph.blocks.size();
  out.below_first.reserve(n);
  enum : std::uint8_t { kUnseen, kOnPath, kPlaced };
  std::vector<std::uint8_t> state(n, kUnseen);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> walk;  // block, next nested place
  for (std::uint32_t root = 0; root < n; ++root) {
    if (state[root] != kUnseen) continue;
    state[root] = kOnPath;
    walk.emplace_back(root, graph.first[root]);
    while (!walk.empty()) {
      const std::uint32_t v = walk.back().first;
      if (walk.back().second < graph.first[v + 1]) {
        const std::uint32_t w = graph.nested[walk.back().second++];
        if (w == kNoBlock || w == v) continue;
        if (state[w] == kUnseen) {
          state[w] = kOnPath;
          walk.emplace_back(w, graph.first[w]);
        } else if (state[w] == kOnPath) {
          out.loops = true;
        }
        continue;
      }
      state[v] = kPlaced;
      out.below_first.push_back(v);
      walk.pop_back();
    }
  }
  return out;
}

BlockLoopGroups loop_groups_of(const CacheGraph& graph, const NestingOrder& order) {
  BlockLoopGroups out;
  if (!order.loops) return out;
  BlockGraph edges(graph.blocks.size());
  for (std::size_t i = 0; i < graph.blocks.size(); ++i)
    for (std::uint32_t k = graph.first[i]; k < graph.first[i + 1]; ++k)
      if (graph.nested[k] != kNoBlock) edges[i].push_back(graph.nested[k]);
  std::uint32_t group = 0;
  for (const std::vector<std::size_t>& members : reaching_groups(edges)) {
    // A block alone can only come back to itself, which is on the stack whenever it is measured.
    if (members.size() < 2) continue;
    for (std::size_t k = 0; k < members.size(); ++k)
      out.places.emplace(graph.blocks[members[k]], BlockLoopGroups::Place{group, static_cast<std::uint32_t>(k)});
    ++group;
  }
  return out;
}

// A block's bounds from its primitives and the bounds given for the blocks its nested entries name,
// in the order of its entries; a name of no block, or of the block itself, adds nothing.
template <class BoundsOf>
Rect folded_bounds(const CacheGraph& graph, std::uint32_t v, BoundsOf&& bounds_of) {
  Rect acc = kZeroRect;
  std::uint32_t k = graph.first[v];
  for (const BlockCacheEntry& entry : graph.blocks[v]->entries) {
    if (const auto* primitive = std::get_if<BlockPrimitive>(&entry)) {
      union_rect(acc, primitive->bounds);
      continue;
    }
    const std::uint32_t w = graph.nested[k++];
    if (w == kNoBlock || w == v) continue;
    const Rect inner = bounds_of(w);
    if (!is_zero_rect(inner)) union_rect(acc, nested_grid_rect(inner, std::get<NestedBlockRef>(entry)));
  }
  return acc;
}

}  // namespace

BlockLoopGroups block_loop_groups(const BlockCache& cache) {
  const CacheGraph graph = cache_graph(cache);
  return loop_groups_of(graph, nesting_order(graph));
}

std::size_t BoundsKeyHash::operator()(const BoundsKey& key) const {
  std::uint64_t h = mix(std::hash<const CachedBlock*>{}(key.block), key.depth);
  for (const std::uint32_t i : key.above) h = mix(h, i);
  return static_cast<std::size_t>(h);
}

Rect block_bounds(const BlockCache& cache, const std::string& name, std::vector<std::string>& names, BoundsMemo& memo) {
  // Walked with a stack of our own rather than by recursion, so that a chain of a hundred thousand
  // nested blocks cannot exhaust the thread's stack; nesting deeper than instantiation draws adds
  // nothing. A block's result depends on its depth and, when it is in a group of blocks that reach
  // one another, on which blocks of that group stand above it: only those can be met again below
  // it. Results are kept under exactly that, so a block placed many times over many levels is
  // measured once per depth and, in a group, once per set of group blocks above it, instead of once
  // per path; and a result cut by the loop is only ever reused where the loop cuts it alike.
  if (!memo.loops) memo.loops = std::make_shared<const BlockLoopGroups>(block_loop_groups(cache));
  const BlockLoopGroups& loops = *memo.loops;
  std::unordered_map<std::string_view, int> on_stack;
  std::vector<const BlockLoopGroups::Place*> given_places;
  for (const auto& n : names) {
    ++on_stack[n];
    const CachedBlock* b = cache.find(n);
    const auto it = b ? loops.places.find(b) : loops.places.end();
    given_places.push_back(it == loops.places.end() ? nullptr : &it->second);
  }
  std::vector<BoundsFrame> stack;
  const auto above_in_group = [&](const BlockLoopGroups::Place& place) {
    std::vector<std::uint32_t> above;
    for (const auto* p : given_places)
      if (p && p->group == place.group) above.push_back(p->index);
    for (const BoundsFrame& f : stack)
      if (f.place && f.place->group == place.group) above.push_back(f.place->index);
    std::sort(above.begin(), above.end());
    return above;
  };
  const auto enter = [&](const std::string& n, const NestedBlockRef* via) -> std::optional<MeasuredBounds> {
    const std::size_t depth = names.size() + stack.size();
    if (const auto it = on_stack.find(n); it != on_stack.end() && it->second > 0) return MeasuredBounds{};
    const CachedBlock* block = cache.find(n);
    if (!block) return MeasuredBounds{};
    const auto at = loops.places.find(block);
    const BlockLoopGroups::Place* place = at == loops.places.end() ? nullptr : &at->second;
    BoundsKey key{block, place ? above_in_group(*place) : std::vector<std::uint32_t>{}, 0};
    if (const auto m = memo.whole.find(key); m != memo.whole.end() && depth + m->second.second <= kBlockBoundsDepth)
      return MeasuredBounds{m->second.first, m->second.second, false};
    key.depth = depth;
    if (const auto m = memo.at_depth.find(key); m != memo.at_depth.end()) return MeasuredBounds{m->second, 0, true};
    if (depth > kBlockBoundsDepth) return MeasuredBounds{kZeroRect, 0, true};
    if (place && memo.loop_frames >= kLoopFrameBudget) {
      const std::size_t levels = kBlockBoundsDepth - depth;
      auto [w, fresh] = memo.walked.try_emplace({block, levels}, kZeroRect);
      if (fresh) w->second = walked_bounds(cache, block, levels);
      return MeasuredBounds{w->second, 0, true};
    }
    if (place) ++memo.loop_frames;
    ++on_stack[n];
    BoundsFrame frame;
    frame.block = block;
    frame.name = &n;
    frame.key = std::move(key);
    frame.place = place;
    frame.via = via;
    stack.push_back(std::move(frame));
    return std::nullopt;
  };
  const auto take = [](BoundsFrame& parent, const MeasuredBounds& child, const NestedBlockRef& via) {
    parent.depth_cut = parent.depth_cut || child.depth_cut;
    parent.height = std::max(parent.height, child.height + 1);
    if (!is_zero_rect(child.rect)) union_rect(parent.acc, nested_grid_rect(child.rect, via));
  };
  if (const auto immediate = enter(name, nullptr)) return immediate->rect;
  for (;;) {
    BoundsFrame& frame = stack.back();
    if (frame.next < frame.block->entries.size()) {
      const BlockCacheEntry& entry = frame.block->entries[frame.next++];
      if (const auto* primitive = std::get_if<BlockPrimitive>(&entry)) {
        union_rect(frame.acc, primitive->bounds);
        continue;
      }
      const auto& nested = std::get<NestedBlockRef>(entry);
      if (const auto inner = enter(nested.name, &nested)) take(stack.back(), *inner, nested);
      continue;
    }
    BoundsFrame done = std::move(stack.back());
    stack.pop_back();
    --on_stack[*done.name];
    if (done.depth_cut) {
      memo.at_depth[done.key] = done.acc;
    } else {
      BoundsKey whole = done.key;
      whole.depth = 0;
      memo.whole[std::move(whole)] = {done.acc, done.height};
    }
    if (stack.empty()) return done.acc;
    take(stack.back(), MeasuredBounds{done.acc, done.height, done.depth_cut}, *done.via);
  }
}

namespace {

// The bounds of the named blocks of the graph that reach no loop, and which names reach one, whose
// bounds are left to the walk (block_bounds).
struct OutsideLoops {
  std::vector<Rect> bounds;
  std::vector<std::uint8_t> walked;
  std::shared_ptr<const BlockLoopGroups> loops;
};

OutsideLoops extents_outside_loops(const CacheGraph& graph, const std::vector<std::string>& names) {
  // A block that reaches no block of a loop group measures the same on every path to it, cut only by
  // the nesting limit: its bounds are taken once per block in nesting order, below first, and where
  // nesting deeper than the limit lies below it, once per level of the limit, each level from the one
  // below. So a chain of blocks each placing the next costs its length times the limit, whatever its
  // length, and no block name is looked up again. Blocks that reach a loop are measured walk by walk
  // (block_bounds), where what is cut depends on the path.
  const NestingOrder order = nesting_order(graph);
  const auto loops = std::make_shared<const BlockLoopGroups>(loop_groups_of(graph, order));
  const std::size_t n = graph.blocks.size();
  std::vector<std::uint8_t> reaches_loop(n, 0);
  // The nesting levels below each block, a name of no block or of the block itself counting one; its
  // bounds with all of them; and the first level below it that has bounds of its own (none: past
  // every level), above which its bounds with fewer levels are zero.
  constexpr std::uint32_t kNoLevel = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> height(n, 0), first_bounded(n, kNoLevel);
  std::vector<Rect> whole(n, kZeroRect);
  for (const std::uint32_t v : order.below_first) {
    bool looped = loops->places.contains(graph.blocks[v]);
    std::uint32_t h = 0, bounded = kNoLevel;
    for (std::uint32_t k = graph.first[v]; k < graph.first[v + 1]; ++k) {
      const std::uint32_t w = graph.nested[k];
      if (w == kNoBlock || w == v) {
        h = std::max<std::uint32_t>(h, 1);
        continue;
      }
      looped = looped || reaches_loop[w] != 0;
      h = std::max(h, height[w] + 1);
      if (first_bounded[w] != kNoLevel) bounded = std::min(bounded, first_bounded[w] + 1);
    }
    reaches_loop[v] = looped ? 1 : 0;
    if (looped) continue;
    for (const BlockCacheEntry& entry : graph.blocks[v]->entries)
      if (const auto* primitive = std::get_if<BlockPrimitive>(&entry); primitive && !is_zero_rect(primitive->bounds))
        bounded = 0;
    height[v] = h;
    first_bounded[v] = bounded;
    whole[v] = folded_bounds(graph, v, [&](std::uint32_t w) { return whole[w]; });
  }
  // Bounds with `levels` levels below, for the blocks with more levels than that: a block at depth d
  // of a measurement keeps kBlockBoundsDepth - d levels.
  const auto shallow = [&](std::uint32_t v, std::uint32_t levels) { return height[v] <= levels || first_bounded[v] > levels; };
  const auto bounds_within = [&](std::uint32_t v, std::uint32_t levels, const std::vector<Rect>& cut) {
    return height[v] <= levels ? whole[v] : first_bounded[v] > levels ? kZeroRect : cut[v];
  };
  std::vector<Rect> cut_below(n, kZeroRect), cut(n, kZeroRect);
  std::vector<std::uint32_t> deep;
  for (std::uint32_t v = 0; v < n; ++v)
    if (!reaches_loop[v] && first_bounded[v] < height[v] && first_bounded[v] <= kBlockBoundsDepth) deep.push_back(v);
  for (std::uint32_t levels = 0; levels <= kBlockBoundsDepth && !deep.empty(); ++levels) {
    std::erase_if(deep, [&](std::uint32_t v) { return height[v] <= levels; });
    tbb::parallel_for(std::size_t{0}, deep.size(), [&](std::size_t i) {
      const std::uint32_t v = deep[i];
      if (shallow(v, levels)) return;
      cut[v] = folded_bounds(graph, v, [&](std::uint32_t w) {
        return levels == 0 ? kZeroRect : bounds_within(w, levels - 1, cut_below);
      });
    });
    std::swap(cut, cut_below);
  }
  OutsideLoops out{std::vector<Rect>(names.size(), kZeroRect), std::vector<std::uint8_t>(names.size(), 0), loops};
  tbb::parallel_for(std::size_t{0}, names.size(), [&](std::size_t i) {
    const std::uint32_t v = graph.place_of(names[i]);
    if (v == kNoBlock) return;
    if (reaches_loop[v])
      out.walked[i] = 1;
    else
      out.bounds[i] = bounds_within(v, kBlockBoundsDepth, cut_below);
  });
  return out;
}

// The bounds of the names that reach a loop, walk by walk through the cache.
void extents_in_loops(const BlockCache& cache, const std::vector<std::string>& names, OutsideLoops& measured) {
  const std::vector<std::uint8_t>& walked = measured.walked;
  std::vector<Rect>& bounds = measured.bounds;
  if (std::find(walked.begin(), walked.end(), 1) == walked.end()) return;
  // One memo per run of names, a block measured for one name serving the others of its run. Past the
  // budget of a memo its loops take wider bounds, so the runs are fixed, not the pool's split of the
  // work: the bounds are the same on any number of threads. (The names measured above take nothing
  // from a memo's budget, which only blocks of groups spend.)
  constexpr std::size_t kNamesPerRun = 64;
  const std::size_t runs = (names.size() + kNamesPerRun - 1) / kNamesPerRun;
  tbb::parallel_for(std::size_t{0}, runs, [&](std::size_t run) {
    BoundsMemo memo;
    memo.loops = measured.loops;
    const std::size_t end = std::min(names.size(), (run + 1) * kNamesPerRun);
    for (std::size_t i = run * kNamesPerRun; i < end; ++i) {
      if (!walked[i]) continue;
      std::vector<std::string> stack;
      bounds[i] = block_bounds(cache, names[i], stack, memo);
    }
  });
}

}  // namespace

std::vector<Rect> block_extents(const BlockCache& cache, const std::vector<std::string>& names) {
  OutsideLoops measured = extents_outside_loops(cache_graph(cache), names);
  extents_in_loops(cache, names, measured);
  return std::move(measured.bounds);
}

void fill_block_cache(BlockCache& cache, const std::vector<std::string>& names, const BlockConversionSettings& settings) {
  BlockConversionSettings filling = settings;
  filling.filling = &cache;
  TextStrokeShare strokes;
  if (!filling.text_strokes) filling.text_strokes = &strokes;
  std::vector<std::shared_ptr<CachedBlock>> converted(names.size());
  tbb::parallel_for(std::size_t{0}, names.size(), [&](std::size_t i) {
    converted[i] = std::make_shared<CachedBlock>(convert_block_entities(*filling.document, names[i], filling));
  });
  // The bounds of blocks outside loops are taken from the converted blocks while the cache takes them
  // in; those that reach a loop are walked through the cache after. The graph holds the cache's
  // earlier blocks too, a name converted now standing before an earlier block of that name.
  std::vector<std::pair<std::string_view, const CachedBlock*>> named;
  named.reserve(names.size() + cache.blocks.size());
  for (std::size_t i = 0; i < names.size(); ++i) named.emplace_back(names[names.size() - 1 - i], converted[names.size() - 1 - i].get());
  for (const auto& [name, block] : cache.blocks) named.emplace_back(name, block.get());
  OutsideLoops measured;
  tbb::parallel_invoke(
      [&] {
        cache.blocks.reserve(cache.blocks.size() + names.size());
        for (std::size_t i = 0; i < names.size(); ++i) cache.blocks[names[i]] = converted[i];
      },
      [&] { measured = extents_outside_loops(graph_of(named), names); });
  extents_in_loops(cache, names, measured);
  // The blocks are the cache's own until the fill returns: their bounds are written in place.
  for (std::size_t i = 0; i < names.size(); ++i) converted[i]->bounds = measured.bounds[i];
}

std::shared_ptr<BlockCache> build_block_cache_for_block(const Document& document, const std::string& name,
                                                        const BlockConversionSettings& settings) {
  std::vector<std::string> order{name};
  std::unordered_set<std::string> seen{name};
  std::vector<std::string> work{name};
  while (!work.empty()) {
    const std::string current = std::move(work.back());
    work.pop_back();
    const zaruziru::BlockRecord* record = document.block_records.get(current);
    if (!record) continue;
    for (const std::string_view nested : nested_block_names(document, *record)) {
      if (seen.emplace(nested).second) {
        order.emplace_back(nested);
        work.emplace_back(nested);
      }
    }
  }
  std::sort(order.begin(), order.end());
  auto cache = std::make_shared<BlockCache>();
  fill_block_cache(*cache, order, settings);
  return cache;
}

namespace {

ResolvedStyle nested_by_block(const WalkerEntityRecord& w, const InstanceStyle& current) {
  ResolvedStyle out = w.style;
  const ResolvedStyle& color = w.color_by_block                       ? current.by_block
                               : w.color_by_layer && w.on_layer_zero ? current.layer_zero
                                                                     : w.style;
  const ResolvedStyle& pattern = w.linetype_by_block                       ? current.by_block
                                 : w.linetype_by_layer && w.on_layer_zero ? current.layer_zero
                                                                          : w.style;
  const ResolvedStyle& weight = w.line_weight_by_block                       ? current.by_block
                                : w.line_weight_by_layer && w.on_layer_zero ? current.layer_zero
                                                                            : w.style;
  out.color = color.color;
  out.aci = color.aci;
  out.pattern = pattern.pattern;
  out.pattern_length = pattern.pattern_length;
  out.line_weight_px = weight.line_weight_px;
  return out;
}

void grow(Rect& r, double x, double y) {
  r[0] = std::min(r[0], static_cast<float>(x));
  r[1] = std::min(r[1], static_cast<float>(y));
  r[2] = std::max(r[2], static_cast<float>(x));
  r[3] = std::max(r[3], static_cast<float>(y));
}

// The splines of a block's wire, placed as the insert places its points, in the batch whose points
// from `start` on are the wire's.
void append_placed_splines(WireModel& batch, const WireModel& wire, const Matrix4& m, std::size_t start) {
  if (wire.splines.empty()) return;
  const auto& r = m.m;
  // The points of a map that is not affine are divided by their w, which no placed plane follows.
  if (r[3][0] != 0.0 || r[3][1] != 0.0 || r[3][2] != 0.0 || r[3][3] != 1.0) return;
  if (start + wire.points.size() > std::numeric_limits<std::uint32_t>::max()) return;
  const std::array<std::array<double, 4>, 3> map{r[0], r[1], r[2]};
  for (const WireSpline& spline : wire.splines)
    batch.splines.push_back(placed_spline(spline, map, static_cast<std::uint32_t>(start + spline.first)));
}

void instantiate_primitive(const BlockPrimitive& primitive, const Matrix4& m, const InstanceStyle& style,
                           InstanceBatches& out, float depth_base, float depth_span) {
  const WireModel& wire = primitive.wire;
  if (wire.points.empty() && wire.text_verts.empty() && wire.fill_tris.empty() && wire.pick_tris.empty()) return;

  Rgba color = wire.color;
  std::uint8_t aci = wire.aci;
  if (style.selected) {
    color = kSelectionColor;
  } else if (primitive.color_by_block) {
    color = style.by_block.color;
    aci = style.by_block.aci;
  } else if (primitive.color_from_layer0) {
    const float alpha = primitive.alpha_from_layer0 ? style.layer_zero.color[3] : wire.color[3];
    color = {style.layer_zero.color[0], style.layer_zero.color[1], style.layer_zero.color[2], alpha};
    aci = style.layer_zero.aci;
  }
  if (style.fade && !style.selected) {
    for (int i = 0; i < 3; ++i) color[i] = 0.5f * color[i] + 0.5f * style.background[i];
  }
  std::array<float, 8> pattern = wire.dash->pattern;
  float pattern_length = wire.dash->pattern_length;
  if (primitive.linetype_by_block) {
    pattern = style.by_block.pattern;
    pattern_length = style.by_block.pattern_length;
  } else if (primitive.linetype_from_layer0) {
    pattern = style.layer_zero.pattern;
    pattern_length = style.layer_zero.pattern_length;
  }
  float line_weight = wire.line_weight_px;
  if (primitive.line_weight_by_block) {
    line_weight = style.by_block.line_weight_px;
  } else if (primitive.line_weight_from_layer0) {
    line_weight = style.layer_zero.line_weight_px;
  }
  if (pattern_length > 0.0f) {
    double own = 0.0, placed = 0.0;
    for (std::size_t i = 0; i + 1 < wire.points.size(); ++i) {
      const Point3f a = wire.points[i];
      const Point3f b = wire.points[i + 1];
      if (!std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(a[2]) || !std::isfinite(b[0]) ||
          !std::isfinite(b[1]) || !std::isfinite(b[2])) {
        continue;
      }
      const Vector3 step = joined_point(wire.points, wire.points_low, i + 1) - joined_point(wire.points, wire.points_low, i);
      const double length = step.length();
      if (length <= 1e-12) continue;
      own += length;
      placed += m.transform_vector(step).length();
    }
    double scale = own > 1e-12 ? placed / own : 1.0;
    if (!std::isfinite(scale)) scale = 1.0;
    const float factor = style.linetype_scale * static_cast<float>(scale);
    for (float& p : pattern) p *= factor;
    pattern_length *= factor;
  }
  float world_width = 0.0f;
  std::optional<float> depth_override;
  if (wire.world_width > 0.0f) {
    const Vector3 o = m.transform_point({0, 0, 0});
    const double ux = (m.transform_point({1, 0, 0}) - o).length(), uy = (m.transform_point({0, 1, 0}) - o).length();
    world_width = wire.world_width * static_cast<float>((ux + uy) / 2.0);
    depth_override = depth_span * primitive.depth_fraction + depth_base;
  }

  BatchStyleKey key;
  for (int i = 0; i < 4; ++i) key.bits[i] = bits(color[i]);
  for (int i = 0; i < 8; ++i) key.bits[4 + i] = bits(pattern[i]);
  key.bits[12] = bits(pattern_length);
  key.bits[13] = bits(line_weight);
  key.bits[14] = bits(world_width);
  key.bits[15] = bits(depth_override.value_or(0.0f));
  key.aci = aci;
  key.flags = static_cast<std::uint8_t>((wire.plinegen ? 1 : 0) | (primitive.fill_only ? 2 : 0) |
                                        (wire.fill_is_2d_solid ? 4 : 0));

  auto it = out.open_index.find(key);
  if (it != out.open_index.end() && out.open[it->second].points.size() + wire.points.size() >= 200000) {
    out.flushed.push_back(std::move(out.open[it->second]));
    out.flushed_bounds.push_back(out.open_bounds[it->second]);
    out.open[it->second] = WireModel{};
    out.open_bounds[it->second] = Rect{kFloatInfinity, kFloatInfinity, -kFloatInfinity, -kFloatInfinity};
  }
  if (it == out.open_index.end()) {
    it = out.open_index.emplace(key, out.open.size()).first;
    out.open.emplace_back();
    out.open_bounds.push_back(Rect{kFloatInfinity, kFloatInfinity, -kFloatInfinity, -kFloatInfinity});
  }
  WireModel& batch = out.open[it->second];
  Rect& bounds = out.open_bounds[it->second];
  if (batch.points.empty() && batch.fill_tris.empty() && batch.text_verts.empty() && batch.pick_tris.empty()) {
    batch.color = color;
    batch.aci = aci;
    batch.dash = WireDash{.pattern = pattern, .pattern_length = pattern_length};
    batch.line_weight_px = line_weight;
    batch.world_width = world_width;
    batch.plinegen = wire.plinegen;
    batch.fill_is_2d_solid = wire.fill_is_2d_solid;
    batch.fill_is_3d = wire.fill_is_3d;
    batch.depth_override = depth_override;
  }
  if (!batch.points.empty() && !wire.points.empty() && !std::isnan(batch.points.back()[0])) {
    push_split_point(batch.points, batch.points_low, kRunBreak);
  }
  append_placed_splines(batch, wire, m, batch.points.size());
  for (std::size_t i = 0; i < wire.points.size(); ++i) {
    if (std::isnan(wire.points[i][0])) {
      push_split_point(batch.points, batch.points_low, kRunBreak);
      continue;
    }
    const Vector3 p = m.transform_point(joined_point(wire.points, wire.points_low, i));
    push_split_point(batch.points, batch.points_low, p);
    grow(bounds, p.x, p.y);
  }
  out.points += wire.points.size() + wire.fill_tris.size() + wire.text_verts.size();
  for (const auto& k : wire.key_vertices) {
    const Vector3 p = m.transform_point({k[0], k[1], k[2]});
    batch.key_vertices.push_back({p.x, p.y, p.z});
  }
  for (const auto& s : wire.snap_pts) {
    const Vector3 p = m.transform_point({s.position[0], s.position[1], s.position[2]});
    batch.snap_pts.push_back(SnapPoint{{p.x, p.y, p.z}, s.kind});
  }
  for (const auto& t : wire.tangent_geoms) batch.tangent_geoms.push_back(transform_tangent_geom(t, m));
  for (std::size_t i = 0; i < wire.fill_tris.size(); ++i) {
    push_split_point(batch.fill_tris, batch.fill_tris_low, m.transform_point(joined_point(wire.fill_tris, wire.fill_tris_low, i)));
  }
  for (std::size_t i = 0; i < wire.pick_tris.size(); ++i) {
    push_split_point(batch.pick_tris, batch.pick_tris_low, m.transform_point(joined_point(wire.pick_tris, wire.pick_tris_low, i)));
  }
  for (const auto& v : wire.text_verts) {
    TextVertex t = v;
    const Vector3 p = m.transform_point({static_cast<double>(v.pos[0]) + v.pos_low[0],
                                         static_cast<double>(v.pos[1]) + v.pos_low[1],
                                         static_cast<double>(v.pos[2]) + v.pos_low[2]});
    t.pos = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    t.pos_low = split_low(p, t.pos);
    if (v.color == wire.color) t.color = color;
    batch.text_verts.push_back(t);
    grow(bounds, p.x, p.y);
  }
}

}  // namespace

void instantiate_block(const CachedBlock& block, const Matrix4& transform, const InstanceStyle& style,
                       InstanceBatches& out, std::vector<std::string>& names, std::uint32_t depth, float depth_base,
                       float depth_span) {
  if (out.budget_reached) return;
  if (depth > 32) {
    out.nesting_cut = true;
    return;
  }
  if (++out.instances > out.instance_budget || out.points > out.point_budget) {
    out.budget_reached = true;
    return;
  }
  for (const auto& entry : block.entries) {
    if (out.budget_reached) return;
    if (const auto* primitive = std::get_if<BlockPrimitive>(&entry)) {
      if ((style.view || style.cull_small) && !is_zero_rect(primitive->bounds) &&
          culled(transformed_rect(primitive->bounds, transform), style, primitive->wire.text_verts.empty())) {
        continue;
      }
      if (primitive->on_layer_zero && style.zero_hidden) continue;
      instantiate_primitive(*primitive, transform, style, out, depth_base, depth_span);
      continue;
    }
    const auto& nested = std::get<NestedBlockRef>(entry);
    if (std::find(names.begin(), names.end(), nested.name) != names.end()) continue;
    const CachedBlock* inner = style.cache ? style.cache->find(nested.name) : nullptr;
    if (!inner) continue;
    const Matrix4 placed = Matrix4::multiply(transform, nested.transform);
    if ((style.view || style.cull_small) && !is_zero_rect(inner->bounds) && nested.rows == 1 && nested.columns == 1 &&
        culled(transformed_rect(inner->bounds, placed), style, true)) {
      continue;
    }
    InstanceStyle inner_style = style;
    inner_style.by_block = nested_by_block(nested.style, style);
    inner_style.layer_zero = nested.style.on_layer_zero ? style.layer_zero : nested.style.layer_style;
    inner_style.zero_hidden = nested.style.on_layer_zero ? style.zero_hidden : nested.layer_off;
    const float inner_base = nested.depth_fraction * depth_span + depth_base;
    const float inner_span =
        depth_span / (static_cast<float>(std::max<std::uint64_t>(inner->entity_count, 1)) + 1.0f);
    names.push_back(nested.name);
    if (!nested.clip) {
      for (std::uint32_t row = 0; row < nested.rows && !out.budget_reached; ++row) {
        for (std::uint32_t column = 0; column < nested.columns && !out.budget_reached; ++column) {
          Matrix4 cell = placed;
          if (row != 0 || column != 0) {
            const Vector3 offset{static_cast<double>(column) * nested.column_spacing,
                                 static_cast<double>(row) * nested.row_spacing, 0.0};
            cell = Matrix4::multiply(placed, Matrix4::translation(offset));
          }
          instantiate_block(*inner, cell, inner_style, out, names, depth + 1, inner_base, inner_span);
        }
      }
    } else {
      InstanceBatches inner_batches;
      inner_batches.point_budget = out.point_budget;
      inner_batches.instance_budget = out.instance_budget;
      inner_batches.points = out.points;
      inner_batches.instances = out.instances;
      instantiate_block(*inner, placed, inner_style, inner_batches, names, depth + 1, inner_base, inner_span);
      out.points = inner_batches.points;
      out.instances = inner_batches.instances;
      out.budget_reached = out.budget_reached || inner_batches.budget_reached;
      out.nesting_cut = out.nesting_cut || inner_batches.nesting_cut;
      std::vector<WireModel> wires = collect_entries(inner_batches, std::string(), style.selected, style.background);
      ClipPolygon polygon;
      for (const auto& p : *nested.clip) {
        const Vector3 q = transform.transform_point({p[0], p[1], 0.0});
        polygon.push_back({q.x, q.y});
      }
      clip_block_content(wires, polygon);
      for (auto& wire : wires) out.clipped.push_back(std::move(wire));
    }
    names.pop_back();
  }
}

std::vector<WireModel> collect_entries(InstanceBatches& batches, const std::string& name, bool selected,
                                       const Rgb& background) {
  std::vector<WireModel> out;
  out.reserve(batches.flushed.size() + batches.open.size() + batches.clipped.size());
  auto finish = [&](WireModel& wire, const Rect& bounds) {
    if (wire.points.empty() && wire.fill_tris.empty() && wire.text_verts.empty() && wire.pick_tris.empty() &&
        wire.snap_pts.empty() && wire.key_vertices.empty()) {
      return;
    }
    wire.name = name;
    wire.selected = selected;
    if (bounds[0] <= bounds[2]) {
      wire.aabb = bounds;
    } else {
      wire.aabb = {-kFloatInfinity, -kFloatInfinity, kFloatInfinity, kFloatInfinity};
    }
    wire.color = contrast_color(wire.color, background);
    out.push_back(std::move(wire));
  };
  for (std::size_t i = 0; i < batches.flushed.size(); ++i) finish(batches.flushed[i], batches.flushed_bounds[i]);
  for (std::size_t i = 0; i < batches.open.size(); ++i) finish(batches.open[i], batches.open_bounds[i]);
  for (auto& wire : batches.clipped) {
    wire.name = name;
    wire.selected = selected;
    out.push_back(std::move(wire));
  }
  return out;
}

WireModel translated_wire_copy(const WireModel& wire, const std::string& name, const Vector3& offset) {
  WireModel out = wire;
  out.name = name;
  auto move_split = [&](auto& high, auto& low) {
    low.resize(high.size(), Point3f{0.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < high.size(); ++i) {
      if (std::isnan(high[i][0])) continue;
      const Vector3 p = joined_point(high, low, i) + offset;
      const Point3f moved{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
      high.set(i, moved);
      low.set(i, split_low(p, moved));
    }
  };
  move_split(out.points, out.points_low);
  move_split(out.fill_tris, out.fill_tris_low);
  move_split(out.pick_tris, out.pick_tris_low);
  for (auto& s : out.snap_pts) {
    s.position = {s.position[0] + offset.x, s.position[1] + offset.y, s.position[2] + offset.z};
  }
  for (auto& k : out.key_vertices) k = {k[0] + offset.x, k[1] + offset.y, k[2] + offset.z};
  if (!out.splines.empty()) {
    const std::array<std::array<double, 4>, 3> shift{{{1.0, 0.0, 0.0, offset.x}, {0.0, 1.0, 0.0, offset.y}, {0.0, 0.0, 1.0, offset.z}}};
    std::vector<WireSpline> moved;
    moved.reserve(out.splines.size());
    for (const WireSpline& spline : out.splines) moved.push_back(placed_spline(spline, shift, spline.first));
    out.splines = std::move(moved);
  }
  for (auto& t : out.tangent_geoms) {
    const std::size_t n = t.kind == WireTangentGeom::kLine ? 2 : 1;
    for (std::size_t j = 0; j < n; ++j) {
      t.values[3 * j] = static_cast<float>(t.values[3 * j] + offset.x);
      t.values[3 * j + 1] = static_cast<float>(t.values[3 * j + 1] + offset.y);
      t.values[3 * j + 2] = static_cast<float>(t.values[3 * j + 2] + offset.z);
    }
  }
  for (auto& v : out.text_verts) {
    const Vector3 p{static_cast<double>(v.pos[0]) + v.pos_low[0] + offset.x,
                    static_cast<double>(v.pos[1]) + v.pos_low[1] + offset.y,
                    static_cast<double>(v.pos[2]) + v.pos_low[2] + offset.z};
    v.pos = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    v.pos_low = split_low(p, v.pos);
  }
  const bool unbounded = std::isinf(out.aabb[0]) && std::isinf(out.aabb[1]) && std::isinf(out.aabb[2]) &&
                         std::isinf(out.aabb[3]);
  if (!unbounded) {
    auto widen_axis = [&](float lo, float hi, double d, float& new_lo, float& new_hi) {
      const double a = static_cast<double>(lo) + d, b = static_cast<double>(hi) + d;
      const double pad = std::max(1.0, std::max(std::fabs(a), std::fabs(b))) * 0x1p-23;
      const double wa = a - pad, wb = b + pad;
      new_lo = static_cast<float>(wa);
      if (static_cast<double>(new_lo) > wa) new_lo = std::nextafter(new_lo, -kFloatInfinity);
      new_hi = static_cast<float>(wb);
      if (static_cast<double>(new_hi) < wb) new_hi = std::nextafter(new_hi, kFloatInfinity);
    };
    widen_axis(out.aabb[0], out.aabb[2], offset.x, out.aabb[0], out.aabb[2]);
    widen_axis(out.aabb[1], out.aabb[3], offset.y, out.aabb[1], out.aabb[3]);
  }
  return out;
}

}  // namespace vorn::convert
