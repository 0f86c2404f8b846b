/*
 * Decodes field records and field lists by taking values in the exact order they are stored, since
 * each read moves the reader on. Both kinds of record give their handle counts early and the
 * handles last, so the counts wait in locals until a shared helper turns them into lists. The
 * family decides whether a format text is present and how cell values are read.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/field_objects.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kMaxFieldItems = 20'000;
// A cell value takes at least its data type (and from AC1021 its flags and unit type).
constexpr std::uint32_t kMinCellValueBits = kMinBlBits;

// The bounded count, not the raw one from the record, sets the size of the allocation.
std::vector<Handle> read_handles(DwgObjectReader& r, std::int32_t count) {
  std::vector<Handle> handles(record_lists::handle_count(r, count, kMaxFieldItems));
  for (Handle& h : handles) h = r.read_handle();
  return handles;
}

}  // namespace

DwgField read_field(DwgObjectReader& r, std::uint8_t family) {
  BitReader& d = r.data;
  const bool general_type = since(family, R2007);
  DwgField f;
  f.evaluator_id = r.read_text();
  f.field_code = r.read_text();
  // The handles of both lists come last; their counts are bounded when they are read.
  const std::int32_t child_fields = d.read_bit_long_signed();
  const std::int32_t field_objects = d.read_bit_long_signed();
  if (before(family, R2007)) f.format = r.read_text();
  f.evaluation_option_flags = d.read_bit_long_signed();
  f.filing_option_flags = d.read_bit_long_signed();
  f.field_state_flags = d.read_bit_long_signed();
  f.evaluation_status_flags = d.read_bit_long_signed();
  f.evaluation_error_code = d.read_bit_long_signed();
  f.evaluation_error_message = r.read_text();
  f.value = read_cell_value(r, family, general_type);
  f.value_string = r.read_text();
  f.value_string_length = d.read_bit_long_signed();
  // The count stands directly before its items, so it is read and bounded here, ahead of the
  // resize.
  f.child_data.resize(record_lists::data_count(r, d.read_bit_long_signed(), kMinCellValueBits, kMaxFieldItems));
  for (DwgFieldChildData& child : f.child_data) {
    child.key = r.read_text();
    child.value = read_cell_value(r, family, general_type);
  }
  // Child fields come before field objects; nothing marks where one list ends, so swapping these
  // reads would mix them up.
  f.child_fields = read_handles(r, child_fields);
  f.field_objects = read_handles(r, field_objects);
  return f;
}

DwgFieldList read_field_list(DwgObjectReader& r) {
  DwgFieldList l;
  const std::int32_t count = r.data.read_bit_long_signed();
  l.unnamed_flag = r.data.read_bit();
  l.fields = read_handles(r, count);
  return l;
}

}  // namespace zaruziru
