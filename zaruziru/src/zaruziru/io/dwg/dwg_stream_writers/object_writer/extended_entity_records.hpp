#pragma once

#include "zaruziru/entities/records/extended.hpp"

namespace zaruziru {

class DwgObjectWriter;

// Whether an extended entity of a class with fields of its own has a record this writer makes.
bool extended_entity_has_record(const ExtendedEntity& entity);
// The record of such an entity (camera, section object, arc-aligned and reactive text,
// coordination model, old-style OLE frame, dynamic-block parameter and grip entities); false,
// with nothing written, for the other kinds.
bool write_extended_entity_record(DwgObjectWriter& w, const ExtendedEntity& entity);

}  // namespace zaruziru
