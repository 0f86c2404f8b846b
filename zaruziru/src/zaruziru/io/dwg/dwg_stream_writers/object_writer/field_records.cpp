// FIELD and FIELDLIST records and the typed values they carry.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/field_records.hpp"

#include <cmath>
#include <limits>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

constexpr std::uint32_t kGeneralType = 0x200;
// With this unit type a value has no formatted text.
constexpr std::int32_t kUnitWithoutValueText = 12;

// An integer value held as a double: truncated toward zero and saturated; NaN gives 0.
std::int32_t saturated_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace

void write_cell_value(DwgObjectWriter& w, const FieldValue& v, bool allow_general) {
  BitWriter& d = w.record().data;
  const bool full_form = since(w.family(), R2007);
  if (full_form) d.write_bit_long(v.flags);
  std::uint32_t type = v.data_type;
  if (!allow_general) type &= ~kGeneralType;
  d.write_bit_long(static_cast<std::int32_t>(type));
  if (!full_form || (v.flags & 0x1) == 0) {
    switch (type) {
      case 0:
      case 1: d.write_bit_long(saturated_int(v.real_value)); break;
      case 2: d.write_bit_double(v.real_value); break;
      case 4:
      case kGeneralType: d.write_value_text(v.string_value); break;
      case 8:
        d.write_bit_long(static_cast<std::int32_t>(v.raw_bytes.size()));
        d.write_bytes(v.raw_bytes);
        break;
      // A point goes with the size its value holds (DXF 92), or its own size when it holds none; a
      // reader takes a size of 0 or less for no point, so such a size is not written either.
      case 16:
        d.write_bit_long(v.integer_92 > 0 ? v.integer_92 : 16);
        d.write_raw_point2(v.point.x, v.point.y);
        break;
      case 32:
        d.write_bit_long(v.integer_92 > 0 ? v.integer_92 : 24);
        d.write_raw_point2(v.point.x, v.point.y);
        d.write_raw_double(v.point.z);
        break;
      case 64: w.record().handles.write_handle(4, v.object_handle.value_or(Handle{})); break;
      default: break;
    }
  }
  if (full_form) {
    d.write_bit_long(v.unit_type);
    w.write_text(v.format, Handle{});
    if (v.unit_type != kUnitWithoutValueText) w.write_text(v.value_string, Handle{});
  }
}

void write_field_body(DwgObjectWriter& w, const Field& f) {
  BitWriter& d = w.record().data;
  const bool general = since(w.family(), R2007);
  w.write_text(f.evaluator_id, f.handle);
  w.write_text(f.field_code, f.handle);
  d.write_bit_long(static_cast<std::int32_t>(f.child_fields.size()));
  d.write_bit_long(static_cast<std::int32_t>(f.objects.size()));
  if (before(w.family(), R2007)) w.write_text(f.format, f.handle);
  d.write_bit_long(f.evaluation_options);
  d.write_bit_long(f.filing_options);
  d.write_bit_long(f.state_flags);
  d.write_bit_long(f.evaluation_status);
  d.write_bit_long(f.evaluation_error_code);
  w.write_text(f.evaluation_error_message, f.handle);
  write_cell_value(w, f.value, general);
  w.write_text(f.value_format, f.handle);
  d.write_bit_long(f.value_format_length);
  d.write_bit_long(static_cast<std::int32_t>(f.data.size()));
  for (const FieldDataEntry& e : f.data) {
    w.write_text(e.key, f.handle);
    write_cell_value(w, e.value, general);
  }
  for (Handle h : f.child_fields) w.write_queued_handle(3, h);
  for (Handle h : f.objects) w.record().handles.write_handle(5, h);
}

void write_field_list_body(DwgObjectWriter& w, const FieldList& l) {
  w.record().data.write_bit_long(static_cast<std::int32_t>(l.fields.size()));
  w.record().data.write_bit(l.flag);
  for (Handle h : l.fields) w.record().handles.write_handle(4, h);
}

}  // namespace zaruziru
