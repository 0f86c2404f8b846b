/*
 * Decodes one object record into a batch: its common data goes to side lists keyed by handle, and
 * its body, if one results, is stored as an object.
 */
#include "io/dwg/dwg_document_builder/object_record_conversion.hpp"

namespace zaruziru {

void convert_object_record(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader,
                           RecordDecodeBatch& batch) {
  // The common data must be read first, as the body conversion continues with the same reader.
  DwgObjectCommon common = reader.read_common_object_data(context.section, entry.kind);
  common.handle = entry.handle_for(common.handle);
  if (!common.extended_data.empty()) {
    std::vector<RawExtendedDataBlock> blocks;
    blocks.reserve(common.extended_data.size());
    // The bytes are moved out, so the body conversion below sees these blocks without their
    // content.
    for (EedBlock& b : common.extended_data) blocks.push_back(RawExtendedDataBlock{b.application, std::move(b.bytes)});
    batch.object_eed.emplace_back(common.handle, std::move(blocks));
  }
  if (common.extension_dictionary) batch.object_xdictionary.emplace_back(common.handle, *common.extension_dictionary);
  if (!common.reactors.empty()) batch.object_reactors.emplace_back(common.handle, common.reactors);

  ObjectPtr object = convert_object_body(context, entry, reader, common, batch);
  // Without a body no object is added, but the side lists filled above keep their entries.
  if (!object) return;
  const Handle key = entry.handle_for(entry.handle);
  object->handle = key;
  object->owner_handle = common.owner;
  push_decoded_object(batch, key, std::move(object));
}

ObjectPtr convert_object_body(const RecordDecodeContext&, const CatalogEntry&, DwgObjectReader&,
                              const DwgObjectCommon&, RecordDecodeBatch&) {
  return nullptr;
}

}  // namespace zaruziru
