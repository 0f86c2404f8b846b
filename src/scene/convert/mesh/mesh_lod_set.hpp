#pragma once

// Triangle meshes of the three mesh entity kinds (MESH, polyface mesh, polygon mesh), with the
// limits that keep a subdivided MESH within memory.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "zaruziru/entities/any_entity.hpp"
#include "scene/geometry/geometry_notes.hpp"
#include "scene/convert/mesh/face_list.hpp"
#include "scene/convert/mesh/mesh_model.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/polylines.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// Every level of subdivision multiplies the quads by four: one mesh may have at most this many
// triangles, and all the meshes of a drawing together kDrawingMeshTriangleCap; a mesh that would
// pass either is drawn at the finest level that fits.
inline constexpr std::uint64_t kMeshTriangleCap = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kDrawingMeshTriangleCap = std::uint64_t{1} << 22;
inline constexpr std::int32_t kMaxSubdivisionLevel = 4;

// The subdivision level a MESH asks for, clamped to 0 .. 4.
std::int32_t requested_subdivision_level(const zaruziru::Mesh& mesh);
// The triangles a MESH gives at a level, counted from its faces (an upper bound: a face of k
// corners makes k - 2 triangles unsubdivided, 2 k 4^(level - 1) after).
std::uint64_t predicted_mesh_triangles(const zaruziru::Mesh& mesh, std::int32_t level);
// The levels of the drawing's MESH entities (given in handle order, so that the result does not
// depend on threads): each the finest level up to the one it asks for that keeps it within the
// mesh cap and what is left of the drawing cap.
std::vector<std::int32_t> plan_mesh_levels(std::span<const zaruziru::Mesh* const> meshes_in_handle_order);

// The mesh set of a MESH, polyface mesh or polygon mesh at the colour; none for other kinds, for a
// polygon mesh whose counts do not fit its vertices, and for a mesh without a triangle. A MESH is
// subdivided to its level, or to `level_limit` when that is lower (from plan_mesh_levels), and never
// past the mesh cap (the TriangleCap note). A face naming a vertex that does not exist is skipped
// (the FaceIndexOutOfRange note).
std::optional<MeshLodSet> mesh_lod_set(const zaruziru::AnyEntity& entity, const Rgba& colour,
                                       std::optional<std::int32_t> level_limit = std::nullopt,
                                       GeometryNotes* notes = nullptr);

// One level from vertices and faces (every index in range): each face triangulated and its corners
// matched back to the face's vertices, normals weighted by triangle area, an edge line for each
// pair of the edge list, and the face colours (one per face, or none at all) on the triangles.
std::optional<MeshLodSet> build_mesh_lod_set(std::string name, const Rgba& colour,
                                             std::span<const Vector3> vertices, const FaceList& faces,
                                             std::span<const std::pair<std::uint32_t, std::uint32_t>> edges,
                                             std::span<const std::optional<Rgba>> face_colours);

// Whether a normal is of unit length within the tolerance the save verification allows (the
// squared length within 0.21 of 1); false for a NaN or infinite component.
bool normal_is_unit(const Vector3& v);
// Whether a 2-D polyline has a vertex coordinate that is not finite or of magnitude 1e12 or more.
bool any_vertex_out_of_range(std::span<const zaruziru::Vertex2D> vertices);

}  // namespace vorn::entities
