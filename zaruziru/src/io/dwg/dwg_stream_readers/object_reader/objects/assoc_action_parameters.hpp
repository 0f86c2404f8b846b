#pragma once

// Associative action parameters: single-dependency parameters (edge, face, vertex, object,
// modeler body and the drawing-view parameters), compound and path parameters with their handle
// lists, point-reference parameters, and the view hatch manager, which has the compound head.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/cad_version.hpp"
#include "document/geometry.hpp"
#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"

namespace zaruziru::dwg {

// Kinds of the drawing-view parameters.
namespace view_param_kind {
inline constexpr std::uint8_t kBorder = 0;
inline constexpr std::uint8_t kRep = 1;
inline constexpr std::uint8_t kSymbol = 2;
inline constexpr std::uint8_t kStyle = 3;
}  // namespace view_param_kind

struct AssocOsnapPointRefParam {
  AssocCompoundParamData compound;  // with the point-reference tail
  std::int16_t short_value = 0;
  std::uint8_t byte_value = 0;
  double real = 0.0;

  bool operator==(const AssocOsnapPointRefParam&) const = default;
};

struct AssocPathParam {
  AssocCompoundParamData compound;
  std::int32_t value = 0;

  bool operator==(const AssocPathParam&) const = default;
};

// The geometry of an edge as the record keeps it after its curve code: the curve's points and values
// in reading order (a circular arc: centre, normal, reference vector, then radius, start and end
// angle; an elliptical arc: centre, major and minor axis, then the two radii and the two angles; a
// line segment: a point and a vector), or, for a composite curve, its parts.
struct EdgeCurve {
  std::int32_t code = 0;
  std::vector<Vector3> points;
  std::vector<double> values;
  std::vector<EdgeCurve> parts;

  bool operator==(const EdgeCurve&) const = default;
};

struct AssocEdgeParam {
  AssocDependencyParamData param;
  Handle handle;
  bool flag = false;
  // 1 to 6 for the curve codes 11, 17, 19, 23, 27 and 42; 0 for any other code.
  std::uint8_t curve_kind = 0;
  EdgeCurve curve;
  // The geometry from the first curve of a kind whose layout is not known (or nested too deep) to
  // the end of the data, kept as it is stored.
  std::vector<std::uint8_t> unread_curve_bytes;
  std::uint64_t unread_curve_bits = 0;

  bool operator==(const AssocEdgeParam&) const = default;
};

struct AssocFaceParam {
  AssocDependencyParamData param;
  std::int32_t value = 0;

  bool operator==(const AssocFaceParam&) const = default;
};

struct AssocVertexParam {
  AssocDependencyParamData param;
  Vector3 point;

  bool operator==(const AssocVertexParam&) const = default;
};

struct AssocAsmBodyParam {
  AssocDependencyParamData param;
  DwgModelerGeometryData modeler;
  std::optional<Handle> handle;  // only with modeler format version 2 or more

  bool operator==(const AssocAsmBodyParam&) const = default;
};

struct AssocViewParam {
  std::uint8_t kind = 0;
  AssocDependencyParamData param;
  std::int16_t value = 0;

  bool operator==(const AssocViewParam&) const = default;
};

struct AssocViewRepHatchParam {
  AssocDependencyParamData param;
  std::int16_t short_value = 0;
  Vector3 point;
  std::int32_t first_value = 0;
  std::int32_t second_value = 0;

  bool operator==(const AssocViewRepHatchParam&) const = default;
};

struct AssocViewLabelParam {
  AssocDependencyParamData param;
  std::int16_t first_short = 0;
  std::int16_t second_short = 0;
  Vector2 point;
  std::uint8_t byte_value = 0;

  bool operator==(const AssocViewLabelParam&) const = default;
};

struct ViewRepHatchEntry {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  std::int32_t value = 0;
  Handle handle;

  bool operator==(const ViewRepHatchEntry&) const = default;
};

struct AssocViewRepHatchManager {
  AssocCompoundParamData compound;
  std::int16_t value = 0;
  std::vector<ViewRepHatchEntry> entries;

  bool operator==(const AssocViewRepHatchManager&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

// The curve kind kept for an edge parameter's curve code.
std::uint8_t edge_curve_kind(std::int32_t curve_code);

dwg::AssocOsnapPointRefParam read_assoc_osnap_point_ref_param(DwgObjectReader& r, CadVersion version);
dwg::AssocPathParam read_assoc_path_param(DwgObjectReader& r, CadVersion version);
dwg::AssocEdgeParam read_assoc_edge_param(DwgObjectReader& r, CadVersion version);
dwg::AssocFaceParam read_assoc_face_param(DwgObjectReader& r, CadVersion version);
dwg::AssocVertexParam read_assoc_vertex_param(DwgObjectReader& r, CadVersion version);
dwg::AssocAsmBodyParam read_assoc_asm_body_param(DwgObjectReader& r, std::uint8_t family, CadVersion version);
dwg::AssocViewParam read_assoc_view_param(DwgObjectReader& r, CadVersion version, std::uint8_t kind);
dwg::AssocViewRepHatchParam read_assoc_view_rep_hatch_param(DwgObjectReader& r, CadVersion version);
dwg::AssocViewLabelParam read_assoc_view_label_param(DwgObjectReader& r, CadVersion version);
dwg::AssocViewRepHatchManager read_assoc_view_rep_hatch_manager(DwgObjectReader& r, CadVersion version);

}  // namespace zaruziru
