#include "scene/convert/walker_support.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "zaruziru/entities/records.hpp"
#include "vorn_core/geometry/block_transforms.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

using zaruziru::AnyEntity;
using zaruziru::Document;
using zaruziru::EntityKind;
using zaruziru::Handle;

bool is_skipped_handle(const SkippedHandles& skipped, Handle handle) {
  for (const HandleSet* set : skipped.sets) {
    if (set && !set->empty() && set->contains(handle)) return true;
  }
  return false;
}

WalkerEntityRecord walker_entity_record(const Document& document, const AnyEntity& reference,
                                        std::optional<Handle> viewport) {
  WalkerEntityRecord record;
  const std::string_view layer = reference.common.layer;
  record.layer_style = resolve_display_style(document, layer, viewport);
  record.layer_style.aci = layer_color_index(document, layer);
  record.style = resolve_entity_style(document, reference, viewport);
  const bool book = has_book_color(document, reference);
  record.color_by_block = !book && reference.common.color.tag == zaruziru::Color::Tag::ByBlock;
  record.color_by_layer = !book && reference.common.color.tag == zaruziru::Color::Tag::ByLayer;
  const std::string_view linetype = reference.common.linetype;
  record.linetype_by_block = equals_ascii_ci(linetype, "ByBlock");
  record.linetype_by_layer = linetype.empty() || equals_ascii_ci(linetype, "ByLayer");
  const auto weight = reference.common.line_weight.tag;
  record.line_weight_by_block = weight == zaruziru::LineWeight::Tag::ByBlock;
  record.line_weight_by_layer =
      weight == zaruziru::LineWeight::Tag::ByLayer || weight == zaruziru::LineWeight::Tag::Default;
  record.on_layer_zero = is_layer_zero(layer);
  return record;
}

InheritedStyle reference_inherited_style(const Document& document, const AnyEntity& reference,
                                         const std::optional<InheritedStyle>& parent, std::optional<Handle> viewport) {
  InheritedStyle out;
  if (!parent) {
    out.by_block = resolve_entity_style(document, reference, viewport);
    out.layer_zero = resolve_display_style(document, reference.common.layer, viewport);
    out.layer_zero.aci = layer_color_index(document, reference.common.layer);
    return out;
  }
  const WalkerEntityRecord w = walker_entity_record(document, reference, viewport);
  const InheritedStyle& p = *parent;
  const ResolvedStyle& pattern_source = w.linetype_by_block                       ? p.by_block
                                        : w.on_layer_zero && w.linetype_by_layer ? p.layer_zero
                                                                                 : w.style;
  const ResolvedStyle& color_source = w.color_by_block                       ? p.by_block
                                      : w.on_layer_zero && w.color_by_layer ? p.layer_zero
                                                                            : w.style;
  const ResolvedStyle& weight_source = w.line_weight_by_block                       ? p.by_block
                                       : w.on_layer_zero && w.line_weight_by_layer ? p.layer_zero
                                                                                   : w.style;
  out.by_block.pattern = pattern_source.pattern;
  out.by_block.pattern_length = pattern_source.pattern_length;
  out.by_block.color = color_source.color;
  out.by_block.aci = color_source.aci;
  out.by_block.line_weight_px = weight_source.line_weight_px;
  out.layer_zero = w.on_layer_zero ? p.layer_zero : w.layer_style;
  return out;
}

namespace {

// The walked style's index colour: the book colour's own, ByBlock's from the block style, layer-"0"
// ByLayer's from the layer style, else the entity's own.
std::uint8_t walked_aci(const Document& document, const AnyEntity& entity, const InheritedStyle& inherited,
                        std::uint8_t own) {
  if (has_book_color(document, entity)) return own;
  const auto tag = entity.common.color.tag;
  if (tag == zaruziru::Color::Tag::ByBlock) return inherited.by_block.aci;
  if (tag == zaruziru::Color::Tag::ByLayer && is_layer_zero(entity.common.layer)) return inherited.layer_zero.aci;
  return own;
}

}  // namespace

InheritedStyle inherit_block_style(const Document& document, const AnyEntity& owner,
                                   const std::optional<InheritedStyle>& parent, std::optional<Handle> viewport) {
  InheritedStyle out;
  if (parent) {
    out.by_block = resolve_inherited_style(document, owner, *parent, viewport);
    out.by_block.aci = walked_aci(document, owner, *parent, out.by_block.aci);
  } else {
    out.by_block = resolve_entity_style(document, owner, viewport);
  }
  if (parent && is_layer_zero(owner.common.layer)) {
    out.layer_zero = parent->layer_zero;
  } else {
    out.layer_zero = resolve_display_style(document, owner.common.layer, viewport);
    out.layer_zero.aci = layer_color_index(document, owner.common.layer);
  }
  return out;
}

ResolvedStyle walked_entity_style(const EntityWalkContext& context, const Document& document, const AnyEntity& entity) {
  if (!context.inherited) return resolve_entity_style(document, entity, context.viewport);
  ResolvedStyle style = resolve_inherited_style(document, entity, *context.inherited, context.viewport);
  style.aci = walked_aci(document, entity, *context.inherited, style.aci);
  return style;
}

float entity_draw_depth(const EntityWalkContext& context, Handle handle, const DrawOrderMap* draw_order) {
  const DrawOrderEntry* entry = nullptr;
  if (draw_order) {
    if (auto it = draw_order->find(handle); it != draw_order->end()) entry = &it->second;
  }
  if (context.root_insert.is_null()) return entry ? entry->depth : context.depth_base;
  return context.depth_base + (entry ? entry->depth : 0.0f) * context.depth_span;
}

bool passes_visibility(const EntityWalkSetup& setup, const AnyEntity& entity, std::optional<LayerShow> zero_takes) {
  if (entity.is_invisible()) return false;
  if (!drawn_in(entity, entity_layer_show(*setup.document, entity, zero_takes, setup.frozen_layers))) return false;
  return !is_hidden_at_annotation_scale(*setup.document, entity, setup.annotation_scale, setup.show_all_annotative);
}

const zaruziru::BlockRecord* block_record_by_name(const Document& document, std::string_view name) {
  return document.block_records.get(name);
}

const zaruziru::BlockRecord* block_record_by_handle(const Document& document, Handle handle) {
  return document.block_records.get_by_handle(handle);
}

namespace {

// The block an entity of a block brings in, when it brings one in, as the document holds its name.
std::optional<std::string_view> nested_block_name(const Document& document, const AnyEntity& entity) {
  switch (entity.kind()) {
    case EntityKind::Insert: return entity.get_if<zaruziru::Insert>()->block_name.view();
    case EntityKind::Dimension: {
      const std::string& block = entity.get_if<zaruziru::Dimension>()->base().block_name;
      if (!block.empty()) return std::string_view(block);
      return std::nullopt;
    }
    case EntityKind::MultiLeader: {
      const auto& content = entity.get_if<zaruziru::MultiLeader>()->block_content;
      if (!content) return std::nullopt;
      if (const auto* nested = block_record_by_handle(document, *content)) return std::string_view(nested->name);
      return std::nullopt;
    }
    case EntityKind::TableEntity: {
      const auto& owned = entity.get_if<zaruziru::TableEntity>()->owner_block_handle;
      if (!owned) return std::nullopt;
      if (const auto* nested = block_record_by_handle(document, *owned)) return std::string_view(nested->name);
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

}  // namespace

// A walk with a stack of its own: a file may chain blocks as deep as it holds blocks. A block being
// walked reads false to the blocks below it (a cycle), so a false answer that read one may be wrong
// for that block: it holds for this walk only and stays out of the memo, which so holds the same
// answers whichever walk found them first. A true answer, and the answer for the block asked
// about, whose walk reaches everything below it, are kept. When that answer is false, so is every
// answer the walk held back, as each of those blocks reaches only blocks the walk reached: they are
// kept too, so that blocks inserting each other are not walked again for each block above them.
bool block_holds_hatch(const Document& document, const std::string& name, std::unordered_map<std::string, bool>& memo) {
  if (auto it = memo.find(name); it != memo.end()) return it->second;
  // Names are kept as the document (or the caller) holds them while the walk runs.
  struct Visit {
    std::string_view name;
    const zaruziru::BlockRecord* record;
    std::size_t next = 0;
    bool result = false;
    bool read_walked_block = false;
  };
  std::vector<Visit> stack;
  std::unordered_map<std::string_view, bool> this_walk;
  auto enter = [&](std::string_view block) {
    this_walk.emplace(block, false);
    stack.push_back(Visit{block, block_record_by_name(document, block)});
  };
  enter(name);
  bool finished = false;
  while (!stack.empty()) {
    Visit& top = stack.back();
    const std::size_t count = top.record ? top.record->entity_handles.size() : 0;
    if (top.result || top.next >= count) {
      finished = top.result;
      const bool read_walked_block = top.read_walked_block;
      if (read_walked_block && !finished && stack.size() > 1) {
        this_walk[top.name] = finished;
      } else {
        this_walk.erase(top.name);
        memo.insert_or_assign(std::string(top.name), finished);
      }
      stack.pop_back();
      if (!stack.empty()) {
        stack.back().result = finished;
        stack.back().read_walked_block = stack.back().read_walked_block || read_walked_block;
      }
      continue;
    }
    const AnyEntity* entity = document.get_entity(top.record->entity_handles[top.next++]);
    if (!entity) continue;
    if (entity->kind() == EntityKind::Hatch) {
      top.result = true;
      continue;
    }
    const std::optional<std::string_view> nested = nested_block_name(document, *entity);
    if (!nested) continue;
    if (auto it = memo.find(std::string(*nested)); it != memo.end()) {
      top.result = it->second;
      continue;
    }
    if (auto it = this_walk.find(*nested); it != this_walk.end()) {
      top.result = it->second;
      top.read_walked_block = true;
      continue;
    }
    enter(*nested);
  }
  if (!finished)
    for (const auto& [block, answer] : this_walk) memo.emplace(std::string(block), false);
  return finished;
}

std::vector<std::uint8_t> blocks_holding_hatches(const Document& document) {
  const std::vector<zaruziru::BlockRecord>& records = document.block_records.entries();
  const std::size_t n = records.size();
  std::vector<std::uint8_t> holds(n, 0);
  // The places of the blocks each block brings in, as the walk finds them by name; none are kept for
  // a block that holds a hatch itself, whose answer does not depend on them.
  std::vector<std::vector<std::uint32_t>> nested(n);
  // Isolated: a thread of the pool that waits for this inside another task takes no other task of
  // that kind meanwhile (which could ask for this answer again on the same thread).
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 256), [&](const tbb::blocked_range<std::size_t>& range) {
      for (std::size_t i = range.begin(); i != range.end(); ++i) {
        for (const Handle h : records[i].entity_handles) {
          const AnyEntity* entity = document.get_entity(h);
          if (!entity) continue;
          if (entity->kind() == EntityKind::Hatch) {
            holds[i] = 1;
            nested[i].clear();
            break;
          }
          const std::optional<std::string_view> name = nested_block_name(document, *entity);
          if (!name) continue;
          if (const zaruziru::BlockRecord* record = block_record_by_name(document, *name))
            nested[i].push_back(static_cast<std::uint32_t>(record - records.data()));
        }
      }
    });
  });
  // Who brings in each block, then the answer spread from the holders to every block that reaches
  // one: the order does not change what is marked.
  std::vector<std::uint32_t> first(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i)
    for (const std::uint32_t w : nested[i]) ++first[w + 1];
  for (std::size_t i = 0; i < n; ++i) first[i + 1] += first[i];
  std::vector<std::uint32_t> brought_in_by(first[n]);
  {
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
      for (const std::uint32_t w : nested[i]) brought_in_by[next[w]++] = static_cast<std::uint32_t>(i);
  }
  std::vector<std::uint32_t> waiting;
  for (std::size_t i = 0; i < n; ++i)
    if (holds[i]) waiting.push_back(static_cast<std::uint32_t>(i));
  while (!waiting.empty()) {
    const std::uint32_t v = waiting.back();
    waiting.pop_back();
    for (std::uint32_t k = first[v]; k < first[v + 1]; ++k) {
      const std::uint32_t u = brought_in_by[k];
      if (holds[u]) continue;
      holds[u] = 1;
      waiting.push_back(u);
    }
  }
  return holds;
}

std::optional<zaruziru::Insert> multileader_content_insert(const Document& document, const zaruziru::MultiLeader& leader) {
  if (leader.content_type != 1 || !leader.context.has_block || !leader.block_content) return std::nullopt;
  const zaruziru::BlockRecord* record = block_record_by_handle(document, *leader.block_content);
  if (!record) return std::nullopt;
  zaruziru::Insert insert(record->name, leader.context.block_position);
  insert.common = leader.common;
  insert.common.color = leader.block_content_color;
  auto clamp = [](double v) { return std::fabs(v) < 1e-12 ? 1e-12 : v; };
  insert.x_scale = clamp(leader.block_content_scale.x);
  insert.y_scale = clamp(leader.block_content_scale.y);
  insert.z_scale = clamp(leader.block_content_scale.z);
  insert.rotation = leader.block_content_rotation;
  insert.normal = leader.context.block_normal;
  return insert;
}

std::optional<zaruziru::Insert> table_block_insert(const Document& document, const zaruziru::TableEntity& table) {
  if (!table.owner_block_handle) return std::nullopt;
  const zaruziru::BlockRecord* record = block_record_by_handle(document, *table.owner_block_handle);
  if (!record) return std::nullopt;
  zaruziru::Insert insert(record->name, table.insertion_point);
  insert.common = table.common;
  insert.rotation = std::atan2(table.direction.y, table.direction.x);
  return insert;
}

std::array<std::uint32_t, 2> grid_size(const zaruziru::Insert& insert) {
  if (!insert.is_multiple()) return {1, 1};
  return {insert.row_count, insert.column_count};
}

}  // namespace vorn::convert
