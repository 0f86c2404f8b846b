#pragma once

// The longer conversions of single entity types: attributes, dimensions, multi-line text, leaders,
// viewports, the modeler solids and hatches. Viewports, solids and hatches read a few handles from
// the record's handle stream themselves.

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/builder_types.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/dimension_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/hatch_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/insert_viewport_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/leader_tolerance_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/spline_mline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/text_entities.hpp"

namespace zaruziru {

// The horizontal and vertical alignment of TEXT, ATTRIB and ATTDEF and whether the second
// alignment point is present.
struct TextAlignment {
  std::uint8_t horizontal = 0;
  std::uint8_t vertical = 0;
  bool has_alignment_point = false;
};
TextAlignment text_alignment(std::uint16_t horizontal, std::uint16_t vertical);
// Whether the record held the alignment point (0, 0) itself, which a save writes back so.
bool zero_alignment_point_stored(const DwgTextData& t);

// SPLINE, and the spline that starts a HELIX.
Spline convert_spline(const DwgSpline& in);

// The curve type of a POLYLINE head: 5, 6 and 8 kept, anything else 0.
std::uint8_t polyline_curve_type(std::uint16_t value);

// ATTRIB and ATTDEF: the shared text values, flags and the embedded multi-line text.
void convert_attribute_text(AttributeText& out, const DwgAttribute& in, std::string_view value,
                            const TableNameMaps& names, CadVersion version);

// The values every dimension kind shares.
void convert_dimension_common(DimensionBase& out, const DwgDimensionCommon& in, const TableNameMaps& names);

// MTEXT, and the multi-line text embedded in attributes and position markers (with default common
// data).
MText convert_mtext(const DwgMText& in, const TableNameMaps& names);

Leader convert_leader(const DwgLeader& in, CadVersion version, const TableNameMaps& names);

// Reads the viewport's handle block from the record.
Viewport convert_viewport(const DwgViewport& in, std::uint8_t family, DwgObjectReader& reader);

// The modeler part of REGION, 3DSOLID, BODY and the surfaces; the reference point falls back to
// the ACIS data's point centre and then to its body translation.
ModelerGeometry convert_modeler_geometry(DwgModelerGeometryData in);
// The wireframe part of modeler data as read, unchanged (no reference point taken from the ACIS data).
ModelerWireframe convert_modeler_wireframe(const DwgModelerGeometryData& in);

// Reads each boundary path's boundary-object handles from the record.
Hatch convert_hatch(DwgHatch in, DwgObjectReader& reader);

}  // namespace zaruziru
