#pragma once

// Associative action bodies: of restored entity states, multileaders and four kinds of dimensions
// (the annotation bodies), of associative arrays with their parameter records, of drawing-view
// representations, and of surfaces and edge fillets and chamfers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/cad_version.hpp"
#include "document/geometry.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"

namespace zaruziru::dwg {

// Kinds of the annotation action bodies.
namespace annotation_body_kind {
inline constexpr std::uint8_t kRestoreEntityState = 0;
inline constexpr std::uint8_t kMLeader = 1;
inline constexpr std::uint8_t kAlignedDim = 2;
inline constexpr std::uint8_t k3PointAngularDim = 3;
inline constexpr std::uint8_t kOrdinateDim = 4;
inline constexpr std::uint8_t kRotatedDim = 5;
}  // namespace annotation_body_kind

// Kinds of the surface action bodies.
namespace surface_body_kind {
inline constexpr std::uint8_t kPlane = 0;
inline constexpr std::uint8_t kExtend = 1;
inline constexpr std::uint8_t kExtruded = 2;
inline constexpr std::uint8_t kLofted = 3;
inline constexpr std::uint8_t kNetwork = 4;
inline constexpr std::uint8_t kOffset = 5;
inline constexpr std::uint8_t kRevolved = 6;
inline constexpr std::uint8_t kTrim = 7;
inline constexpr std::uint8_t kBlend = 8;
inline constexpr std::uint8_t kPatch = 9;
inline constexpr std::uint8_t kFillet = 10;
inline constexpr std::uint8_t kSwept = 11;
inline constexpr std::uint8_t kEdgeChamfer = 12;
inline constexpr std::uint8_t kEdgeFillet = 13;
}  // namespace surface_body_kind

using Transform16 = std::array<double, 16>;  // in reading order

struct AssocLeaderEntry {
  std::int32_t value = 0;
  Handle handle;

  bool operator==(const AssocLeaderEntry&) const = default;
};

// Values that a kind's layout does not read stay zero or empty. The dimension and multileader
// bodies keep a value and a handle of their own after the action-body part (from AC1024 the class
// version takes the part's place; AC1024 itself stores no value).
struct AssocAnnotationActionBody {
  std::uint8_t kind = 0;
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;
  Handle state_handle;
  std::int16_t class_version = 0;  // AC1024 and later
  std::int32_t body_value = 0;     // AC1021 and earlier
  AssocActionBodyData body;        // AC1021 and earlier
  std::int32_t own_value = 0;
  Handle body_handle;
  std::vector<AssocLeaderEntry> leader_entries;
  Handle first_handle;
  Handle second_handle;
  Handle third_handle;

  bool operator==(const AssocAnnotationActionBody&) const = default;
};

struct AssocArrayActionBody {
  std::int32_t class_version = 0;
  AssocActionBodyData body;
  std::int32_t value = 0;
  std::string name;
  Transform16 transform{};

  bool operator==(const AssocArrayActionBody&) const = default;
};

struct AssocArrayModifyActionBody {
  AssocArrayActionBody array;
  std::int16_t value = 0;
  std::vector<std::array<std::int32_t, 3>> modified_items;

  bool operator==(const AssocArrayModifyActionBody&) const = default;
};

struct AssocArrayItem {
  std::array<std::int32_t, 4> values{};
  std::int32_t flags = 0;
  Transform16 transform{};
  std::optional<Transform16> second_transform;  // flags bit 1 (value 2)
  std::optional<Handle> handle;                 // flags bit 4 (value 16)

  bool operator==(const AssocArrayItem&) const = default;
};

// The path, polar, rectangular and modify array parameters.
struct AssocArrayParameters {
  std::int32_t class_version = 0;
  std::string name;
  std::vector<AssocArrayItem> items;
  std::array<std::int32_t, 3> closing_values{};

  bool operator==(const AssocArrayParameters&) const = default;
};

struct AssocViewRepActionBody {
  std::int32_t first_value = 0;
  std::int16_t short_value = 0;
  Handle handle;
  std::int32_t second_value = 0;
  double real = 0.0;

  bool operator==(const AssocViewRepActionBody&) const = default;
};

// The values of a surface body's own subclass after its extra value; zero when not read.
struct AssocSurfaceKindValues {
  std::uint8_t byte_value = 0;   // extend
  std::array<bool, 5> flags{};   // offset and revolved: 1; trim: 1, 2; blend: 1 to 5
  std::int16_t first_short = 0;  // blend, fillet
  std::int16_t second_short = 0; // blend
  double real = 0.0;             // trim
  Vector2 first_point;           // fillet
  Vector2 second_point;          // fillet

  bool operator==(const AssocSurfaceKindValues&) const = default;
};

struct AssocSurfaceActionBody {
  std::uint8_t kind = 0;
  std::int32_t first_value = 0;  // AcDbAssocActionBody
  AssocActionBodyData body;
  // AcDbAssocSurfaceActionBody
  std::int32_t surface_value = 0;
  Handle handle;
  bool first_flag = false;
  std::int32_t second_surface_value = 0;
  bool second_flag = false;
  std::int16_t short_value = 0;
  std::int32_t path_value = 0;   // AcDbAssocPathBasedSurfaceActionBody
  std::int32_t extra_value = 0;  // not read for network, patch, edge chamfer and edge fillet bodies
  AssocSurfaceKindValues kind_values;

  bool operator==(const AssocSurfaceActionBody&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

dwg::AssocAnnotationActionBody read_assoc_annotation_action_body(DwgObjectReader& r, std::uint8_t family,
                                                                 CadVersion version, std::uint8_t kind);
dwg::AssocArrayActionBody read_assoc_array_action_body(DwgObjectReader& r, CadVersion version);
dwg::AssocArrayModifyActionBody read_assoc_array_modify_action_body(DwgObjectReader& r, CadVersion version);
dwg::AssocArrayParameters read_assoc_array_parameters(DwgObjectReader& r);
dwg::AssocViewRepActionBody read_assoc_view_rep_action_body(DwgObjectReader& r);
dwg::AssocSurfaceActionBody read_assoc_surface_action_body(DwgObjectReader& r, CadVersion version, std::uint8_t kind);

}  // namespace zaruziru
