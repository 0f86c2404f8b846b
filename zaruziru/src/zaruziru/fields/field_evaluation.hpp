#pragma once

#include <optional>
#include <string>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/objects/field_record.hpp"
#include "zaruziru/fields/field_value_provider.hpp"

namespace zaruziru {

class Document;

// The value of one field record, or nothing; callers then show the text stored in the drawing. The
// context is the entity that shows the field (the MTEXT, or the table of a cell); table formulas
// use it to find their table. Evaluation reports no errors and changes nothing.
std::optional<std::string> evaluate_field(const Document& doc, const FieldRecord& record, Handle context,
                                          const FieldValueProvider& provider);
std::optional<std::string> evaluate_field_by_handle(const Document& doc, Handle field, Handle context,
                                                    const FieldValueProvider& provider);
// The field of an MTEXT (or other) entity, evaluated with the entity as context.
std::optional<std::string> evaluate_entity_field(const Document& doc, Handle entity,
                                                 const FieldValueProvider& provider);

}  // namespace zaruziru
