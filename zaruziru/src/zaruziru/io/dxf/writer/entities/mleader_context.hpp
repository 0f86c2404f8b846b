#pragma once

// The annotation context block of a multileader ("CONTEXT_DATA{" ... "}"), written by the
// MULTILEADER entity record and by the multileader context-data object.

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru {

struct MLeaderContext;

// How a leader line's line type (340) and arrowhead (341) go out when it has none: as handle 0 (the
// entity record), or not at all (the context-data object).
enum class AbsentLineHandles : bool { AsZero, LeftOut };

// 300 "CONTEXT_DATA{", the content, the plane, each leader root with its "LEADER{" block and
// "LEADER_LINE{" blocks, then 301 "}". Groups 271 to 273 from AC1024 on, 295 from AC1027 on.
void write_mleader_context_data(DxfStreamWriter& w, CadVersion version, const MLeaderContext& c,
                                AbsentLineHandles absent);

}  // namespace zaruziru
