// Readers of the edges of a HATCH boundary path (code 72 = 1 line, 2 circular arc, 3 elliptic arc,
// 4 spline). Each stops at the first code that is not its own and leaves it for the hatch reader.
#include <fmt/format.h>

#include <numbers>
#include <utility>

#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"
#include "zaruziru/io/dxf/reader/entities/hatch_edge_readers.hpp"

namespace zaruziru::hatch_reading {

namespace {

// Reads the edges of a hatch boundary path from a stream of DXF pairs and supplies the checked
// reads that the rest of the hatch reader builds on. Line, arc and ellipse edges share one bounded
// loop that accepts their codes in any order and leaves absent values at the edge's defaults. A
// spline is stricter: once its counts are known, the knots and points must follow in sequence, and
// a wrong group there is a malformed fault. Stream faults and malformed faults travel in the same
// result type, told apart by a flag. A value of the wrong type is replaced by a fallback instead
// of ending the read.
double real_or(const DxfPair& pair, double fallback) { return pair.value.is_double() ? pair.value.real : fallback; }

// Reads at most `max_pairs` pairs into `edge`: `apply` takes the codes of the kind and returns false
// for any other, which is pushed back and ends the edge. The end of the stream uses up one read.
template <class Edge, class Apply>
HatchResult<Edge> read_bounded_edge(DxfStreamReader& stream, int max_pairs, Apply apply) {
  Edge edge;
  // The limit counts pairs, not distinct codes, so a repeated code uses up one of the reads.
  for (int i = 0; i < max_pairs; ++i) {
    auto next = stream.read_pair();
    if (!next) return stream_fault(std::move(next.error()));
    if (!*next) continue;
    if (!apply(edge, **next)) {
      stream.push_back(std::move(**next));
      break;
    }
  }
  return edge;
}

// Only a readable 0 means clockwise; 1, any other number or an unreadable value gives true.
bool counter_clockwise_of(const DxfPair& pair) {
  auto v = pair.value.as_i16();
  return !(v && *v == 0);
}

}  // namespace

std::unexpected<HatchFault> malformed_fault(std::string text) {
  return std::unexpected(HatchFault{CadError::parse(std::move(text)), true});
}

HatchResult<DxfPair> expect_hatch_code(DxfStreamReader& stream, std::int32_t code) {
  auto next = stream.read_pair();
  if (!next) return stream_fault(std::move(next.error()));
  // The end of the stream counts as malformed here, because the caller is in the middle of data
  // that needs this group.
  if (!*next) return malformed_fault(fmt::format("Unexpected EOF in HATCH group {}", code));
  DxfPair& pair = **next;
  if (pair.raw_code != code) {
    // Copied before the pair is moved away, since the message still needs it.
    const std::int32_t found = pair.raw_code;
    // The pair may be the group 0 that opens the next record; losing it would make the skip to the
    // record's end run past that record.
    stream.push_back(std::move(pair));
    return malformed_fault(fmt::format("HATCH expected group {}, found {}", code, found));
  }
  return std::move(pair);
}

// Only the code is enforced: a pair with the right code but no real value gives 0 and no fault.
HatchResult<double> expect_hatch_real(DxfStreamReader& stream, std::int32_t code) {
  auto pair = expect_hatch_code(stream, code);
  if (!pair) return std::unexpected(std::move(pair.error()));
  return real_or(*pair, 0.0);
}

// Zero is a valid count and simply makes the caller's loop empty; -1 or a value that is no integer
// is a malformed fault.
HatchResult<std::int32_t> hatch_count(const DxfPair& pair, std::string_view what) {
  if (auto v = pair.value.as_i32(); v && *v >= 0) return *v;
  return malformed_fault(fmt::format("Invalid HATCH {} count: {}", what, pair.value_text()));
}

HatchResult<std::int32_t> read_hatch_fit_point_count(const DxfPair& pair) { return hatch_count(pair, "fit points"); }

HatchResult<HatchLineEdge> read_hatch_line_edge(DxfStreamReader& stream) {
  return read_bounded_edge<HatchLineEdge>(stream, 4, [](HatchLineEdge& e, const DxfPair& p) {
    switch (p.raw_code) {
      case 10: e.start.x = real_or(p, 0.0); return true;
      case 20: e.start.y = real_or(p, 0.0); return true;
      case 11: e.end.x = real_or(p, 0.0); return true;
      case 21: e.end.y = real_or(p, 0.0); return true;
      default: return false;
    }
  });
}

// Both angles are converted from degrees, so 90 is stored as about 1.5708. The limit of six
// matches the six codes handled.
HatchResult<HatchCircularArcEdge> read_hatch_arc_edge(DxfStreamReader& stream) {
  return read_bounded_edge<HatchCircularArcEdge>(stream, 6, [](HatchCircularArcEdge& e, const DxfPair& p) {
    switch (p.raw_code) {
      case 10: e.center.x = real_or(p, 0.0); return true;
      case 20: e.center.y = real_or(p, 0.0); return true;
      case 40: e.radius = real_or(p, 0.0); return true;
      case 50: e.start_angle = real_or(p, 0.0) * kDegreesToRadians; return true;
      case 51: e.end_angle = real_or(p, 0.0) * kDegreesToRadians; return true;
      case 73: e.counter_clockwise = counter_clockwise_of(p); return true;
      default: return false;
    }
  });
}

HatchResult<HatchEllipticArcEdge> read_hatch_ellipse_edge(DxfStreamReader& stream) {
  return read_bounded_edge<HatchEllipticArcEdge>(stream, 8, [](HatchEllipticArcEdge& e, const DxfPair& p) {
    switch (p.raw_code) {
      case 10: e.center.x = real_or(p, 0.0); return true;
      case 20: e.center.y = real_or(p, 0.0); return true;
      case 11: e.major_axis.x = real_or(p, 0.0); return true;
      case 21: e.major_axis.y = real_or(p, 0.0); return true;
      // An unreadable ratio falls back to 1, which makes both axes equally long; 0 would flatten
      // the ellipse to a line.
      case 40: e.minor_axis_ratio = real_or(p, 1.0); return true;
      // The file gives the angles in degrees; the edge holds radians, as the DWG form and the transforms do.
      case 50: e.start_angle = real_or(p, 0.0) * kDegreesToRadians; return true;
      // An unreadable end angle gives a full turn. The fallback is already in radians, so it must
      // not pass through the degree conversion used for the start angle.
      case 51: e.end_angle = p.value.is_double() ? p.value.real * kDegreesToRadians : 2.0 * std::numbers::pi; return true;
      case 73: e.counter_clockwise = counter_clockwise_of(p); return true;
      default: return false;
    }
  });
}

// Works through fixed stages: header, knots, control points, optional fit points, then tangents. A
// fault at any stage returns no edge, so the caller never gets a partly filled spline.
HatchResult<HatchSplineEdge> read_hatch_spline_edge(DxfStreamReader& stream) {
  HatchSplineEdge edge;
  // A count that the header does not give stays 0, and its list is then left empty.
  std::int32_t knot_count = 0;
  std::int32_t control_count = 0;

  // Header: flags, degree and the two counts, in any order, before the knots.
  for (int i = 0; i < 5; ++i) {
    auto next = stream.read_pair();
    if (!next) return stream_fault(std::move(next.error()));
    if (!*next) continue;
    const DxfPair& pair = **next;
    // A break inside the switch leaves only the switch, so this flag carries the decision to end
    // the loop.
    bool header = true;
    switch (pair.raw_code) {
      case 73: edge.rational = pair.value.as_i16().value_or(0) != 0; break;
      case 74: edge.periodic = pair.value.as_i16().value_or(0) != 0; break;
      case 94: edge.degree = pair.value.as_i32().value_or(3); break;
      case 95: {
        auto n = hatch_count(pair, "knots");
        if (!n) return std::unexpected(std::move(n.error()));
        knot_count = *n;
        break;
      }
      case 96: {
        auto n = hatch_count(pair, "control points");
        if (!n) return std::unexpected(std::move(n.error()));
        control_count = *n;
        break;
      }
      default: header = false; break;
    }
    if (!header) {
      stream.push_back(std::move(**next));
      break;
    }
  }

  // The lists grow with the pairs actually read; a count alone reserves nothing.
  for (std::int32_t i = 0; i < knot_count; ++i) {
    // Exactly the announced number of knots must be there: with a count of 5 and four knots, the
    // fifth read is a malformed fault.
    auto knot = expect_hatch_real(stream, 40);
    if (!knot) return std::unexpected(std::move(knot.error()));
    edge.knots.push_back(*knot);
  }

  for (std::int32_t i = 0; i < control_count; ++i) {
    HatchSplineControlPoint point;
    auto x = expect_hatch_real(stream, 10);
    if (!x) return std::unexpected(std::move(x.error()));
    auto y = expect_hatch_real(stream, 20);
    if (!y) return std::unexpected(std::move(y.error()));
    point.x = *x;
    point.y = *y;
    // Every control point may carry a weight, rational or not.
    auto next = stream.read_pair();
    if (!next) return stream_fault(std::move(next.error()));
    if (*next) {
      if ((*next)->raw_code == 42) {
        point.weight = real_or(**next, 1.0);
      } else {
        // Without a weight this pair is normally the next point's code 10, which the next round
        // must find again.
        stream.push_back(std::move(**next));
      }
    }
    edge.control_points.push_back(point);
  }

  std::int32_t fit_count = 0;
  {
    auto next = stream.read_pair();
    if (!next) return stream_fault(std::move(next.error()));
    if (*next) {
      // Directly after the control points, code 97 is the number of fit points; in the hatch
      // record loop the same code counts source handles.
      if ((*next)->raw_code == 97) {
        auto n = read_hatch_fit_point_count(**next);
        if (!n) return std::unexpected(std::move(n.error()));
        fit_count = *n;
      } else {
        stream.push_back(std::move(**next));
      }
    }
  }
  for (std::int32_t i = 0; i < fit_count; ++i) {
    auto x = expect_hatch_real(stream, 11);
    if (!x) return std::unexpected(std::move(x.error()));
    auto y = expect_hatch_real(stream, 21);
    if (!y) return std::unexpected(std::move(y.error()));
    edge.fit_points.push_back(Vector2{*x, *y});
  }

  // Up to four tangent parts in any order. Each continue goes on with the loop, so the push-back
  // below is reached only by a foreign code.
  for (int i = 0; i < 4; ++i) {
    auto next = stream.read_pair();
    if (!next) return stream_fault(std::move(next.error()));
    if (!*next) continue;
    const DxfPair& pair = **next;
    switch (pair.raw_code) {
      case 12: edge.start_tangent.x = real_or(pair, 0.0); continue;
      case 22: edge.start_tangent.y = real_or(pair, 0.0); continue;
      case 13: edge.end_tangent.x = real_or(pair, 0.0); continue;
      case 23: edge.end_tangent.y = real_or(pair, 0.0); continue;
      default: break;
    }
    stream.push_back(std::move(**next));
    break;
  }
  return edge;
}

}  // namespace zaruziru::hatch_reading
