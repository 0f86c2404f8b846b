#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/document/dwg_file_data.hpp"
#include "zaruziru/document/header_variables.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

class Document;

// The header variables as written: the document's, with the handles of the standard records
// resolved from the tables and objects, the seed above every written handle and the extents of the
// written model space.
HeaderVariables resolve_header_handles(const Document& document, std::span<const HandleOffset> offsets,
                                       const std::optional<BoundingBox3>& extents);

// "AcDb:Header": the variables in the format's order between sentinels, size and CRC. A value its
// code cannot hold (a BLL of 2^56 or more, a text beyond 65,535 bytes) is clamped or cut at a
// character boundary, with a note in `notes` when given.
std::vector<std::uint8_t> write_header_section(CadVersion version, const HeaderVariables& header,
                                               std::uint8_t maintenance, TextEncoding encoding,
                                               NotificationList* notes = nullptr);
// "AcDb:Classes".
std::vector<std::uint8_t> write_classes_section(CadVersion version, const DxfClassList& classes,
                                                std::uint8_t maintenance, TextEncoding encoding);
// "AcDb:Handles": the object map in chunks of at most 2032 bytes, offsets shifted by `base`.
// The map's offsets are deltas of signed 32-bit values: an offset (plus the base) beyond 2 GiB is
// the invalid-file-format error "Object offset beyond the handle map's 2 GiB", never wrapped.
CadResult<std::vector<std::uint8_t>> write_object_map_section(std::span<const HandleOffset> offsets, std::uint64_t base);
// Closes a chunk of the object map: its size at `start` and its CRC behind it.
void finish_handle_map_chunk(std::vector<std::uint8_t>& out, std::size_t start);

std::vector<std::uint8_t> write_app_info_section(CadVersion version);
std::vector<std::uint8_t> write_aux_header_section(CadVersion version, const HeaderVariables& header);
std::vector<std::uint8_t> build_summary_info_section(CadVersion version);
std::vector<std::uint8_t> build_template_section();
std::vector<std::uint8_t> build_rev_history_section();
std::vector<std::uint8_t> build_file_dep_list_section();
std::vector<std::uint8_t> build_obj_free_space_section(std::size_t object_count);
// "AcDb:Preview" with its directory's addresses counted from `address`.
std::vector<std::uint8_t> build_preview_section(const std::optional<DwgPreviewImage>& preview, std::uint64_t address);

// A Julian date as whole days (truncated) and milliseconds into the day (rounded), each saturated
// to 32 bits (NaN 0).
std::pair<std::int32_t, std::int32_t> date_days_and_milliseconds(double date);

}  // namespace zaruziru

namespace zaruziru {

// Whether a save in `version` writes the data-storage section the drawing was read with: a file of
// that version gave one, and the write stores the same SAB data for the same solids.
bool keeps_source_data_storage(const Document& document, CadVersion version);

// "AcDb:AcDsPrototype_1b": the section the drawing was read with when it is kept, else the
// data-storage records of the write (the binary data of solids).
std::vector<std::uint8_t> write_data_storage_section(const Document& document, bool keep_source,
                                                     std::span<const DataStorageRecord> records);

}  // namespace zaruziru
