/*
 * Finds entities whose geometry cannot be drawn, and takes out of the document those in which a
 * tested value is an infinity or a NaN. One rule per entity kind returns a static reason or null,
 * and geometry_refusal picks the rule by kind. purge_invalid_entities runs the rules in parallel
 * into a list of verdicts, then serially writes a warning for each refused entity, and last closes
 * up the entity list and its handle index. A refused entity whose tested values are finite stays
 * in the document and only gets the warning.
 */
#include "io/entity_validity.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scene/convert/mesh/mesh_lod_set.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::io {

namespace {

using zaruziru::Vector3;

constexpr double kTurn = 6.283185307179586;

// The bound is exclusive: a value equal to kUsableCoordinateLimit is refused, as are a NaN and an
// infinity.
bool usable_value(double v) { return std::isfinite(v) && std::fabs(v) < kUsableCoordinateLimit; }
bool usable_value(const Vector3& p) { return usable_value(p.x) && usable_value(p.y) && usable_value(p.z); }
using entities::normal_is_unit;
// For elevations and thicknesses: 0 and negative values pass, and so does 1e10 itself.
bool bounded_finite(double v) { return std::isfinite(v) && std::fabs(v) <= 1e10; }
// The sign is ignored, so a radius of -5 passes as 5 does; arc_refusal measures with the absolute
// value to match.
bool usable_radius(double r) { return std::isfinite(r) && std::fabs(r) >= 1e-10 && std::fabs(r) <= 1e10; }
// Unlike usable_value this sets no limit on size, since a huge but finite coordinate is no ground
// for removal.
bool finite_point(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The counter-clockwise sweep from the start angle to the end angle, modulo a turn: in (0, 2 pi],
// where a non-zero whole number of turns is one full turn, as the arc is drawn. Equal angles give 0:
// such an arc has no length. (Taking the raw difference would refuse an arc from 270 to
// 269.99999 degrees, which is nearly a full circle.)
double counter_clockwise_sweep(double start, double end) {
  const double difference = end - start;
  if (difference == 0.0) return 0.0;
  // fmod keeps the sign of the difference, so a negative rest is lifted by one turn: 270 to 90
  // degrees gives -180, then 180. A rest of 0 here can only come from whole turns, as equal angles
  // have already returned.
  double s = std::fmod(difference, kTurn);
  if (s < 0.0) s += kTurn;
  return s == 0.0 ? kTurn : s;
}

// Each rule gives why the entity cannot be drawn, or nothing when it can; the texts are static, so
// the test over a whole drawing allocates nothing.
using Refusal = const char*;

Refusal line_refusal(const zaruziru::Line& l) {
  return usable_value(l.start) && usable_value(l.end) ? nullptr : "a coordinate is out of range";
}

Refusal circle_refusal(const zaruziru::Circle& c) {
  if (!usable_value(c.center)) return "a coordinate of the centre is out of range";
  return usable_radius(c.radius) ? nullptr : "the radius is 0, too small or too large";
}

Refusal arc_refusal(const zaruziru::Arc& a) {
  if (!usable_value(a.center)) return "a coordinate of the centre is out of range";
  if (!usable_radius(a.radius)) return "the radius is 0, too small or too large";
  // The angles must be finite before the sweep is taken: an infinity would make it NaN, and the
  // comparisons below are false for a NaN and would let the arc through.
  if (!std::isfinite(a.start_angle) || !std::isfinite(a.end_angle)) return "an angle is not a number";
  const double s = counter_clockwise_sweep(a.start_angle, a.end_angle);
  const double r = std::fabs(a.radius);
  // The sweep, the arc length r * s and the height over the chord, r * (1 - cos(s / 2)), must each
  // reach a minimum. Radius 1 with a sweep of 0.001 is 0.001 long but only about 1.25e-7 high, so
  // it is refused as too flat. A full turn has a height of 2 r.
  if (s < 1e-9 || r * s < 1e-6 || r * (1.0 - std::cos(s / 2.0)) < 1e-6) return "the arc has no length";
  return normal_is_unit(a.normal) ? nullptr : "the normal is not of unit length";
}

Refusal ellipse_refusal(const zaruziru::Ellipse& e) {
  if (!usable_value(e.center) || !usable_value(e.major_axis)) return "a coordinate is out of range";
  if (!std::isfinite(e.start_parameter) || !std::isfinite(e.end_parameter)) return "a parameter is not a number";
  // Parameters go round like angles: 0 to 2 pi is a whole ellipse, while equal parameters are
  // refused.
  if (counter_clockwise_sweep(e.start_parameter, e.end_parameter) < 1e-9) return "the ellipse has no length";
  // Comparing the squared length saves a root: the bounds 1e-20 and 1e20 stand for lengths of
  // 1e-10 and 1e10.
  const double len2 = e.major_axis.x * e.major_axis.x + e.major_axis.y * e.major_axis.y + e.major_axis.z * e.major_axis.z;
  if (!std::isfinite(len2) || len2 > 1e20 || len2 < 1e-20) return "the major axis is 0 or too long";
  return std::isfinite(e.minor_axis_ratio) && std::fabs(e.minor_axis_ratio) >= 1e-10 ? nullptr
                                                                                     : "the axis ratio is 0";
}

// The text spells the limit out, so a change of kVertexLimit needs a change here too.
constexpr Refusal kTooManyVertices = "it has 100,000 vertices or more";
constexpr Refusal kVertexOutOfRange = "a vertex coordinate is out of range";
constexpr Refusal kBadNormal = "the normal is not of unit length";
constexpr Refusal kBadElevation = "the elevation or the thickness is out of range";

Refusal polyline_refusal(const zaruziru::Polyline& p) {
  // The count is tested first, so an over-long list is refused without a walk through its
  // vertices. An empty list passes.
  if (p.vertices.size() >= kVertexLimit) return kTooManyVertices;
  for (const auto& v : p.vertices)
    if (!usable_value(v.location)) return kVertexOutOfRange;
  return nullptr;
}

Refusal polyline2d_refusal(const zaruziru::Polyline2D& p) {
  if (!normal_is_unit(p.normal)) return kBadNormal;
  if (p.vertices.size() >= kVertexLimit) return kTooManyVertices;
  if (!bounded_finite(p.elevation) || !bounded_finite(p.thickness)) return kBadElevation;
  return entities::any_vertex_out_of_range(p.vertices) ? kVertexOutOfRange : nullptr;
}

Refusal polyline3d_refusal(const zaruziru::Polyline3D& p) {
  if (p.vertices.size() >= kVertexLimit) return kTooManyVertices;
  for (const auto& v : p.vertices)
    if (!usable_value(v.location)) return kVertexOutOfRange;
  return nullptr;
}

Refusal lwpolyline_refusal(const zaruziru::LwPolyline& p) {
  if (!normal_is_unit(p.normal)) return kBadNormal;
  if (p.vertices.size() >= kVertexLimit) return kTooManyVertices;
  if (!bounded_finite(p.elevation) || !bounded_finite(p.thickness)) return kBadElevation;
  // Only x and y are tested for each vertex; the height is the one elevation tested above.
  for (const auto v : p.vertices)
    if (!usable_value(v.x) || !usable_value(v.y)) return kVertexOutOfRange;
  return nullptr;
}

Refusal spline_refusal(const zaruziru::Spline& s) {
  if (s.degree <= 0) return "the degree is not positive";
  if (s.control_points.size() >= kVertexLimit) return kTooManyVertices;
  for (const auto& p : s.control_points)
    if (!usable_value(p)) return "a control point coordinate is out of range";
  // Knots may be absent. If there are some, they must be finite, must not fall and, unless the
  // spline is periodic, must number control points + degree + 1: 4 points of degree 3 need 8
  // knots.
  if (!s.knots.empty()) {
    for (std::size_t i = 0; i < s.knots.size(); ++i) {
      // The finite test comes first because a NaN compares false with its neighbour and would slip
      // past the test for falling knots. Equal knots are allowed.
      if (!std::isfinite(s.knots[i])) return "a knot is not a number";
      if (i > 0 && s.knots[i] < s.knots[i - 1]) return "the knots fall";
    }
    // A periodic spline may be stored by one period, which its curve carries round when drawn.
    if (!s.periodic && s.knots.size() != s.control_points.size() + static_cast<std::size_t>(s.degree) + 1)
      return "the number of knots does not fit the control points and the degree";
  }
  // Measures the box around the control points, whose coordinates are known to be finite by now.
  // Points (0, 0, 0) and (0, 0, 1e-7) give a longest side of 1e-7 and are refused; one long side
  // is enough to pass.
  if (s.control_points.size() > 1) {
    Vector3 lo = s.control_points.front();
    Vector3 hi = lo;
    for (const auto& p : s.control_points) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const double side = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    if (side < 1e-6) return "the control points all lie in one point";
  }
  return nullptr;
}

Refusal geometry_refusal(const zaruziru::AnyEntity& entity) {
  using K = zaruziru::EntityKind;
  // The result of get_if is dereferenced unchecked, so a case must ask for the type that belongs
  // to its kind. A kind without a rule counts as drawable. A new rule also needs its values added
  // to examined_values_are_finite and held_values.
  switch (entity.kind()) {
    case K::Line: return line_refusal(*entity.get_if<zaruziru::Line>());
    case K::Circle: return circle_refusal(*entity.get_if<zaruziru::Circle>());
    case K::Arc: return arc_refusal(*entity.get_if<zaruziru::Arc>());
    case K::Ellipse: return ellipse_refusal(*entity.get_if<zaruziru::Ellipse>());
    case K::Polyline: return polyline_refusal(*entity.get_if<zaruziru::Polyline>());
    case K::Polyline2D: return polyline2d_refusal(*entity.get_if<zaruziru::Polyline2D>());
    case K::Polyline3D: return polyline3d_refusal(*entity.get_if<zaruziru::Polyline3D>());
    case K::LwPolyline: return lwpolyline_refusal(*entity.get_if<zaruziru::LwPolyline>());
    case K::Spline: return spline_refusal(*entity.get_if<zaruziru::Spline>());
    default: return nullptr;
  }
}

// Whether every value the test examines is a finite number: an entity of such values can be
// written back by a save, one with an infinity or a NaN cannot.
bool examined_values_are_finite(const zaruziru::AnyEntity& entity) {
  using K = zaruziru::EntityKind;
  // Keep this in step with the rules: a value tested there but left out here would let an entity
  // with a NaN stay in the drawing. A circle of radius 1e11 is refused yet finite, so it stays;
  // one with a NaN radius is removed.
  switch (entity.kind()) {
    case K::Line: {
      const auto& l = *entity.get_if<zaruziru::Line>();
      return finite_point(l.start) && finite_point(l.end);
    }
    case K::Circle: {
      const auto& c = *entity.get_if<zaruziru::Circle>();
      return finite_point(c.center) && std::isfinite(c.radius);
    }
    case K::Arc: {
      const auto& a = *entity.get_if<zaruziru::Arc>();
      return finite_point(a.center) && std::isfinite(a.radius) && std::isfinite(a.start_angle) &&
             std::isfinite(a.end_angle) && finite_point(a.normal);
    }
    case K::Ellipse: {
      const auto& e = *entity.get_if<zaruziru::Ellipse>();
      return finite_point(e.center) && finite_point(e.major_axis) && std::isfinite(e.minor_axis_ratio) &&
             std::isfinite(e.start_parameter) && std::isfinite(e.end_parameter);
    }
    case K::Polyline: {
      const auto& p = *entity.get_if<zaruziru::Polyline>();
      return std::all_of(p.vertices.begin(), p.vertices.end(), [](const auto& v) { return finite_point(v.location); });
    }
    case K::Polyline2D: {
      const auto& p = *entity.get_if<zaruziru::Polyline2D>();
      return finite_point(p.normal) && std::isfinite(p.elevation) && std::isfinite(p.thickness) &&
             std::all_of(p.vertices.begin(), p.vertices.end(), [](const auto& v) { return finite_point(v.location); });
    }
    case K::Polyline3D: {
      const auto& p = *entity.get_if<zaruziru::Polyline3D>();
      return std::all_of(p.vertices.begin(), p.vertices.end(), [](const auto& v) { return finite_point(v.location); });
    }
    case K::LwPolyline: {
      const auto& p = *entity.get_if<zaruziru::LwPolyline>();
      if (!finite_point(p.normal) || !std::isfinite(p.elevation) || !std::isfinite(p.thickness)) return false;
      for (const auto v : p.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
      return true;
    }
    case K::Spline: {
      const auto& s = *entity.get_if<zaruziru::Spline>();
      return std::all_of(s.control_points.begin(), s.control_points.end(), finite_point) &&
             std::all_of(s.knots.begin(), s.knots.end(), [](double k) { return std::isfinite(k); });
    }
    default:
      return true;
  }
}

// Ten significant digits; fmt writes "nan" and "inf" for such values, so the note shows them as
// well.
std::string point_text(const Vector3& p) { return fmt::format("({:.10g}, {:.10g}, {:.10g})", p.x, p.y, p.z); }

// A polyline of located vertices: their count and the first one.
template <class Polyline>
std::string vertices_text(const Polyline& p) {
  // An empty list has no front(), so it must return before the format call.
  if (p.vertices.empty()) return "no vertices";
  return fmt::format("{} vertices from {}", p.vertices.size(), point_text(p.vertices.front().location));
}

// A polyline in a plane of its own: its count of vertices and its plane.
template <class Polyline>
std::string plane_polyline_text(const Polyline& p) {
  return fmt::format("{} vertices, elevation {:.10g}, thickness {:.10g}, normal {}", p.vertices.size(), p.elevation,
                     p.thickness, point_text(p.normal));
}

// Arc angles are held in radians and shown in degrees; ellipse parameters are shown as they are
// held.
double degrees(double radians) { return radians * 180.0 / 3.141592653589793; }

// The values the refused entity held, for its note.
std::string held_values(const zaruziru::AnyEntity& entity) {
  using K = zaruziru::EntityKind;
  switch (entity.kind()) {
    case K::Line: {
      const auto& l = *entity.get_if<zaruziru::Line>();
      return fmt::format("from {} to {}", point_text(l.start), point_text(l.end));
    }
    case K::Circle: {
      const auto& c = *entity.get_if<zaruziru::Circle>();
      return fmt::format("centre {}, radius {:.10g}", point_text(c.center), c.radius);
    }
    case K::Arc: {
      const auto& a = *entity.get_if<zaruziru::Arc>();
      return fmt::format("centre {}, radius {:.10g}, from {:.10g} to {:.10g} degrees, normal {}", point_text(a.center),
                         a.radius, degrees(a.start_angle), degrees(a.end_angle), point_text(a.normal));
    }
    case K::Ellipse: {
      const auto& e = *entity.get_if<zaruziru::Ellipse>();
      return fmt::format("centre {}, major axis {}, axis ratio {:.10g}, parameters {:.10g} to {:.10g}",
                         point_text(e.center), point_text(e.major_axis), e.minor_axis_ratio, e.start_parameter,
                         e.end_parameter);
    }
    case K::Polyline: return vertices_text(*entity.get_if<zaruziru::Polyline>());
    case K::Polyline2D: return plane_polyline_text(*entity.get_if<zaruziru::Polyline2D>());
    case K::Polyline3D: return vertices_text(*entity.get_if<zaruziru::Polyline3D>());
    case K::LwPolyline: return plane_polyline_text(*entity.get_if<zaruziru::LwPolyline>());
    case K::Spline: {
      const auto& s = *entity.get_if<zaruziru::Spline>();
      std::string text = fmt::format("degree {}, {} control points, {} knots", s.degree, s.control_points.size(),
                                     s.knots.size());
      if (!s.control_points.empty()) text += fmt::format(", the first at {}", point_text(s.control_points.front()));
      return text;
    }
    // refusal_note is called only for refused entities, and each kind that can be refused has a
    // case above.
    default:
      return {};
  }
}

// `removed` only chooses the closing words; the removal itself is done by purge_invalid_entities.
std::string refusal_note(const zaruziru::AnyEntity& entity, Refusal why, bool removed) {
  return fmt::format("{} {} on layer \"{}\" is not drawn: {} ({}); {}", entity.entity_type(),
                     entity.handle().to_hex(), entity.common.layer.view(), why, held_values(entity),
                     removed ? "it holds values that are not numbers and is left out of the drawing"
                             : "it stays in the drawing");
}

// Usable is the starting value. NotDrawn and Removed both bring a warning, but only Removed takes
// the entity out of the list.
enum class Verdict : std::uint8_t { Usable, NotDrawn, Removed };

}  // namespace

// Applies the rules of the purge to a single entity, without changing it or leaving a note.
bool entity_geometry_is_drawable(const zaruziru::AnyEntity& entity) { return geometry_refusal(entity) == nullptr; }

// Returns the number of entities removed, not of those refused: two lines with NaN coordinates and
// a circle of radius 0 give three warnings and the result 2. A result of 0 can therefore still
// come with warnings.
std::uint64_t purge_invalid_entities(zaruziru::Document& document) {
  const auto& entities = document.entities;
  // One slot for each entity by its position on entry; the slots keep that numbering while the
  // list is closed up below.
  std::vector<Verdict> verdicts(entities.size(), Verdict::Usable);
  // Each task writes only the slots of its own range and just reads the document, so no lock is
  // needed. Up to 4096 entities are handled as one range.
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 4096), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      const auto& e = *entities[i];
      // Block and BlockEnd entities are left Usable untested, so the purge cannot take one out and
      // leave its counterpart.
      if (e.kind() == zaruziru::EntityKind::Block || e.kind() == zaruziru::EntityKind::BlockEnd) continue;
      if (geometry_refusal(e) == nullptr) continue;
      verdicts[i] = examined_values_are_finite(e) ? Verdict::NotDrawn : Verdict::Removed;
    }
  });
  // With nothing refused, the document is left untouched.
  if (std::all_of(verdicts.begin(), verdicts.end(), [](Verdict v) { return v == Verdict::Usable; })) return 0;
  // Runs before any entity moves, while verdicts[i] and entities[i] still belong together. It is
  // serial, so the warnings follow the order of the list. The reason is worked out again because
  // the verdict does not hold it.
  for (std::size_t i = 0; i < entities.size(); ++i)
    if (verdicts[i] != Verdict::Usable)
      document.notifications.push(zaruziru::NotificationType::Warning,
                                  refusal_note(*entities[i], geometry_refusal(*entities[i]), verdicts[i] == Verdict::Removed));
  // Removed in one order-keeping pass: removing one by one would move the last entity into each gap
  // and so change the drawing order of what stays.
  std::uint64_t removed = 0;
  // The next place to fill. It never passes i, so a move cannot overwrite an entity not yet
  // visited. With A, B, C, D and B removed, C moves to place 1, D to place 2, and the list is cut
  // to 3.
  std::size_t kept = 0;
  auto& list = document.entities;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Taken before the move below, after which list[i] no longer holds the entity.
    const zaruziru::Handle h = list[i]->handle();
    const auto at = document.entity_index.find(h);
    if (verdicts[i] == Verdict::Removed) {
      // The index entry is touched only when it names this very position. If two entities share a
      // handle and the entry names the other one, erasing it would make that one impossible to
      // find.
      if (at && *at == i) document.entity_index.erase(h);
      ++removed;
      continue;
    }
    // Until the first removal both positions are equal, and neither a move nor an index update is
    // needed.
    if (kept != i) {
      list[kept] = std::move(list[i]);
      if (at && *at == i) document.entity_index.insert_or_assign(h, kept);
    }
    ++kept;
  }
  // Cuts off the places behind the last kept entity, whose contents were moved forward or removed.
  list.resize(kept);
  return removed;
}

}  // namespace vorn::io
