#pragma once

// The walk over the entities of a space or block: every entity of the block and, recursively, of
// every block its entities place (block references and each MINSERT cell, the anonymous blocks of
// dimensions, multileader block content, table blocks), each handed to a visitor with the transform,
// inherited styles, XCLIP polygons and draw-depth range of its nesting level.
//
// The walk is one template over the visitor; every consumer supplies its own. A visitor has
//   visit(const AnyEntity&, const EntityWalkContext&)
// returning void, or bool where false keeps the walk from expanding the block the entity owns (a
// visitor that converted a dimension or table with its block already). A walk with TopFilter::Visitor
// also calls visitor.filter(entity, inside_block) in place of the skipped-handle test.
//
// Two descriptions of this walk use different names for the same things:
//
// | here                        | also called           |
// |-----------------------------|-----------------------|
// | EntityWalkSetup             | EntityWalkRoot        |
// | frozen_layers               | hidden_layers         |
// | show_all_annotative         | show_all_scales       |
// | insert_chain                | ancestors             |
// | root_insert                 | top_handle            |
// | parent_insert               | insert_handle         |
// | nesting_depth               | depth                 |
// | depth_span                  | depth_step            |
// | InheritedStyle::layer_zero  | layer_style (with layer_aci) |
// | InheritedStyle::by_block    | block_style           |
// | expand_owned_block          | expand_entity_block   |
// | inherit_block_style         | inherit_byblock_style |
// | walked_entity_style         | resolve_walked_style  |
// | walk_block                  | walk_entities (block walk) |
// | walk_reference              | walk_entities (reference walk) |

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/text_compare.hpp"
#include "scene/convert/walker_support.hpp"

namespace vorn::convert {

// What replaces the skipped-handle test at the top level of a block walk.
enum class TopFilter : std::uint8_t { None, SkippedHandles, Visitor };

// Deepest nesting level whose blocks are walked.
inline constexpr std::uint64_t kMaxNestingDepth = 32;

template <class Visitor>
class EntityWalk {
 public:
  EntityWalk(const EntityWalkSetup& setup, Visitor& visitor, TopFilter filter = TopFilter::None,
             const SkippedHandles* skipped = nullptr)
      : setup_(setup), visitor_(visitor), filter_(filter), skipped_(skipped) {}

  // Walks the entities of the block record with that handle (a space, or any block).
  void walk_block(zaruziru::Handle block_record, std::optional<zaruziru::Handle> viewport = std::nullopt) {
    const zaruziru::Document& document = *setup_.document;
    const zaruziru::BlockRecord* record = block_record_by_handle(document, block_record);
    if (!record) return;
    const std::optional<zaruziru::Handle> vp = viewport ? viewport : setup_.viewport;
    for (zaruziru::Handle h : record->entity_handles) {
      if (exhausted()) return;
      const zaruziru::AnyEntity* found = document.get_entity(h);
      if (!found) continue;
      const DrawnEntity drawn = entity_at_annotation_scale(document, *found, setup_.annotation_scale);
      if (!passes_visibility(setup_, *drawn, std::nullopt)) continue;
      if (!passes_top_filter(*drawn, false)) continue;
      EntityWalkContext context = top_context(h, vp);
      if (const auto* insert = drawn->template get_if<zaruziru::Insert>()) {
        walk_insert(*insert, context);
      } else {
        std::vector<std::string> names;
        if (visit(*drawn, context)) expand_owned_block(*drawn, context, names);
      }
    }
  }

  // Walks what one block reference shows; the reference is not scaled for annotation and no filter
  // is consulted. `zero_takes`: the state a reference on layer "0" takes (Shown for the synthetic
  // reference of an entity already found shown, whose block it draws); none: its own layer's.
  void walk_reference(const zaruziru::Insert& insert, zaruziru::Handle handle,
                      std::optional<LayerShow> zero_takes = std::nullopt) {
    if (insert.is_invisible()) return;
    if (!passes_visibility(setup_, insert, zero_takes)) return;
    EntityWalkContext context = top_context(handle, setup_.viewport);
    context.zero_takes = zero_takes;
    walk_insert(insert, context);
  }

  // Expands one block reference (every grid cell) below the level of `parent`.
  void walk_insert(const zaruziru::Insert& reference, const EntityWalkContext& parent) {
    const zaruziru::Document& document = *setup_.document;
    const InheritedStyle inherited =
        reference_inherited_style(document, reference, parent.inherited, setup_.viewport);
    // What the block holds on layer "0" takes the layer this reference takes.
    const LayerShow zero_takes = entity_layer_show(document, reference, parent.zero_takes, setup_.frozen_layers);
    float depth_base = 0.0f, depth_span = 1.0f;
    zaruziru::Handle root = parent.root_insert;
    if (!parent.root_insert.is_null()) {
      depth_base = entity_draw_depth(parent, reference.handle(), setup_.draw_order);
      const zaruziru::BlockRecord* block = block_record_by_name(document, reference.block_name);
      const float divisor =
          block ? static_cast<float>(std::max<std::size_t>(block->entity_handles.size(), 1)) + 1.0f : 2.0f;
      depth_span = parent.depth_span / divisor;
    } else {
      root = reference.handle();
      if (setup_.draw_order) {
        if (auto it = setup_.draw_order->find(reference.handle()); it != setup_.draw_order->end()) {
          depth_base = it->second.depth;
          depth_span = it->second.span;
        }
      }
    }

    const MinsertOffsets offsets = minsert_offsets(reference);
    if (offsets.empty()) return;
    const auto shared = share(reference);
    const zaruziru::SpatialFilter* filter = spatial_filter(document, reference);
    for (const zaruziru::Vector3& offset : offsets) {
      if (exhausted()) return;
      ++visits();
      EntityWalkContext context;
      context.viewport = parent.viewport;
      context.insert_chain = parent.insert_chain;
      context.insert_chain.push_back(shared);
      context.clip_polygons = parent.clip_polygons;
      context.transform =
          zaruziru::Matrix4::multiply(parent.transform, insert_cell_transform(document, reference, offset));
      context.root_insert = root;
      context.parent_insert = reference.handle();
      context.nesting_depth = parent.nesting_depth + 1;
      context.inherited = inherited;
      context.zero_takes = zero_takes;
      context.depth_base = depth_base;
      context.depth_span = depth_span;
      if (filter) {
        ClipPolygon polygon = spatial_filter_boundary(document, reference, *filter, context.transform);
        if (polygon.size() >= 3) context.clip_polygons.push_back(std::move(polygon));
      }
      std::vector<std::string> names;
      names.reserve(context.insert_chain.size());
      for (const auto& insert : context.insert_chain) names.emplace_back(insert->block_name);
      walk_block_by_name(reference.block_name, context, names);
    }
  }

  // True once the walk stopped at its visit budget.
  bool budget_exhausted() const { return exhausted(); }

  // The context every entry starts from.
  EntityWalkContext top_context(zaruziru::Handle handle, std::optional<zaruziru::Handle> viewport) const {
    EntityWalkContext context;
    context.viewport = viewport;
    if (setup_.draw_order) {
      if (auto it = setup_.draw_order->find(handle); it != setup_.draw_order->end()) {
        context.depth_base = it->second.depth;
      }
    }
    return context;
  }

 private:
  std::uint64_t& visits() { return setup_.shared_visits ? *setup_.shared_visits : visits_; }
  bool exhausted() const {
    return (setup_.shared_visits ? *setup_.shared_visits : visits_) >= setup_.visit_budget;
  }

  bool visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context) {
    ++visits();
    if constexpr (std::is_same_v<decltype(visitor_.visit(entity, context)), bool>) {
      return visitor_.visit(entity, context);
    } else {
      visitor_.visit(entity, context);
      return true;
    }
  }

  bool passes_top_filter(const zaruziru::AnyEntity& entity, bool inside_block) {
    switch (filter_) {
      case TopFilter::None:
        return true;
      case TopFilter::SkippedHandles:
        return inside_block || !skipped_ || !is_skipped_handle(*skipped_, entity.handle());
      case TopFilter::Visitor:
        if constexpr (requires { visitor_.filter(entity, inside_block); }) {
          return visitor_.filter(entity, inside_block);
        } else {
          return true;
        }
    }
    return true;
  }

  std::shared_ptr<const zaruziru::Insert> share(const zaruziru::Insert& reference) const {
    if (const auto owned = setup_.document->get_entity_shared(reference.handle()); owned && owned.get() == &reference) {
      return std::shared_ptr<const zaruziru::Insert>(owned, &reference);
    }
    return std::make_shared<const zaruziru::Insert>(reference);
  }

  static bool on_stack(const std::vector<std::string>& names, std::string_view name) {
    for (const auto& n : names) {
      if (equals_ascii_ci(n, name)) return true;
    }
    return false;
  }

  void walk_block_by_name(std::string_view name, const EntityWalkContext& context, std::vector<std::string>& names) {
    if (context.nesting_depth > kMaxNestingDepth) return;
    const zaruziru::Document& document = *setup_.document;
    const zaruziru::BlockRecord* record = block_record_by_name(document, name);
    if (!record) return;
    const bool inside = !context.root_insert.is_null();
    for (zaruziru::Handle h : record->entity_handles) {
      if (exhausted()) return;
      const zaruziru::AnyEntity* found = document.get_entity(h);
      if (!found) continue;
      const DrawnEntity drawn = entity_at_annotation_scale(document, *found, setup_.annotation_scale);
      if (!passes_visibility(setup_, *drawn, context.zero_takes)) continue;
      if (filter_ == TopFilter::Visitor && !passes_top_filter(*drawn, inside)) continue;
      switch (drawn->kind()) {
        case zaruziru::EntityKind::Block:
        case zaruziru::EntityKind::BlockEnd:
        case zaruziru::EntityKind::AttributeDefinition:
          break;
        case zaruziru::EntityKind::Insert: {
          const auto& insert = *drawn->template get_if<zaruziru::Insert>();
          if (on_stack(names, insert.block_name)) break;
          names.emplace_back(insert.block_name);
          walk_insert(insert, context);
          names.pop_back();
          break;
        }
        default:
          if (visit(*drawn, context)) expand_owned_block(*drawn, context, names);
          break;
      }
    }
  }

  void expand_owned_block(const zaruziru::AnyEntity& entity, const EntityWalkContext& context,
                          std::vector<std::string>& names) {
    const zaruziru::Document& document = *setup_.document;
    switch (entity.kind()) {
      case zaruziru::EntityKind::Dimension: {
        const auto& base = entity.template get_if<zaruziru::Dimension>()->base();
        if (base.block_name.empty() || on_stack(names, base.block_name)) return;
        EntityWalkContext nested = context;
        nested.transform =
            zaruziru::Matrix4::multiply(context.transform, zaruziru::Matrix4::translation(base.insertion_point));
        nested.inherited = inherit_block_style(document, entity, context.inherited, setup_.viewport);
        // The dimension is drawn: what its block holds on layer "0" shows.
        nested.zero_takes = LayerShow::Shown;
        if (nested.root_insert.is_null()) nested.root_insert = entity.handle();
        nested.nesting_depth = context.nesting_depth + 1;
        names.push_back(base.block_name);
        walk_block_by_name(base.block_name, nested, names);
        names.pop_back();
        return;
      }
      case zaruziru::EntityKind::MultiLeader:
        if (auto insert = multileader_content_insert(document, *entity.template get_if<zaruziru::MultiLeader>())) {
          walk_insert(*insert, context);
        }
        return;
      case zaruziru::EntityKind::TableEntity:
        if (auto insert = table_block_insert(document, *entity.template get_if<zaruziru::TableEntity>())) {
          walk_insert(*insert, context);
        }
        return;
      default:
        return;
    }
  }

  const EntityWalkSetup& setup_;
  Visitor& visitor_;
  TopFilter filter_;
  const SkippedHandles* skipped_;
  std::uint64_t visits_ = 0;
};

}  // namespace vorn::convert
