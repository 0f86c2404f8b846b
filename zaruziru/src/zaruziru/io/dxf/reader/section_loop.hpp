#pragma once

#include <string_view>
#include <utility>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

// Reads pairs up to and including a group 0 "ENDSEC" pair (exact text) or to the end of the stream;
// the start of the next section and the end of the file end it too (ends_without_endsec). Every
// other group 0 pair's text, the name of a record, goes to `record`, which reads the record (leaving
// the next group 0 pair for this loop) and returns CadResult<void>. Pairs outside records are dropped.
template <class Record>
CadResult<void> read_section_records(DxfStreamReader& stream, Record&& record) {
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    DxfPair& pair = **next;
    if (pair.raw_code != 0) continue;
    if (pair.value_text() == "ENDSEC") return {};
    auto ends = ends_without_endsec(stream, pair);
    if (!ends) return std::unexpected(std::move(ends.error()));
    if (*ends) return {};
    auto done = record(pair.value_text());
    if (!done) return done;
  }
}

// The same, reading no record.
inline CadResult<void> skip_to_endsec(DxfStreamReader& stream) {
  return read_section_records(stream, [](std::string_view) -> CadResult<void> { return {}; });
}

}  // namespace zaruziru
