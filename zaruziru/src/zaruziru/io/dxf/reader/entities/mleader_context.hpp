#pragma once

#include <cstdint>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

// Reads a multileader's context block ("CONTEXT_DATA{" ... 301) into `context`, which holds the
// caller's defaults. Called after the opening 300 pair. Returns after the closing 301 pair, before a
// group 0 pair (pushed back) or at the end of the stream; only a stream error fails.
// Used by the MULTILEADER entity reader and by the multileader context objects of OBJECTS.
CadResult<void> read_mleader_context_data(DxfStreamReader& stream, MLeaderContext& context);

// A colour stored as one 32-bit number by multileaders: the top byte tells ByLayer (C0), ByBlock
// (C1), RGB (C2), index (C3) or the 257 colour (C8); plain numbers are 0 ByBlock, 256 ByLayer, 1-255
// index, anything else RGB of the low 24 bits.
Color color_from_raw_value(std::int32_t value);

}  // namespace zaruziru
