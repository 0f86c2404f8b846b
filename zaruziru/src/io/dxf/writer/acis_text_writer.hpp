#pragma once

#include "io/dxf/writer/stream_writer.hpp"

namespace zaruziru {

struct AcisData;

// The modeler data of one record as ACIS text lines (version 400): group 1 per line, group 3 for
// the rest of a line longer than 255 bytes (cut at character boundaries), closed by the line
// "End-of-ACIS-data". At least one group 1 is always written.
void write_acis_text(DxfStreamWriter& w, const AcisData& data);

}  // namespace zaruziru
