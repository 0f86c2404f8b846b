#pragma once

// FIELD objects are read in two steps: their pairs are collected as (code, text) entries, then a
// cursor walks the entries in a fixed order of codes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

// Counts of a field's lists are cut to this.
inline constexpr std::uint64_t kMaxFieldCount = 20000;

// Number texts of the collected entries (white space at both ends allowed); 0 when they do not parse.
std::int32_t field_int32(std::string_view text);
double field_real(std::string_view text);
// An unsigned decimal count cut to kMaxFieldCount; 0 when it does not parse.
std::uint64_t field_count(std::string_view text);

// Moves the cursor past the next entry of the code and returns its position; without one the
// cursor ends at the end of the list.
std::optional<std::size_t> seek_field_code(const std::vector<RawGroupPair>& entries, std::size_t& cursor,
                                           std::int32_t code);

// One typed value at the cursor: flags (AC1021 and later), data type, the value's own pairs, and
// in the newer layout the unit type, format and display text. Never reads past the list.
FieldValue read_field_value(const std::vector<RawGroupPair>& entries, std::size_t& cursor, CadVersion version);

// A FIELD object from its pairs.
CadResult<Field> read_field_object(DxfStreamReader& stream, CadVersion version);
CadResult<FieldList> read_field_list_object(DxfStreamReader& stream);

}  // namespace zaruziru::object_reading
