#pragma once

// Associative action parameters: single-dependency parameters (edge, face, vertex, object,
// modeler body and the drawing-view parameters), compound and path parameters with their handle
// lists, point-reference parameters, and the view hatch manager, which has the compound head.

#include <cstdint>
#include <optional>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/associative_records.hpp"

namespace zaruziru::dwg {

// Kinds of the drawing-view parameters.
namespace view_param_kind {
inline constexpr std::uint8_t kBorder = 0;
inline constexpr std::uint8_t kRep = 1;
inline constexpr std::uint8_t kSymbol = 2;
inline constexpr std::uint8_t kStyle = 3;
}  // namespace view_param_kind

// The edge geometry a record holds beyond the document's record, which keeps the curve code and
// its kind; the builder hands it to the document's record.
using EdgeCurve = AssocEdgeCurve;
using EdgeParamRest = AssocEdgeGeometry;

// What a modeler-body parameter's record holds beyond the ACIS data of the document's record: the
// whole modeler part, and a handle only with modeler format version 2 or more.
struct AsmBodyParamRest {
  DwgModelerGeometryData modeler;
  std::optional<Handle> handle;

  bool operator==(const AsmBodyParamRest&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

AssocOsnapPointRefActionParam read_assoc_osnap_point_ref_param(DwgObjectReader& r, CadVersion version);
AssocPathActionParam read_assoc_path_param(DwgObjectReader& r, CadVersion version);
AssocEdgeActionParam read_assoc_edge_param(DwgObjectReader& r, CadVersion version, dwg::EdgeParamRest& rest);
AssocFaceActionParam read_assoc_face_param(DwgObjectReader& r, CadVersion version);
AssocVertexActionParam read_assoc_vertex_param(DwgObjectReader& r, CadVersion version);
AssocAsmbodyActionParam read_assoc_asm_body_param(DwgObjectReader& r, std::uint8_t family, CadVersion version,
                                                  dwg::AsmBodyParamRest& rest);
AssocViewRepActionParam read_assoc_view_param(DwgObjectReader& r, CadVersion version, std::uint8_t kind);
AssocViewRepHatchActionParam read_assoc_view_rep_hatch_param(DwgObjectReader& r, CadVersion version);
AssocViewLabelActionParam read_assoc_view_label_param(DwgObjectReader& r, CadVersion version);
AssocViewRepHatchManager read_assoc_view_rep_hatch_manager(DwgObjectReader& r, CadVersion version);

}  // namespace zaruziru
