#pragma once

// The non-graphical half of the record decoding: the common object data, its side maps, and the
// object the record's kind makes.

#include "zaruziru/io/dwg/dwg_document_builder/record_decode_batch.hpp"

namespace zaruziru {

// Reads the record's common object data, files its extended data, extension dictionary and reactors
// in the batch's side maps (under the handle the record holds), then converts the body by kind and
// files the object under the catalog handle with its handle and owner set.
void convert_object_record(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader,
                           RecordDecodeBatch& batch);

// The object of one record body, by kind; nothing for a kind without a conversion. Called with the
// reader standing after the common object data. The result's handle and owner are set by the caller;
// side results (field summaries, visibility parameters and the like) go into the batch directly.
ObjectPtr convert_object_body(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader,
                              const DwgObjectCommon& common, RecordDecodeBatch& batch);

}  // namespace zaruziru
