#pragma once

// Small record writers that entity, table and object records share.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru {

struct CellValue;
struct FieldValue;
struct MLeaderLine;

// A colour as one 32-bit value whose top byte is the colour method (C0 ByLayer, C1 ByBlock,
// C2 RGB, C3 index, C8 none), under the caller's group code.
void write_color_value(DxfStreamWriter& w, std::int32_t code, Color color);


// The fields of a typed value (table cell or field) that the DXF form carries.
struct AcValueFields {
  std::int32_t flags = 0;
  std::uint32_t data_type = 0;          // the type the value holds now
  std::uint32_t data_type_as_read = 0;  // the code the file it came from gave
  std::uint32_t unit_type = 0;
  std::uint32_t unit_type_as_read = 0;
  std::int32_t size = 0;  // stored size of a point value, 0 when none
  double number = 0.0;
  std::string_view text;
  std::span<const std::uint8_t> bytes;
  Vector3 point;
  std::optional<Handle> object_handle;
  std::string_view format;
  std::string_view value_string;
};

AcValueFields acvalue_fields(const CellValue& value);
AcValueFields acvalue_fields(const FieldValue& value);

// 93 flags (from AC1021), 90 data type, the value groups of the type, then (from AC1021) 94 unit
// type, 300 format and 302 value text.
void write_acvalue(DxfStreamWriter& w, CadVersion version, const AcValueFields& value);

// The break lists of one multileader leader line: per segment 90 and its 11/12 pairs, or the flat
// list under one 90.
void write_leader_line_breaks(DxfStreamWriter& w, const MLeaderLine& line);

}  // namespace zaruziru
