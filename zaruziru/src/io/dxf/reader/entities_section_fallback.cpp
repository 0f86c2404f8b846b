// Stand-in for the OBJECTS reader: it walks the section's records correctly (so that the section
// loop, its counts and its recover rules work end to end) and stores nothing. The OBJECTS reader
// replaces this file.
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

CadResult<void> read_dxf_objects(DxfSectionReader& reader, Document&) { return skip_section_records(reader); }

}  // namespace zaruziru
