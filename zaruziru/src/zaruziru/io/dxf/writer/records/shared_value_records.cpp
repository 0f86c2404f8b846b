/*
 * Writes colours, typed values and leader line breaks in the group form that several kinds of
 * record share. Cell values and field values are first reduced to one AcValueFields view, so that
 * write_acvalue alone decides the groups and their order. Type and unit codes are settled before
 * anything is written, because the chosen type also selects the value groups that follow it.
 */
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"

#include <cmath>

#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/objects/field_objects.hpp"

namespace zaruziru {

namespace {

// The listed codes are single bits from 1 to 512; 0 and combinations such as 3 are not listed.
bool is_listed_data_type(std::uint32_t code) {
  switch (code) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 64: case 128: case 256: case 512: return true;
    default: return false;
  }
}

bool is_listed_unit_type(std::uint32_t code) {
  switch (code) {
    case 1: case 2: case 4: case 8: case 16: case 32: return true;
    default: return false;
  }
}

// A value whose type was not changed keeps the code it was read with; a changed one writes its type.
std::uint32_t written_code(std::uint32_t now, std::uint32_t as_read, bool (*listed)(std::uint32_t)) {
  // An unlisted code counts as unchanged while the current type is 0. Read 12 with 0 now gives 12,
  // read 12 with 1 now gives 1, and read 4 with 2 now gives 2.
  if ((listed(as_read) && now == as_read) || (!listed(as_read) && now == 0)) return as_read;
  return now;
}

// The limits are tested before the cast because converting an out-of-range double to an integer is
// undefined. Values in range lose their fraction: 2.9 gives 2.
std::int32_t saturated_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);
}

void write_break(DxfStreamWriter& w, const BreakSegment& b) {
  w.write_point3(11, b.start);
  w.write_point3(12, b.end);
}

}  // namespace

// The method byte is added to the value, so index 7 gives 0xC3000007, which the signed group shows
// as -1023410169.
void write_color_value(DxfStreamWriter& w, std::int32_t code, Color color) {
  std::uint32_t value = 0;
  switch (color.tag) {
    case Color::Tag::ByLayer: value = 0xC0000000u; break;
    case Color::Tag::ByBlock: value = 0xC1000000u; break;
    case Color::Tag::None: value = 0xC8000000u; break;
    case Color::Tag::Index: value = 0xC3000000u + color.index_value(); break;
    case Color::Tag::Rgb: value = 0xC2000000u + color.true_color_value(); break;
  }
  w.write_i32(code, static_cast<std::int32_t>(value));
}

// The text and byte fields are views and own nothing, so the source value must outlive the result.
AcValueFields acvalue_fields(const CellValue& v) {
  return AcValueFields{.flags = v.value_93, .data_type = v.data_kind, .data_type_as_read = v.data_type,
                       .unit_type = v.unit_kind, .unit_type_as_read = v.unit_type, .size = v.value_92,
                       .number = v.number, .text = v.text, .bytes = v.bytes, .point = v.point,
                       .object_handle = v.handle, .format = v.format_text, .value_string = v.value_text};
}

AcValueFields acvalue_fields(const FieldValue& v) {
  return AcValueFields{.flags = v.flags, .data_type = v.data_kind, .data_type_as_read = v.data_type,
                       .unit_type = v.unit_kind, .unit_type_as_read = static_cast<std::uint32_t>(v.unit_type),
                       .size = v.integer_92, .number = v.real_value, .text = v.string_value, .bytes = v.raw_bytes,
                       .point = v.point, .object_handle = v.object_handle, .format = v.format,
                       .value_string = v.value_string};
}

void write_acvalue(DxfStreamWriter& w, CadVersion version, const AcValueFields& v) {
  const bool current = version >= CadVersion::AC1021;
  std::uint32_t type = written_code(v.data_type, v.data_type_as_read, is_listed_data_type);
  // The bit is cleared before both group 90 and the switch, so that the written type and the value
  // groups after it agree.
  if (!current) type &= ~512u;
  if (current) w.write_i32(93, v.flags);
  w.write_i32(90, static_cast<std::int32_t>(type));
  // From AC1021 on, either of the two low flag bits suppresses the value groups. Older versions
  // carry no flags group and write the value regardless.
  if (!current || (v.flags & 3) == 0) {
    switch (type) {
      case 0:
      case 1: w.write_i32(91, saturated_i32(v.number)); break;
      case 2: w.write_double(140, v.number); break;
      case 4:
      case 512: w.write_string(1, v.text); break;
      case 8:
        w.write_i32(92, static_cast<std::int32_t>(v.bytes.size()));
        w.write_binary_chunks(310, v.bytes);
        break;
      case 16:
        // Without a stored size the group gives that of the coordinates as doubles: 16 bytes for
        // two, 24 for the three of the next case.
        w.write_i32(92, v.size != 0 ? v.size : 16);
        w.write_point2(11, v.point.x, v.point.y);
        break;
      case 32:
        w.write_i32(92, v.size != 0 ? v.size : 24);
        w.write_point3(11, v.point);
        break;
      case 64: w.write_handle(330, v.object_handle.value_or(Handle{})); break;
      default: break;
    }
  }
  if (!current) return;
  const std::uint32_t unit = written_code(v.unit_type, v.unit_type_as_read, is_listed_unit_type);
  w.write_i32(94, static_cast<std::int32_t>(unit));
  w.write_string(300, v.format);
  if (unit != 12) w.write_string(302, v.value_string);
}

void write_leader_line_breaks(DxfStreamWriter& w, const MLeaderLine& line) {
  // Grouped breaks take precedence, and the flat list is used only when there are no groups. A
  // group without segments still writes its 90.
  if (!line.break_groups.empty()) {
    for (const LineBreakGroup& group : line.break_groups) {
      w.write_i32(90, group.index);
      for (const BreakSegment& b : group.segments) write_break(w, b);
    }
    return;
  }
  if (line.first_breaks.empty()) return;
  w.write_i32(90, line.first_break_index);
  for (const BreakSegment& b : line.first_breaks) write_break(w, b);
}

}  // namespace zaruziru
