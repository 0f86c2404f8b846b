#include "io/dxf/reader/section_readers.hpp"

namespace zaruziru {

CadResult<void> read_dxf_blocks(DxfSectionReader& reader, Document& document) {
  for (;;) {
    auto next = reader.stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    const DxfPair& pair = **next;
    if (pair.raw_code != 0) continue;
    if (pair.value_text() == "ENDSEC") return {};
    if (pair.value_text() == "BLOCK") {
      auto complete = read_block_definition(reader.stream, document);
      if (!complete) return std::unexpected(std::move(complete.error()));
      if (*complete) reader.count_record();
    }
  }
}

CadResult<void> skip_to_endsec(DxfStreamReader& stream) {
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    if ((*next)->raw_code == 0 && (*next)->value_text() == "ENDSEC") return {};
  }
}

}  // namespace zaruziru
