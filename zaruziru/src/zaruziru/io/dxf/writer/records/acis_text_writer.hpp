#pragma once

#include <cstdint>

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru {

struct AcisData;

// The modeler data of one record as ACIS text lines (version 400): group 1 per line, group 3 for
// the rest of a line longer than 255 bytes (cut at character boundaries), closed by the line
// "End-of-ACIS-data". At least one group 1 is always written.
enum class AcisTextForm : std::uint8_t {
  Converted,  // parsed and written as version 400
  AsStored,   // the stored SAT text did not parse and was written as it is
  Empty,      // no data, or binary data that did not parse: one empty group 1
};
// The caller notes the last two forms: the data did not come through as a model.
AcisTextForm write_acis_text(DxfStreamWriter& w, const AcisData& data);
// Group 70 and the text lines. 70 says 1 for text in the DXF character coding and 2 for plain text,
// as the reader takes it: write_acis_text codes text of format version 1 and text it made from
// binary data.
AcisTextForm write_coded_acis_text(DxfStreamWriter& w, const AcisData& data);

}  // namespace zaruziru
