// POINT, LINE (3DLINE), CIRCLE, ARC, ELLIPSE, RAY, XLINE, SPLINE and HELIX records.
#include <cmath>
#include <type_traits>

#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::entity_reading {

namespace {

// The point lists and values that SPLINE and HELIX share. A control point (fit point) opens at its
// 10 (11) pair and is appended when the next one opens or the record ends, provided its x and y came.
struct SplineBuilder {
  PointAccumulator control;
  PointAccumulator fit;
  PointAccumulator start_tangent;
  PointAccumulator end_tangent;
  PointAccumulator normal;
  // True while a point is open but not yet in its list. Without it the first 10 pair would try to
  // store a point that was never begun.
  bool control_pending = false;
  bool fit_pending = false;

  // The open point must be stored before the reset, since one accumulator serves the whole list.
  // For the codes 10, 20, 30, 10, 20, 30 the second 10 appends the first point, and finish appends
  // the second.
  static void open_point(std::vector<Vector3>& list, PointAccumulator& point, bool& pending, const DxfPair& pair) {
    if (pending)
      if (auto p = point_of(point)) list.push_back(*p);
    point.reset();
    feed_point(point, pair);
    pending = true;
  }

  // 10/20/30, 11/21/31, 12/22/32, 40, 41, 42: the codes a HELIX reads differently in its own part.
  bool take_list_code(Spline& s, const DxfPair& pair) {
    switch (pair.raw_code) {
      case 10: open_point(s.control_points, control, control_pending, pair); return true;
      case 20:
      case 30: feed_point(control, pair); return true;
      case 11: open_point(s.fit_points, fit, fit_pending, pair); return true;
      case 21:
      case 31: feed_point(fit, pair); return true;
      case 12:
      case 22:
      case 32: feed_point(start_tangent, pair); return true;
      case 40:
        // A value that cannot be read adds no entry, rather than a zero.
        if (auto v = real_of(pair)) s.knots.push_back(*v);
        return true;
      case 41:
        if (auto v = real_of(pair)) s.weights.push_back(*v);
        return true;
      case 42: set_real(s.knot_tolerance, pair); return true;
      default: return false;
    }
  }

  // 13/23/33, 43, 44, 70, 71, 210/220/230.
  bool take_shared_code(Spline& s, const DxfPair& pair) {
    switch (pair.raw_code) {
      case 13:
      case 23:
      case 33: feed_point(end_tangent, pair); return true;
      case 43: set_real(s.control_point_tolerance, pair); return true;
      case 44: set_real(s.fit_tolerance, pair); return true;
      case 70:
        // The low five bits become separate flags: 11 is 1 + 2 + 8, so closed, periodic and planar
        // are set and the others cleared. An unreadable value leaves all of them as they were.
        if (auto v = int16_of(pair)) {
          s.closed = (*v & 1) != 0;
          s.periodic = (*v & 2) != 0;
          s.rational = (*v & 4) != 0;
          s.planar = (*v & 8) != 0;
          s.linear = (*v & 16) != 0;
          // Keeps the bits from 32 upwards in place: 40 sets planar and leaves 32 here.
          s.high_flag_bits = static_cast<std::uint16_t>(*v & ~0x1F);
        }
        return true;
      case 71:
        if (auto v = int16_of(pair)) s.degree = *v;
        return true;
      case 210:
      case 220:
      case 230: feed_point(normal, pair); return true;
      default: return false;
    }
  }

  // Call once, after the last pair. It appends the points that no later 10 or 11 has pushed into
  // their lists, then hands over the normal and the tangents. The pending flags stay set, so a
  // second call would append the last points again.
  void finish(Spline& s) {
    if (control_pending)
      if (auto p = point_of(control)) s.control_points.push_back(*p);
    if (fit_pending)
      if (auto p = point_of(fit)) s.fit_points.push_back(*p);
    set_point(s.normal, normal);
    set_point(s.start_tangent, start_tangent);
    set_point(s.end_tangent, end_tangent);
  }
};

}  // namespace

// Shows the scheme that most readers here follow: the callback offers a pair to the shared layer,
// color and weight codes, then to the point table, then to its own switch. Points reach the entity
// only through apply, after the read has succeeded.
CadResult<Point> read_point(DxfSectionReader& section) {
  Point e;
  // Each entry ties the first code of a point to the vector it fills. The table holds pointers
  // into e, so e must stay in place until apply has run.
  RecordPoints points{{10, &e.location}, {210, &e.normal}};
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common) || points.take(pair)) return true;
    switch (pair.raw_code) {
      case 39: set_real(e.thickness, pair); return true;
      case 50: set_real(e.x_axis_angle, pair); return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  points.apply();
  return e;
}

// Thickness is the one value besides the points and the shared codes, so a single test replaces
// the switch.
CadResult<Line> read_line(DxfSectionReader& section) {
  Line e;
  RecordPoints points{{10, &e.start}, {11, &e.end}, {210, &e.normal}};
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common) || points.take(pair)) return true;
    if (pair.raw_code != 39) return false;
    set_real(e.thickness, pair);
    return true;
  });
  if (!done) return std::unexpected(std::move(done.error()));
  points.apply();
  return e;
}

namespace {

// CIRCLE and ARC; an arc also takes its angles.
template <class Kind>
CadResult<Kind> read_circular(DxfSectionReader& section) {
  Kind e;
  RecordPoints points{{10, &e.center}, {210, &e.normal}};
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common) || points.take(pair)) return true;
    switch (pair.raw_code) {
      case 39: set_real(e.thickness, pair); return true;
      case 40: set_real(e.radius, pair); return true;
      default: break;
    }
    // For a circle this branch is discarded at compile time, so Circle need not have angle
    // members, and a 50 or 51 in its record is declined.
    if constexpr (std::is_same_v<Kind, Arc>) {
      switch (pair.raw_code) {
        case 50: set_angle(e.start_angle, pair); return true;
        case 51: set_angle(e.end_angle, pair); return true;
        default: break;
      }
    }
    return false;
  });
  if (!done) return std::unexpected(std::move(done.error()));
  points.apply();
  return e;
}

}  // namespace

CadResult<Circle> read_circle(DxfSectionReader& section) { return read_circular<Circle>(section); }
CadResult<Arc> read_arc(DxfSectionReader& section) { return read_circular<Arc>(section); }

CadResult<Ellipse> read_ellipse(DxfSectionReader& section) {
  Ellipse e;
  RecordPoints points{{10, &e.center}, {11, &e.major_axis}, {210, &e.normal}};
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common) || points.take(pair)) return true;
    switch (pair.raw_code) {
      // A 40 is a ratio here, while read_circular stores it as the radius.
      case 40: set_real(e.minor_axis_ratio, pair); return true;
      // The parameters are radians in the file already.
      case 41: set_real(e.start_parameter, pair); return true;
      case 42: set_real(e.end_parameter, pair); return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  points.apply();
  return e;
}

// Serves both kinds of unbounded line with one neutral result, which read_infinite_line then
// copies into the proper entity type.
CadResult<InfiniteLineData> read_ray_or_xline(DxfSectionReader& section) {
  InfiniteLineData e;
  KeptLayerColor kept;
  RecordPoints points{{10, &e.base_point}, {11, &e.direction}};
  // The line weight is read as well, so that a weighted construction line shows as drawn.
  auto done = read_record(section, e.common, [&](const DxfPair& pair) { return kept.take(pair) || points.take(pair); });
  if (!done) return std::unexpected(std::move(done.error()));
  points.apply();
  const Vector3& d = e.direction;
  const double s = d.x * d.x + d.y * d.y + d.z * d.z;
  // The direction is scaled to unit length: (3, 4, 0) gives s = 25 and length 5, hence (0.6, 0.8,
  // 0). A zero direction stays as it is, since dividing by its length would give no usable vector.
  if (s > 0.0) {
    const double length = std::sqrt(s);
    e.direction = Vector3{d.x / length, d.y / length, d.z / length};
  }
  // Applied only now, when read_record has finished with e.common.
  kept.apply(e.common);
  return e;
}

// The two builder calls share no code, so their order does not matter, but finish must follow the
// read or the last control point and fit point would be lost.
CadResult<Spline> read_spline(DxfSectionReader& section) {
  Spline e;
  SplineBuilder builder;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    return take_layer_color_weight(pair, e.common) || builder.take_list_code(e, pair) ||
           builder.take_shared_code(e, pair);
  });
  if (!done) return std::unexpected(std::move(done.error()));
  builder.finish(e);
  return e;
}

// The record carries a full spline plus the helix values, and both use the codes 10 to 12 and 40
// to 42. The latest 100 pair decides which side such a code belongs to, so the builder and the
// point table never compete for a pair.
CadResult<Helix> read_helix(DxfSectionReader& section) {
  Helix e;
  SplineBuilder builder;
  RecordPoints points{{10, &e.axis_base_point}, {11, &e.start_point}, {12, &e.axis_vector}};
  bool helix_part = false;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) {
    if (take_layer_color_weight(pair, e.common)) return true;
    switch (pair.raw_code) {
      // Every 100 sets the flag anew, so a subclass after the helix part switches it off again.
      case 100: helix_part = pair.value_text() == "AcDbHelix"; return true;
      case 280:
        // Only 1 and 2 are kept; another number, such as 3, becomes 0. An unreadable value leaves
        // the field alone.
        if (auto v = int16_of(pair)) e.constraint = (*v == 1 || *v == 2) ? static_cast<std::uint8_t>(*v) : 0;
        return true;
      case 290:
        if (auto v = bool_of(pair)) e.handedness = *v ? 1 : 0;
        return true;
      default: break;
    }
    // Tried before the part is checked, so the degree, the flags and the normal reach the spline
    // from either part.
    if (builder.take_shared_code(e.spline, pair)) return true;
    // Outside the helix part a 40 is a knot and a 10 opens a control point. Past this line the
    // same codes mean the radius and the axis base point.
    if (!helix_part) return builder.take_list_code(e.spline, pair);
    if (points.take(pair)) return true;
    switch (pair.raw_code) {
      case 40: set_real(e.radius, pair); return true;
      case 41: set_real(e.turns, pair); return true;
      case 42: set_real(e.turn_height, pair); return true;
      case 90: set_int32(e.major_release, pair); return true;
      case 91: set_int32(e.maintenance_release, pair); return true;
      default: return false;
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  builder.finish(e.spline);
  points.apply();
  return e;
}

// These wrappers give the typed readers one common signature: each takes the section out of the
// context and lets share_result turn the typed result into an EntityPtr.
CadResult<EntityPtr> read_point_record(EntityReadContext& c) { return share_result(read_point(c.section)); }
CadResult<EntityPtr> read_line_record(EntityReadContext& c) { return share_result(read_line(c.section)); }
CadResult<EntityPtr> read_circle_record(EntityReadContext& c) { return share_result(read_circle(c.section)); }
CadResult<EntityPtr> read_arc_record(EntityReadContext& c) { return share_result(read_arc(c.section)); }
CadResult<EntityPtr> read_ellipse_record(EntityReadContext& c) { return share_result(read_ellipse(c.section)); }
CadResult<EntityPtr> read_spline_record(EntityReadContext& c) { return share_result(read_spline(c.section)); }
CadResult<EntityPtr> read_helix_record(EntityReadContext& c) { return share_result(read_helix(c.section)); }

namespace {

// Builds the entity from the neutral data by hand, because the result read is not yet an entity.
// An error is passed on before any field is touched.
template <class Kind>
CadResult<EntityPtr> read_infinite_line(EntityReadContext& c) {
  auto data = read_ray_or_xline(c.section);
  if (!data) return std::unexpected(std::move(data.error()));
  Kind e;
  e.common = std::move(data->common);
  e.base_point = data->base_point;
  e.direction = data->direction;
  return share_entity(std::move(e));
}

}  // namespace

// Ray and XLine differ only in the type argument, so a change to the reading or the unit direction
// affects both.
CadResult<EntityPtr> read_ray_record(EntityReadContext& c) { return read_infinite_line<Ray>(c); }
CadResult<EntityPtr> read_xline_record(EntityReadContext& c) { return read_infinite_line<XLine>(c); }

}  // namespace zaruziru::entity_reading
