#pragma once

#include <cstdint>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/texts.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_text_body(DwgObjectWriter& w, const Text& text);
void write_mtext_body(DwgObjectWriter& w, const MText& mtext);
void write_attribute_definition_body(DwgObjectWriter& w, const AttributeDefinition& definition);
void write_attribute_entity_body(DwgObjectWriter& w, const AttributeEntity& attribute);
// The INSERT (or MINSERT) record, then its attributes and their SEQEND.
void write_insert_records(DwgObjectWriter& w, const Insert& insert, std::uint16_t insert_type,
                          std::uint16_t minsert_type);
// An MTEXT inside another record (multi-line attributes, position markers).
void write_embedded_mtext(DwgObjectWriter& w, const MText& mtext);
// A SEQEND closing the records of `owner`.
void write_seqend(DwgObjectWriter& w, Handle handle, const AnyEntity& owner);

}  // namespace zaruziru
