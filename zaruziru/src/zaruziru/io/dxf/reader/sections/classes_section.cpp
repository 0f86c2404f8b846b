/*
 * Reads the CLASS records of the section into a list of rows and gives the whole list to the
 * document in one step. Each row starts from a DxfClass with empty names and is filled pair by
 * pair, so a code the record leaves out, or a number that does not convert, keeps the starting
 * value.
 */
#include <string>
#include <vector>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/record_pairs.hpp"
#include "zaruziru/io/dxf/reader/section_loop.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"

namespace zaruziru {

namespace {

void apply_class_pair(DxfClass& c, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 1: c.dxf_name.assign(pair.value_text()); break;
    case 2: c.cpp_class_name.assign(pair.value_text()); break;
    case 3: c.application_name.assign(pair.value_text()); break;
    case 90:
      if (auto v = pair.value.as_i32()) c.proxy_flags = *v;
      break;
    case 91:
      if (auto v = pair.value.as_i32()) c.instance_count = *v;
      break;
    case 280:
      if (auto v = pair.value.as_i16()) c.was_a_proxy = *v != 0;
      break;
    case 281:
      if (auto v = pair.value.as_i16()) {
        // One pair sets both fields, so the flag and the item class id agree after it.
        c.is_an_entity = *v != 0;
        c.item_class_id = *v != 0 ? kEntityItemClassId : kObjectItemClassId;
      }
      break;
    default: break;
  }
}

CadResult<void> read_class_record(DxfStreamReader& stream, std::vector<DxfClass>& rows) {
  DxfClass c = DxfClass::new_named("", "");
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) { apply_class_pair(c, pair); });
  if (!read) return read;
  // Reached only when the whole record was read, so a failed read leaves no half-filled row.
  rows.push_back(std::move(c));
  return {};
}

}  // namespace

// The file's rows replace the values the document starts with and keep the file's order, by which
// proxy records name their class.
CadResult<void> read_dxf_classes(DxfSectionReader& reader, Document& document) {
  std::vector<DxfClass> rows;
  auto read = read_section_records(reader.stream, [&](std::string_view name) -> CadResult<void> {
    if (name != "CLASS") return {};
    return read_class_record(reader.stream, rows);
  });
  // This runs before the result is looked at, so the rows completed before a failure still reach
  // the document.
  document.classes.take_file_classes(std::move(rows));
  return read;
}

}  // namespace zaruziru
