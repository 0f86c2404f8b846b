/*
 * Turns a dimension record into drawable wires: dimension_kind_wires picks a routine by the
 * record's kind, and each one appends to shared flat point lists in which a NaN point ends one run
 * and starts the next. Angular and arc kinds end in dimension_wire_points, aligned and linear ones
 * in linear_dimension_wires, while radius, diameter, ordinate and large radial lines are worked
 * out here. moved_text_leader can add a line to displaced text, and dimension_snap_points reads
 * the record alone. apply_dimension_breaks rewrites a finished list, so a line appended after it
 * has no gaps cut into it.
 */
#include <algorithm>
#include <cmath>

#include "scene/convert/dimension/f3_math.hpp"
#include "scene/convert/dimension/dimension_conversion.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::entities {

using convert::arrowhead_vertices;
using convert::nan_point;
using convert::push_nan_separator;
using zaruziru::Vector3;
using namespace f3ops;

namespace {


// Stands in wherever a direction comes from two points that may coincide, so that a degenerate
// dimension still gets a usable unit vector.
constexpr F3 kX{1.0f, 0.0f, 0.0f};

// Starts a new run. An empty list gets no break, so it never begins with a NaN point.
void separator(std::vector<F3>& list) {
  if (!list.empty()) list.push_back(nan_point());
}

// Draws centre to chord point, then a second run from the chord point towards the text, an
// arrowhead at the chord point and the centre mark.
void radius_wires(DimensionWires& w, const zaruziru::Dimension& dimension, const zaruziru::RadiusDimension& r,
                  const convert::ArrowheadShape& arrow, const DimensionLineParams& params) {
  const F3 c = f3(r.center), q = f3(r.chord_point);
  const F3 t = dimension_text_anchor(dimension);
  // A jogged radius is told by its extended data alone. The line is then broken at its middle by a
  // slanted stroke: for c = (0,0) and q = (10,0), h is 0.6, a is (4.4, 0.6) and b is (5.6, -0.6).
  if (dimension.common.extra().extended_data.find("VQS_JOGGED")) {
    const F3 d = sub(q, c);
    const float l = len(d);
    const F3 u = unit_or(d, kX);
    const F3 n{-u[1], u[0], 0.0f};
    // The jog is 6 percent of the radius, with a floor that keeps a and b apart even when the
    // centre and chord point coincide.
    const float h = std::max(0.06f * l, 0.001f);
    const F3 m = add(c, mul(u, l / 2.0f));
    const F3 a = add(sub(m, mul(u, h)), mul(n, h));
    const F3 b = sub(add(m, mul(u, h)), mul(n, h));
    separator(w.dimension_lines);
    w.dimension_lines.insert(w.dimension_lines.end(), {c, a, nan_point(), a, b, nan_point(), b, q});
  } else {
    separator(w.dimension_lines);
    w.dimension_lines.insert(w.dimension_lines.end(), {c, q});
  }
  const F3 v = unit_or(sub(t, q), kX);
  const float leader = static_cast<float>(r.leader_length);
  // A stored leader length fixes how far the line runs towards the text, and a negative one runs
  // the other way. A length of practically zero means the line goes right up to the text anchor.
  const F3 end = std::fabs(leader) > 1e-9f ? add(q, mul(v, leader)) : t;
  // The break needs no check for an empty list, because the radius line has just been written.
  w.dimension_lines.insert(w.dimension_lines.end(), {nan_point(), q, end});
  arrowhead_vertices(w.arrows(), q, unit_or(sub(c, q), kX), arrow);
  append_center_mark(w, c, params.center_mark, len(sub(q, c)));
}

// Draws the full diameter with an arrowhead at both ends, and a leader only when the record gives
// it a length.
void diameter_wires(DimensionWires& w, const zaruziru::Dimension& dimension, const zaruziru::DiameterDimension& d,
                    const convert::ArrowheadShape& arrow1, const convert::ArrowheadShape& arrow2,
                    const DimensionLineParams& params) {
  const F3 c = f3(d.center), q = f3(d.chord_point);
  // The far end is the chord point mirrored through the centre: c = (5,0) and q = (8,0) give f =
  // (2,0).
  const F3 f = sub(mul(c, 2.0f), q);
  separator(w.dimension_lines);
  w.dimension_lines.insert(w.dimension_lines.end(), {f, q});
  const F3 to_far = unit_or(sub(f, q), kX);
  arrowhead_vertices(w.arrows(), q, to_far, arrow1);
  arrowhead_vertices(w.arrows(), f, unit_or(sub(q, f), kX), arrow2);
  const float leader = static_cast<float>(d.leader_length);
  if (std::fabs(leader) > 1e-9f) {
    const F3 t = dimension_text_anchor(dimension);
    // If the text sits exactly on q it gives no direction, so the leader carries on outwards along
    // the diameter.
    const F3 v = unit_or(sub(t, q), unit_or(sub(q, f), kX));
    push_nan_separator(w.dimension_lines, q, add(q, mul(v, leader)));
  }
  append_center_mark(w, c, params.center_mark, len(sub(q, c)));
}

// The z part of the cross product: zero for parallel vectors, positive when b lies
// counterclockwise of a.
float cross2(const F3& a, const F3& b) { return a[0] * b[1] - a[1] * b[0]; }

// The turn from one angle to the other, taken counterclockwise and so never negative. From 3 to -3
// the difference is -6, which one full turn brings to about 0.283.
float ccw_angle(float from, float to) {
  float a = to - from;
  constexpr float kTurn = 6.2831855f;
  a = std::fmod(a, kTurn);
  if (a < 0.0f) a += kTurn;
  return a;
}

// Finds where the two lines cross, then which of the sectors between them holds the arc point, and
// draws the arc there. Without a crossing or a matching sector, the two lines are drawn as they
// are.
void angular_two_line_wires(DimensionWires& w, const zaruziru::Angular2LineDimension& d, const Vector3& line2_end,
                            const convert::ArrowheadShape& arrow1, const convert::ArrowheadShape& arrow2,
                            const DimensionLineParams& params) {
  const F3 l1a = f3(d.first_line_start), l1b = f3(d.first_line_end);
  const F3 l2a = f3(d.second_line_point), l2b = f3(line2_end);
  const F3 a = f3(d.arc_point);
  const F3 e1 = sub(l1b, l1a), e2 = sub(l2b, l2a);
  const float c = cross2(e1, e2);
  auto no_arc = [&] {
    separator(w.extension_lines);
    w.extension_lines.insert(w.extension_lines.end(), {l1a, l1b, nan_point(), l2a, l2b});
  };
  // Parallel lines and lines of zero length have no usable crossing, and the division below would
  // blow up. The limit grows with the longer line, so large drawings are judged alike.
  if (std::fabs(c) <= std::max({len(e1), len(e2), 1.0f}) * 1e-9f) return no_arc();
  const float t = cross2(sub(l2a, l1a), e2) / c;
  const F3 v = add(l1a, mul(e1, t));
  const std::array<F3, 4> rays{e1, e2, mul(e1, -1.0f), mul(e2, -1.0f)};
  auto angle_of = [](const F3& r) { return std::atan2(r[1], r[0]); };
  const float target = angle_of(sub(a, v));
  static constexpr std::array<std::array<int, 2>, 4> kPairs{{{0, 1}, {0, 3}, {2, 1}, {2, 3}}};
  bool found = false;
  float best_start = 0.0f, best_sweep = 0.0f;
  for (const auto& pair : kPairs) {
    // Sectors are swept counterclockwise from their first ray, so both orders are tried; the order
    // that goes the long way round is rejected below.
    for (int sense = 0; sense < 2; ++sense) {
      const F3& from = rays[static_cast<std::size_t>(sense == 0 ? pair[0] : pair[1])];
      const F3& to = rays[static_cast<std::size_t>(sense == 0 ? pair[1] : pair[0])];
      const float start = angle_of(from);
      const float sweep = ccw_angle(start, angle_of(to));
      // Drops empty sectors and those over half a turn. Written as a negation, the test also drops
      // a NaN sweep.
      if (!(sweep > 1e-6f && sweep <= 3.1415927f)) continue;
      if (ccw_angle(start, target) > sweep) continue;
      // The narrowest sector holding the arc point wins. For lines along x and y crossing at the
      // origin and an arc point at (-1,1), that is the one starting at 90 degrees with a sweep of
      // 90.
      if (!found || sweep < best_sweep) {
        found = true;
        best_start = start;
        best_sweep = sweep;
      }
    }
  }
  if (!found) return no_arc();
  // The arc passes through the arc point, so p1 and p2 lie on the chosen rays at that radius and
  // not at the ends of the measured lines.
  const float r = len(sub(a, v));
  const F3 p1 = add(v, F3{r * std::cos(best_start), r * std::sin(best_start), 0.0f});
  const F3 p2 = add(v, F3{r * std::cos(best_start + best_sweep), r * std::sin(best_start + best_sweep), 0.0f});
  // The end angle is start plus sweep without wrapping, so it may exceed pi but is always greater
  // than the start.
  dimension_wire_points(w, v, p1, p2, a, arrow1, arrow2, std::array<float, 2>{best_start, best_start + best_sweep},
                        params);
}

// The leader of an ordinate dimension: from the feature point (set off by the extension-line offset)
// along the measured direction's cross axis (horizontal for a y datum, vertical for an x datum) to the
// leader's end, with a jog of 45 degrees half way where the end stands off that axis; a text standing
// above or below the leader (not across it) has the leader run on under it to its far side.
void ordinate_wires(DimensionWires& w, const zaruziru::OrdinateDimension& o, const DimensionLineParams& params) {
  const F3 f = f3(o.feature_location), e = f3(o.leader_endpoint);
  const F3 axis_line = o.ordinate_type_x ? F3{0.0f, 1.0f, 0.0f} : kX;
  const F3 across_line = o.ordinate_type_x ? kX : F3{0.0f, 1.0f, 0.0f};
  const float along = dot(sub(e, f), axis_line);
  // Flipped where needed so that it points from the feature to the leader's end; the distances
  // below can then be taken as positive.
  const F3 a = along < 0.0f ? mul(axis_line, -1.0f) : axis_line;
  const float distance = std::fabs(along);
  const float off = dot(sub(e, f), across_line);
  // The offset is capped at the leader's own reach, so that a short leader does not start beyond
  // its end.
  const F3 start = add(f, mul(a, std::min(params.extension_offset, distance)));
  separator(w.dimension_lines);
  if (std::fabs(off) > 1e-6f && distance > 1e-6f) {
    // Going as far along the axis as sideways makes the jog 45 degrees; a leader shorter than its
    // sideways step gets a steeper one.
    const float jog = std::min(std::fabs(off), distance);
    // Centres the jog, but never before the offset start. With distance 10, a sideways step of 2
    // and an offset of 0.5, the bends lie 4 and 6 along the axis.
    const float first = std::max(0.5f * (distance - jog), std::min(params.extension_offset, distance));
    const F3 bend1 = add(f, mul(a, first));
    const F3 bend2 = add(add(f, mul(a, std::min(first + jog, distance))), mul(across_line, off));
    w.dimension_lines.insert(w.dimension_lines.end(), {start, bend1, bend2, e});
  } else {
    w.dimension_lines.insert(w.dimension_lines.end(), {start, e});
  }
  if (params.has_text != 1) return;
  const F3 to_text = sub(params.text_position, e);
  const float beyond = dot(to_text, a);
  const float across = std::fabs(dot(to_text, across_line));
  // This point continues the run that ends at e, so nothing may be appended to the list in
  // between.
  if (beyond > 0.0f && across >= params.text_half_height) w.dimension_lines.push_back(add(e, mul(a, beyond + params.text_gap)));
}

// Draws the line from the chord point to the override centre, a short stroke across it there, and
// on to the jog point. With x0 = (10,0), j = (0,0), o = (5,0) and a jog angle of a quarter turn,
// the stroke goes from (5,-0.4) to (5,0.4).
void large_radial_wires(DimensionWires& w, const zaruziru::LargeRadialDimension& d, const convert::ArrowheadShape& arrow) {
  const F3 x0 = f3(d.chord_point), j = f3(d.jog_point), o = f3(d.override_center);
  const F3 dir = unit_or(sub(x0, j), kX);
  const float alpha = static_cast<float>(d.jog_angle);
  // The stroke's direction is the line's direction turned by the jog angle, which is in radians.
  const F3 r = unit_or({dir[0] * std::cos(alpha) - dir[1] * std::sin(alpha),
                        dir[0] * std::sin(alpha) + dir[1] * std::cos(alpha), 0.0f},
                       {0.0f, 1.0f, 0.0f});
  const float h = std::max(0.04f * len(sub(x0, j)), 0.001f);
  const F3 minus = sub(o, mul(r, h)), plus = add(o, mul(r, h));
  // The end of the stroke nearer the chord point takes the outer line, the other one the inner
  // line; on a tie it is the minus end.
  const bool minus_nearer = len(sub(minus, x0)) <= len(sub(plus, x0));
  const F3 x = minus_nearer ? minus : plus, y = minus_nearer ? plus : minus;
  separator(w.dimension_lines);
  w.dimension_lines.insert(w.dimension_lines.end(), {x0, x, nan_point(), x, y, nan_point(), y, j});
  // The arrow follows the outer line as drawn, which leans slightly off the direction to the jog
  // point.
  arrowhead_vertices(w.arrows(), x0, unit_or(sub(x, x0), kX), arrow);
}

}  // namespace

// Hands the record to the routine for its kind; a kind with no branch adds nothing. The
// suppression word reaches only aligned and linear dimensions, and radius and large radial ones
// use just the first arrow.
void dimension_kind_wires(DimensionWires& w, const zaruziru::Dimension& dimension, const convert::ArrowheadShape& arrow1,
                          const convert::ArrowheadShape& arrow2, const DimensionLineParams& params,
                          std::uint32_t suppress) {
  const auto& base = dimension.base();
  if (const auto* a = dimension.get_kind<zaruziru::AlignedDimension>()) {
    // An aligned dimension measures along the line through its two points. The direction is a
    // named variable because linear_dimension_wires takes it by non-const reference.
    F3 direction = unit_or(sub(f3(a->second_point), f3(a->first_point)), kX);
    linear_dimension_wires(w, f3(a->first_point), f3(a->second_point), f3(a->definition_point_copy), direction, arrow1,
                           arrow2, params, suppress, static_cast<float>(a->oblique_angle));
  } else if (const auto* l = dimension.get_kind<zaruziru::LinearDimension>()) {
    // A linear dimension measures along its stored rotation, in radians, whatever the slope
    // between its points.
    const auto r = static_cast<float>(l->rotation);
    F3 direction = unit_or({std::cos(r), std::sin(r), 0.0f}, kX);
    linear_dimension_wires(w, f3(l->first_point), f3(l->second_point), f3(l->definition_point_copy), direction, arrow1,
                           arrow2, params, suppress, static_cast<float>(l->oblique_angle));
  } else if (const auto* r = dimension.get_kind<zaruziru::RadiusDimension>()) {
    radius_wires(w, dimension, *r, arrow1, params);
  } else if (const auto* d = dimension.get_kind<zaruziru::DiameterDimension>()) {
    diameter_wires(w, dimension, *d, arrow1, arrow2, params);
  } else if (const auto* a2 = dimension.get_kind<zaruziru::Angular2LineDimension>()) {
    // The record keeps the end of its second line in the common definition point, hence the extra
    // argument.
    angular_two_line_wires(w, *a2, base.definition_point, arrow1, arrow2, params);
  } else if (const auto* a3 = dimension.get_kind<zaruziru::Angular3PointDimension>()) {
    dimension_wire_points(w, f3(a3->angle_vertex), f3(a3->first_point), f3(a3->second_point),
                          f3(a3->definition_point_copy), arrow1, arrow2, std::nullopt, params);
  } else if (const auto* o = dimension.get_kind<zaruziru::OrdinateDimension>()) {
    ordinate_wires(w, *o, params);
  } else if (const auto* arc = dimension.get_kind<zaruziru::ArcDimension>()) {
    std::optional<std::array<float, 2>> angles;
    // Only a partial arc brings its own angles; otherwise dimension_wire_points gets none, as for
    // the three-point angle.
    if (arc->is_partial) angles = std::array<float, 2>{static_cast<float>(arc->start_angle), static_cast<float>(arc->end_angle)};
    dimension_wire_points(w, f3(arc->arc_center), f3(arc->first_point), f3(arc->second_point),
                          f3(arc->definition_point_copy), arrow1, arrow2, angles, params);
    if (arc->has_leader) push_nan_separator(w.dimension_lines, f3(arc->leader_point1), f3(arc->leader_point2));
  } else if (const auto* lr = dimension.get_kind<zaruziru::LargeRadialDimension>()) {
    large_radial_wires(w, *lr, arrow1);
  }
}

// Joins the dimension to a text that stands away from it. Only aligned, linear, radius and
// diameter dimensions get this line.
void moved_text_leader(DimensionWires& w, const zaruziru::Dimension& dimension, double text_height) {
  const Vector3& t11 = dimension.base().text_middle_point;
  // A text middle point at the origin counts as not set.
  if (t11.length_squared() <= 1e-16) return;
  F3 anchor{};
  // Drops both measured points onto the dimension line through d along u and takes their middle.
  // Points (0,0) and (10,0) with d = (10,3) and u = (1,0) give (5,3).
  auto line_middle = [&](const Vector3& o1, const Vector3& o2, const Vector3& d, const F3& u) {
    auto project = [&](const Vector3& p) {
      const F3 rel = sub(f3(p), f3(d));
      return add(f3(d), mul(u, dot(rel, u)));
    };
    return mul(add(project(o1), project(o2)), 0.5f);
  };
  if (const auto* a = dimension.get_kind<zaruziru::AlignedDimension>()) {
    anchor = line_middle(a->first_point, a->second_point, a->definition_point_copy,
                         unit_or(sub(f3(a->second_point), f3(a->first_point)), kX));
  } else if (const auto* l = dimension.get_kind<zaruziru::LinearDimension>()) {
    const auto r = static_cast<float>(l->rotation);
    anchor = line_middle(l->first_point, l->second_point, l->definition_point_copy,
                         unit_or({std::cos(r), std::sin(r), 0.0f}, kX));
  } else if (const auto* r = dimension.get_kind<zaruziru::RadiusDimension>()) {
    anchor = f3(r->chord_point);
  } else if (const auto* d = dimension.get_kind<zaruziru::DiameterDimension>()) {
    // Halfway from the centre to the chord point, not the middle of the whole diameter.
    anchor = mul(add(f3(d->chord_point), f3(d->center)), 0.5f);
  } else {
    return;
  }
  const F3 t = f3(t11);
  // The limit is one text height: at height 2.5, a text 2 units off gets no line and one 3 units
  // off does.
  if (len(sub(t, anchor)) > static_cast<float>(text_height * 0.5 * 2.0)) push_nan_separator(w.dimension_lines, anchor, t);
}

// Offers the record's stored points as node snaps, not the points worked out while drawing. A kind
// without a branch gives an empty list.
std::vector<SnapPoint> dimension_snap_points(const zaruziru::Dimension& dimension) {
  std::vector<Vector3> points;
  const auto& base = dimension.base();
  if (const auto* a = dimension.get_kind<zaruziru::AlignedDimension>()) {
    points = {a->first_point, a->second_point, a->definition_point_copy};
  } else if (const auto* l = dimension.get_kind<zaruziru::LinearDimension>()) {
    points = {l->first_point, l->second_point, l->definition_point_copy};
  } else if (const auto* o = dimension.get_kind<zaruziru::OrdinateDimension>()) {
    points = {o->definition_point_copy, o->feature_location, o->leader_endpoint};
  } else if (const auto* r = dimension.get_kind<zaruziru::RadiusDimension>()) {
    points = {r->center, r->chord_point};
  } else if (const auto* d = dimension.get_kind<zaruziru::DiameterDimension>()) {
    points = {d->center, d->chord_point};
  } else if (const auto* a2 = dimension.get_kind<zaruziru::Angular2LineDimension>()) {
    points = {base.definition_point, a2->first_line_start, a2->first_line_end, a2->second_line_point};
  } else if (const auto* a3 = dimension.get_kind<zaruziru::Angular3PointDimension>()) {
    points = {a3->angle_vertex, a3->first_point, a3->second_point, a3->definition_point_copy};
  } else if (const auto* arc = dimension.get_kind<zaruziru::ArcDimension>()) {
    points = {arc->arc_center, arc->first_point, arc->second_point, arc->definition_point_copy};
    // Without the flag no leader is drawn, so its points must not attract snaps either.
    if (arc->has_leader) points.insert(points.end(), {arc->leader_point1, arc->leader_point2});
  } else if (const auto* lr = dimension.get_kind<zaruziru::LargeRadialDimension>()) {
    points = {lr->definition_point_copy, lr->chord_point, lr->jog_point, lr->override_center};
  }
  std::vector<SnapPoint> out;
  for (const auto& p : points) out.push_back(convert::snap_point(p, SnapPointKind::Node));
  return out;
}

// Cuts gaps into a list of runs where break references lie on its segments. Every surviving piece
// is written as a run of its own, even where two pieces still touch. With no usable reference, or
// fewer than two points, the list stays as it was.
void apply_dimension_breaks(std::vector<F3>& lines, std::span<const zaruziru::BreakPointReference> breaks) {
  struct Reference {
    F3 s, e;
  };
  std::vector<Reference> references;
  for (const auto& ref : breaks) {
    const Vector3& a = ref.first_point;
    const Vector3& b = ref.second_point;
    // One infinite or NaN coordinate would spread through every projection below, so the whole
    // reference is skipped.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z) || !std::isfinite(b.x) ||
        !std::isfinite(b.y) || !std::isfinite(b.z)) {
      continue;
    }
    references.push_back({f3(a), f3(b)});
  }
  if (references.empty() || lines.size() < 2) return;
  std::vector<F3> out;
  std::vector<std::vector<F3>> runs(1);
  for (const auto& p : lines) {
    // Breaks between runs are recognised by their x coordinate alone.
    if (std::isnan(p[0])) {
      runs.emplace_back();
    } else {
      runs.back().push_back(p);
    }
  }
  for (const auto& run : runs) {
    if (run.size() < 2) continue;
    for (std::size_t i = 0; i + 1 < run.size(); ++i) {
      const F3 a = run[i], b = run[i + 1];
      const F3 d = sub(b, a);
      const float l2 = dot(d, d);
      // Segments of practically no length are dropped, since the projections divide by the squared
      // length.
      if (l2 <= 1e-12f) continue;
      const float l = std::sqrt(l2);
      // The parts still to be drawn, as fractions of the segment; each matching reference takes
      // its share away.
      std::vector<std::array<float, 2>> kept{{0.0f, 1.0f}};
      for (const auto& ref : references) {
        // The nearest place on the segment to each end of the reference, held within the segment
        // so that an end lying beyond it is measured from the segment's own end.
        const float ts = std::clamp(dot(sub(ref.s, a), d) / l2, 0.0f, 1.0f);
        const float te = std::clamp(dot(sub(ref.e, a), d) / l2, 0.0f, 1.0f);
        const float span = len(sub(ref.e, ref.s));
        float tol = std::isnan(0.25f * span) ? 0.25f * span : std::max(0.25f * span, l * 1e-5f);
        // The reach is a quarter of the gap's width, so a gap 2 wide may lie up to 0.5 off the
        // line; the lower bounds absorb single-precision rounding on long segments and tiny gaps.
        tol = std::max(tol, 1e-4f);
        // Both ends must lie near this segment. Otherwise the reference belongs to another line
        // and must not cut this one.
        if (len(sub(ref.s, add(a, mul(d, ts)))) > tol || len(sub(ref.e, add(a, mul(d, te)))) > tol) continue;
        // A reference whose ends coincide would cut nothing, so it is widened on both sides, by at
        // most a tenth of the segment each way.
        const float g = span <= 1e-6f ? std::min(tol / l, 0.1f) : 0.0f;
        const float lo = std::clamp(std::min(ts, te) - g, 0.0f, 1.0f);
        const float hi = std::clamp(std::max(ts, te) + g, 0.0f, 1.0f);
        if (lo >= hi) continue;
        // Taking 0.4 to 0.6 out of the whole leaves 0 to 0.4 and 0.6 to 1; taking 0.5 to 0.7 out
        // after that leaves 0 to 0.4 and 0.7 to 1. Overlapping gaps therefore merge in whatever
        // order they come.
        std::vector<std::array<float, 2>> next;
        for (const auto& [ka, kb] : kept) {
          if (hi <= ka || lo >= kb) {
            next.push_back({ka, kb});
            continue;
          }
          if (lo > ka) next.push_back({ka, lo});
          if (hi < kb) next.push_back({hi, kb});
        }
        kept = std::move(next);
      }
      for (const auto& [ka, kb] : kept) {
        // Slivers left by rounding between neighbouring gaps are not worth a run.
        if (kb - ka <= 1e-6f) continue;
        push_nan_separator(out, add(a, mul(d, ka)), add(a, mul(d, kb)));
      }
    }
  }
  lines = std::move(out);
}

}  // namespace vorn::entities
