// Hatches inside block references, gathered per reference for the current view and annotation
// context, and the box index over everything that can be picked by area: the top-level fills, those
// nested fills and the meshes of the view. Both are kept for one view and reused across edits that
// touch no fill, mesh or block reference.

#include <cmath>
#include <limits>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/layer_show.hpp"
#include "scene/convert/entity_walker.hpp"
#include "scene/convert/walker_visitors.hpp"
#include "scene/mod/reference_fills.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;

// A change rule of one of the two caches: true when the change makes the cache stale.
using ChangeRule = bool (*)(const Scene&, const ChangeRecord&, Handle, ChangeKind);

// Asks `rule` about each change recorded after `stamp` and gives up at the first one that makes
// the cache stale. With a cache of stamp 5 and a document at 8, only records with a stamp above 5
// are looked at.
bool cache_still_valid(const Scene& scene, std::uint64_t stamp, ChangeRule rule) {
  if (stamp == scene.document_stamp) return true;
  // Below the floor the history can no longer answer for every change since the stamp, so the
  // cache is given up.
  if (stamp < scene.history_floor()) return false;
  for (const ChangeRecord& record : scene.change_history.records()) {
    if (record.stamp <= stamp) continue;
    // Such a record stands for a change to everything, so its list of handles is not consulted.
    if (record.all) return false;
    for (const auto& [h, kind] : record.changes)
      if (rule(scene, record, h, kind)) return false;
  }
  return true;
}

// A removed entity can no longer be looked up, so its kind has to come from the flags kept in the
// record. A removal without flags counts as relevant: an unneeded rebuild costs time, a stale
// cache gives wrong results.
bool removal_rejects(const ChangeRecord& record, Handle h, std::uint8_t bits) {
  const auto flags = record.removed_flags.find(h);
  return flags == record.removed_flags.end() || (flags->second & bits) != 0;
}

bool is_insert(const Scene& scene, Handle h) {
  const AnyEntity* e = scene.document.get_entity(h);
  return e && e->kind() == EntityKind::Insert;
}

// Removal is tested first because is_insert answers false for a handle the document no longer has.
bool fill_cache_rule(const Scene& scene, const ChangeRecord& record, Handle h, ChangeKind kind) {
  if (kind == ChangeKind::Removed) return removal_rejects(record, h, removed_flag::kInsert);
  return is_insert(scene, h);
}

// Wider than fill_cache_rule: the index also holds top-level fills and meshes. Block references
// count here too, because the boxes of their nested fills are in the index.
bool pick_cache_rule(const Scene& scene, const ChangeRecord& record, Handle h, ChangeKind kind) {
  if (kind == ChangeKind::Removed) return removal_rejects(record, h, removed_flag::kPickable);
  return scene.fill_models.contains(h) || scene.mesh_models.contains(h) || scene.block_mesh_models.contains(h) ||
         is_insert(scene, h);
}

// The viewport whose frozen layers the current view leaves out: the active paper viewport showing
// model space.
const zaruziru::Viewport* view_viewport(const Scene& scene) {
  if (scene.space_block || !scene.active_viewport) return nullptr;
  return scene.document.get_entity_as<zaruziru::Viewport>(*scene.active_viewport);
}

// Layers are compared by handle. A null viewport or a null layer counts as not frozen, so callers
// need no test of their own.
bool frozen_in(const zaruziru::Viewport* viewport, const zaruziru::Layer* layer) {
  return viewport && layer &&
         std::find(viewport->frozen_layers.begin(), viewport->frozen_layers.end(), layer->handle) !=
             viewport->frozen_layers.end();
}

// The box of a fill's boundary, finite points only; none when a corner is not finite.
std::optional<pick::Box3> fill_box(const HatchModel& fill) {
  if (!fill.boundary) return std::nullopt;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
  for (const auto& p : *fill.boundary) {
    // The points are floats relative to world_origin, and the sum is made in double. At 5,000,000
    // a float can only step by 0.5, so adding in float would shift the box.
    const double x = static_cast<double>(p[0]) + fill.world_origin[0];
    const double y = static_cast<double>(p[1]) + fill.world_origin[1];
    // NaN points separate the loops of a boundary; skipping them puts all loops in one box.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // Without a single finite point the limits are still the infinities they began with, and there
  // is no box.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
  return pick::Box3{x0, y0, 0.0, x1, y1, 0.0};
}

// One box around all levels of detail and the edges. Slots 0 to 2 hold the minima and 3 to 5 the
// maxima.
std::optional<pick::Box3> mesh_box(const MeshLodSet& set) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  pick::Box3 box{kInf, kInf, kInf, -kInf, -kInf, -kInf};
  const auto add = [&](const std::vector<Point3f>& high, const std::vector<Point3f>& low) {
    for (std::size_t i = 0; i < high.size(); ++i) {
      std::array<double, 3> p{};
      // Each coordinate is split into two floats that are added in double: 1000000 and 0.03 give
      // about 1000000.03, which one float cannot hold. A missing low part counts as zero.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<double>(high[i][c]) + (i < low.size() ? low[i][c] : 0.0f);
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
      for (int c = 0; c < 3; ++c) {
        box[c] = std::min(box[c], p[c]);
        box[3 + c] = std::max(box[3 + c], p[c]);
      }
    }
  };
  for (const auto& lod : set.lods) add(lod.verts, lod.verts_low);
  add(set.edge_verts, set.edge_verts_low);
  for (double v : box)
    if (!std::isfinite(v)) return std::nullopt;
  return box;
}

}  // namespace

// The tests for a top-level fill; nested fills pass similar ones in reference_fills. An unknown
// handle is refused at once, and the last test requires the entity to belong to the block now in
// view.
bool Scene::is_context_pickable(Handle h) const {
  const AnyEntity* e = document.get_entity(h);
  if (!e || e->kind() == EntityKind::Solid) return false;
  if (e->common.invisible || is_skipped_handle(h)) return false;
  const zaruziru::Layer* layer = document.layers.get(e->common.layer.view());
  if (!convert::drawn_in(*e, convert::layer_show(document, e->common.layer.view()))) return false;
  if (frozen_in(view_viewport(*this), layer)) return false;
  if (services::is_hidden_at_annotation_scale(document, *e, active_annotation_scale(), annotation_show_all())) return false;
  return is_entity_in_block(h, e->common.owner_handle, view_space_block().value_or(Handle{}));
}

// The cache holds for one view key. The caller shares ownership, so a result in use outlives its
// replacement in the cache.
std::shared_ptr<const NestedFills> Scene::annotation_context_fills() const {
  const std::uint64_t key = current_view_key();
  if (context_fill_cache_.fills && context_fill_cache_.view_key == key &&
      cache_still_valid(*this, context_fill_cache_.stamp, fill_cache_rule)) {
    // Moving the stamp forward spares the next call the same records and keeps the cache from
    // falling below the history floor.
    context_fill_cache_.stamp = document_stamp;
    return context_fill_cache_.fills;
  }
  auto fills = std::make_shared<NestedFills>(reference_fills(*this, nullptr));
  context_fill_cache_ = ContextFillCache{document_stamp, key, fills};
  return fills;
}

// With `only` null this covers every reference that is not skipped, otherwise just the chosen
// ones. The result has an entry only for references in which at least one fill was found.
NestedFills reference_fills(const Scene& scene, const HandleSet* only) {
  const zaruziru::Document& document = scene.document;
  const std::optional<Handle> scale = scene.active_annotation_scale();
  const bool show_all = scene.annotation_show_all();
  const std::shared_ptr<const DrawDepthIndex> depths = scene.draw_depth_index();
  const zaruziru::Viewport* viewport = view_viewport(scene);
  const Handle view_block = scene.view_space_block().value_or(Handle{});
  // Remembers for each block name whether the block holds a hatch, so many references to one block
  // share the answer.
  std::unordered_map<std::string, bool> memo;

  // The layers the viewport freezes are frozen inside the blocks too, for the content on layer "0"
  // that takes a reference's layer as for every other.
  HandleSet frozen;
  if (viewport) frozen.insert(viewport->frozen_layers.begin(), viewport->frozen_layers.end());
  convert::EntityWalkSetup setup;
  setup.document = &document;
  setup.draw_order = depths.get();
  setup.show_all_annotative = show_all;
  // The setup points at the local set, which therefore has to outlive the walks below.
  setup.frozen_layers = frozen.empty() ? nullptr : &frozen;
  if (scale) setup.annotation_scale = convert::ScaleSelection::by_handle(*scale);
  const auto& bg = scene.current_background();
  NestedFills fills;
  for (const auto& entry : document.entities) {
    const AnyEntity& original = *entry;
    if (original.kind() == EntityKind::Block || original.kind() == EntityKind::BlockEnd) continue;
    // The drawn form can differ from the stored entity at this scale. Block name, layer and
    // placement come from the drawn form, handle and owner from the original.
    const convert::DrawnEntity drawn = convert::entity_at_annotation_scale(document, original, setup.annotation_scale);
    const auto* insert = drawn->get_if<zaruziru::Insert>();
    if (!insert || insert->common.invisible) continue;
    const Handle h = original.handle();
    // The chosen references are walked even while they are left out of the cached drawing.
    if (only ? !only->contains(h) : scene.is_skipped_handle(h)) continue;
    // A reference on a layer that is off still shows the fills its block holds on other layers.
    if (!convert::drawn_in(*insert, convert::layer_show(document, insert->common.layer.view(), setup.frozen_layers)))
      continue;
    if (services::is_hidden_at_annotation_scale(document, original, scale, show_all)) continue;
    if (!scene.is_entity_in_block(h, original.common.owner_handle, view_block)) continue;
    // Comes before the walk, so that blocks without hatches are never walked.
    if (!convert::block_holds_hatch(document, std::string(insert->block_name.view()), memo)) continue;
    convert::AnnotationContextFillVisitor visitor;
    visitor.document = &document;
    visitor.background = {bg[0], bg[1], bg[2]};
    visitor.insert = h;
    visitor.build = [&document](const zaruziru::Hatch& hatch, const convert::Rgba& color) {
      return services::fill_model(document, hatch, color);
    };
    convert::EntityWalk<convert::AnnotationContextFillVisitor> walk(setup, visitor);
    walk.walk_reference(*insert, h);
    if (auto found = visitor.out.find(h); found != visitor.out.end() && !found->second.empty())
      fills[h] = std::move(found->second);
  }
  return fills;
}

// A handle can occur several times: a reference with three nested fills gives three boxes, all
// under the handle of the reference.
std::shared_ptr<const ContextPickIndex> Scene::pick_annotation_context() const {
  const std::uint64_t key = current_view_key();
  if (context_pick_cache_.index && context_pick_cache_.view_key == key &&
      cache_still_valid(*this, context_pick_cache_.stamp, pick_cache_rule)) {
    context_pick_cache_.stamp = document_stamp;
    return context_pick_cache_.index;
  }
  std::vector<pick::KeyedBox> items;
  for (const auto& [h, fill] : fill_models) {
    if (!is_context_pickable(h)) continue;
    if (auto box = fill_box(fill)) items.push_back({h.value, *box});
  }
  // The local pointer keeps the nested fills alive during the loop.
  const std::shared_ptr<const NestedFills> nested = annotation_context_fills();
  for (const auto& [h, list] : *nested)
    for (const HatchModel& fill : list)
      if (auto box = fill_box(fill)) items.push_back({h.value, *box});
  const SpaceMeshList meshes = current_space_meshes();
  for (const MeshLodSet& set : *meshes) {
    // Must precede front(), which is undefined on an empty vector.
    if (set.lods.empty()) continue;
    // A mesh is tied to its entity only by the name of its first level; one whose name gives no
    // handle is left out.
    const auto h = parse_wire_handle(set.lods.front().name);
    if (!h || !is_pickable(Handle{*h})) continue;
    if (auto box = mesh_box(set)) items.push_back({*h, *box});
  }
  auto index = std::make_shared<const ContextPickIndex>(pick::build_bvh(items));
  context_pick_cache_ = ContextPickCache{document_stamp, key, index};
  return index;
}

}  // namespace vorn::scene
