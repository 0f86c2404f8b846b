#pragma once

// The shaded 3-D meshes of a drawing as the scene keeps them: one record per MESH, polyface mesh or
// polygon mesh entity, with the entity's render material, the materials its triangles name and its
// visual style. Space-owned entities keep their records in world coordinates, split for the GPU;
// entities inside block definitions keep theirs in block coordinates with a shared instance source,
// and each block reference that shows them gets a world copy when the space's mesh list is made.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "scene/convert/mesh/mesh_model.hpp"
#include "scene/pipeline/mesh_material.hpp"
#include "scene/mod/visual_style.hpp"

namespace vorn::scene {

using MeshLodSet = entities::MeshLodSet;
// The per-entity mesh records, iterated in handle order.
using MeshModels = std::map<zaruziru::Handle, MeshLodSet>;
// The 3-D content of one space as frames and picks read it; immutable once shared.
using MeshList = std::vector<MeshLodSet>;
using SpaceMeshList = std::shared_ptr<const MeshList>;

// MESH, 3DSOLID, REGION, BODY, SURFACE, polyface meshes and polygon meshes.
bool is_mesh_like_kind(zaruziru::EntityKind kind);

// The record of a MESH, polyface mesh or polygon mesh at the display colour; none for every other
// kind (the solid-modelling kinds included). `level_limit` caps a MESH's subdivision (the drawing's
// budget of triangles, shared out in handle order at load). What the mesh had to leave out is noted
// as the entity's of the document.
std::optional<MeshLodSet> entity_mesh_record(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                             const std::array<float, 4>& color,
                                             std::optional<std::int32_t> level_limit = std::nullopt);

// Every level's points (and the edge points) split again into high and low single-precision parts,
// missing low parts made zero, and the bounds taken over the finite high parts of the levels.
MeshLodSet split_mesh_vertices(MeshLodSet set);

MeshMaterial default_mesh_material(const std::array<float, 4>& color);

// The entity's material: its own (material mode 3), the parent's (mode 1, by block), else its
// layer's; a MATERIAL named ByBlock or ByLayer, or none at all, gives the default material.
MeshMaterial entity_mesh_material(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                  const std::array<float, 4>& color, const MeshMaterial* parent,
                                  const std::optional<std::filesystem::path>& drawing_folder);

// The material of a layer: its MATERIAL object, or the default material of the colour.
MeshMaterial layer_mesh_material(const zaruziru::Document& document, std::string_view layer_name,
                                 const std::array<float, 4>& color,
                                 const std::optional<std::filesystem::path>& drawing_folder);

// The levels take the material's diffuse colour, the set takes the material, and the face materials
// are made again for the handles the triangles name.
void apply_mesh_material(const MeshMaterial& material, MeshLodSet& set, const zaruziru::Document& document,
                         const std::optional<std::filesystem::path>& drawing_folder);

void face_material_handles(std::unordered_set<zaruziru::Handle>& handles, std::span<const entities::MeshModel> lods);

// The MATERIAL the handle names (coloured with the entity material's diffuse), else a copy of the
// entity material.
MeshMaterial face_material(const zaruziru::Document& document, zaruziru::Handle handle, const MeshMaterial& entity_material,
                           const std::optional<std::filesystem::path>& drawing_folder);

// The entity's visual style: full style as the base, face and edge parameters from the face and edge
// styles when they are given.
std::optional<DecodedVisualStyle> entity_render_properties(const zaruziru::Document& document,
                                                           const zaruziru::AnyEntity& entity);

// The complete record of one entity: mesh, material and visual style, split when `split` is set.
std::optional<MeshLodSet> build_entity_mesh_record(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                                   const std::array<float, 4>& color, bool split,
                                                   const std::optional<std::filesystem::path>& drawing_folder,
                                                   std::optional<std::int32_t> level_limit = std::nullopt);

// The record's vertex data shared as the source of its instances in block references.
void attach_instance_source(zaruziru::Handle handle, MeshLodSet& set);

// The block records of the document's layouts and its two spaces: their entities are space-owned.
std::unordered_set<zaruziru::Handle> layout_block_records(const zaruziru::Document& document);

// The subdivision limit of each MESH among the entities (parallel to them; none for other kinds), so
// that all meshes of a drawing together stay within the drawing's budget, shared out in handle order.
std::vector<std::optional<std::int32_t>> mesh_level_limits(std::span<const zaruziru::AnyEntity* const> entities);

}  // namespace vorn::scene
