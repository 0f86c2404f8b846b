#pragma once

// Pieces that several entity record writers share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"
#include "zaruziru/io/dxf/writer/records/record_values.hpp"

namespace zaruziru {

struct AcisData;
struct AttributeEntity;

using dxf_record_values::kDegreesPerRadian;

// Group 0 with the record name and the common entity head, like write_entity_start; returns the
// handle the record is written with (the owner of its vertices, attributes and SEQEND).
Handle write_record_start(DxfSectionWriter& s, std::string_view record_name, const AnyEntity& entity, Handle owner);

// A warning that the entity's record does not carry all it holds; the entity is written all the same.
void note_partly_written(DxfSectionWriter& s, const AnyEntity& entity, std::string_view what);

// A list length under a 16-bit count group. A longer list is counted as 32767 (with a note); its
// items are written whole all the same.
void write_count16(DxfSectionWriter& s, const AnyEntity& entity, std::int32_t code, std::size_t count,
                   std::string_view items);

// The SEQEND that closes the vertices or attributes of `owner`: its handle, the owner, its layer. The
// handle is the one planned for `kept` (the stored SEQEND handle of the owner) when it is given, else
// a fresh one.
void write_seqend(DxfSectionWriter& s, Handle owner, std::string_view layer,
                  const std::optional<Handle>* kept = nullptr);

// The POLYLINE record of the polyline kinds and the two mesh kinds: 0 POLYLINE, the common head, the
// subclass, 66, the dummy point with the elevation and 70; returns the handle written (the owner of
// the VERTEX and SEQEND records that follow).
Handle write_polyline_head(DxfSectionWriter& s, const AnyEntity& e, Handle owner, std::string_view subclass,
                           double elevation, std::int16_t flags);

// A VERTEX up to its position: 0, 5, 330 (the polyline), the layer, the colour as an index unless it
// is ByLayer (no true colour, linetype or weight), AcDbVertex, the vertex subclass and 10/20/30.
void write_vertex_head(DxfSectionWriter& s, Handle handle, Handle polyline, std::string_view layer, Color color,
                       std::string_view subclass, const Vector3& location);

// The extended data of the polyline or mesh, then its VERTEX records (written by `write_vertices`),
// then SEQEND (under the planned handle of `kept_seqend` when given, see write_seqend).
template <class WriteVertices>
void finish_polyline(DxfSectionWriter& s, const AnyEntity& e, Handle handle, WriteVertices&& write_vertices,
                     const std::optional<Handle>* kept_seqend = nullptr) {
  write_extended_data(s.writer, e.common.extra().extended_data.records);
  write_vertices();
  write_seqend(s, handle, e.common.layer.view(), kept_seqend);
}

// 0, the common head and the AcDbModelerGeometry part that every modeler kind shares (3DSOLID,
// REGION, BODY and the surfaces); from AC1027 the modeler data goes to the ACDSDATA section.
void write_modeler_frame(DxfSectionWriter& s, std::string_view record_name, const AnyEntity& e, const AcisData& acis,
                         Handle owner);

// One whole ATTRIB record with `owner` in its head, its extended data included.
void write_attribute_record(DxfSectionWriter& s, const AttributeEntity& attribute, Handle owner);

}  // namespace zaruziru
