// The 3-D mesh content of a space as frames and picks read it: the space's own mesh records, coloured
// with their entities' styles, and world copies of the block meshes that block references show. The
// plain list of a space survives edits that touch no mesh and no block reference; the lists for a
// paper viewport or a layer filter, and the current view's list, live for one document stamp.

#include <bit>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/display_copy.hpp"
#include "scene/convert/entity_walker.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::Color;
using zaruziru::EntityKind;

// The multiplier is odd, so multiplying by it modulo 2^64 is one to one and distinct handles keep
// distinct products.
constexpr std::uint64_t kHandleMix = 0x9e3779b97f4a7c15ull;

// XOR makes the result independent of the order in which the set is iterated, so equal sets hash
// alike. An empty set gives 0, which leaves the key it is mixed into unchanged.
std::uint64_t layer_set_hash(const HandleSet& layers) {
  if (layers.empty()) return 0;
  std::uint64_t h = layers.size();
  for (Handle layer : layers) h ^= layer.value * kHandleMix;
  return h;
}

// What the chain of enclosing block references hands to a mesh whose colour or material is ByBlock,
// or ByLayer on layer "0".
struct DisplayOverride {
  // The block_ members answer ByBlock, the layer_ members answer ByLayer on layer "0". Both
  // colours are already contrasted against the background when they are stored.
  MeshMaterial block_material;
  MeshMaterial layer_material;
  convert::Rgba block_color{};
  convert::Rgba layer_color{};
};

// Receives the entities of a block walk and appends one transformed, restyled copy to the output
// list for each that has a block mesh model and was reached through a reference. It keeps
// references to the scene and the list, so both must outlive it.
class MeshInstanceVisitor {
 public:
  MeshInstanceVisitor(const Scene& scene, MeshList& out) : scene_(scene), out_(out) {
    const auto& bg = scene.current_background();
    background_ = {bg[0], bg[1], bg[2]};
  }

  void visit(const AnyEntity& entity, const convert::EntityWalkContext& context) {
    // The space's own meshes come from block_mesh_items; this path adds only what a block
    // reference shows.
    if (context.root_insert.is_null()) return;
    const auto found = scene_.block_mesh_models.find(entity.handle());
    if (found == scene_.block_mesh_models.end()) return;
    const MeshLodSet& set = found->second;
    const std::optional<DisplayOverride> inherited = display_override(context);
    // The mesh's own alpha is read before restyling, because a colour taken from the layer
    // replaces only red, green and blue. A set without levels counts as opaque.
    const float alpha = set.lods.empty() ? 1.0f : set.lods.front().color[3];
    // Restyling works on a copy: the set in block_mesh_models is shared by all references that
    // show it, each with its own transform and colours.
    MeshLodSet copy = convert::override_display_copy(set, context.transform);
    const std::optional<convert::Rgba> color = override_color(entity, inherited, alpha);
    if (color) {
      for (auto& lod : copy.lods) lod.color = *color;
      // A material without a handle is only a colour, so its diffuse has to follow the inherited
      // one. The material object is shared and const, hence clone, change, replace. A material
      // with a handle keeps its diffuse here.
      if (copy.material && !copy.material->handle) {
        auto material = *copy.material;
        material.diffuse = *color;
        copy.material = std::make_shared<const MeshMaterial>(std::move(material));
      }
    }
    // This has to follow the colour step, since the inherited material is applied over the
    // coloured copy and the colour is then restored where that material has no handle.
    if (const MeshMaterial* material = override_material(entity, inherited)) {
      apply_mesh_material(*material, copy, scene_.document, scene_.drawing_dir);
      // A material that is only a colour does not take the inherited colour away again.
      if (color && !material->handle) {
        for (auto& lod : copy.lods) lod.color = *color;
        // Relies on apply_mesh_material having left a material in the copy.
        auto plain = *copy.material;
        plain.diffuse = *color;
        copy.material = std::make_shared<const MeshMaterial>(std::move(plain));
      }
    }
    // The levels carry the handle of the root reference in decimal, not that of the mesh entity,
    // so all meshes shown through one reference share a name.
    const std::string name = std::to_string(context.root_insert.value);
    for (auto& lod : copy.lods) lod.name = name;
    out_.push_back(std::move(copy));
  }

 private:
  convert::Rgba contrasted(const convert::Rgba& c) const { return convert::contrast_color(c, background_); }

  // From the outermost reference inwards; no per-viewport layer overrides apply.
  std::optional<DisplayOverride> display_override(const convert::EntityWalkContext& context) const {
    const auto& chain = context.insert_chain;
    if (chain.empty()) return std::nullopt;
    const zaruziru::Document& document = scene_.document;
    const auto& folder = scene_.drawing_dir;
    const zaruziru::Insert& first = *chain.front();
    DisplayOverride o;
    // The outermost reference has nothing around it to inherit from, so its own resolved styles
    // seed all four values. The colours come first because the material lookups below take them as
    // input.
    o.block_color = contrasted(convert::resolve_entity_style(document, first, std::nullopt).color);
    o.layer_color = contrasted(convert::resolve_display_style(document, first.common.layer.view(), std::nullopt).color);
    o.block_material = entity_mesh_material(document, first, o.block_color, nullptr, folder);
    o.layer_material = layer_mesh_material(document, first.common.layer.view(), o.layer_color, folder);
    for (std::size_t i = 1; i < chain.size(); ++i) {
      const zaruziru::Insert& r = *chain[i];
      const bool zero = convert::is_layer_zero(r.common.layer.view());
      const auto own = [&] { return contrasted(convert::resolve_entity_style(document, r, std::nullopt).color); };
      // A book colour wins over the ByBlock and ByLayer tags. The empty ByBlock branch keeps what
      // the enclosing reference handed down, and ByLayer on layer "0" takes the enclosing layer's
      // colour.
      if (convert::has_book_color(document, r)) {
        o.block_color = own();
      } else if (r.common.color.tag == Color::Tag::ByBlock) {
      } else if (r.common.color.tag == Color::Tag::ByLayer && zero) {
        o.block_color = o.layer_color;
      } else {
        o.block_color = own();
      }
      // A reference on layer "0" passes the enclosing layer on unchanged, so the nearest layer
      // other than "0" counts. With references on WALL, "0", DOOR, "0" from outside in, the layer
      // colour is WALL, WALL, DOOR, DOOR.
      if (!zero)
        o.layer_color = contrasted(convert::resolve_display_style(document, r.common.layer.view(), std::nullopt).color);
      // Same scheme as for the colour: flag 1 keeps the enclosing material, flag 0 on layer "0"
      // takes the layer's. Otherwise the reference's own material is resolved, with the block
      // colour already updated for this level and the enclosing material as the ByBlock source.
      if (r.common.material_flags == 1) {
      } else if (r.common.material_flags == 0 && zero) {
        o.block_material = o.layer_material;
      } else {
        o.block_material = entity_mesh_material(document, r, o.block_color, &o.block_material, folder);
      }
      // Needs the layer colour of this level, so it must stay after the layer_color update.
      if (!zero) o.layer_material = layer_mesh_material(document, r.common.layer.view(), o.layer_color, folder);
    }
    return o;
  }

  // An empty result means the mesh keeps the colour it was stored with. ByBlock takes the
  // inherited colour with its alpha, while ByLayer on layer "0" takes only red, green and blue and
  // keeps the mesh's alpha.
  std::optional<convert::Rgba> override_color(const AnyEntity& entity, const std::optional<DisplayOverride>& o,
                                              float alpha) const {
    if (!o) return std::nullopt;
    if (convert::has_book_color(scene_.document, entity)) return std::nullopt;
    convert::Rgba color{};
    if (entity.common.color.tag == Color::Tag::ByBlock)
      color = o->block_color;
    else if (entity.common.color.tag == Color::Tag::ByLayer && convert::is_layer_zero(entity.common.layer.view()))
      color = convert::Rgba{o->layer_color[0], o->layer_color[1], o->layer_color[2], alpha};
    else
      return std::nullopt;
    // While a set of handles is emphasised, the others fade halfway to the background: a channel
    // of 0.8 over a background of 0.2 becomes 0.5. Alpha is left alone.
    if (scene_.emphasised_handles && !scene_.emphasised_handles->contains(entity.handle()))
      for (int i = 0; i < 3; ++i) color[i] = 0.5f * color[i] + 0.5f * background_[i];
    return color;
  }

  // The pointer leads into the override passed in, so it is valid only while the caller keeps that
  // object.
  static const MeshMaterial* override_material(const AnyEntity& entity, const std::optional<DisplayOverride>& o) {
    if (!o) return nullptr;
    if (entity.common.material_flags == 1) return &o->block_material;
    if (entity.common.material_flags == 0 && convert::is_layer_zero(entity.common.layer.view())) return &o->layer_material;
    return nullptr;
  }

  const Scene& scene_;
  MeshList& out_;
  convert::Rgb background_{};
};

}  // namespace

// Appends to the list without clearing it.
void Scene::block_mesh_items(Handle block, const HandleSet* frozen_layers, std::optional<Handle> viewport,
                             MeshList& out) const {
  for (const auto& [handle, record] : mesh_models) {
    if (!is_entity_shown(handle)) continue;
    const AnyEntity* entity = document.get_entity(handle);
    if (!entity) continue;
    // An entity whose layer name is not in the layer table is not filtered out.
    if (frozen_layers)
      if (const auto* layer = document.layers.get(entity->common.layer.view()); layer && frozen_layers->contains(layer->handle))
        continue;
    if (!is_entity_in_block(handle, entity->common.owner_handle, block)) continue;
    // The stored record stays untouched, so a list for another viewport can be coloured from the
    // same start.
    MeshLodSet copy = record;
    const convert::Rgba color = convert::resolve_entity_style(document, *entity, viewport).color;
    // Without a material the entity colour goes to the levels alone. A material with a handle
    // keeps its own red, green and blue and takes only the alpha, so a half-transparent entity
    // turns its material half transparent. A colour-only material takes the whole colour.
    if (!copy.material) {
      for (auto& lod : copy.lods) lod.color = color;
    } else if (copy.material->handle) {
      for (auto& lod : copy.lods) lod.color[3] = color[3];
      auto material = *copy.material;
      material.diffuse[3] = color[3];
      copy.material = std::make_shared<const MeshMaterial>(std::move(material));
    } else {
      for (auto& lod : copy.lods) lod.color = color;
      auto material = *copy.material;
      material.diffuse = color;
      copy.material = std::make_shared<const MeshMaterial>(std::move(material));
    }
    out.push_back(std::move(copy));
  }
}

// Puts the space's own meshes first, then those shown through references. The walk is skipped when
// no block holds a mesh.
MeshList Scene::collect_space_meshes(Handle block, const HandleSet* filter, std::optional<Handle> annotation_scale,
                                     bool show_all, std::optional<Handle> viewport) const {
  MeshList out;
  block_mesh_items(block, filter, viewport, out);
  if (block_mesh_models.empty()) return out;
  // The walk setup holds only a raw pointer to the index, so this shared pointer must live until
  // the walk is done.
  const std::shared_ptr<const DrawDepthIndex> depths = draw_depth_index();
  convert::EntityWalkSetup setup;
  setup.document = &document;
  setup.draw_order = depths.get();
  setup.frozen_layers = filter;
  setup.show_all_annotative = show_all;
  setup.viewport = viewport;
  if (annotation_scale) setup.annotation_scale = convert::ScaleSelection::by_handle(*annotation_scale);
  MeshInstanceVisitor visitor(*this, out);
  const convert::SkippedHandles skipped{{&skipped_handles[0], &skipped_handles[1], &skipped_handles[2]}};
  convert::EntityWalk<MeshInstanceVisitor> walk(setup, visitor, convert::TopFilter::SkippedHandles, &skipped);
  walk.walk_block(block, viewport);
  return out;
}

// Reuses the stored list if the changes since its stamp cannot have touched a mesh, and rebuilds
// it otherwise.
SpaceMeshList Scene::space_mesh_list() const {
  const Handle block = current_space_block_handle().value_or(Handle{});
  const auto key = std::make_pair(block, layout_name);
  if (auto it = space_meshes.find(key); it != space_meshes.end()) {
    MeshListEntry& entry = it->second;
    bool reuse = entry.stamp == document_stamp;
    // The change records can vouch for an entry only if it is not older than the history floor; an
    // older one is rebuilt without looking.
    if (!reuse && entry.stamp >= history_floor()) {
      reuse = true;
      for (const ChangeRecord& record : change_history.records()) {
        if (record.stamp <= entry.stamp) continue;
        // Such a record stands for everything, so there are no single handles to judge.
        if (record.all) {
          reuse = false;
          break;
        }
        for (const auto& [h, kind] : record.changes) {
          bool rebuild = false;
          // A removed entity can no longer be asked for its kind, so the flags kept at removal
          // decide. If none were kept, the list is rebuilt to be sure.
          if (kind == ChangeKind::Removed) {
            const auto flags = record.removed_flags.find(h);
            rebuild = flags == record.removed_flags.end() || (flags->second & removed_flag::kMesh) != 0;
          } else {
            const AnyEntity* e = document.get_entity(h);
            // An entity matters if it has a mesh record or is a block reference, which may show
            // meshes of its block.
            rebuild = mesh_models.contains(h) || (e && e->kind() == EntityKind::Insert);
          }
          if (rebuild) {
            reuse = false;
            break;
          }
        }
        if (!reuse) break;
      }
    }
    if (reuse) {
      // Moving the stamp forward spares the next call the records just checked. It is correct only
      // because every newer record has passed by now.
      entry.stamp = document_stamp;
      return entry.list;
    }
  }
  const std::optional<Handle> scale =
      layout_name != "Model" ? default_annotation_scale() : annotation_scale_by_name(document.header.cannoscale);
  auto list = std::make_shared<const MeshList>(collect_space_meshes(block, nullptr, scale, annotation_show_all(), std::nullopt));
  space_meshes[key] = MeshListEntry{document_stamp, list};
  return list;
}

// Unlike the plain list, an entry here is dropped on any change of the document stamp, with no
// look at what changed.
SpaceMeshList Scene::filtered_space_meshes(Handle viewport, const HandleSet& filter) const {
  if (viewport.value == 0 && filter.empty()) return space_mesh_list();
  const Handle block = current_space_block_handle().value_or(Handle{});
  const std::optional<Handle> scale = viewport_annotation_scale(viewport);
  const bool show_all = annotation_show_all();
  // The rotation keeps equal scale and viewport handles from cancelling: 0x2A with 0x2A gives 0x2A
  // ^ 0x15000000 instead of 0. The show-all flag goes to bit 61.
  const std::uint64_t variant = (scale ? scale->value : 0) ^ std::rotl(viewport.value, 23) ^
                                (static_cast<std::uint64_t>(show_all) << 61) ^ layer_set_hash(filter);
  auto key = std::make_tuple(layout_name, block, variant);
  if (auto it = filtered_meshes.find(key); it != filtered_meshes.end() && it->second.stamp == document_stamp)
    return it->second.list;
  const std::optional<Handle> vp = viewport.value == 0 ? std::nullopt : std::optional<Handle>(viewport);
  auto list = std::make_shared<const MeshList>(
      collect_space_meshes(block, filter.empty() ? nullptr : &filter, scale, show_all, vp));
  filtered_meshes[std::move(key)] = MeshListEntry{document_stamp, list};
  return list;
}

// Model space without frozen layers shares the plain list, and with them the filtered one. Other
// spaces are collected here and kept only in the one-entry memo.
SpaceMeshList Scene::current_space_meshes() const {
  const Handle block = view_space_block().value_or(Handle{});
  const zaruziru::Viewport* viewport = nullptr;
  if (active_viewport) viewport = document.get_entity_as<zaruziru::Viewport>(*active_viewport);
  // Both the stamp and the view key must match, because the memo holds a single list and a change
  // of view replaces it.
  const auto memo_hit = [&](std::uint64_t key) -> SpaceMeshList {
    if (last_current_meshes && last_current_meshes->stamp == document_stamp && last_current_meshes->key == key)
      return last_current_meshes->list;
    return nullptr;
  };
  if (!space_block && block == model_space_block_handle().value_or(Handle{})) {
    if (!viewport || viewport->frozen_layers.empty()) return space_mesh_list();
    const std::uint64_t key = current_view_key();
    if (auto hit = memo_hit(key)) return hit;
    const HandleSet frozen(viewport->frozen_layers.begin(), viewport->frozen_layers.end());
    SpaceMeshList list = filtered_space_meshes(*active_viewport, frozen);
    last_current_meshes = CurrentMeshMemo{document_stamp, key, list};
    return list;
  }
  const std::uint64_t key = current_view_key();
  if (auto hit = memo_hit(key)) return hit;
  std::optional<Handle> scale;
  if (layout_name != "Model") {
    // In a layout the active viewport's scale comes first and the default scale fills in when it
    // has none.
    if (const auto vp = active_viewport_handle()) scale = viewport_annotation_scale(*vp);
    if (!scale) scale = default_annotation_scale();
  } else {
    scale = annotation_scale_by_name(document.header.cannoscale);
  }
  auto list = std::make_shared<const MeshList>(collect_space_meshes(block, nullptr, scale, annotation_show_all(), active_viewport));
  last_current_meshes = CurrentMeshMemo{document_stamp, key, list};
  return list;
}

}  // namespace vorn::scene
