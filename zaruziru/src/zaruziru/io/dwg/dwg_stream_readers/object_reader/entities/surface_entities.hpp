#pragma once

// The seven surface kinds: the modeler data they share, their isoline counts and the block of
// each kind, whose profile, path, cross-section and guide curves are entities embedded in the
// record as DWG bits (the AC1021 and later lofted surface names them by handle instead).

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"

namespace zaruziru {

// The kind a surface record's class gives; also the index of the surface entity's DXF type name.
namespace surface_kind {
inline constexpr std::uint8_t kSurface = 0;
inline constexpr std::uint8_t kPlane = 1;
inline constexpr std::uint8_t kExtruded = 2;
inline constexpr std::uint8_t kLofted = 3;
inline constexpr std::uint8_t kRevolved = 4;
inline constexpr std::uint8_t kSwept = 5;
inline constexpr std::uint8_t kNurbs = 6;
}  // namespace surface_kind

struct DwgSweepOptions {
  double draft_angle = 0.0;
  double draft_start_distance = 0.0;
  double draft_end_distance = 0.0;
  double twist_angle = 0.0;
  double scale_factor = 0.0;
  double align_angle = 0.0;
  bool solid = false;
  std::int16_t first_option = 0;
  std::int16_t second_option = 0;
  bool align_start = false;
  bool bank = false;
  bool base_point_set = false;
  bool sweep_entity_transform_computed = false;
  bool path_entity_transform_computed = false;
  Vector3 twist_reference;
  // The z of the twist reference came with the 2-bit code 3, which names no value (read as 0).
  bool twist_reference_z_code_3 = false;
  std::array<double, 16> sweep_entity_transform{};
  std::array<double, 16> path_entity_transform{};
};

// An embedded profile, path, cross section or guide: the decoded entity (nothing when its type code
// or bit count is 0) and its bits as the record held them.
struct DwgEmbeddedItem {
  std::optional<dwg::EmbeddedEntity> entity;
  std::vector<std::uint8_t> bytes;
};

struct DwgExtrudedSurface {
  DwgSweepOptions sweep;
  Vector3 sweep_vector;
  std::array<double, 16> transform{};
  DwgEmbeddedItem profile;
};

struct DwgLoftedSurface {
  std::array<double, 16> transform{};
  std::int32_t lofting_type = 0;
  double start_draft_angle = 0.0;
  double end_draft_angle = 0.0;
  double start_draft_magnitude = 0.0;
  double end_draft_magnitude = 0.0;
  // Arc-length parameterization, no twist, align direction, simple surfaces, closed surfaces,
  // solid, ruled surface, virtual guide (DXF 290 to 297).
  std::array<bool, 8> flags{};
  // AC1018 and earlier: the curves themselves.
  std::vector<DwgEmbeddedItem> cross_sections;  // items that decode to nothing left out
  std::vector<DwgEmbeddedItem> guides;
  DwgEmbeddedItem path;
  // AC1021 and later: the curves by handle, null handles left out.
  std::vector<Handle> cross_section_handles;
  std::vector<Handle> guide_handles;
  Handle path_handle;
};

struct DwgRevolvedSurface {
  Vector3 axis_point;
  Vector3 axis_vector;
  double revolve_angle = 0.0;
  double start_angle = 0.0;
  std::array<double, 16> transform{};
  double draft_angle = 0.0;
  double start_draft_distance = 0.0;
  double end_draft_distance = 0.0;
  double twist_angle = 0.0;
  bool solid = false;
  bool close_to_axis = false;
  DwgEmbeddedItem profile;                     // AC1018 and earlier
  std::int32_t first_value = 0;                // AC1021 and later
  std::int32_t second_value = 0;
};

struct DwgSweptSurface {
  std::int32_t leading_value = 0;  // AC1021 and later
  DwgEmbeddedItem sweep_entity;
  DwgEmbeddedItem path_entity;
  std::array<double, 16> sweep_entity_matrix = record_lists::kIdentity16;  // read before AC1021
  std::array<double, 16> path_entity_matrix = record_lists::kIdentity16;
  DwgSweepOptions sweep;
};

struct DwgNurbsSurface {
  std::int16_t value = 0;  // DXF 170
  bool cv_hull_display = false;
  std::array<Vector3, 4> vectors{};
};

// The block of the surface's kind; kinds 0 and 1 have none.
using DwgSurfaceBlock = std::variant<std::monostate, DwgExtrudedSurface, DwgLoftedSurface, DwgRevolvedSurface,
                                     DwgSweptSurface, DwgNurbsSurface>;

struct DwgSurface {
  DwgModelerGeometryData modeler;
  std::int16_t modeler_format_version = 1;
  std::int16_t u_isolines = 0;
  std::int16_t v_isolines = 0;
  std::uint8_t kind = surface_kind::kSurface;
  DwgSurfaceBlock block;
};

// Version family: 0 AC1012/AC1014, 1 AC1015, 2 AC1018, 3 AC1021, 4 AC1024 and later. `data_storage`:
// the has-DS-data flag of the common entity data; `kind`: one of surface_kind.
DwgSurface read_surface(DwgObjectReader& r, std::uint8_t family, CadVersion version, bool data_storage,
                        std::uint8_t kind);

DwgSweepOptions read_sweep_options(DwgObjectReader& r);
std::array<double, 16> read_transform_matrix(DwgObjectReader& r);

}  // namespace zaruziru
