#pragma once

// Associative action bodies: of restored entity states, multileaders and four kinds of dimensions
// (the annotation bodies), of associative arrays with their parameter records, of drawing-view
// representations, and of surfaces and edge fillets and chamfers.

#include <cstdint>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/associative_records.hpp"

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

}  // namespace zaruziru::dwg

namespace zaruziru {

// Values that a kind's layout does not read stay zero or empty. The dimension and multileader
// bodies keep a value and a handle of their own after the parameter-based part; from AC1024 a
// class version takes the part's place (AC1024 itself stores no value), and the body version is
// that class version, before it the value ahead of the part.
AssocActionBody read_assoc_annotation_action_body(DwgObjectReader& r, std::uint8_t family, CadVersion version,
                                                  std::uint8_t kind);
AssocArrayActionBody read_assoc_array_action_body(DwgObjectReader& r, CadVersion version);
AssocArrayModifyActionBody read_assoc_array_modify_action_body(DwgObjectReader& r, CadVersion version);
// The path, polar, rectangular and modify array parameters.
AssocArrayCommonParameters read_assoc_array_parameters(DwgObjectReader& r);
AssocViewRepActionBody read_assoc_view_rep_action_body(DwgObjectReader& r);
// The values of the body's own subclass after its extra value stay zero when the kind reads none;
// network, patch, edge chamfer and edge fillet bodies read no extra value.
AssocPathBasedSurfaceActionBody read_assoc_surface_action_body(DwgObjectReader& r, CadVersion version,
                                                               std::uint8_t kind);

}  // namespace zaruziru
