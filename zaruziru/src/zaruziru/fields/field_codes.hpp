#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/objects/field_record.hpp"

namespace zaruziru {

class Document;

// The owner used when walking up from a field: that of a field record, a DICTIONARY or an object
// kept as unrecognised data; nothing for any other handle.
std::optional<Handle> field_owner(const Document& doc, Handle h);
// The field records owned by the composite field, in ascending handle order.
std::vector<const FieldRecord*> child_fields(const Document& doc, const FieldRecord& record);

// Byte position of the first format marker "\f " in the code.
std::optional<std::size_t> find_format_marker(std::string_view code);
// The text after the marker at that position: trimmed, then leading and trailing double quotes removed.
std::string format_after_marker(std::string_view code, std::size_t position);
// The text between the first start marker and the first end marker after it.
std::optional<std::string_view> text_between(std::string_view text, std::string_view start, std::string_view end);

struct VariableCode {
  std::string name;
  std::string format;
};
// "\AcVar name \f "picture"" taken apart; the picture defaults to "yyyy/MM/dd".
VariableCode split_variable_code(std::string_view code);

struct PropertyCode {
  std::size_t object_index = 0;
  std::string property;
  std::string format;
};
// The object index, property name and number format of an object-property code.
std::optional<PropertyCode> split_property_code(std::string_view code);

// The expression of a table-formula code.
std::string formula_text(std::string_view code);
// The DIESEL text of a DIESEL code.
std::string diesel_text(std::string_view code);

// The "_text" field record whose owner chain (at most 12 steps) ends at the entity.
const FieldRecord* find_entity_field(const Document& doc, Handle entity);

}  // namespace zaruziru
