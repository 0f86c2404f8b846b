// Stand-ins for the ENTITIES, block-definition and OBJECTS readers: they walk their records
// correctly (so that the section loop, its counts and its recover rules work end to end) and
// store nothing. The readers of those sections replace this file.
#include "document/document.hpp"
#include "io/dxf/reader/section_readers.hpp"

namespace zaruziru {

namespace {

// Counts every record (group 0 pair) up to and including the section's ENDSEC pair.
CadResult<void> skip_section_records(DxfSectionReader& reader) {
  for (;;) {
    auto next = reader.stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    if ((*next)->raw_code != 0) continue;
    if ((*next)->value_text() == "ENDSEC") return {};
    reader.count_record();
  }
}

}  // namespace

CadResult<void> read_dxf_entities(DxfSectionReader& reader, Document&) { return skip_section_records(reader); }

CadResult<void> read_dxf_objects(DxfSectionReader& reader, Document&) { return skip_section_records(reader); }

CadResult<bool> read_block_definition(DxfStreamReader& stream, Document&) {
  bool in_end_block = false;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return false;
    if ((*next)->raw_code != 0) continue;
    std::string_view name = (*next)->value_text();
    if (in_end_block || name == "ENDSEC") {
      // The record after ENDBLK, or a section end where ENDBLK is missing: it belongs to the caller.
      stream.push_back(std::move(**next));
      return in_end_block;
    }
    if (name == "ENDBLK") in_end_block = true;
  }
}

}  // namespace zaruziru
