// Edits that change entities in place: a grip dragged by the user, and the states of an undo or
// redo step put back into the Document. Both leave the invalidation to their callers.

#include <cmath>

#include "document/unicode_text.hpp"
#include "entities/records.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/mod/hatch_model.hpp"
#include "scene/mod/scene.hpp"
#include "scene/pipeline/fill_interior.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;
using zaruziru::Vector3;

// The normal of the planar kinds whose grips live in their object coordinate system.
std::optional<Vector3> planar_normal(const AnyEntity& e) {
  if (const auto* c = e.get_if<zaruziru::Circle>()) return c->normal;
  if (const auto* a = e.get_if<zaruziru::Arc>()) return a->normal;
  if (const auto* p = e.get_if<zaruziru::Polyline2D>()) return p->normal;
  if (const auto* p = e.get_if<zaruziru::LwPolyline>()) return p->normal;
  if (const auto* t = e.get_if<zaruziru::Text>()) return t->normal;
  if (const auto* h = e.get_if<zaruziru::Hatch>()) return h->normal;
  if (const auto* s = e.get_if<zaruziru::Solid>()) return s->normal;
  if (const auto* d = e.get_if<zaruziru::AttributeDefinition>()) return d->normal;
  if (const auto* s = e.get_if<zaruziru::Shape>()) return s->normal;
  return std::nullopt;
}

// The entity's own colour as drawn (not resolved): RGB, or an index colour 1..255; white otherwise.
std::array<float, 4> own_color(const AnyEntity& e) {
  const zaruziru::Color c = e.common.color;
  if (c.is_rgb()) return {c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, 1.0f};
  if (c.is_index() && c.index_value() != 0) {
    const auto& rgb = zaruziru::aci_palette()[c.index_value()];
    return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
  }
  return {1.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace

GripMove grip_move_in_object_frame(const Vector3& n, const GripMove& move) {
  if (n.x == 0.0 && n.y == 0.0 && n.z == 1.0) return move;
  Vector3 x{1, 0, 0}, y{0, 1, 0};
  if (!(std::fabs(n.x) < 1e-10 && std::fabs(n.y) < 1e-10 && std::fabs(n.z - 1.0) < 1e-10)) {
    if (std::fabs(n.x) >= 1.0 / 64.0 || std::fabs(n.y) >= 1.0 / 64.0) {
      const double d = std::max(std::sqrt(n.x * n.x + n.y * n.y), 1e-12);
      x = {-n.y / d, n.x / d, 0.0};
    } else {
      const double d = std::max(std::sqrt(n.x * n.x + n.z * n.z), 1e-12);
      x = {n.z / d, 0.0, -n.x / d};
    }
    y = {n.y * x.z - n.z * x.y, n.z * x.x - n.x * x.z, n.x * x.y - n.y * x.x};
  }
  const auto& p = move.target;
  GripMove out = move;
  out.target = {x.x * p[0] + x.y * p[1] + x.z * p[2], y.x * p[0] + y.y * p[1] + y.z * p[2],
                n.x * p[0] + n.y * p[1] + n.z * p[2]};
  return out;
}

void Scene::apply_entity_edit(Handle h, std::uint64_t grip, const GripMove& move) {
  if (is_on_locked_layer(h)) return;
  log_changed_handle(h, document.get_entity_shared(h));
  if (AnyEntity* e = document.get_entity_mut(h)) {
    const auto normal = planar_normal(*e);
    services::move_grip(*e, grip, normal ? grip_move_in_object_frame(*normal, move) : move);
  }
  if (apply_annotation_scale(h) && change_log) change_log->structure_changed = true;

  // The dimension's anonymous block no longer fits it: drawn from its own data from now on.
  const auto* dim = document.get_entity_as<zaruziru::Dimension>(h);
  if (change_log && dim) {
    if (const auto* record = document.block_records.get(dim->base().block_name)) {
      std::vector<Handle> members = record->entity_handles;
      members.push_back(record->block_entity_handle);
      members.push_back(record->end_block_handle);
      for (Handle m : members)
        if (m.value != 0 && document.get_entity(m)) log_changed_handle(m, document.get_entity_shared(m));
    }
  }
  if (change_log) change_log->structure_changed = true;
  if (dim && !zaruziru::trim_unicode_whitespace(dim->base().block_name).empty()) {
    const std::string name = dim->base().block_name;
    if (name.size() > 1 && (name.starts_with("*D") || name.starts_with("*d"))) {
      if (change_log) {
        // Undo puts the block back from the log: its entities and its record in the block table.
        log_tables();
        if (auto record = document.block_records.remove(name)) {
          for (Handle m : record->entity_handles) (void)document.take_entity(m);
          if (record->block_entity_handle.value != 0) (void)document.take_entity(record->block_entity_handle);
          if (record->end_block_handle.value != 0) (void)document.take_entity(record->end_block_handle);
        }
      } else {
        // Without a log nothing could bring it back: it stays, to be made again from the dimension.
        dimension_blocks_to_regenerate.insert(name);
      }
    }
    if (auto* edited = document.get_entity_mut(h)) edited->get_if<zaruziru::Dimension>()->base().block_name.clear();
  }

  if (const AnyEntity* e = document.get_entity(h)) {
    if (const auto* solid = e->get_if<zaruziru::Solid>()) {
      if (auto fill = solid_fill_model(*solid, own_color(*e))) {
        pipeline::cut_interior(*fill);
        fill_models[h] = std::move(*fill);
      }
    } else if (const auto* hatch = e->get_if<zaruziru::Hatch>()) {
      if (auto fill = build_hatch_model(*hatch, own_color(*e))) {
        pipeline::cut_interior(*fill);
        fill_models[h] = std::move(*fill);
      } else {
        fill_models.erase(h);
      }
    }
  }
}

std::vector<EntityChange> Scene::apply_entity_changes(const std::vector<EntityRevision>& revisions, bool restore_before) {
  reset_after_entity_changes();
  for (const auto& r : revisions) {
    const auto is_light = [](const zaruziru::EntityPtr& e) { return e && e->kind() == EntityKind::Light; };
    if (is_light(r.before) || is_light(r.after)) {
      light_cache.clear();
      break;
    }
  }
  std::vector<EntityChange> reports;
  for (const auto& r : revisions) {
    const zaruziru::EntityPtr& target = restore_before ? r.before : r.after;
    const bool exists = document.get_entity(r.handle) != nullptr;
    if (!target) {
      if (!exists) continue;
      record_removed_flags(r.handle);
      document.remove_entity(r.handle);
      reports.emplace_back(r.handle, ChangeKind::Removed);
    } else if (exists) {
      document.replace_entity(r.handle, target);
      reports.emplace_back(r.handle, ChangeKind::Modified);
    } else {
      document.insert_entity_shared(target);
      reports.emplace_back(r.handle, ChangeKind::Added);
    }
  }
  return reports;
}

void Scene::reset_after_entity_changes() {
  ++group_counter;
  annotation_scale_cache_.reset();
  focus_memo_.reset();
  if (focus_handle) ++selection_generation;
}

bool Scene::apply_annotation_scale(Handle h) {
  const convert::ScaleSelection selection{active_annotation_scale()};
  // The record is part of the edit: undo puts the scale's values back with the entity.
  if (change_log) {
    if (const auto* context = convert::find_annotation_context(document, h, selection)) {
      log_changed_object(context->handle, context->clone());
    }
  }
  return convert::store_entity_in_annotation_context(document, h, selection);
}

}  // namespace vorn::scene
