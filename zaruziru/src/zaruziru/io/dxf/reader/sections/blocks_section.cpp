/*
 * Walks the section record by record, hands each BLOCK to read_block_definition and counts it only
 * when that call reports it complete. Pairs of other records are dropped by the shared loop.
 */
#include "zaruziru/io/dxf/reader/entities/block_definition.hpp"
#include "zaruziru/io/dxf/reader/section_loop.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"

namespace zaruziru {

CadResult<void> read_dxf_blocks(DxfSectionReader& reader, Document& document) {
  return read_section_records(reader.stream, [&](std::string_view name) -> CadResult<void> {
    if (name != "BLOCK") return {};
    auto complete = read_block_definition(reader.stream, document);
    if (!complete) return std::unexpected(std::move(complete.error()));
    if (*complete) reader.count_record();
    return {};
  });
}

}  // namespace zaruziru
