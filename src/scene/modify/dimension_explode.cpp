/*
 * Breaks a dimension into separate lines, filled triangles and a text entity. A single dimension
 * first has its style resolved into scaled sizes and arrow shapes, is then refused if a value it
 * depends on is not finite, and only after that is drawn by the routine for its kind. The drawing
 * helpers append to one output vector, so the order of calls is the order of the entities, with
 * the text last. The batch entry takes the same path in parallel, with one result slot for each
 * handle.
 */
#include "scene/modify/dimension_explode.hpp"

#include <cmath>
#include <exception>
#include <numbers>

#include <fmt/format.h>
#include <tbb/parallel_for.h>

#include "scene/convert/dimension/arrowheads.hpp"
#include "scene/convert/dimension/dimension_geometry.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "vorn_core/geometry/wire_points.hpp"
#include "scene/convert/annotation_scales.hpp"

namespace vorn::modify {

namespace {

using zaruziru::CommonEntityData;
using zaruziru::EntityPtr;

constexpr double kPi = std::numbers::pi;

struct Dir {
  double x, y;
};

// The negated comparison also catches a NaN length, so the caller gets the x axis instead of a
// division by zero or NaN.
Dir unit_or_x(double x, double y) {
  const double length = std::hypot(x, y);
  if (!(length > 1e-9)) return {1.0, 0.0};
  return {x / length, y / length};
}

Vector3 at(const Vector3& p, double dx, double dy) { return {p.x + dx, p.y + dy, p.z}; }
Vector3 with_z(double x, double y, double z) { return {x, y, z}; }
// Zero counts as positive, so an extension line of zero length still has a side to point to.
double sign_of(double v) { return v >= 0.0 ? 1.0 : -1.0; }

EntityPtr make_line(const Vector3& a, const Vector3& b, const CommonEntityData& common) {
  auto line = std::make_shared<zaruziru::Line>(a, b);
  line->common = common;
  return line;
}

EntityPtr make_triangle(const Vector3& a, const Vector3& b, const Vector3& c, const CommonEntityData& common) {
  auto solid = std::make_shared<zaruziru::Solid>(zaruziru::Solid::triangle(a, b, c));
  solid->common = common;
  return solid;
}

// Copies the dimension's common data, then overrides colour and weight where the style gives
// usable values. The handle is reset to null so that the new entities do not carry the handle of
// the dimension they came from.
CommonEntityData property_template(const CommonEntityData& source, std::optional<std::int16_t> color,
                                   std::optional<std::int16_t> weight) {
  CommonEntityData common = source;
  common.handle = zaruziru::Handle{};
  // ByBlock (0) and ByLayer (256) leave the dimension's own colour; negative weights its weight.
  if (color && *color != 0 && *color != 256) common.color = zaruziru::Color::from_aci(*color);
  if (weight && *weight >= 0) common.line_weight = zaruziru::LineWeight::from_number(*weight);
  return common;
}

// The text template takes no style weight, so it keeps the line weight of the dimension itself.
ExplodeTemplates templates_of(const zaruziru::Dimension& dimension, const ExplodeStyle& style) {
  return {property_template(dimension.common, style.line_color, style.line_weight),
          property_template(dimension.common, style.extension_color, style.extension_weight),
          property_template(dimension.common, style.text_color, std::nullopt)};
}

// (-pi, pi] and (0, 2 pi] of a finite angle.
double half_turn_range(double a) {
  // fmod leaves a value strictly between minus and plus two pi, so one correction is enough. For
  // example 270 degrees becomes -90, and -180 becomes 180.
  a = std::fmod(a, 2.0 * kPi);
  if (a > kPi) a -= 2.0 * kPi;
  if (a <= -kPi) a += 2.0 * kPi;
  return a;
}
double full_turn_range(double a) {
  a = std::fmod(a, 2.0 * kPi);
  // Zero becomes a whole turn here, so equal start and end angles mean a full circle and not an
  // empty arc. For example -90 degrees becomes 270.
  if (a <= 0.0) a += 2.0 * kPi;
  return a;
}

bool finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The values explode derives counts and sizes from; a file can hold NaN or infinity in any of them.
bool explodable(const zaruziru::Dimension& dimension, const ExplodeStyle& style) {
  const auto& base = dimension.base();
  bool ok = finite(base.definition_point) && finite(base.text_middle_point) && finite(base.insertion_point);
  for (const double v : {style.arrow_size, style.tick_size, style.extension_beyond, style.extension_offset,
                         style.center_mark, style.line_extension, style.fixed_extension}) {
    ok = ok && std::isfinite(v);
  }
  std::visit(
      [&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        auto check = [&](std::initializer_list<Vector3> points) {
          for (const auto& p : points) ok = ok && finite(p);
        };
        if constexpr (std::is_same_v<K, zaruziru::LinearDimension>) {
          check({kind.first_point, kind.second_point, kind.definition_point_copy});
          ok = ok && std::isfinite(kind.rotation) && std::isfinite(kind.oblique_angle);
        } else if constexpr (std::is_same_v<K, zaruziru::AlignedDimension>) {
          check({kind.first_point, kind.second_point, kind.definition_point_copy});
          ok = ok && std::isfinite(kind.oblique_angle);
        } else if constexpr (std::is_same_v<K, zaruziru::RadiusDimension> ||
                             std::is_same_v<K, zaruziru::DiameterDimension>) {
          check({kind.center, kind.chord_point});
          ok = ok && std::isfinite(kind.leader_length);
        } else if constexpr (std::is_same_v<K, zaruziru::Angular2LineDimension>) {
          check({kind.definition_point_copy, kind.first_line_start, kind.first_line_end, kind.second_line_point});
        } else if constexpr (std::is_same_v<K, zaruziru::Angular3PointDimension>) {
          check({kind.definition_point_copy, kind.first_point, kind.second_point, kind.angle_vertex});
        } else if constexpr (std::is_same_v<K, zaruziru::OrdinateDimension>) {
          check({kind.definition_point_copy, kind.feature_location, kind.leader_endpoint});
        } else if constexpr (std::is_same_v<K, zaruziru::ArcDimension>) {
          check({kind.definition_point_copy, kind.first_point, kind.second_point, kind.arc_center, kind.leader_point1,
                 kind.leader_point2});
          ok = ok && std::isfinite(kind.start_angle) && std::isfinite(kind.end_angle);
        } else if constexpr (std::is_same_v<K, zaruziru::LargeRadialDimension>) {
          check({kind.definition_point_copy, kind.chord_point, kind.jog_point, kind.override_center});
          ok = ok && std::isfinite(kind.jog_angle);
        }
      },
      dimension.data);
  return ok;
}

// Extension lines and the dimension line of the linear and aligned kinds.
void extension_line_kind(const Vector3& p1, const Vector3& p2, const Dir& u, const Dir& n, double l1, double l2,
                         double oblique, const ExplodeStyle& style, const ExplodeTemplates& t,
                         std::vector<EntityPtr>& out) {
  const Vector3 a1 = with_z(p1.x + l1 * n.x, p1.y + l1 * n.y, p1.z);
  const Vector3 a2 = with_z(p2.x + l2 * n.x, p2.y + l2 * n.y, p2.z);
  const Dir e{std::cos(oblique) * n.x - std::sin(oblique) * u.x, std::cos(oblique) * n.y - std::sin(oblique) * u.y};
  auto extension = [&](const Vector3& p, const Vector3& a, double l) {
    // The sign carries the gap and the overshoot to the side where the dimension line lies. With
    // no oblique angle, offset 0.5, overshoot 1 and l = 10, the line runs from 0.5 to 11 along n;
    // with l = -10 it runs from -0.5 to -11.
    const double s = sign_of(l);
    const Vector3 end = at(a, s * style.extension_beyond * e.x, s * style.extension_beyond * e.y);
    // A fixed extension is measured back from the dimension line and not from the measured point:
    // with l = 10 and a fixed length of 4 it starts at 6, and the offset plays no part.
    const Vector3 start = style.fixed_extension_on
                              ? at(a, -s * style.fixed_extension * e.x, -s * style.fixed_extension * e.y)
                              : at(p, s * style.extension_offset * e.x, s * style.extension_offset * e.y);
    out.push_back(make_line(start, end, t.extension));
  };
  if (!style.suppress_extension1) extension(p1, a1, l1);
  if (!style.suppress_extension2) extension(p2, a2, l2);
  explode_dimension_line(a1, a2, style, t, out);
}

// Draws both the radius and the diameter form; c and a are the two points that span the line, and
// the first arrowhead sits at a. The radius form returns early, so what follows that branch is for
// diameters only.
void radial_kind(const Vector3& c, const Vector3& a, const Vector3& text_point, double leader, bool diameter,
                 const ExplodeStyle& style, const ExplodeTemplates& t, std::vector<EntityPtr>& out) {
  // A text point at the origin counts as not set, and the midpoint between c and a stands in for
  // it.
  const bool has_text_point = text_point.x * text_point.x + text_point.y * text_point.y + text_point.z * text_point.z > 1e-8;
  const Vector3 target =
      has_text_point ? text_point : Vector3{(c.x + a.x) * 0.5, (c.y + a.y) * 0.5, (c.z + a.z) * 0.5};
  if (!diameter) {
    out.push_back(make_line(c, a, t.line));
    arrowhead_entities(a, c.x - a.x, c.y - a.y, style.arrow1, t.line, out);
    Vector3 end = target;
    // A leader length that is not zero replaces the distance to the target but keeps its
    // direction; a negative one runs the opposite way. Without it the line ends at the target
    // itself.
    if (std::fabs(leader) > 1e-9) {
      const Dir d = unit_or_x(target.x - a.x, target.y - a.y);
      end = with_z(a.x + leader * d.x, a.y + leader * d.y, a.z);
    }
    out.push_back(make_line(a, end, t.line));
    center_mark_entities(c, style.center_mark, std::hypot(c.x - a.x, c.y - a.y), t.line, out);
    return;
  }
  // b is a mirrored through c: with c at x = 5 and a at x = 8, b lies at x = 2. It keeps the
  // height of a, so the line between them stays level.
  const Vector3 b = with_z(2.0 * c.x - a.x, 2.0 * c.y - a.y, a.z);
  out.push_back(make_line(b, with_z(a.x, a.y, a.z), t.line));
  arrowhead_entities(a, b.x - a.x, b.y - a.y, style.arrow1, t.line, out);
  arrowhead_entities(b, a.x - b.x, a.y - b.y, style.arrow2, t.line, out);
  if (std::fabs(leader) > 1e-9) {
    // With the target on top of a there is no direction to take from it, so the leader carries on
    // outwards along the line from b.
    const bool apart = std::hypot(target.x - a.x, target.y - a.y) > 1e-9;
    const Dir d = apart ? unit_or_x(target.x - a.x, target.y - a.y) : unit_or_x(a.x - b.x, a.y - b.y);
    out.push_back(make_line(a, with_z(a.x + leader * d.x, a.y + leader * d.y, a.z), t.line));
  }
  center_mark_entities(c, style.center_mark, std::hypot(a.x - b.x, a.y - b.y) / 2.0, t.line, out);
}

// Draws a path of three lines from p to k with a short slanted piece in the middle, centred on o.
// The only arrowhead is at p and points along the first of the three lines.
void jogged_radius_kind(const zaruziru::LargeRadialDimension& d, const ExplodeStyle& style, const ExplodeTemplates& t,
                        std::vector<EntityPtr>& out) {
  const Vector3& p = d.chord_point;
  const Vector3& k = d.jog_point;
  const Vector3& o = d.override_center;
  const double m = std::hypot(p.x - k.x, p.y - k.y);
  const Dir u = m > 1e-9 ? Dir{(p.x - k.x) / m, (p.y - k.y) / m} : Dir{1.0, 0.0};
  // Half the length of the slanted piece is 4 percent of the distance from p to k, so 4 for a
  // distance of 100. The lower bound keeps the piece from shrinking to a point when p and k
  // coincide.
  const double h = std::max(0.04 * m, 1e-6);
  const double c = std::cos(d.jog_angle), s = std::sin(d.jog_angle);
  const Dir dir{u.x * c - u.y * s, u.x * s + u.y * c};
  const Vector3 end1 = with_z(o.x + h * dir.x, o.y + h * dir.y, o.z);
  const Vector3 end2 = with_z(o.x - h * dir.x, o.y - h * dir.y, o.z);
  auto distance_to_p = [&](const Vector3& q) { return std::hypot(q.x - p.x, q.y - p.y) + std::fabs(o.z - p.z); };
  // The end nearer to p is joined to p, so that the path does not double back over the slanted
  // piece. The height term is the same for both ends and does not affect the choice.
  const bool first_nearer = distance_to_p(end1) <= distance_to_p(end2);
  const Vector3& near = first_nearer ? end1 : end2;
  const Vector3& far = first_nearer ? end2 : end1;
  out.push_back(make_line(p, near, t.line));
  out.push_back(make_line(near, far, t.line));
  out.push_back(make_line(far, k, t.line));
  arrowhead_entities(p, near.x - p.x, near.y - p.y, style.arrow1, t.line, out);
}

// Picks the drawing routine by the type held in the variant. There is no final else, so a kind
// without a branch compiles and adds no entities; a new kind needs a branch here and in
// explodable.
void kind_entities(const zaruziru::Dimension& dimension, const ExplodeStyle& style, const ExplodeTemplates& t,
                   std::vector<EntityPtr>& out) {
  const auto& base = dimension.base();
  std::visit(
      [&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, zaruziru::LinearDimension>) {
          const Dir u{std::cos(kind.rotation), std::sin(kind.rotation)};
          const Dir n{-u.y, u.x};
          const Vector3& p1 = kind.first_point;
          const Vector3& p2 = kind.second_point;
          // k is the position of the dimension line along the normal, and each point's distance is
          // what it lacks to reach k. With rotation 0, points at y = 0 and y = 3 and the
          // definition point at y = 8, the distances are 8 and 5, so both ends land on y = 8.
          const double k = n.x * kind.definition_point_copy.x + n.y * kind.definition_point_copy.y;
          extension_line_kind(p1, p2, u, n, k - (n.x * p1.x + n.y * p1.y), k - (n.x * p2.x + n.y * p2.y),
                              kind.oblique_angle, style, t, out);
        } else if constexpr (std::is_same_v<K, zaruziru::AlignedDimension>) {
          const Vector3& p1 = kind.first_point;
          const Vector3& p2 = kind.second_point;
          const double a = std::atan2(p2.y - p1.y, p2.x - p1.x);
          const Dir u{std::cos(a), std::sin(a)};
          const Dir n{-u.y, u.x};
          // The normal is perpendicular to the line through both points, so one distance serves
          // them both. If the points coincide, atan2 of two zeros gives 0 and the x axis is used.
          const double l = n.x * (kind.definition_point_copy.x - p1.x) + n.y * (kind.definition_point_copy.y - p1.y);
          extension_line_kind(p1, p2, u, n, l, l, kind.oblique_angle, style, t, out);
        } else if constexpr (std::is_same_v<K, zaruziru::RadiusDimension>) {
          radial_kind(kind.chord_point, kind.center, base.text_middle_point, kind.leader_length, false, style, t, out);
        } else if constexpr (std::is_same_v<K, zaruziru::DiameterDimension>) {
          radial_kind(kind.chord_point, kind.center, base.text_middle_point, kind.leader_length, true, style, t, out);
        } else if constexpr (std::is_same_v<K, zaruziru::Angular2LineDimension>) {
          angular_arc_entities(kind.second_line_point, kind.first_line_start, kind.first_line_end,
                               kind.definition_point_copy, std::nullopt, style, t, out);
        } else if constexpr (std::is_same_v<K, zaruziru::Angular3PointDimension>) {
          angular_arc_entities(kind.angle_vertex, kind.first_point, kind.second_point, kind.definition_point_copy,
                               std::nullopt, style, t, out);
        } else if constexpr (std::is_same_v<K, zaruziru::ArcDimension>) {
          std::optional<std::pair<double, double>> angles;
          // Only a partial arc uses the stored angles; otherwise the angles come from the
          // directions of the two measured points.
          if (kind.is_partial) angles = std::pair{kind.start_angle, kind.end_angle};
          angular_arc_entities(kind.arc_center, kind.first_point, kind.second_point, kind.definition_point_copy, angles,
                               style, t, out);
          if (kind.has_leader) out.push_back(make_line(kind.leader_point1, kind.leader_point2, t.line));
        } else if constexpr (std::is_same_v<K, zaruziru::OrdinateDimension>) {
          out.push_back(make_line(kind.feature_location, kind.definition_point_copy, t.line));
          out.push_back(make_line(kind.definition_point_copy, kind.leader_endpoint, t.line));
        } else if constexpr (std::is_same_v<K, zaruziru::LargeRadialDimension>) {
          jogged_radius_kind(kind, style, t, out);
        }
      },
      dimension.data);
}

}  // namespace

// Turns the dimension's style into lengths in drawing units, flags, colours and the two arrow
// shapes. If the style is not found, the default values of ExplodeStyle are returned.
ExplodeStyle resolve_explode_style(const zaruziru::Dimension& dimension, const zaruziru::Document& document) {
  ExplodeStyle out;
  const zaruziru::DimStyle* style = convert::find_dim_style(document, dimension.base().style);
  if (!style) return out;
  // A scale that is zero, negative or NaN fails the comparison and counts as 1. With a scale of 2,
  // an arrow size of 2.5 becomes 5.
  const double s = style->dimscale > 1e-6 ? style->dimscale : 1.0;
  // The order of the arguments matters: std::max returns its first argument when that is NaN, so a
  // bad size survives to be refused by explodable.
  out.arrow_size = std::max(style->dimasz * s, 1e-6);
  out.tick_size = style->dimtsz * s;
  out.extension_beyond = style->dimexe * s;
  out.extension_offset = style->dimexo * s;
  out.center_mark = style->dimcen * s;
  out.line_extension = style->dimdle * s;
  out.fixed_extension = style->dimfxl * s;
  out.fixed_extension_on = style->dimfxlon;
  out.suppress_extension1 = style->dimse1;
  out.suppress_extension2 = style->dimse2;
  out.suppress_line1 = style->dimsd1;
  out.suppress_line2 = style->dimsd2;
  out.suppress_outside_lines = style->dimsoxd;
  out.line_color = style->dimclrd;
  out.extension_color = style->dimclre;
  out.text_color = style->dimclrt;
  out.line_weight = style->dimlwd;
  out.extension_weight = style->dimlwe;
  // A tick size above zero wins over the arrow blocks: both ends get oblique strokes and the block
  // handles are not looked at.
  if (out.tick_size > 1e-9) {
    out.arrow1 = out.arrow2 = convert::ArrowheadShape::of(convert::ArrowKind::Oblique, static_cast<float>(out.tick_size), 0.0f);
    return out;
  }
  auto handle_of = [](zaruziru::Handle h) { return h.is_null() ? std::nullopt : std::optional<zaruziru::Handle>(h); };
  const auto size = static_cast<float>(out.arrow_size);
  // The two ends have separate blocks only when this flag is set; otherwise one block serves both.
  // A null handle is passed on as an empty optional.
  if (style->dimsah) {
    out.arrow1 = entities::arrowhead_primitives(document, handle_of(style->dimblk1), size, false);
    out.arrow2 = entities::arrowhead_primitives(document, handle_of(style->dimblk2), size, false);
  } else {
    out.arrow1 = out.arrow2 = entities::arrowhead_primitives(document, handle_of(style->dimblk), size, false);
  }
  return out;
}

void explode_dimension_line(const Vector3& a1, const Vector3& a2, const ExplodeStyle& style,
                            const ExplodeTemplates& t, std::vector<EntityPtr>& out) {
  const double dx = a2.x - a1.x, dy = a2.y - a1.y, dz = a2.z - a1.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Keeps the division defined when both ends coincide. The direction is then a zero vector, and
  // arrowhead_entities falls back to the x axis.
  const double floor_length = std::max(length, 1e-12);
  const Vector3 d{dx / floor_length, dy / floor_length, dz / floor_length};
  const bool ticks = style.tick_size > 1e-9;
  // The line is left out only when both halves are suppressed; one flag alone leaves it whole. The
  // arrowheads are drawn in either case.
  if (!(style.suppress_line1 && style.suppress_line2)) {
    const double x = ticks ? style.line_extension : 0.0;
    out.push_back(make_line(a1 - d * x, a2 + d * x, t.line));
  }
  // Arrowheads go outside when two of them do not fit on the line: size 2.5 needs 5, so a length
  // of 4 puts them outside and a length of 6 does not. Ticks never move outside.
  const bool outside = !ticks && style.arrow_size > 1e-6 && 2.0 * style.arrow_size > length;
  if (outside) {
    arrowhead_entities(a1, -d.x, -d.y, style.arrow1, t.line, out);
    arrowhead_entities(a2, d.x, d.y, style.arrow2, t.line, out);
    // The flag drops only the two tails, each twice the arrow size long; the arrowheads outside
    // are already in the output.
    if (!style.suppress_outside_lines) {
      out.push_back(make_line(a1 - d * (2.0 * style.arrow_size), a1, t.line));
      out.push_back(make_line(a2, a2 + d * (2.0 * style.arrow_size), t.line));
    }
    return;
  }
  arrowhead_entities(a1, d.x, d.y, style.arrow1, t.line, out);
  arrowhead_entities(a2, -d.x, -d.y, style.arrow2, t.line, out);
}

// Draws an arrowhead with its reference point at p. The vector (vx, vy) points from p towards the
// body of the arrow and need not have unit length; a zero vector means the x axis. Shapes are laid
// out with one coordinate along that direction and one across it.
void arrowhead_entities(const Vector3& p, double vx, double vy, const convert::ArrowheadShape& shape,
                        const CommonEntityData& common, std::vector<EntityPtr>& out) {
  const Dir v = unit_or_x(vx, vy);
  const Dir n{-v.y, v.x};
  const double t = shape.size;
  auto point = [&](double along, double across) { return at(p, along * v.x + across * n.x, along * v.y + across * n.y); };
  auto polygon = [&](std::initializer_list<Vector3> corners, bool filled) {
    const std::vector<Vector3> c(corners);
    if (filled) {
      // Fans triangles out from the first corner, so the corners must form a convex polygon in
      // order: a box gives (0, 1, 2) and (0, 2, 3). A filled shape gets no outline.
      for (std::size_t k = 1; k + 1 < c.size(); ++k) out.push_back(make_triangle(c[0], c[k], c[k + 1], common));
      return;
    }
    for (std::size_t k = 0; k < c.size(); ++k) out.push_back(make_line(c[k], c[(k + 1) % c.size()], common));
  };
  switch (shape.kind) {
    case convert::ArrowKind::None:
      return;
    case convert::ArrowKind::Closed: {
      // The half width is a sixth of the length, so a head of length 3 is 1 wide at its base.
      const double a = t * shape.parameter;
      polygon({p, point(a, a / 6.0), point(a, -a / 6.0)}, shape.filled != 0);
      return;
    }
    case convert::ArrowKind::Oblique: {
      // Turns the direction by 45 degrees. The opposite direction gives the same stroke with its
      // ends swapped, so the ticks at both ends of a line are parallel. The stroke is twice the
      // size long, centred on p.
      const Dir w = unit_or_x(v.x - v.y, v.x + v.y);
      out.push_back(make_line(at(p, -t * w.x, -t * w.y), at(p, t * w.x, t * w.y), common));
      return;
    }
    case convert::ArrowKind::Open: {
      // The parameter is the angle in radians between the shaft and each of the two strokes.
      const double spread = t * std::tan(shape.parameter);
      out.push_back(make_line(p, point(t, spread), common));
      out.push_back(make_line(p, point(t, -spread), common));
      return;
    }
    case convert::ArrowKind::Dot:
      dot_entities(p, t / 2.0, shape.parameter >= 0.5f, common, out);
      return;
    case convert::ArrowKind::Origin:
      dot_entities(p, t / 4.0, true, common, out);
      out.push_back(make_line(point(0, -t / 2.0), point(0, t / 2.0), common));
      return;
    case convert::ArrowKind::Box: {
      const double h = t / 2.0;
      polygon({point(-h, -h), point(h, -h), point(h, h), point(-h, h)}, shape.parameter >= 0.5f);
      return;
    }
    case convert::ArrowKind::Datum:
      polygon({point(0, t / 2.0), point(t, 0), point(0, -t / 2.0)}, shape.parameter >= 0.5f);
      return;
    case convert::ArrowKind::Block: {
      auto mapped = [&](const Point3f& q) {
        // Block coordinates are scaled by the size and turned so that their positive x axis points
        // against v, away from the body of the arrow. Height is only scaled.
        return Vector3{p.x - t * q[0] * v.x - t * q[1] * n.x, p.y - t * q[0] * v.y - t * q[1] * n.y, p.z + t * q[2]};
      };
      for (std::size_t i = 0; i + 1 < shape.block_lines.size(); ++i) {
        const Point3f& a = shape.block_lines[i];
        const Point3f& b = shape.block_lines[i + 1];
        // A NaN point separates polylines within the list, so no line is drawn to or from it.
        if (std::isnan(a[0]) || std::isnan(b[0])) continue;
        out.push_back(make_line(mapped(a), mapped(b), common));
      }
      // Each triangle takes three consecutive points; one or two left over at the end are ignored.
      for (std::size_t i = 0; i + 2 < shape.block_fills.size(); i += 3) {
        out.push_back(make_triangle(mapped(shape.block_fills[i]), mapped(shape.block_fills[i + 1]),
                                    mapped(shape.block_fills[i + 2]), common));
      }
      return;
    }
  }
}

// Approximates the circle with 16 chords. The ring holds 17 points so that the last chord closes
// the circle without wrapping the index. Filling adds 16 triangles to the outline.
void dot_entities(const Vector3& centre, double radius, bool filled, const CommonEntityData& common,
                  std::vector<EntityPtr>& out) {
  std::array<Vector3, 17> ring;
  for (int i = 0; i <= 16; ++i) {
    const double a = i * 2.0 * kPi / 16.0;
    ring[i] = at(centre, radius * std::cos(a), radius * std::sin(a));
  }
  for (int i = 0; i < 16; ++i) out.push_back(make_line(ring[i], ring[i + 1], common));
  if (!filled) return;
  for (int i = 0; i < 16; ++i) out.push_back(make_triangle(centre, ring[i], ring[i + 1], common));
}

// The size of the mark is its absolute value, and zero draws nothing. A negative value asks for
// centre lines as well as the cross, but they appear only if the radius is larger than the mark.
void center_mark_entities(const Vector3& c, double mark, double radius, const CommonEntityData& common,
                          std::vector<EntityPtr>& out) {
  const double m = std::fabs(mark);
  if (m < 1e-9) return;
  out.push_back(make_line(at(c, -m, 0), at(c, m, 0), common));
  out.push_back(make_line(at(c, 0, -m), at(c, 0, m), common));
  if (!(mark < 0.0 && radius > m + 1e-6)) return;
  // Centre lines: from just outside the mark to beyond the curve, on each side.
  const double from = std::max(radius - m, 0.0), to = radius + m;
  out.push_back(make_line(at(c, from, 0), at(c, to, 0), common));
  out.push_back(make_line(at(c, -from, 0), at(c, -to, 0), common));
  out.push_back(make_line(at(c, 0, from), at(c, 0, to), common));
  out.push_back(make_line(at(c, 0, -from), at(c, 0, -to), common));
}

// Draws two extension lines, an arc around v through the distance of q, and an arrowhead at each
// end. The optional angles replace the directions of p1 and p2 for the ends of the arc, while the
// extension lines still start at p1 and p2.
void angular_arc_entities(const Vector3& v, const Vector3& p1, const Vector3& p2, const Vector3& q,
                          std::optional<std::pair<double, double>> angles, const ExplodeStyle& style,
                          const ExplodeTemplates& t, std::vector<EntityPtr>& out) {
  const double r = std::hypot(q.x - v.x, q.y - v.y);
  const double a1 = std::atan2(p1.y - v.y, p1.x - v.x);
  const double a2 = std::atan2(p2.y - v.y, p2.x - v.x);
  const double start = angles ? angles->first : a1;
  const double end = angles ? angles->second : a2;
  // With q on the vertex the arc has no radius, so only the two lines to the vertex are drawn.
  if (r < 1e-9) {
    out.push_back(make_line(p1, v, t.extension));
    out.push_back(make_line(p2, v, t.extension));
    return;
  }
  const Vector3 s = with_z(v.x + r * std::cos(start), v.y + r * std::sin(start), v.z);
  const Vector3 e = with_z(v.x + r * std::cos(end), v.y + r * std::sin(end), v.z);
  out.push_back(make_line(p1, s, t.extension));
  out.push_back(make_line(p2, e, t.extension));
  // Without stored angles the arc takes the shorter way and may run clockwise: from 170 to -170
  // degrees it sweeps +20. Stored angles always run counterclockwise: from 350 to 10 degrees is
  // also 20, but from 10 to 350 is 340.
  const double sweep = angles ? full_turn_range(end - start) : half_turn_range(end - start);
  arc_segment_lines(v, r, angles ? start : a1, sweep, t.line, out);
  const double sigma = sweep >= 0.0 ? 1.0 : -1.0;
  // Both arrowheads follow the tangent towards the inside of the arc. The sign of the sweep turns
  // them round for a clockwise arc.
  arrowhead_entities(s, -sigma * std::sin(start), sigma * std::cos(start), style.arrow1, t.line, out);
  arrowhead_entities(e, sigma * std::sin(end), -sigma * std::cos(end), style.arrow2, t.line, out);
}

void arc_segment_lines(const Vector3& c, double r, double a, double w, const CommonEntityData& common,
                       std::vector<EntityPtr>& out) {
  // Never a count from a value that is not finite; callers check, this keeps the loop bounded anyway.
  if (!std::isfinite(w) || !std::isfinite(a) || !std::isfinite(r) || std::fabs(w) > 4.0 * kPi) return;
  // One chord for about every 5 degrees, but at least 12: a sweep of 30 degrees gets 12 chords of
  // 2.5 degrees each.
  const std::uint64_t n = std::max<std::uint64_t>(snapped_ceil(std::fabs(w) / (kPi / 36.0)), 12);
  auto point = [&](std::uint64_t i) {
    const double angle = a + static_cast<double>(i) * w / static_cast<double>(n);
    return with_z(c.x + r * std::cos(angle), c.y + r * std::sin(angle), c.z);
  };
  for (std::uint64_t i = 1; i <= n; ++i) out.push_back(make_line(point(i - 1), point(i), common));
}

// The style is resolved first because the finiteness check covers its lengths too. A refused
// dimension returns no entities, only a note with its handle.
ExplodeResult explode_dimension(const zaruziru::Dimension& dimension, const zaruziru::Document& document) {
  ExplodeResult result;
  const ExplodeStyle style = resolve_explode_style(dimension, document);
  if (!explodable(dimension, style)) {
    result.note = fmt::format("dimension {:X}: a point, angle or style length is not a finite number; not exploded",
                              dimension.common.handle.value);
    return result;
  }
  const ExplodeTemplates templates = templates_of(dimension, style);
  kind_entities(dimension, style, templates, result.entities);
  if (EntityPtr text = entities::dimension_style_text_height(dimension, document, 1.0)) {
    // The text arrives with its own common data, so only its colour, weight and handle are
    // replaced. If no text is made, the lines are still returned.
    text->common.color = templates.text.color;
    text->common.line_weight = templates.text.line_weight;
    text->common.handle = zaruziru::Handle{};
    result.entities.push_back(std::move(text));
  }
  return result;
}

// Result i belongs to handle i, and duplicates are each exploded again. Every task writes only its
// own slot of a vector sized beforehand, so no lock is needed. A handle that does not lead to a
// dimension leaves an empty result without a note.
std::vector<ExplodeResult> explode_dimensions(const zaruziru::Document& document,
                                              std::span<const zaruziru::Handle> dimensions) {
  std::vector<ExplodeResult> results(dimensions.size());
  tbb::parallel_for(std::size_t{0}, dimensions.size(), [&](std::size_t i) {
    const auto* dimension = document.get_entity_as<zaruziru::Dimension>(dimensions[i]);
    if (!dimension) return;
    // Exceptions are caught inside the task, since one that escaped would cancel the rest of the
    // parallel loop and lose the other results.
    try {
      results[i] = explode_dimension(*dimension, document);
    } catch (const std::exception& error) {
      results[i].entities.clear();
      results[i].note = fmt::format("dimension {:X}: not exploded: {}", dimensions[i].value, error.what());
    }
  });
  return results;
}

}  // namespace vorn::modify
