#pragma once

#include <cstdint>

#include "io/dxf/writer/stream_writer.hpp"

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

}  // namespace zaruziru
