#pragma once

// Pieces of the HATCH writer shared by the record (hatch_writer.cpp) and the boundary edge writers
// (hatch_edge_writers.cpp).

#include <cstdint>

#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"

namespace zaruziru {

// A flag as a 16-bit 0 or 1.
inline void write_hatch_flag(DxfStreamWriter& w, std::int32_t code, bool flag) { w.write_i16(code, flag ? 1 : 0); }

// One edge of a boundary path: group 72 with the edge type (for a polyline path, the bulge flag),
// then the edge's data.
void write_hatch_edge(DxfSectionWriter& s, const HatchEdge& edge);

}  // namespace zaruziru
