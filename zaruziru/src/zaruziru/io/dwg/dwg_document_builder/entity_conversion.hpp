#pragma once

// The entity half of the record decoding: the common entity data, the conversion of each entity
// record's body into its document entity, and the hand-over to the batch.

#include <string>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/record_decode_batch.hpp"

namespace zaruziru {

// One entity record under conversion: its context, its reader, its batch, and its common data
// converted for the document.
struct EntityConversion {
  const RecordDecodeContext& context;
  const CatalogEntry& entry;
  DwgObjectReader& reader;
  RecordDecodeBatch& batch;
  CommonEntityData common;
  // The owner handle as the record gave it (0 unless the entity mode is 0): the key under which
  // vertices, attributes and sequence ends wait for their owner.
  Handle read_owner;
  // Before AC1018, the entity that follows in its owner's list: the record's link, or the next
  // handle where the record links implicitly.
  Handle next_entity;

  std::uint8_t family() const { return context.version_family; }
  CadVersion version() const { return context.version; }
  const TableNameMaps& names() const { return context.names; }
  // Hands the finished entity to the batch with the record's common data (once per record).
  template <class T>
    requires std::derived_from<T, AnyEntity>
  void finish(T entity) {
    entity.common = std::move(common);
    push_decoded_record(batch, std::move(entity));
  }
};

// Reads the record's common entity data and converts its body by kind.
void convert_entity_record(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader,
                           RecordDecodeBatch& batch);

// The common entity data of the document from the record's: handle, owner by entity mode, names
// through the table name maps, line weight (by layer before AC1015, whose records have none), optional
// handles, extended data and the rest.
CommonEntityData convert_common_entity_data(const DwgEntityCommon& raw, const TableNameMaps& names, Handle model_space,
                                            Handle paper_space, CadVersion version);

// The line weight of a record's line-weight byte.
LineWeight line_weight_from_code(std::uint8_t code);

// Name look-ups with their fallbacks: layer "0", block "*U" and the decimal handle, text style and
// dimension style "Standard".
std::string layer_name(const TableNameMaps& names, Handle h);
std::string block_name(const TableNameMaps& names, Handle h);
std::string text_style_name(const TableNameMaps& names, Handle h);
std::string dimension_style_name(const TableNameMaps& names, Handle h);

// The fixed entity types (codes 1 to 78); false for a code without a row of its own.
bool convert_fixed_entity(EntityConversion& record);
// The class-defined entity kinds, ACAD_PROXY_ENTITY, and entity classes known only by class name;
// whatever is left becomes an UnknownEntity that keeps the whole record.
void convert_class_entity(EntityConversion& record);

}  // namespace zaruziru
