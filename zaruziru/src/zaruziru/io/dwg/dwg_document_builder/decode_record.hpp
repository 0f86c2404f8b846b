#pragma once

#include "zaruziru/io/dwg/dwg_document_builder/record_decode_batch.hpp"

namespace zaruziru {

// Turns one framed record into what it contributes to its slice's batch: an entity, a piece of a
// composite entity, an object with its side maps, or nothing (table records, which the table pass
// has read, and records whose decoder produces nothing). Runs on a pool thread; a record whose data
// cannot be taken further raises, and the caller notes it.
void decode_and_build_record(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader,
                             RecordDecodeBatch& batch);

// True for the kinds decoded as entities: the fixed entity types, ACAD_PROXY_ENTITY, the
// class-defined entity kinds and the class numbers of entity classes.
bool is_entity_record_kind(dwg::ObjectKind kind, const ClassMaps& classes);
// An entity record that is an entity of its own, as a drawing counts its entities: not a block's
// BLOCK or ENDBLK marker, nor a part of a polyline or an insert (vertices, attributes, SEQEND).
bool is_entity_of_its_own(dwg::ObjectKind kind, const ClassMaps& classes);

}  // namespace zaruziru
