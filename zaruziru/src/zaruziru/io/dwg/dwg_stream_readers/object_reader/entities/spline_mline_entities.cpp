#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/spline_mline_entities.hpp"

#include <fmt/format.h>

#include <limits>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"

namespace zaruziru {

namespace {

constexpr std::uint32_t kControlPointScenario = 1;
constexpr std::uint32_t kFitPointScenario = 2;
// Spline flag bits of AC1027 and later.
constexpr std::uint32_t kSplineClosedFlag = 4;
constexpr std::uint32_t kSplineFitFlag = 8;
// The knot parameter that keeps a spline with fit data in its control-point form.
constexpr std::uint32_t kCustomKnotParameter = 15;

void read_control_point_form(BitReader& d, DwgSpline& s) {
  s.rational = d.read_bit();
  s.closed = d.read_bit();
  s.periodic = d.read_bit();
  s.knot_tolerance = d.read_bit_double();
  s.control_tolerance = d.read_bit_double();
  const std::int32_t knots_claimed = d.read_bit_long_signed();
  const std::int32_t points_claimed = d.read_bit_long_signed();
  const bool weighted = d.read_bit();
  // Each count is checked where its list starts, against the bits left there; a weighted point
  // carries its weight too.
  const std::size_t knot_count = d.bounded_count(knots_claimed, kMaxListCount, kMinBdBits);
  s.knots.reserve(knot_count);
  for (std::size_t i = 0; i < knot_count; ++i) s.knots.push_back(d.read_bit_double());
  const std::size_t control_count =
      d.bounded_count(points_claimed, kMaxListCount, kMin3BdBits + (weighted ? kMinBdBits : 0));
  s.control_points.reserve(control_count);
  if (weighted) s.weights.reserve(control_count);
  for (std::size_t i = 0; i < control_count; ++i) {
    s.control_points.push_back(d.read_point3());
    if (weighted) s.weights.push_back(d.read_bit_double());
  }
}

// Before AC1027 the fit-point form holds no closed flag, and such a spline reads as open: fit points
// that end where they start, with one tangent at both ends, are what a closed spline and an open
// one that comes round smoothly both leave in the file.
void read_fit_point_form(BitReader& d, DwgSpline& s) {
  s.closed = (s.spline_flags & kSplineClosedFlag) != 0;
  s.fit_tolerance = d.read_bit_double();
  s.start_tangent = d.read_point3();
  s.end_tangent = d.read_point3();
  const std::size_t fit_count = d.bounded_count(d.read_bit_long_signed(), kMaxListCount, kMin3BdBits);
  s.fit_points.reserve(fit_count);
  for (std::size_t i = 0; i < fit_count; ++i) s.fit_points.push_back(d.read_point3());
}

// The BD list of one multiline line, led by its 16-bit count; a negative count makes the record
// unreadable.
CadResult<std::vector<double>> read_mline_parameters(BitReader& d, const char* what) {
  const std::int16_t count = d.read_bit_short_signed();
  if (count < 0) return std::unexpected(CadError::parse(fmt::format("MLINE {} count {} is negative", what, count)));
  std::vector<double> values(d.bounded_count(count, std::numeric_limits<std::int16_t>::max(), kMinBdBits));
  for (auto& v : values) v = d.read_bit_double();
  return values;
}

}  // namespace

DwgSpline read_spline(DwgObjectReader& r, std::uint8_t /*family*/, CadVersion version) {
  DwgSpline s;
  BitReader& d = r.data;
  s.scenario = d.read_bit_long();
  if (version >= CadVersion::AC1027) {
    s.spline_flags = d.read_bit_long();
    s.knot_parameter = d.read_bit_long();
    const bool fit_form = (s.spline_flags & kSplineFitFlag) != 0 && s.knot_parameter != kCustomKnotParameter;
    s.scenario = fit_form ? kFitPointScenario : kControlPointScenario;
  }
  s.degree = d.read_bit_long_signed();
  if (s.scenario == kControlPointScenario) read_control_point_form(d, s);
  else read_fit_point_form(d, s);
  return s;
}

CadResult<DwgMLine> read_mline(DwgObjectReader& r) {
  DwgMLine m;
  BitReader& d = r.data;
  m.scale = d.read_bit_double();
  m.justification = d.read_raw_char();
  m.base_point = d.read_point3();
  m.extrusion = d.read_point3();
  m.flags = d.read_bit_short();
  m.lines_per_vertex = d.read_raw_char();
  m.vertex_count = d.read_bit_short_signed();
  if (m.vertex_count < 0)
    return std::unexpected(CadError::parse(fmt::format("MLINE vertex count {} is negative", m.vertex_count)));
  // A vertex is three points and, per line, two counts.
  const std::uint32_t vertex_bits = 3 * kMin3BdBits + m.lines_per_vertex * 2 * kMinBsBits;
  const std::size_t vertex_count = d.bounded_count(m.vertex_count, std::numeric_limits<std::int16_t>::max(), vertex_bits);
  m.vertices.reserve(vertex_count);
  for (std::size_t i = 0; i < vertex_count; ++i) {
    DwgMLineVertex& v = m.vertices.emplace_back();
    v.point = d.read_point3();
    v.direction = d.read_point3();
    v.miter_direction = d.read_point3();
    v.lines.resize(m.lines_per_vertex);
    for (auto& line : v.lines) {
      auto segments = read_mline_parameters(d, "segment parameter");
      if (!segments) return std::unexpected(std::move(segments.error()));
      line.segment_parameters = std::move(*segments);
      auto fills = read_mline_parameters(d, "area-fill parameter");
      if (!fills) return std::unexpected(std::move(fills.error()));
      line.fill_parameters = std::move(*fills);
    }
  }
  m.style = r.read_handle();
  return m;
}

}  // namespace zaruziru
