/*
 * Builds the scene's records of mesh entities: levels of vertices, a material, face materials and
 * an optional visual style. build_entity_mesh_record runs the chain in a fixed order: entity
 * material, mesh, application of the material, visual style, then the optional split. References
 * are looked up in the document by handle or layer name, and one that leads nowhere ends in the
 * colour-only material or in no style. The functions hold no state of their own between calls. Two
 * helpers prepare a whole drawing, giving the block records that stand for spaces and the
 * subdivision limit of each MESH.
 */
#include "scene/mod/mesh_models.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/mesh/mesh_lod_set.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/mod/materials.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;
using zaruziru::Handle;

// A MATERIAL that stands for the entity's block or layer is no material of its own.
const zaruziru::Material* own_material(const zaruziru::Document& document, Handle h) {
  if (h.value == 0) return nullptr;
  const auto* material = document.get_object_as<zaruziru::Material>(h);
  if (!material) return nullptr;
  if (zaruziru::ascii_iequals(material->name, "ByBlock") || zaruziru::ascii_iequals(material->name, "ByLayer")) return nullptr;
  return material;
}

// One coordinate carried as a high and a low single: the pair summed in double precision and split
// again, so that the low part holds exactly what the high part cannot.
void resplit(std::vector<Point3f>& high, std::vector<Point3f>& low) {
  // A low list of another length is replaced whole, not padded, so that both lists can be read by
  // the same index. With zero low parts the high parts come through unchanged.
  if (low.size() != high.size()) low.assign(high.size(), Point3f{0.0f, 0.0f, 0.0f});
  for (std::size_t i = 0; i < high.size(); ++i)
    for (int c = 0; c < 3; ++c) {
      // Example: high 16777216 and low 2.5 sum to 16777218.5; singles are 2 apart there, so the
      // high part becomes 16777218 and the low part 0.5.
      const double t = static_cast<double>(high[i][c]) + static_cast<double>(low[i][c]);
      const auto h = static_cast<float>(t);
      high[i][c] = h;
      low[i][c] = static_cast<float>(t - static_cast<double>(h));
    }
}

// A result that is not null proves that the optional holds a handle, which is why
// entity_render_properties may dereference its reference without a further test.
const zaruziru::VisualStyle* counted_style(const zaruziru::Document& document, const std::optional<Handle>& h) {
  if (!h || h->value == 0) return nullptr;
  return document.get_object_as<zaruziru::VisualStyle>(*h);
}

}  // namespace

// Wider than what entity_mesh_record can build: Solid3D, Region, Body and Surface pass here but
// give no record there, so true does not promise a mesh.
bool is_mesh_like_kind(EntityKind kind) {
  switch (kind) {
    case EntityKind::Mesh:
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    case EntityKind::Surface:
    case EntityKind::PolyfaceMesh:
    case EntityKind::PolygonMesh: return true;
    default: return false;
  }
}

std::optional<MeshLodSet> entity_mesh_record(const zaruziru::Document& document, const AnyEntity& entity,
                                             const std::array<float, 4>& color,
                                             std::optional<std::int32_t> level_limit) {
  switch (entity.kind()) {
    case EntityKind::Mesh:
    case EntityKind::PolyfaceMesh:
    case EntityKind::PolygonMesh: {
      entities::GeometryNotes notes;
      std::optional<MeshLodSet> record = entities::mesh_lod_set(entity, color, level_limit, &notes);
      // Reported before the record is looked at, so notes are passed on even when the conversion
      // gave no mesh.
      convert::report_geometry_notes(document, entity.handle(), notes);
      return record;
    }
    default: return std::nullopt;
  }
}

MeshLodSet split_mesh_vertices(MeshLodSet set) {
  // Has to come before the bounds, which read the high parts: adding a low part can move a high
  // one to a neighbouring single.
  for (entities::MeshModel& lod : set.lods) resplit(lod.verts, lod.verts_low);
  resplit(set.edge_verts, set.edge_verts_low);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The box starts inside out, minimum at plus infinity and maximum at minus infinity, so that the
  // first finite point sets both ends. A set without a finite point keeps the infinities, and
  // Scene::model_space_extents skips such a box.
  set.world_aabb = {kInf, kInf, -kInf, -kInf};
  set.z_aabb = {kInf, -kInf};
  for (const entities::MeshModel& lod : set.lods)
    for (const Point3f& p : lod.verts) {
      // One bad coordinate drops the whole point: (5, 2, NaN) widens neither x nor y.
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
      set.world_aabb = {std::min(set.world_aabb[0], p[0]), std::min(set.world_aabb[1], p[1]),
                        std::max(set.world_aabb[2], p[0]), std::max(set.world_aabb[3], p[1])};
      set.z_aabb = {std::min(set.z_aabb[0], p[2]), std::max(set.z_aabb[1], p[2])};
    }
  return set;
}

MeshMaterial default_mesh_material(const std::array<float, 4>& color) { return colour_only_material(color); }

MeshMaterial layer_mesh_material(const zaruziru::Document& document, std::string_view layer_name,
                                 const std::array<float, 4>& color,
                                 const std::optional<std::filesystem::path>& drawing_folder) {
  const zaruziru::Layer* layer = document.layers.get(layer_name);
  // An unknown layer ends in the same colour-only material as a layer without a usable MATERIAL;
  // there is nothing further to inherit from.
  if (!layer) return default_mesh_material(color);
  if (const auto* material = own_material(document, layer->material_handle))
    return build_mesh_material(layer->material_handle, *material, color, drawing_folder);
  return default_mesh_material(color);
}

MeshMaterial entity_mesh_material(const zaruziru::Document& document, const AnyEntity& entity,
                                  const std::array<float, 4>& color, const MeshMaterial* parent,
                                  const std::optional<std::filesystem::path>& drawing_folder) {
  Handle chosen;
  switch (entity.common.material_flags) {
    case 3: {
      const std::optional<Handle>& own = entity.common.extra().material_handle;
      // Mode 3 never goes on to the layer: a missing handle, or one that own_material turns down
      // below, gives the colour-only material.
      if (!own) return default_mesh_material(color);
      chosen = *own;
      break;
    }
    // By block needs the caller to know the reference. build_entity_mesh_record passes no parent,
    // so a by-block entity gets the colour-only material there.
    case 1: return parent ? *parent : default_mesh_material(color);
    default: return layer_mesh_material(document, entity.common.layer.view(), color, drawing_folder);
  }
  if (const auto* material = own_material(document, chosen))
    return build_mesh_material(chosen, *material, color, drawing_folder);
  return default_mesh_material(color);
}

// Adds to the set without clearing it, so one set can gather the handles of several records.
// Triangles without a handle add nothing.
void face_material_handles(std::unordered_set<Handle>& handles, std::span<const entities::MeshModel> lods) {
  for (const entities::MeshModel& lod : lods)
    for (const std::optional<Handle>& h : lod.triangle_material_handles)
      if (h) handles.insert(*h);
}

MeshMaterial face_material(const zaruziru::Document& document, Handle handle, const MeshMaterial& entity_material,
                           const std::optional<std::filesystem::path>& drawing_folder) {
  if (const auto* material = own_material(document, handle))
    return build_mesh_material(handle, *material, entity_material.diffuse, drawing_folder);
  return entity_material;
}

void apply_mesh_material(const MeshMaterial& material, MeshLodSet& set, const zaruziru::Document& document,
                         const std::optional<std::filesystem::path>& drawing_folder) {
  for (entities::MeshModel& lod : set.lods) lod.color = material.diffuse;
  set.material = std::make_shared<const MeshMaterial>(material);
  // Emptied first because emplace leaves an existing key alone; without this a second call would
  // keep face materials coloured with the former diffuse.
  set.face_materials.clear();
  std::unordered_set<Handle> handles;
  face_material_handles(handles, set.lods);
  // Made in handle order, so that the map's contents never depend on the hash set's order.
  std::vector<Handle> ordered(handles.begin(), handles.end());
  std::sort(ordered.begin(), ordered.end());
  // Every handle the triangles name gets an entry, as face_material falls back to the entity
  // material when the handle has no usable MATERIAL.
  for (Handle h : ordered)
    set.face_materials.emplace(h, std::make_shared<const MeshMaterial>(face_material(document, h, material, drawing_folder)));
}

std::optional<DecodedVisualStyle> entity_render_properties(const zaruziru::Document& document, const AnyEntity& entity) {
  const auto& refs = entity.common.extra().visual_style_handles;
  const zaruziru::VisualStyle* full = counted_style(document, refs[0]);
  const zaruziru::VisualStyle* face = counted_style(document, refs[1]);
  const zaruziru::VisualStyle* edge = counted_style(document, refs[2]);
  // Without a full style the face style serves as the base, and without that the edge style. With
  // only a face style F and an edge style E, the base is F and E then replaces the edge fields;
  // whatever neither block below copies stays as F gave it.
  std::optional<DecodedVisualStyle> base;
  if (full) {
    base = decode_render_properties(*refs[0], *full);
  } else if (face) {
    base = decode_render_properties(*refs[1], *face);
  } else if (edge) {
    base = decode_render_properties(*refs[2], *edge);
  }
  if (!base) return std::nullopt;
  // The fields are copied by name, so a face parameter added to DecodedVisualStyle keeps the
  // base's value until it is listed here. The same holds for the edge block.
  if (face) {
    const DecodedVisualStyle f = decode_render_properties(*refs[1], *face);
    base->face_modifier = f.face_modifier;
    base->face_opacity = f.face_opacity;
    base->face_specular = f.face_specular;
    base->mono_color = f.mono_color;
    base->brightness = f.brightness;
    base->face_lighting_model = f.face_lighting_model;
    base->face_lighting_quality = f.face_lighting_quality;
    base->face_color_mode = f.face_color_mode;
    base->extended_lighting_model = f.extended_lighting_model;
    base->face_handle = *refs[1];
  }
  if (edge) {
    const DecodedVisualStyle e = decode_render_properties(*refs[2], *edge);
    base->edge_model = e.edge_model;
    base->edge_style = e.edge_style;
    base->edge_color = e.edge_color;
    base->edge_opacity = e.edge_opacity;
    base->edge_width = e.edge_width;
    base->edge_overhang = e.edge_overhang;
    base->edge_jitter = e.edge_jitter;
    base->silhouette_color = e.silhouette_color;
    base->silhouette_width = e.silhouette_width;
    base->halo_gap = e.halo_gap;
    base->isoline_count = e.isoline_count;
    base->hide_precision = e.hide_precision;
    base->edge_handle = *refs[2];
  }
  // Set outright, so that a base decoded from a face or edge style never passes for a full style.
  base->full_handle = full ? std::optional<Handle>(*refs[0]) : std::nullopt;
  return base;
}

std::optional<MeshLodSet> build_entity_mesh_record(const zaruziru::Document& document, const AnyEntity& entity,
                                                   const std::array<float, 4>& color, bool split,
                                                   const std::optional<std::filesystem::path>& drawing_folder,
                                                   std::optional<std::int32_t> level_limit) {
  const MeshMaterial material = entity_mesh_material(document, entity, color, nullptr, drawing_folder);
  std::optional<MeshLodSet> record = entity_mesh_record(document, entity, color, level_limit);
  if (!record) return std::nullopt;
  // Needs the finished mesh, because the face materials are made from the handles its triangles
  // carry.
  apply_mesh_material(material, *record, document, drawing_folder);
  if (auto style = entity_render_properties(document, entity))
    record->visual_style = std::make_shared<const MeshVisualStyle>(mesh_visual_style(*style));
  if (split) record = split_mesh_vertices(std::move(*record));
  return record;
}

// Takes the levels as they stand at the call, colour included, so the material has to be applied
// and any split done beforehand for the source to agree with the record.
void attach_instance_source(Handle handle, MeshLodSet& set) {
  auto source = std::make_shared<entities::MeshInstanceSource>();
  source->handle = handle;
  source->lods = set.lods;
  source->edge_verts = set.edge_verts;
  source->edge_verts_low = set.edge_verts_low;
  set.instance_source = std::move(source);
}

// Being a set, it holds model space once even when both its LAYOUT and its block name lead to it.
std::unordered_set<Handle> layout_block_records(const zaruziru::Document& document) {
  std::unordered_set<Handle> out;
  for (const auto& [handle, object] : document.objects)
    if (const auto* layout = object->get_if<zaruziru::Layout>()) out.insert(layout->block_record);
  // A drawing kept in a form without LAYOUT objects (a release 14 DXF) still has its two spaces.
  if (const auto* model = document.block_records.get("*Model_Space")) out.insert(model->handle);
  zaruziru::collect_paper_space_block_handles(document.block_records, out);
  return out;
}

std::vector<std::optional<std::int32_t>> mesh_level_limits(std::span<const AnyEntity* const> list) {
  std::vector<std::size_t> order;
  // Positions are sorted instead of the entities, so each level can be put back in its place. For
  // a MESH 30, a polyface mesh and a MESH 10 the order is 2, 0: the first planned level goes to
  // out[2], the second to out[0], and out[1] stays empty.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->kind() == EntityKind::Mesh) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return list[a]->handle() < list[b]->handle(); });
  std::vector<const zaruziru::Mesh*> meshes;
  meshes.reserve(order.size());
  for (std::size_t i : order) meshes.push_back(list[i]->get_if<zaruziru::Mesh>());
  const std::vector<std::int32_t> levels = entities::plan_mesh_levels(meshes);
  std::vector<std::optional<std::int32_t>> out(list.size());
  // A MESH for which the plan gives no level keeps an empty limit, which means no cap.
  for (std::size_t k = 0; k < order.size() && k < levels.size(); ++k) out[order[k]] = levels[k];
  return out;
}

}  // namespace vorn::scene
