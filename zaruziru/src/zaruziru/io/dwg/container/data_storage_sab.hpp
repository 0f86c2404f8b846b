#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

class AnyEntity;
class Document;
struct AcisData;

// Binary ACIS data (SAB) of modeler entities (3DSOLID, REGION, BODY, SURFACE) that newer DWG files
// keep in the data-storage section "AcDb:AcDsPrototype_1b" instead of in the records. Found by fixed
// markers in the raw section bytes; the data-storage format is not decoded in general.

using SabBlob = std::vector<std::uint8_t>;

struct SabRecord {
  Handle handle;
  SabBlob bytes;
};

// Attaches the section's SAB blobs to their entities and keeps the SAB fingerprints (of the attached
// blobs) and the section's bytes in the document. Returns the number attached. Never fails.
std::size_t attach_data_storage_sab(Document& document, std::vector<std::uint8_t> section);

// The handles the section's data segments hold records for: solids and the layouts whose thumbnail
// it stores.
std::set<Handle> data_storage_record_handles(std::span<const std::uint8_t> section);

// Handles of the modeler entities whose data lies in the data storage.
std::set<Handle> collect_acds_handles(const Document& document);

// (handle, SAB) for every data-segment entry that holds a blob, plus blobs before the first segment
// paired in order with the entries of wanted handles that had none, when their numbers agree.
std::vector<SabRecord> parse_acds_sab_records(std::span<const std::uint8_t> section, const std::set<Handle>& wanted);

// The earliest end marker from `start` within min(length, limit): (position, 20) for the token form
// "End of ASM data", (position, 16) for the text "End-of-ACIS-data".
std::optional<std::pair<std::size_t, std::size_t>> find_acis_data_end(std::span<const std::uint8_t> bytes,
                                                                      std::size_t start, std::size_t limit);

// Every blob from a SAB header to its end marker, in order.
std::vector<SabBlob> scan_sab_blobs(std::span<const std::uint8_t> section);

std::size_t attach_sab_records(Document& document, std::vector<SabRecord> records);
std::size_t attach_sab_blobs_in_order(Document& document, std::vector<SabBlob> blobs);
// False (the blob dropped) for entities that are not modeler entities.
bool attach_sab_to_entity(AnyEntity& entity, SabBlob blob);
// The blob without its embedded 80-byte "blob01" segment heads becomes the SAB data (version 2, binary).
void set_sab_from_acds(AcisData& acis, std::span<const std::uint8_t> blob);

}  // namespace zaruziru
