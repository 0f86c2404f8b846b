/*
 * Decodes the body of a hatch or mpolygon from r.data: the gradient, the boundary paths, the
 * pattern and then a tail that differs between the two. read_hatch drives the sequence and calls
 * read_hatch_boundary_paths once per path, which in turn reads either polyline vertices or typed
 * edges. Path flags are kept because read_hatch needs them again after the last path. List counts
 * come from the record, so they pass through bounded_count, with the smallest size of one element,
 * before any storage is sized.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/hatch_entities.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"

namespace zaruziru {

namespace {

// The values are the type bytes stored in the record, so they must not be renumbered.
enum EdgeType : std::uint8_t { kLineEdge = 1, kCircularArcEdge = 2, kEllipticArcEdge = 3, kSplineEdge = 4 };

// The fewest bits of one path: its flag, edge count and boundary-object count as bare BL codes.
constexpr std::uint32_t kMinPathBits = 3 * kMinBlBits;
// The fewest bits of one pattern line: five BD and a BS.
constexpr std::uint32_t kMinPatternLineBits = 5 * kMinBdBits + kMinBsBits;
// A gradient colour: a BD and a CMC (at least a BS).
constexpr std::uint32_t kMinGradientColorBits = kMinBdBits + kMinBsBits;

HatchSplineEdge read_spline_edge(BitReader& d, std::uint8_t family) {
  HatchSplineEdge s;
  s.degree = d.read_bit_long_signed();
  s.rational = d.read_bit();
  s.periodic = d.read_bit();
  // Both counts stand before the first knot, so the control point count has to be read before the
  // knots are.
  const std::size_t knot_count = d.bounded_count(d.read_bit_long_signed(), kMaxListCount, kMinBdBits);
  // The minimum is two raw doubles without a weight, as a non-rational spline stores none.
  const std::size_t control_count = d.bounded_count(d.read_bit_long_signed(), kMaxListCount, k2RdBits);
  s.knots.resize(knot_count);
  for (auto& k : s.knots) k = d.read_bit_double();
  s.control_points.resize(control_count);
  for (auto& p : s.control_points) {
    p.x = d.read_raw_double();
    p.y = d.read_raw_double();
    // Without the rational bit no weight is in the record, and each point gets 1.0.
    p.weight = s.rational ? d.read_bit_double() : 1.0;
  }
  if (since(family, R2010)) {
    const std::int32_t fit_count = d.read_bit_long_signed();
    s.fit_points.resize(d.bounded_count(fit_count, kMaxListCount, k2RdBits));
    for (auto& p : s.fit_points) p = d.read_raw_point2();
    // The test uses the count as stored, not the bounded one, because the two tangents belong to
    // the layout whenever the record states fit points.
    if (fit_count > 0) {
      s.start_tangent = d.read_raw_point2();
      s.end_tangent = d.read_raw_point2();
    }
  }
  return s;
}

// One edge; nothing for an edge type the format does not have (it still counts as an edge).
void read_edge(BitReader& d, std::uint8_t family, std::vector<HatchEdge>& edges) {
  switch (d.read_raw_char()) {
    case kLineEdge: {
      HatchLineEdge e;
      e.start = d.read_raw_point2();
      e.end = d.read_raw_point2();
      edges.emplace_back(e);
      break;
    }
    case kCircularArcEdge: {
      HatchCircularArcEdge e;
      e.center = d.read_raw_point2();
      e.radius = d.read_bit_double();
      e.start_angle = d.read_bit_double();
      e.end_angle = d.read_bit_double();
      e.counter_clockwise = d.read_bit();
      edges.emplace_back(e);
      break;
    }
    case kEllipticArcEdge: {
      HatchEllipticArcEdge e;
      e.center = d.read_raw_point2();
      e.major_axis = d.read_raw_point2();
      e.minor_axis_ratio = d.read_bit_double();
      e.start_angle = d.read_bit_double();
      e.end_angle = d.read_bit_double();
      e.counter_clockwise = d.read_bit();
      edges.emplace_back(e);
      break;
    }
    case kSplineEdge: edges.emplace_back(read_spline_edge(d, family)); break;
    // Only the type byte has been consumed here and nothing is added, so edges can end up shorter
    // than the stored count.
    default: break;
  }
}

std::vector<HatchPatternLine> read_pattern_lines(BitReader& d) {
  // The minimum size of a line follows the reads below: one double for the angle, two each for
  // base point and offset, then the short that counts the dashes. A line with no dashes is valid
  // at that size.
  std::vector<HatchPatternLine> lines(d.bounded_count(d.read_bit_short_signed(), kMaxListCount, kMinPatternLineBits));
  for (auto& line : lines) {
    line.angle = d.read_bit_double();
    line.base_point = d.read_point2();
    line.offset = d.read_point2();
    line.dash_lengths.resize(d.bounded_count(d.read_bit_short_signed(), kMaxListCount, kMinBdBits));
    for (auto& dash : line.dash_lengths) dash = d.read_bit_double();
  }
  return lines;
}

}  // namespace

DwgHatchBoundaryPath read_hatch_boundary_paths(DwgObjectReader& r, std::uint8_t family) {
  DwgHatchBoundaryPath path;
  BitReader& d = r.data;
  path.flags = d.read_bit_long();
  // The polyline bit selects the layout whatever the other bits are: flags 6 (2 + 4) take this
  // branch, flags 4 or 1 go to the edge list.
  if (path.flags & hatch_path_flag::kPolyline) {
    const bool has_bulges = d.read_bit();
    path.closed = d.read_bit();
    // Bulges are left out of the minimum size since they are stored only when has_bulges is set;
    // otherwise a vertex keeps its default bulge.
    path.polyline_vertices.resize(d.bounded_count(d.read_bit_long_signed(), kMaxListCount, k2RdBits));
    for (auto& v : path.polyline_vertices) {
      v.x = d.read_raw_double();
      v.y = d.read_raw_double();
      if (has_bulges) v.bulge = d.read_bit_double();
    }
  } else {
    // An edge is at least its type byte.
    const std::size_t edge_count = d.bounded_count(d.read_bit_long_signed(), kMaxListCount, kRcBits);
    // Space is reserved rather than resized, because read_edge appends and may add nothing for an
    // entry; resizing would leave default edges in front.
    path.edges.reserve(edge_count);
    for (std::size_t i = 0; i < edge_count; ++i) read_edge(d, family, path.edges);
  }
  // Only the number is taken here. It must stay with its path so that the handles can later be
  // dealt out path by path.
  path.boundary_object_count =
      static_cast<std::uint32_t>(d.bounded_count(d.read_bit_long_signed(), kMaxListCount, kMinHandleBits));
  return path;
}

DwgHatch read_hatch(DwgObjectReader& r, std::uint8_t family, bool is_mpolygon) {
  DwgHatch h;
  BitReader& d = r.data;
  h.is_mpolygon = is_mpolygon;
  // The value is not kept, but it must be read so that the following fields line up.
  if (is_mpolygon) d.read_bit_short();
  // From R2004 the whole gradient block is present even when its first value is 0, so it is read
  // without looking at h.gradient.
  if (since(family, R2004)) {
    h.gradient = d.read_bit_long() != 0;
    h.gradient_reserved = d.read_bit_long();
    h.gradient_angle = d.read_bit_double();
    h.gradient_shift = d.read_bit_double();
    h.single_color_gradient = d.read_bit_long() != 0;
    h.gradient_tint = d.read_bit_double();
    h.gradient_colors.resize(d.bounded_count(d.read_bit_long_signed(), kMaxListCount, kMinGradientColorBits));
    for (auto& c : h.gradient_colors) {
      c.value = d.read_bit_double();
      c.color = r.read_cmc_color();
    }
    h.gradient_name = r.read_text();
  }
  h.elevation = d.read_bit_double();
  h.extrusion = d.read_point3();
  h.pattern_name = r.read_text();
  h.solid_fill = d.read_bit();
  h.associative = d.read_bit();
  const std::size_t path_count = d.bounded_count(d.read_bit_long_signed(), kMaxListCount, kMinPathBits);
  h.boundary_paths.reserve(path_count);
  for (std::size_t i = 0; i < path_count; ++i) h.boundary_paths.push_back(read_hatch_boundary_paths(r, family));
  h.style = d.read_bit_short_signed();
  h.pattern_type = d.read_bit_short_signed();
  // A solid fill stores no pattern at all; the fields keep their defaults, such as scale 1.0 and
  // no lines.
  if (!h.solid_fill) {
    h.pattern_angle = d.read_bit_double();
    h.pattern_scale = d.read_bit_double();
    h.pattern_double = d.read_bit();
    h.pattern_lines = read_pattern_lines(d);
  }
  // An mpolygon ends with its own three fields and returns here, since the pixel size and seed
  // points below are not part of its record.
  if (is_mpolygon) {
    h.mpolygon_fill_color = r.read_cmc_color();
    h.mpolygon_x_direction = d.read_raw_point2();
    h.mpolygon_count = d.read_bit_long();
    return h;
  }
  // One pixel size serves the whole hatch, stored if at least one path asks for it. Paths with
  // flags 1 and 5 give one double, because 5 contains bit 4; flags 1 and 3 give none. Reading it
  // wrongly would displace the seed point count.
  const bool has_pixel_size = std::any_of(h.boundary_paths.begin(), h.boundary_paths.end(), [](const auto& p) {
    return (p.flags & hatch_path_flag::kHasPixelSize) != 0;
  });
  if (has_pixel_size) h.pixel_size = d.read_bit_double();
  h.seed_points.resize(d.bounded_count(d.read_bit_long_signed(), kMaxListCount, k2RdBits));
  for (auto& p : h.seed_points) p = d.read_raw_point2();
  return h;
}

}  // namespace zaruziru
