/*
 * Sorts a record by its kind and hands it to the entity or the object conversion, both of which
 * receive the caller's batch. Table records end here without being read.
 */
#include "zaruziru/io/dwg/dwg_document_builder/decode_record.hpp"

#include "zaruziru/io/dwg/dwg_document_builder/entity_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/object_record_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/table_record_pass.hpp"

namespace zaruziru {

namespace k = dwg::object_kind;

bool is_entity_record_kind(dwg::ObjectKind kind, const ClassMaps& classes) {
  // Numbers in this range have no fixed meaning; the class maps tell whether one stands for an
  // entity.
  if (kind >= k::kFirstClassNumber && kind <= 32767) return classes.is_entity_class(kind);
  return (kind >= k::kText && kind <= k::kXLine) || (kind >= k::kOleFrame && kind <= k::kMLine) ||
         kind == k::kOle2Frame || kind == k::kLwPolyline || kind == k::kHatch || kind == k::kProxyEntity ||
         kind >= k::kMPolygon;
}

bool is_entity_of_its_own(dwg::ObjectKind kind, const ClassMaps& classes) {
  if (!is_entity_record_kind(kind, classes)) return false;
  // Attributes, vertices, block delimiters and sequence ends are entity records, yet the answer
  // for them is false.
  return kind != k::kAttrib && kind != k::kBlock && kind != k::kEndblk && kind != k::kSeqend &&
         (kind < k::kVertex2d || kind > k::kVertexPfaceFace);
}

void decode_and_build_record(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader,
                             RecordDecodeBatch& batch) {
  // The entity test comes first, so only other kinds reach the table test.
  if (is_entity_record_kind(entry.kind, context.classes)) {
    convert_entity_record(context, entry, reader, batch);
    return;
  }
  if (is_table_record_kind(entry.kind)) return;
  convert_object_record(context, entry, reader, batch);
}

}  // namespace zaruziru
