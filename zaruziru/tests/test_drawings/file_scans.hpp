#pragma once

// Plain scans of a drawing file's pairs or lines, without the document reader: what the file lists,
// for the walk over the test drawings to hold the documents against.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru::drawing_tests {

// Entity records as the file lists them, counted from the pairs alone: the records of the ENTITIES
// section and those between BLOCK and ENDBLK, without the VERTEX, SEQEND and attribute records that
// belong to the POLYLINE or INSERT before them. Not ok when the pair stream failed.
struct RecordCount {
  std::size_t records = 0;
  bool ok = true;
};
RecordCount count_entity_records(const std::filesystem::path& path);

// The records of the annotation kinds in the ENTITIES and BLOCKS sections of an ASCII file, by the
// entity kind name they must become.
std::map<std::string, std::size_t> annotation_records_in(const std::filesystem::path& path);

// The label under which the style, material, table and context-data records are counted; nothing
// for other record names.
std::optional<std::string> style_label_of_record(std::string_view name);
// The records of those kinds in the OBJECTS section of an ASCII file: distinct handles by label.
std::map<std::string, std::set<Handle>> style_records_in(const std::filesystem::path& path);

// Whether the file holds an OBJECTS section (its name appears in ASCII and binary files alike).
bool has_objects_section(const std::filesystem::path& path);

}  // namespace zaruziru::drawing_tests
