#pragma once

// The passes that complete what the record decoders leave raw: the annotative flags of text and
// dimension styles, the extended data of entities, and the order in which the modeler entities
// take their ACIS data from the data-storage section.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/extended_data_items.hpp"

namespace zaruziru {

// 0 flag off, 1 flag on, 2 no flag (no code-70 item, or malformed data): the last 16-bit integer
// of one application's extended data. `wide_strings`: strings are counts of UTF-16 units (AC1021
// and later).
std::uint8_t scan_eed_flag(std::span<const std::uint8_t> bytes, bool wide_strings);

// Handle -> flag for every record whose first block of the application's extended data gives one.
std::unordered_map<Handle, bool> collect_annotative_flags(
    const std::map<Handle, std::vector<RawExtendedDataBlock>>& object_eed, Handle application, bool wide_strings);

// Text and dimension styles take their annotative flag from their "AcadAnnotative" data.
void apply_annotative_flags(Document& document, bool wide_strings);

std::unordered_map<Handle, std::string> appid_name_map(const Document& document);
LayerNamesByHandle layer_name_map(const Document& document);

// Decodes the raw extended data of every entity and appends it to the entity's extended data,
// leaving out applications the entity already had data for. Runs on the work pool.
void decode_entities_extended_data(Document& document, bool wide_strings);

// A DWG VIEWPORT holds no status (DXF 68) and no id (DXF 69): each layout's viewports are given
// those a DXF file holds, in the order of the layout's block: ids from 1, status 1 for the
// viewport the layout was last active in and 2, 3, ... for the others.
void number_layout_viewports(Document& document);

// The handles of the 3DSOLID, REGION, BODY and SURFACE entities whose ACIS data lies in the
// data-storage section, in list order.
std::vector<Handle> collect_acis_storage_entities(const std::vector<EntityPtr>& entities);
// Those handles in ascending order replace the document's ACIS storage order, which the reader
// follows when it hands out the data-storage section's ACIS data.
void record_acis_storage_order(Document& document);

}  // namespace zaruziru
