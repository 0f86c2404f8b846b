#pragma once

#include <cstdint>
#include <span>

#include "zaruziru/document/document.hpp"
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {

class BitWriter;
class DwgObjectWriter;

// Records the document carries as data because it does not model their kind: proxies, objects and
// entities of registered classes, and whole records kept as they were read.

// Kept record bytes fit the target when they were read from a file of the same version (or their
// version is not known).
bool kept_bytes_usable(std::uint8_t source_version, CadVersion target);
// Exactly the data's bit count, most significant bit of each byte first; bits past the joined
// bytes are 0. Each bit goes through `put`.
template <class PutBit>
void for_each_data_bit(const ChunkedData& data, PutBit put) {
  const std::vector<std::uint8_t> bytes = join_binary_chunks(data);
  for (std::uint64_t i = 0; i < data.total_bit_count; ++i) {
    const std::size_t byte = static_cast<std::size_t>(i / 8);
    put(byte < bytes.size() && ((bytes[byte] >> (7 - i % 8)) & 1) != 0);
  }
}
// The reference code of an object reference kind.
std::uint8_t reference_code(ReferenceKind kind);
// A kept object's own data as a DWG file held it: the data bits, the bits of its string stream
// (into the text stream, which is the data stream before AC1021), then its references.
void write_raw_object_data(DwgObjectWriter& w, const ChunkedData& data, const ChunkedData& texts,
                           std::span<const ObjectReference> references);

// Whether an unknown object gives a record in this write (so that references to it may stay).
bool unknown_object_writable(const UnknownObject& object, CadVersion target);
// The proxy record of ACAD_PROXY_OBJECT; its head written.
void write_proxy_object_body(DwgObjectWriter& w, const ProxyObject& proxy);
// An unknown object's record: its kept bytes, or a proxy carrying its class and values. Finishes
// the record itself; nothing is written (with a note) when neither can be.
void write_unknown_object(DwgObjectWriter& w, const UnknownObject& object);

// Whether an unknown or extended entity gives a record in this write.
bool kept_entity_writable(const AnyEntity& entity, CadVersion target);
// An unknown entity's kept record, unchanged; nothing (with a note) when it has none for the version.
void write_unknown_entity(DwgObjectWriter& w, const UnknownEntity& entity);
// The kinds of extended entity carried as data (proxy, registered class, kept record bytes); false
// for the kinds with fields of their own. Finishes the record when it writes one.
bool write_kept_extended_entity(DwgObjectWriter& w, const ExtendedEntity& entity);

}  // namespace zaruziru
