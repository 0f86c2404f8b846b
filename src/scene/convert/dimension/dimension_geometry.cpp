/*
 * Turns a dimension into its text entity and into the line work around it, along two separate
 * paths. On the text path dimension_style_text_height settles style and scale, draw_dimension
 * formats the string and picks its turn, and dimension_geometry finds its place. On the wire path
 * the linear, arc and centre-mark functions append to the DimensionWires the caller passes in,
 * with NaN points parting one run from the next. The text path works in doubles and the wires in
 * F3 floats. The wires learn of the text through DimensionLineParams, whose position, half height
 * and gap decide where a line is broken.
 */
#include "scene/convert/dimension/f3_math.hpp"
#include "scene/convert/dimension/dimension_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/dimension/dimension_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::entities {

using convert::arrowhead_vertices;
using convert::nan_point;
using convert::push_nan_separator;
using zaruziru::Vector3;
using namespace f3ops;

namespace {

constexpr double kDimensionTextPi = 3.141592653589793;



// Brings a direction into the range above -90 and up to 90 degrees, so that text along it does not
// read upside down: 120 becomes -60, and -90 becomes 90. At most one half turn is applied, which
// is enough for an atan2 result, even with a quarter turn added.
double fold_half_turn(double angle) {
  if (angle > kDimensionTextPi / 2.0) return angle - kDimensionTextPi;
  if (angle <= -kDimensionTextPi / 2.0) return angle + kDimensionTextPi;
  return angle;
}

// The point of the kind that takes the text when it has no place of its own.
struct KindPoints {
  Vector3 first, second;  // the two points whose midpoint the text anchors on (aligned, linear, radial)
  Vector3 anchor;         // the kind's text point for the other kinds
  bool uses_midpoint = false;
};

// Radius and diameter dimensions anchor halfway between centre and chord point: centre (0,0) with
// chord point (10,0) gives (5,0). The flag tells callers whether to average the pair or to read
// the anchor.
KindPoints kind_points(const zaruziru::Dimension& d) {
  KindPoints k;
  if (const auto* a = d.get_kind<zaruziru::AlignedDimension>()) {
    k = {a->first_point, a->second_point, {}, true};
  } else if (const auto* l = d.get_kind<zaruziru::LinearDimension>()) {
    k = {l->first_point, l->second_point, {}, true};
  } else if (const auto* r = d.get_kind<zaruziru::RadiusDimension>()) {
    k = {r->center, r->chord_point, {}, true};
  } else if (const auto* di = d.get_kind<zaruziru::DiameterDimension>()) {
    k = {di->center, di->chord_point, {}, true};
  } else if (const auto* a2 = d.get_kind<zaruziru::Angular2LineDimension>()) {
    k.anchor = a2->arc_point;
  } else if (const auto* a3 = d.get_kind<zaruziru::Angular3PointDimension>()) {
    k.anchor = a3->definition_point_copy;
  } else if (const auto* o = d.get_kind<zaruziru::OrdinateDimension>()) {
    k.anchor = o->leader_endpoint;
  } else if (const auto* arc = d.get_kind<zaruziru::ArcDimension>()) {
    k.anchor = arc->definition_point_copy;
  } else if (const auto* lr = d.get_kind<zaruziru::LargeRadialDimension>()) {
    k.anchor = lr->override_center;
  }
  return k;
}

// The format codes that make the text an MTEXT.
bool has_format_codes(std::string_view text) {
  // A brace counts wherever it stands, but a letter counts only straight after a backslash, and
  // case matters.
  static constexpr std::string_view kCodes = "ACFHKLMNOPQSTUWXcfklnopstu{}~";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' || text[i] == '}') return true;
    if (text[i] == '\\' && i + 1 < text.size()) {
      if (kCodes.find(text[i + 1]) != std::string_view::npos) return true;
      // Steps over the character after the backslash, so in a doubled backslash followed by P the
      // second backslash does not start a code of its own.
      ++i;
    }
  }
  return false;
}

// The centre of the arc that an angular or arc-length dimension measures along: the vertex, the
// crossing of the two lines, or the arc's centre.
std::optional<Vector3> arc_centre(const zaruziru::Dimension& d) {
  if (const auto* a3 = d.get_kind<zaruziru::Angular3PointDimension>()) return a3->angle_vertex;
  if (const auto* arc = d.get_kind<zaruziru::ArcDimension>()) return arc->arc_center;
  const auto* a2 = d.get_kind<zaruziru::Angular2LineDimension>();
  if (!a2) return std::nullopt;
  const Vector3& a = a2->first_line_start;
  // The second line runs from second_line_point to the base definition point; the first has both
  // its ends in the kind itself.
  const Vector3& b = d.base().definition_point;
  const double e1x = a2->first_line_end.x - a.x, e1y = a2->first_line_end.y - a.y;
  const double e2x = b.x - a2->second_line_point.x, e2y = b.y - a2->second_line_point.y;
  const double c = e1x * e2y - e1y * e2x;
  const double scale = std::max({std::hypot(e1x, e1y) * std::hypot(e2x, e2y), 1e-300});
  // The cross product is measured against the product of the two lengths, so the test depends on
  // the angle between the lines and not on drawing size. Written as a negation, it also turns away
  // NaN, along with parallel and zero-length lines.
  if (!(std::fabs(c) > 1e-12 * scale)) return std::nullopt;
  // Position of the crossing as a fraction of the first line, which may fall outside 0 to 1 when
  // the lines meet only if extended. First line (0,0) to (10,0), second (4,-3) to (4,5): c is 80,
  // t is 32 / 80 = 0.4, and the crossing is (4,0).
  const double t = ((a2->second_line_point.x - a.x) * e2y - (a2->second_line_point.y - a.y) * e2x) / c;
  return Vector3{a.x + t * e1x, a.y + t * e1y, a.z};
}

// The turn of a text that follows its dimension's own line where the text stands: along an
// angular or arc-length dimension's arc (across its radius), along an ordinate's leader (upright
// for an x datum); nothing for the other kinds.
std::optional<double> text_turn_along_line(const zaruziru::Dimension& d, const Vector3& text) {
  if (const auto* o = d.get_kind<zaruziru::OrdinateDimension>()) {
    return o->ordinate_type_x ? kDimensionTextPi / 2.0 : 0.0;
  }
  const auto centre = arc_centre(d);
  if (!centre) return std::nullopt;
  const double dx = text.x - centre->x, dy = text.y - centre->y;
  // A text standing on the centre has no radius direction to turn across.
  if (!(std::hypot(dx, dy) > 1e-12)) return std::nullopt;
  // A quarter turn from the radius gives the tangent. Text straight above the centre has a radius
  // at 90 degrees, which becomes 180 and folds to 0, so it reads level.
  return fold_half_turn(std::atan2(dy, dx) + kDimensionTextPi / 2.0);
}

// The part of an arc (fractions of its sweep from its start) that a text standing on it covers with
// its gap: none when the text stands off the arc or beyond its ends.
std::optional<std::array<float, 2>> arc_text_break(const F3& centre, float r, float start, float sweep,
                                                    const DimensionLineParams& text) {
  if (text.has_text != 1 || !(r > 1e-6f) || !(std::fabs(sweep) > 1e-6f)) return std::nullopt;
  const F3 offset = sub(text.text_position, centre);
  // Only a text whose middle is nearer to the arc than half its height breaks it; one raised above
  // the arc leaves it whole.
  if (!(std::fabs(std::hypot(offset[0], offset[1]) - r) < text.text_half_height)) return std::nullopt;
  constexpr float kTurn = 6.2831855f;
  // fmod keeps the sign of its input, so the two lines below give the angle the same sign as the
  // sweep and make the fraction positive. With start 3.0, sweep 1.0 and the text at -3.0, the -6.0
  // becomes about 0.283.
  float along = std::fmod(std::atan2(offset[1], offset[0]) - start, kTurn);
  if (sweep > 0.0f && along < 0.0f) along += kTurn;
  if (sweep < 0.0f && along > 0.0f) along -= kTurn;
  const float middle = along / sweep;
  if (!(middle > 0.0f && middle < 1.0f)) return std::nullopt;
  // Length along the arc over radius is an angle, and over the sweep a fraction: a gap of 5 at
  // radius 50 with sweep 0.5 gives 0.2, so a text in the middle cuts out 0.3 to 0.7.
  const float half = text.text_gap / r / std::fabs(sweep);
  return std::array<float, 2>{std::max(middle - half, 0.0f), std::min(middle + half, 1.0f)};
}

}  // namespace

// Places the text at a + t * u, then moves it by h across the line. The point a lies on the
// dimension line and u is its unit direction; p1 and p2 may lie off the line, since only their
// projections on u count.
Vector3 dimension_text_position(std::array<double, 2> p1, std::array<double, 2> p2, const Vector3& a,
                                std::array<double, 2> u, std::int16_t dimjust, double h, double w, double height,
                                bool dimtix, std::int16_t dimtad) {
  std::array<double, 2> display = u;
  // Turns the direction to face right, or up when vertical, so the offset normal points to the
  // upper side of the text whichever way the points were picked. A line along (-1,0) still gets
  // the normal (0,1); a vertical one gets (-1,0), its left side.
  if (u[0] < 0.0 || (u[0] == 0.0 && u[1] < 0.0)) display = {-u[0], -u[1]};
  const std::array<double, 2> n{-display[1], display[0]};
  double s = 1.0;
  if (dimtad == 2) {
    // Puts the text on the side of the dimension line away from p1: the expression is the distance
    // from p1 to the line, signed along the normal.
    s = display[0] * (a.y - p1[1]) - display[1] * (a.x - p1[0]) >= 0.0 ? 1.0 : -1.0;
  } else if (dimtad == 4) {
    s = -1.0;
  }
  const double t1 = (p1[0] - a.x) * u[0] + (p1[1] - a.y) * u[1];
  const double t2 = (p2[0] - a.x) * u[0] + (p2[1] - a.y) * u[1];
  double t = 0.0;
  if (dimjust == 1 || dimjust == 3) {
    t = t1;
  } else if (dimjust == 2 || dimjust == 4) {
    t = t2;
  } else {
    t = (t1 + t2) / 2.0;
    const double lo = std::min(t1, t2), hi = std::max(t1, t2);
    // A centred text too wide to fit between the ends with a text height spare on each side moves
    // past the far end, unless dimtix holds it inside. With ends at -5 and 5, height 2.5 and width
    // 9, 9 exceeds 10 - 5, so t becomes 5 + 2.5 + 4.5 = 12.
    if (dimjust == 0 && !dimtix && w > 0.0 && w > (hi - lo) - 2.0 * height) t = hi + height + w / 2.0;
  }
  return {a.x + t * u[0] + s * h * n[0], a.y + t * u[1] + s * h * n[1], a.z};
}

// text_height must already include the scale; the scale argument is applied here only to the gap.
Vector3 dimension_geometry(const zaruziru::Dimension& dimension, const zaruziru::DimStyle* style, double text_height,
                           double scale) {
  const auto& base = dimension.base();
  const double gap = style ? scale * style->dimgap : 0.0;
  double h = 0.5 * text_height;
  std::int16_t dimtad = 1, dimjust = 0;
  bool dimtix = false;
  if (style) {
    // With dimtad set, the middle rises by half the height plus the gap, so the text's lower edge
    // clears the line by the gap: height 2.5 and gap 0.625 give 1.875. With dimtad 0 the offset is
    // dimtvp text heights, and zero centres the text on the line.
    h = style->dimtad != 0 ? 0.5 * text_height + gap : style->dimtvp * text_height;
    dimtad = style->dimtad;
    dimjust = style->dimjust;
    dimtix = style->dimtix;
  }
  double w = 0.0;
  if (auto text = format_dimension_text(dimension, style)) {
    // An estimate at 0.6 of the height per character, used only to judge whether the text fits.
    // Five characters at height 2.5 with gap 0.625 come to 8.75. Without a text the width stays 0
    // and the fit test is skipped.
    w = 2.0 * gap + 0.6 * text_height * static_cast<double>(zaruziru::utf8_char_count(*text));
  }
  // The writing program stores where it put the text (group 11) whether or not the user moved it
  // there: that place wins over one worked out again from the style.
  if (base.text_middle_point.length_squared() > 1e-16) return base.text_middle_point;

  auto raised = [&](const Vector3& p) { return Vector3{p.x, p.y + h, p.z}; };
  if (const auto* a = dimension.get_kind<zaruziru::AlignedDimension>()) {
    const double dx = a->second_point.x - a->first_point.x, dy = a->second_point.y - a->first_point.y;
    // The lower bound avoids a division by zero; coincident points give a zero direction, which
    // leaves the text on definition_point_copy.
    const double l = std::max(std::hypot(dx, dy), 1e-12);
    return dimension_text_position({a->first_point.x, a->first_point.y}, {a->second_point.x, a->second_point.y},
                                   a->definition_point_copy, {dx / l, dy / l}, dimjust, h, w, text_height, dimtix,
                                   dimtad);
  }
  if (const auto* l = dimension.get_kind<zaruziru::LinearDimension>()) {
    // The direction comes from the rotation and not from the two points, as a linear dimension
    // measures their distance projected on that angle.
    return dimension_text_position({l->first_point.x, l->first_point.y}, {l->second_point.x, l->second_point.y},
                                   l->definition_point_copy, {std::cos(l->rotation), std::sin(l->rotation)}, dimjust, h,
                                   w, text_height, dimtix, dimtad);
  }
  const KindPoints k = kind_points(dimension);
  if (k.uses_midpoint) return raised((k.first + k.second) * 0.5);
  return raised(k.anchor);
}

// Needs no style, so the fallback point is not raised above the line as in dimension_geometry. In
// both, a stored point practically at the origin counts as not stored.
F3 dimension_text_anchor(const zaruziru::Dimension& dimension) {
  const F3 mid = f3(dimension.base().text_middle_point);
  if (dot(mid, mid) > 1e-8f) return mid;
  const KindPoints k = kind_points(dimension);
  return k.uses_midpoint ? f3((k.first + k.second) * 0.5) : f3(k.anchor);
}

// direction must be a unit vector on entry. It is also an output: unless the two feet coincide, it
// leaves pointing from the first foot to the second.
void linear_dimension_wires(DimensionWires& wires, const F3& p13, const F3& p14, const F3& line_point, F3& direction,
                            const convert::ArrowheadShape& arrow1, const convert::ArrowheadShape& arrow2,
                            const DimensionLineParams& params, std::uint32_t suppress, float oblique) {
  const F3 d{direction[0], direction[1], 0.0f};
  const F3& p = line_point;
  const F3 normal{-d[1], d[0], 0.0f};
  // Signed distance from each measured point to the dimension line along the normal. For d =
  // (1,0), p13 = (0,0) and a line point (3,5), k1 is 5 and the foot is (0,5). The sign later makes
  // the extension line run towards the dimension line and past it, on whichever side that lies.
  const float k1 = d[0] * (p[1] - p13[1]) - d[1] * (p[0] - p13[0]);
  const float k2 = d[0] * (p[1] - p14[1]) - d[1] * (p[0] - p14[0]);
  const F3 foot1 = add(p13, mul(normal, k1));
  const F3 foot2 = add(p14, mul(normal, k2));
  const float s1 = k1 >= 0.0f ? 1.0f : -1.0f, s2 = k2 >= 0.0f ? 1.0f : -1.0f;
  F3 e = normal;
  // Turns the normal by the oblique angle while keeping its length at 1, so offsets and overshoots
  // measured along it keep their size.
  if (std::fabs(oblique) > 1e-6f) e = sub(mul(e, std::cos(oblique)), mul(F3{d[0], d[1], 0.0f}, std::sin(oblique)));

  auto extension = [&](const F3& origin, const F3& foot, float s) {
    // A fixed-length extension is measured back from the foot, the usual one from the measured
    // point. With the foot at height 5, a fixed length of 2 starts at 3, while an offset of 0.625
    // starts at 0.625.
    const F3 start = params.fixed_extension_on ? sub(foot, mul(e, s * std::max(params.fixed_extension_length, 0.0f)))
                                               : add(origin, mul(e, s * params.extension_offset));
    const F3 end = add(foot, mul(e, s * params.extension_extend));
    push_nan_separator(wires.extension_lines, start, end);
  };
  if (!(suppress & kSuppressExtension1)) extension(p13, foot1, s1);
  if (!(suppress & kSuppressExtension2)) extension(p14, foot2, s2);

  const F3 span = sub(foot2, foot1);
  const float m = len(span);
  // Coincident feet have no direction between them, so the caller's is used.
  const F3 t = dot(span, span) <= 1e-12f ? d : mul(span, 1.0f / m);
  const float n = params.tick_arrows ? params.line_extend : 0.0f;
  const F3 start = sub(foot1, mul(t, n)), end = add(foot2, mul(t, n));
  const F3 run = sub(end, start);
  const float r = len(run);
  const F3 v = dot(run, run) <= 1e-12f ? d : mul(run, 1.0f / r);
  const bool outside = !params.tick_arrows && params.arrow_size > 1e-6f && 2.0f * params.arrow_size > m;

  // The line is drawn as two parts, up to a and from b on, because each part can be suppressed by
  // itself. They meet in the middle unless a text stands between the ends. With length 20, a text
  // on the line at 10 and text_gap 4, the parts are 0 to 6 and 14 to 20.
  float a = r / 2.0f, b = r / 2.0f;
  if (params.has_text == 1) {
    const float l = dot(sub(params.text_position, start), v);
    if (l > 0.0f && l < r) {
      a = b = l;
      const F3 projected = add(start, mul(v, l));
      // A text on the line breaks it by the text's half width and gap either side, up to the
      // line's ends: a text wider than the line leaves none of it inside.
      if (len(sub(params.text_position, projected)) < params.text_half_height) {
        a = std::max(l - params.text_gap, 0.0f);
        b = std::min(l + params.text_gap, r);
      }
    }
  }
  if (!(suppress & kSuppressLine1) && a > 1e-6f) push_nan_separator(wires.dimension_lines, start, add(start, mul(v, a)));
  if (!(suppress & kSuppressLine2) && r - b > 1e-6f) push_nan_separator(wires.dimension_lines, add(start, mul(v, b)), end);
  if (outside && !params.suppress_outside_lines) {
    if (!(suppress & kSuppressLine1)) {
      push_nan_separator(wires.dimension_lines, sub(foot1, mul(t, 2.0f * params.arrow_size)), foot1);
    }
    if (!(suppress & kSuppressLine2)) {
      push_nan_separator(wires.dimension_lines, foot2, add(foot2, mul(t, 2.0f * params.arrow_size)));
    }
  }
  const F3 back = unit_or(sub(foot1, foot2), mul(d, -1.0f));
  // Inside, each head gets the direction from its foot into the dimension line; outside, the two
  // directions swap, so the heads lie along the short outer lines.
  if (!outside) {
    arrowhead_vertices(wires.arrows(), foot1, t, arrow1);
    arrowhead_vertices(wires.arrows(), foot2, back, arrow2);
  } else {
    arrowhead_vertices(wires.arrows(), foot1, back, arrow1);
    arrowhead_vertices(wires.arrows(), foot2, t, arrow2);
  }
  if (dot(span, span) > 1e-12f) direction = t;
}

void dimension_wire_points(DimensionWires& wires, const F3& centre, const F3& point1, const F3& point2,
                           const F3& arc_point, const convert::ArrowheadShape& arrow1,
                           const convert::ArrowheadShape& arrow2, std::optional<std::array<float, 2>> angles,
                           const DimensionLineParams& text) {
  const float r = len(sub(centre, arc_point));
  // Without a radius there is no arc to measure on: two lines from the centre are drawn, with no
  // arrowheads.
  if (r <= 1e-6f) {
    push_nan_separator(wires.extension_lines, centre, point1);
    push_nan_separator(wires.extension_lines, centre, point2);
    return;
  }
  float a1 = std::atan2(point1[1] - centre[1], point1[0] - centre[0]);
  float a2 = std::atan2(point2[1] - centre[1], point2[0] - centre[0]);
  // Given angles, in radians, replace those of the points and also fix the way round: the arc then
  // runs counterclockwise from the first to the second, however long.
  if (angles) {
    a1 = (*angles)[0];
    a2 = (*angles)[1];
  }
  auto on_arc = [&](float angle) { return F3{centre[0] + r * std::cos(angle), centre[1] + r * std::sin(angle), centre[2]}; };
  push_nan_separator(wires.extension_lines, point1, on_arc(a1));
  push_nan_separator(wires.extension_lines, point2, on_arc(a2));
  float f = a2 - a1;
  // Lifts a negative difference to a counterclockwise one; the guard ends the loop even when no
  // number of turns would.
  for (int guard = 0; f < 0.0f && guard < 64; ++guard) f += 6.2831855f;
  if (std::fabs(f) <= 1e-6f) return;
  float sweep = f;
  // Without given angles the shorter way is taken: from 10 to 350 degrees is 340 counterclockwise,
  // so the sweep becomes -20.
  if (!angles && f > 3.1415927f) sweep = f - 6.2831855f;
  std::vector<F3> points;
  points.reserve(33);
  // 32 equal steps give 33 points; the arrowheads below rely on indexes 0, 1, 31 and 32.
  for (int i = 0; i <= 32; ++i) points.push_back(on_arc(a1 + static_cast<float>(i) * 0.03125f * sweep));
  const std::optional<std::array<float, 2>> cut = arc_text_break(centre, r, a1, sweep, text);
  if (!cut) {
    if (!wires.dimension_lines.empty()) wires.dimension_lines.push_back(nan_point());
    wires.dimension_lines.insert(wires.dimension_lines.end(), points.begin(), points.end());
  } else {
    // The arc stops short of the text on either side, as the straight line does.
    for (const auto& [from, to] : {std::array<float, 2>{0.0f, (*cut)[0]}, std::array<float, 2>{(*cut)[1], 1.0f}}) {
      if (to - from <= 1e-6f) continue;
      std::vector<F3> run;
      // Each remaining part is sampled afresh, so it ends exactly at the cut and not at the
      // nearest of the 33 points.
      for (int i = 0; i <= 16; ++i) run.push_back(on_arc(a1 + (from + (to - from) * static_cast<float>(i) / 16.0f) * sweep));
      if (!wires.dimension_lines.empty()) wires.dimension_lines.push_back(nan_point());
      wires.dimension_lines.insert(wires.dimension_lines.end(), run.begin(), run.end());
    }
  }
  // The heads take their place and direction from the whole arc, so a text that cuts away an end
  // does not move them.
  arrowhead_vertices(wires.arrows(), points[0], unit_or(sub(points[1], points[0]), {1.0f, 0.0f, 0.0f}), arrow1);
  arrowhead_vertices(wires.arrows(), points[32], unit_or(sub(points[31], points[32]), {1.0f, 0.0f, 0.0f}), arrow2);
}

// The magnitude of size is the half length of the cross; a negative sign asks for centre lines as
// well, and zero draws nothing.
void append_center_mark(DimensionWires& wires, const F3& c, float size, float radius) {
  const float m = std::fabs(size);
  if (m <= 1e-6f) return;
  const float x = c[0], y = c[1], z = c[2];
  push_nan_separator(wires.dimension_lines, {x - m, y, z}, {x + m, y, z});
  push_nan_separator(wires.dimension_lines, {x, y - m, z}, {x, y + m, z});
  // Centre lines need a radius larger than the mark. Size -2 at radius 10 gives a cross reaching 2
  // each way and four lines from 8 to 12, crossing the circle.
  if (size < 0.0f && radius > m + 1e-6f) {
    const float g = std::max(radius - m, 0.0f), f = radius + m;
    push_nan_separator(wires.dimension_lines, {x + g, y, z}, {x + f, y, z});
    push_nan_separator(wires.dimension_lines, {x - g, y, z}, {x - f, y, z});
    push_nan_separator(wires.dimension_lines, {x, y + g, z}, {x, y + f, z});
    push_nan_separator(wires.dimension_lines, {x, y - g, z}, {x, y - f, z});
  }
}

zaruziru::EntityPtr draw_dimension(const zaruziru::Dimension& dimension, double text_height,
                                   const zaruziru::DimStyle* style,
                                   const zaruziru::SymbolTable<zaruziru::TextStyle>& text_styles, double scale) {
  const auto text = format_dimension_text(dimension, style);
  if (!text) return nullptr;
  const auto& base = dimension.base();
  const Vector3 position = dimension_geometry(dimension, style, text_height, scale);
  double rotation = 0.0;
  // The first that applies wins: the dimension's own text rotation, its horizontal direction, a
  // style that keeps text level, then the direction of the line. A stored angle of zero counts as
  // unset.
  if (std::fabs(base.text_rotation) > 1e-9) {
    rotation = base.text_rotation;
  } else if (std::fabs(base.horizontal_direction) > 1e-9) {
    rotation = base.horizontal_direction;
  } else if (style && (style->dimtih || style->dimtoh)) {
    rotation = 0.0;
  } else {
    if (const auto* l = dimension.get_kind<zaruziru::LinearDimension>()) {
      rotation = fold_half_turn(l->rotation);
    } else if (const auto* a = dimension.get_kind<zaruziru::AlignedDimension>()) {
      rotation = fold_half_turn(std::atan2(a->second_point.y - a->first_point.y, a->second_point.x - a->first_point.x));
    } else if (const auto along = text_turn_along_line(dimension, position)) {
      rotation = *along;
    }
    // These two justifications stand the text across the line, at 90 degrees on a level dimension.
    // The turn is added after folding, so it is not folded back.
    if (style && (style->dimjust == 3 || style->dimjust == 4)) rotation += kDimensionTextPi / 2.0;
  }
  std::string style_name;
  // The style's handle is tried before its stored name, which serves only when no named entry
  // matches.
  if (style && !style->dimtxsty.is_null()) {
    for (const auto& ts : text_styles.entries()) {
      if (ts.handle == style->dimtxsty) {
        style_name = ts.name;
        break;
      }
    }
  }
  if (style_name.empty() && style && !convert::trim_text(style->text_style_name).empty()) style_name = style->text_style_name;
  if (style_name.empty()) style_name = std::string(base.style);

  // A value outside 1 to 9 falls back to 5, middle centre, which also keeps the table indexes
  // below in range.
  const int attachment = base.attachment_point >= 1 && base.attachment_point <= 9 ? base.attachment_point : 5;
  if (has_format_codes(*text)) {
    auto mtext = std::make_shared<zaruziru::MText>();
    mtext->common = dimension.common;
    mtext->value = *text;
    mtext->insertion_point = position;
    mtext->height = text_height;
    mtext->rotation = rotation;
    mtext->style = style_name;
    mtext->attachment_point = static_cast<std::uint8_t>(attachment);
    // The text stays in the frame of the dimension's own lines, which are drawn as they are: a
    // normal here would place the text alone in the dimension's plane.
    if (std::fabs(base.scale) > 1e-9) mtext->line_spacing_factor = base.scale;
    mtext->rectangle_width = 0.0;
    return mtext;
  }
  // Attachment points count row by row from the top left, while a TEXT has separate horizontal and
  // vertical codes. Attachment 5 reads index 4 and gives 1 and 2, centre and middle; 7 gives 0 and
  // 1, left and bottom.
  static constexpr std::array<std::uint8_t, 9> kHorizontal{0, 1, 2, 0, 1, 2, 0, 1, 2};
  static constexpr std::array<std::uint8_t, 9> kVertical{3, 3, 3, 2, 2, 2, 1, 1, 1};
  auto entity = std::make_shared<zaruziru::Text>();
  entity->common = dimension.common;
  entity->value = *text;
  entity->insertion_point = position;
  // DXF places a justified TEXT by its alignment point, so both points carry the same position.
  entity->alignment_point = position;
  entity->height = text_height;
  entity->rotation = rotation;
  entity->style = style_name;
  entity->horizontal_alignment = kHorizontal[static_cast<std::size_t>(attachment - 1)];
  entity->vertical_alignment = kVertical[static_cast<std::size_t>(attachment - 1)];
  return entity;
}

// Returns the drawn text entity, or null when there is no text to show. Without a style the height
// is 2.5 at scale 1.
zaruziru::EntityPtr dimension_style_text_height(const zaruziru::Dimension& dimension, const zaruziru::Document& document,
                                                double fallback_scale) {
  const zaruziru::DimStyle* style = convert::find_dim_style(document, dimension.base().style);
  if (!style) return draw_dimension(dimension, 2.5, nullptr, document.text_styles, 1.0);
  // A dimscale of zero means the style has no scale of its own. With dimtxt 2.5 and a fallback of
  // 50 the text is 125 high, and the same 50 goes along to scale the gap.
  const double scale = style->dimscale > 1e-6 ? style->dimscale : fallback_scale;
  return draw_dimension(dimension, style->dimtxt * scale, style, document.text_styles, scale);
}

}  // namespace vorn::entities
