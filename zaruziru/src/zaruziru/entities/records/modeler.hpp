#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/modeler_wireframe.hpp"

namespace zaruziru {

// The layout shared by 3DSOLID, REGION, BODY and the modeler part of SURFACE.
struct ModelerGeometry {
  std::string modeler_guid;          // DXF 2 (3DSOLID)
  AcisData acis;
  Vector3 wireframe_point;           // the reference point of the record
  std::vector<ModelerWire> wires;
  std::vector<ModelerSilhouette> silhouettes;
  std::vector<ModelerMaterial> materials;
  bool wireframe_present = false;
  bool point_present = false;
  bool isolines_present = true;
  bool acis_empty = false;
  // The DWG record's bit between the empty flag and the data format, as read (false when new).
  bool acis_flag = false;
  std::uint32_t isoline_count = 0;
  std::optional<Handle> history_handle;  // DXF 350
  // A DWG record's further ACIS payload after the wireframe, and the bit before it.
  std::optional<AcisData> trailing_block;
  bool trailing_empty = true;
  ModelerRevision revision;

  bool operator==(const ModelerGeometry&) const = default;
};

template <EntityKind K, class Derived>
struct ModelerRecord : EntityRecord<K, Derived> {
  ModelerGeometry modeler;
};

// 3DSOLID.
struct Solid3D : ModelerRecord<EntityKind::Solid3D, Solid3D> {
  Solid3D() = default;
};

// REGION.
struct Region : ModelerRecord<EntityKind::Region, Region> {
  Region() = default;
};

// BODY.
struct Body : ModelerRecord<EntityKind::Body, Body> {
  Body() = default;
};

using Matrix16 = std::array<double, 16>;
inline constexpr Matrix16 kIdentityMatrix16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// PLANESURFACE data.
struct PlaneSurfaceData {
  std::int32_t value = 0;  // DXF 90

  bool operator==(const PlaneSurfaceData&) const = default;
};

// Flags shared by extruded and swept surfaces (DXF 290, 292 to 296).
struct SweepFlags {
  bool solid = false;
  bool align_start = false;
  bool bank = false;
  bool base_point_set = false;
  bool sweep_entity_transform_computed = false;
  bool path_entity_transform_computed = false;

  bool operator==(const SweepFlags&) const = default;
};

// The embedded entity of a surface with the raw type and bit count it came with.
struct SurfaceSource {
  EmbeddedEntity entity;
  std::uint32_t object_type = 0;
  std::uint32_t bit_count = 0;
  std::vector<std::uint8_t> bytes;
  // A DWG read: the bits of the decoded entity as the record held them, the unused end of the last
  // byte included (other programs leave what the buffer held there). While the entity still
  // encodes to them, a save writes them back.
  std::vector<std::uint8_t> bytes_as_read;
};

// The sweep options that EXTRUDEDSURFACE and SWEPTSURFACE share (DXF 42 to 45, 48, 49, 70, 71 and
// the flags).
struct SweepOptions {
  double draft_angle = 0.0;           // DXF 42
  double draft_start_distance = 0.0;  // DXF 43
  double draft_end_distance = 0.0;    // DXF 44
  double twist_angle = 0.0;           // DXF 45
  double scale_factor = 1.0;          // DXF 48
  double align_angle = 0.0;           // DXF 49
  std::int16_t sweep_alignment = 0;   // DXF 70
  std::int16_t option_71 = 0;         // DXF 71
  SweepFlags flags;
  // DWG: the record gave the twist reference's z the 2-bit code 3, which names no value (the z is 0);
  // other programs' swept surfaces do, and a save writes it back.
  bool twist_reference_z_code_3 = false;
};

// EXTRUDEDSURFACE data.
struct ExtrudedSurfaceData : SweepOptions {
  Vector3 sweep_vector;                    // DXF 10
  Vector3 reference_vector{0, 0, 1};       // DXF 11
  Matrix16 extruded_entity_transform = kIdentityMatrix16;  // DXF 40
  Matrix16 sweep_entity_transform = kIdentityMatrix16;     // DXF 46
  Matrix16 path_entity_transform = kIdentityMatrix16;      // DXF 47
  SurfaceSource extruded_entity;
};

// LOFTEDSURFACE data.
struct LoftedSurfaceData {
  Matrix16 loft_entity_transform = kIdentityMatrix16;  // DXF 40
  double start_draft_angle = 0.0;          // DXF 41
  double end_draft_angle = 0.0;            // DXF 42
  double start_draft_magnitude = 0.0;      // DXF 43
  double end_draft_magnitude = 0.0;        // DXF 44
  std::int32_t lofting_type = 0;           // DXF 70
  // DXF 290 to 297: arc length parameterization, no twist, align direction, simple surfaces,
  // closed surfaces, solid, ruled surface, virtual guide.
  std::array<bool, 8> flags{};
  std::vector<Handle> first_handles;       // DXF 310 before the 350
  std::vector<Handle> second_handles;      // DXF 310 after the 350
  std::optional<Handle> handle_350;        // DXF 350
  // Records before AC1021 embed the cross sections, guides and path instead of naming them.
  std::vector<SurfaceSource> cross_sections;
  std::vector<SurfaceSource> guides;
  SurfaceSource path_entity;
};

// REVOLVEDSURFACE data.
struct RevolvedSurfaceData {
  Vector3 axis_point;                      // DXF 10
  Vector3 axis_vector{0, 0, 1};            // DXF 11
  double revolve_angle = 0.0;              // DXF 40
  double start_angle = 0.0;                // DXF 41
  Matrix16 revolved_entity_transform = kIdentityMatrix16;  // DXF 42
  double draft_angle = 0.0;                // DXF 43
  double start_draft_distance = 0.0;       // DXF 44
  double end_draft_distance = 0.0;         // DXF 45
  double twist_angle = 0.0;                // DXF 46
  bool solid = false;                      // DXF 290
  bool close_to_axis = false;              // DXF 291
  // Embedded in records before AC1021; from AC1021 its object type and bit count are the entity id
  // and size the record holds (the two DXF 90).
  SurfaceSource revolved_entity;
};

// SWEPTSURFACE data.
struct SweptSurfaceData : SweepOptions {
  std::int32_t leading_value = 0;
  Vector3 reference_vector{0, 0, 1};       // DXF 11
  Matrix16 sweep_entity_transform = kIdentityMatrix16;         // DXF 40
  Matrix16 path_entity_transform = kIdentityMatrix16;          // DXF 41
  Matrix16 second_sweep_entity_transform = kIdentityMatrix16;  // DXF 46
  Matrix16 second_path_entity_transform = kIdentityMatrix16;   // DXF 47
  SurfaceSource sweep_entity;
  SurfaceSource path_entity;
};

// NURBSURFACE data.
struct NurbsSurfaceData {
  std::array<Vector3, 4> points{};         // DXF 10 to 13
  std::int16_t value_170 = 0;              // DXF 170
  bool flag = false;                       // DXF 290
};

// The kind-specific data of a surface; the alternative follows the kind number
// (generic and unknown kinds hold std::monostate).
using SurfaceKindData = std::variant<std::monostate, PlaneSurfaceData, ExtrudedSurfaceData, LoftedSurfaceData,
                                     RevolvedSurfaceData, SweptSurfaceData, NurbsSurfaceData>;

// SURFACE and its kinds: 0 generic, 1 plane, 2 extruded, 3 lofted, 4 revolved, 5 swept, 6 NURBS.
struct Surface : EntityRecord<EntityKind::Surface, Surface> {
  ModelerGeometry modeler;
  std::uint8_t surface_kind = 0;
  std::int16_t u_isolines = 0;  // DXF 71
  std::int16_t v_isolines = 0;  // DXF 72
  // The DWG record's modeler format version of lofted, revolved and swept surfaces, from AC1021.
  std::int16_t modeler_format_version = 1;
  SurfaceKindData kind_data;

  Surface() = default;
  explicit Surface(std::uint8_t kind);
};

// The kind number of a surface record name (letter case ignored); 0 for any other name.
std::uint8_t surface_kind_from_name(std::string_view name);
// The record name of a kind number; "SURFACE" for 0 and for numbers beyond the kinds.
std::string_view surface_kind_name(std::uint8_t kind);

}  // namespace zaruziru
