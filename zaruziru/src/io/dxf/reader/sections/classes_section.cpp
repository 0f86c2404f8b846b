/*
 * Reads the CLASSES section into the document's class list. The section loop hands over each
 * record name, CLASS records are gathered pair by pair into a fresh class, and the finished class
 * is stored by whether its name was already read in this section. Records of another name are
 * skipped, and the first read error ends the section.
 */
#include <string>
#include <unordered_set>

#include "classes/dxf_class.hpp"
#include "document/unicode_text.hpp"
#include "document/document.hpp"
#include "io/dxf/reader/record_pairs.hpp"
#include "io/dxf/reader/section_loop.hpp"
#include "io/dxf/reader/sections/read_sections.hpp"

namespace zaruziru {

namespace {

void apply_class_pair(DxfClass& c, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 1: c.dxf_name.assign(pair.value_text()); break;
    case 2: c.cpp_class_name.assign(pair.value_text()); break;
    case 3: c.application_name.assign(pair.value_text()); break;
    case 90:
      // Only the low 16 bits are kept, so 65537 would be stored as 1.
      if (auto v = pair.value.as_i32()) c.proxy_flags = static_cast<std::uint16_t>(*v);
      break;
    case 91:
      if (auto v = pair.value.as_i32()) c.instance_count = *v;
      break;
    case 280:
      if (auto v = pair.value.as_i16()) c.was_a_proxy = *v != 0;
      break;
    case 281:
      if (auto v = pair.value.as_i16()) {
        c.is_an_entity = *v != 0;
        // Set together with the flag so that the two agree: 0 gives the object id, any other value
        // the entity id.
        c.item_class_id = *v != 0 ? kEntityItemClassId : kObjectItemClassId;
      }
      break;
    default: break;
  }
}

// The file's first record of a name replaces the values the document starts with; a repeated record
// only updates the instance count.
CadResult<void> read_class_record(DxfStreamReader& stream, Document& document,
                                  std::unordered_set<std::string>& names_read) {
  DxfClass c = DxfClass::new_named("", "");
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) { apply_class_pair(c, pair); });
  if (!read) return read;
  // A record without a name is dropped without an error.
  if (c.dxf_name.empty()) return {};
  // Upper-casing makes names that differ only in letter case count as repeats.
  if (names_read.insert(unicode_upper(c.dxf_name)).second) {
    document.classes.take_file_class(std::move(c));
  } else {
    document.classes.add_if_absent(std::move(c));
  }
  return {};
}

}  // namespace

CadResult<void> read_dxf_classes(DxfSectionReader& reader, Document& document) {
  std::unordered_set<std::string> names_read;
  return read_section_records(reader.stream, [&](std::string_view name) -> CadResult<void> {
    if (name != "CLASS") return {};
    return read_class_record(reader.stream, document, names_read);
  });
}

}  // namespace zaruziru
