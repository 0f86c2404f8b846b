/*
 * Reads the BLOCKS section by handing each BLOCK record to read_block_definition and passing over
 * records of other names.
 */
#include "io/dxf/reader/section_readers.hpp"

namespace zaruziru {

CadResult<void> read_dxf_blocks(DxfSectionReader& reader, Document& document) {
  return read_section_records(reader.stream, [&](std::string_view name) -> CadResult<void> {
    if (name != "BLOCK") return {};
    auto complete = read_block_definition(reader.stream, document);
    if (!complete) return std::unexpected(std::move(complete.error()));
    // A definition reported as incomplete is no error, but it is left out of the count.
    if (*complete) reader.count_record();
    return {};
  });
}

CadResult<void> skip_to_endsec(DxfStreamReader& stream) {
  return read_section_records(stream, [](std::string_view) -> CadResult<void> { return {}; });
}

}  // namespace zaruziru
