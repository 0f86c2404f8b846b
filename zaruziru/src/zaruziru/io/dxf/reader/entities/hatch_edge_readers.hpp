#pragma once

// Pieces of the HATCH reader shared by the record loop (hatch_reader.cpp) and the boundary edge
// readers (hatch_edge_readers.cpp).

#include <cstdint>
#include <expected>
#include <string_view>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru::hatch_reading {

// Why a hatch could not be read: a stream error ends the section; a malformed record (a count that
// is not one, a group missing where the boundary data needs it) ends only this hatch.
struct HatchFault {
  CadError error;
  bool malformed = false;
};

template <class T>
using HatchResult = std::expected<T, HatchFault>;

inline std::unexpected<HatchFault> stream_fault(CadError error) {
  return std::unexpected(HatchFault{std::move(error), false});
}
std::unexpected<HatchFault> malformed_fault(std::string text);

// The next pair, which must have `code`. A pair of another code is pushed back first.
HatchResult<DxfPair> expect_hatch_code(DxfStreamReader& stream, std::int32_t code);
// The value of `expect_hatch_code(code)` when it is a real, else 0.
HatchResult<double> expect_hatch_real(DxfStreamReader& stream, std::int32_t code);
// A count pair: an integer from 0 to 2,147,483,647; `what` names the counted items in the message.
HatchResult<std::int32_t> hatch_count(const DxfPair& pair, std::string_view what);

HatchResult<HatchLineEdge> read_hatch_line_edge(DxfStreamReader& stream);
HatchResult<HatchCircularArcEdge> read_hatch_arc_edge(DxfStreamReader& stream);
HatchResult<HatchEllipticArcEdge> read_hatch_ellipse_edge(DxfStreamReader& stream);
HatchResult<HatchSplineEdge> read_hatch_spline_edge(DxfStreamReader& stream);
// The fit point count of a spline edge's code 97.
HatchResult<std::int32_t> read_hatch_fit_point_count(const DxfPair& pair);

}  // namespace zaruziru::hatch_reading
