// FIELD and FIELDLIST.
#include "zaruziru/io/dxf/reader/objects/field_readers.hpp"

#include <algorithm>

#include "zaruziru/document/document.hpp"

namespace zaruziru::object_reading {

namespace {

// The handles of a counted list: while fewer than `count` were taken and the entry at the cursor
// has the code.
void take_counted_handles(const std::vector<RawGroupPair>& entries, std::size_t& cursor, std::int32_t count_code,
                          std::int32_t handle_code, std::vector<Handle>& out) {
  auto count_at = seek_field_code(entries, cursor, count_code);
  if (!count_at) return;
  const std::uint64_t count = field_count(entries[*count_at].text);
  while (out.size() < count && cursor < entries.size() && entries[cursor].code == handle_code)
    out.push_back(parse_handle_text(entries[cursor++].text));
}

void walk_field_entries(Field& field, const std::vector<RawGroupPair>& entries, CadVersion version) {
  std::size_t cursor = 0;
  auto at_cursor = [&](std::int32_t code) { return cursor < entries.size() && entries[cursor].code == code; };

  if (auto at = seek_field_code(entries, cursor, 1)) field.evaluator_id = entries[*at].text;
  while (at_cursor(2) || at_cursor(3)) field.field_code += entries[cursor++].text;
  if (version <= CadVersion::AC1018 && at_cursor(4)) field.format = entries[cursor++].text;
  take_counted_handles(entries, cursor, 90, 360, field.child_fields);
  take_counted_handles(entries, cursor, 97, 331, field.objects);
  for (auto [code, target] : {std::pair{91, &field.evaluation_options}, std::pair{92, &field.filing_options},
                              std::pair{94, &field.state_flags}, std::pair{95, &field.evaluation_status},
                              std::pair{96, &field.evaluation_error_code}})
    if (auto at = seek_field_code(entries, cursor, code)) *target = field_int32(entries[*at].text);
  if (auto at = seek_field_code(entries, cursor, 300)) field.evaluation_error_message = entries[*at].text;

  // Each value of a drawing's own FIELD ends with a 304 "ACVALUE_END" pair.
  auto value_at_cursor = [&] {
    FieldValue value = read_field_value(entries, cursor, version);
    if (at_cursor(304)) ++cursor;
    return value;
  };
  auto read_data = [&] {
    // Each data entry needs at least its key pair: a count beyond the entries left makes nothing.
    std::uint64_t count = field_count(entries[cursor++].text);
    count = std::min<std::uint64_t>(count, entries.size() - cursor);
    for (std::uint64_t i = 0; i < count; ++i) {
      FieldDataEntry entry;
      if (auto at = seek_field_code(entries, cursor, 6)) entry.key = entries[*at].text;
      entry.value = value_at_cursor();
      field.data.push_back(std::move(entry));
    }
  };
  // Drawings write the data block (a 93 count and keyed values) before the cached value, which then
  // follows a 7 "ACFD_FIELD_VALUE" pair; the cached value may also come first with the data block
  // after it. A cached value opens with its 90 data type, or in the newer layout with a 93 flags
  // pair right before it, so a 93 pair that is not followed by 90 opens the data block.
  const bool new_layout = version >= CadVersion::AC1021;
  const bool data_first =
      at_cursor(93) && (!new_layout || (cursor + 1 < entries.size() && entries[cursor + 1].code != 90));
  if (data_first) {
    read_data();
    if (at_cursor(7)) ++cursor;
    field.value = value_at_cursor();
  } else {
    field.value = value_at_cursor();
    if (at_cursor(93)) read_data();
  }
  if (at_cursor(301)) {
    field.value_format = entries[cursor++].text;
    if (at_cursor(98)) field.value_format_length = field_int32(entries[cursor++].text);
  }
}

}  // namespace

CadResult<Field> read_field_object(DxfStreamReader& stream, CadVersion version) {
  Field field;
  std::vector<RawGroupPair> entries;
  auto read = read_object_pairs(stream, field.reactors, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 5: field.handle = handle_or_zero(pair); return;
      case 100: return;
      case 330:
        if (field.owner_handle.is_null()) {
          field.owner_handle = handle_or_zero(pair);
          return;
        }
        break;
      default: break;
    }
    entries.push_back(RawGroupPair{pair.raw_code, pair.text()});
  });
  if (!read) return std::unexpected(std::move(read.error()));
  walk_field_entries(field, entries, version);
  return field;
}

CadResult<FieldList> read_field_list_object(DxfStreamReader& stream) {
  FieldList list;
  std::uint64_t count = 0;
  auto read = read_object_pairs(stream, list.reactors, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 5: list.handle = handle_or_zero(pair); break;
      case 90: count = field_count(pair.value_text()); break;
      case 330:
        if (list.owner_handle.is_null())
          list.owner_handle = handle_or_zero(pair);
        else if (list.fields.size() < count)
          list.fields.push_back(handle_or_zero(pair));
        break;
      case 290: list.flag = field_int32(pair.value_text()) != 0; break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return list;
}

CadResult<ObjectPtr> read_field_record(ObjectReadContext& context) {
  return share_result(read_field_object(context.stream(), context.version()));
}

CadResult<ObjectPtr> read_field_list_record(ObjectReadContext& context) {
  return share_result(read_field_list_object(context.stream()));
}

}  // namespace zaruziru::object_reading
