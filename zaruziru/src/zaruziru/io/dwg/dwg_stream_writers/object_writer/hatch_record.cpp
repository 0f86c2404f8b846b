// The HATCH (and MPOLYGON) record: gradient, boundary paths, pattern and seed points.
#include <algorithm>

#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/hatch_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// Path flag bits: 2 a polyline path, 4 the hatch has a pixel size.
constexpr std::uint32_t kPolylinePath = 2;

// Writes a type byte from 1 to 4 and then the fields of that edge type. A HatchPolylineEdge
// matches no branch and puts out nothing, so the caller must leave it out of the edge count.
void write_edge(BitWriter& d, const HatchEdge& edge, DwgWriterVersionIndex family) {
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, HatchLineEdge>) {
          d.write_byte(1);
          d.write_raw_point2(e.start.x, e.start.y);
          d.write_raw_point2(e.end.x, e.end.y);
        } else if constexpr (std::is_same_v<E, HatchCircularArcEdge>) {
          d.write_byte(2);
          d.write_raw_point2(e.center.x, e.center.y);
          d.write_bit_double(e.radius);
          d.write_bit_double(e.start_angle);
          d.write_bit_double(e.end_angle);
          d.write_bit(e.counter_clockwise);
        } else if constexpr (std::is_same_v<E, HatchEllipticArcEdge>) {
          d.write_byte(3);
          d.write_raw_point2(e.center.x, e.center.y);
          d.write_raw_point2(e.major_axis.x, e.major_axis.y);
          d.write_bit_double(e.minor_axis_ratio);
          d.write_bit_double(e.start_angle);
          d.write_bit_double(e.end_angle);
          d.write_bit(e.counter_clockwise);
        } else if constexpr (std::is_same_v<E, HatchSplineEdge>) {
          d.write_byte(4);
          d.write_bit_long(e.degree);
          d.write_bit(e.rational);
          d.write_bit(e.periodic);
          // Both counts go ahead of both lists, so the knots and control points follow without a
          // break.
          d.write_bit_long(static_cast<std::int32_t>(e.knots.size()));
          d.write_bit_long(static_cast<std::int32_t>(e.control_points.size()));
          for (double k : e.knots) d.write_bit_double(k);
          for (const HatchSplineControlPoint& p : e.control_points) {
            d.write_raw_double(p.x);
            d.write_raw_double(p.y);
            // The rational bit written above tells whether weights are there, so the two must come
            // from the same field.
            if (e.rational) d.write_bit_double(p.weight);
          }
          // Families before R2010 end the spline at its control points; fit points and tangents
          // are dropped for them.
          if (since(family, R2010)) {
            d.write_bit_long(static_cast<std::int32_t>(e.fit_points.size()));
            for (const Vector2& p : e.fit_points) d.write_raw_point2(p.x, p.y);
            // Tangents depend on the fit point count: a count of 0 is the last thing written for
            // the spline.
            if (!e.fit_points.empty()) {
              d.write_raw_point2(e.start_tangent.x, e.start_tangent.y);
              d.write_raw_point2(e.end_tangent.x, e.end_tangent.y);
            }
          }
        }
      },
      edge);
}

}  // namespace

// Writes the fields in the fixed order of the record. Several later parts depend on values written
// earlier, such as path flags, the solid fill bit and list counts, so each condition has to agree
// with what was already put out.
void write_hatch_body(DwgObjectWriter& w, const Hatch& h) {
  BitWriter& d = w.record().data;
  // An MPOLYGON opens with its hatch style, which it gives again after the paths.
  if (h.is_mpolygon) d.write_bit_short(h.style);
  // From R2004 the whole gradient block is written even for a hatch without a gradient, which then
  // starts with 0. Earlier families get none of it.
  if (since(w.family(), R2004)) {
    d.write_bit_long(h.gradient ? 1 : 0);
    d.write_bit_long(h.gradient_reserved);
    d.write_bit_double(h.gradient_angle);
    d.write_bit_double(h.gradient_shift);
    d.write_bit_long(h.single_color_gradient ? 1 : 0);
    d.write_bit_double(h.gradient_tint);
    d.write_bit_long(static_cast<std::int32_t>(h.gradient_colors.size()));
    for (const HatchGradientColor& c : h.gradient_colors) {
      d.write_bit_double(c.value);
      d.write_cmc_color(c.color);
    }
    w.write_text(h.gradient_name, h.handle());
  }
  d.write_bit_double(h.elevation);
  d.write_3bit_double(h.normal);
  w.write_text(h.pattern_name, h.handle());
  d.write_bit(h.solid_fill);
  d.write_bit(h.associative);
  d.write_bit_long(static_cast<std::int32_t>(h.boundary_paths.size()));
  // Gathered over all paths, because the pixel size is written once, after the pattern, and not
  // with the path that asks for it.
  bool pixel_size = false;
  for (const HatchBoundaryPath& path : h.boundary_paths) {
    // A path takes the polyline form only when its single edge is a polyline; an empty path or one
    // with several edges takes the edge list form.
    const HatchPolylineEdge* polyline =
        path.edges.size() == 1 ? std::get_if<HatchPolylineEdge>(&path.edges.front()) : nullptr;
    std::uint32_t flags = path.flags;
    // The polyline bit follows the edges really held and not the stored flags, since it tells
    // which form comes next. Flags 1 with a single polyline become 3; flags 7 with line edges
    // become 5.
    flags = polyline ? (flags | kPolylinePath) : (flags & ~kPolylinePath);
    pixel_size = pixel_size || (flags & 4) != 0;
    d.write_bit_long(static_cast<std::int32_t>(flags));
    if (polyline) {
      // One non-zero bulge makes every vertex carry one, zeros included; with none, the bit is 0
      // and the vertices are bare points.
      const bool bulges = std::any_of(polyline->vertices.begin(), polyline->vertices.end(),
                                      [](const HatchPolylineVertex& v) { return v.bulge != 0.0; });
      d.write_bit(bulges);
      d.write_bit(polyline->closed);
      d.write_bit_long(static_cast<std::int32_t>(polyline->vertices.size()));
      for (const HatchPolylineVertex& v : polyline->vertices) {
        d.write_raw_double(v.x);
        d.write_raw_double(v.y);
        if (bulges) d.write_bit_double(v.bulge);
      }
    } else {
      // Counts just the edges that write_edge puts out. Two lines and a polyline in one path give
      // 2; counting the polyline would make the count larger than the edges that follow.
      std::int32_t count = 0;
      for (const HatchEdge& e : path.edges) count += std::holds_alternative<HatchPolylineEdge>(e) ? 0 : 1;
      d.write_bit_long(count);
      for (const HatchEdge& e : path.edges) write_edge(d, e, w.family());
    }
    // The count goes to the data and the handles themselves to the handle writer, in path order.
    d.write_bit_long(static_cast<std::int32_t>(path.source_handles.size()));
    for (Handle source : path.source_handles) w.record().handles.write_handle(4, source);
  }
  d.write_bit_short(h.style);
  d.write_bit_short(h.pattern_type);
  // A solid fill has no pattern block at all, not even a line count of 0.
  if (!h.solid_fill) {
    d.write_bit_double(h.pattern_angle);
    d.write_bit_double(h.pattern_scale);
    d.write_bit(h.pattern_double);
    d.write_bit_short(static_cast<std::int16_t>(h.pattern_lines.size()));
    for (const HatchPatternLine& line : h.pattern_lines) {
      d.write_bit_double(line.angle);
      d.write_2bit_double(line.base_point.x, line.base_point.y);
      d.write_2bit_double(line.offset.x, line.offset.y);
      // Each pattern line has its own dash count; 0 stands for a line without dashes in its list.
      d.write_bit_short(static_cast<std::int16_t>(line.dash_lengths.size()));
      for (double dash : line.dash_lengths) d.write_bit_double(dash);
    }
  }
  // An MPOLYGON ends with its fill color, direction and count; it has neither pixel size nor seed
  // points, hence the return.
  if (h.is_mpolygon) {
    d.write_cmc_color(h.mpolygon_fill_color);
    d.write_raw_point2(h.mpolygon_x_direction.x, h.mpolygon_x_direction.y);
    d.write_bit_long(h.mpolygon_count);
    return;
  }
  // Present only if some path was written with flag bit 4, so it must use the flags gathered in
  // the loop above.
  if (pixel_size) d.write_bit_double(h.pixel_size);
  d.write_bit_long(static_cast<std::int32_t>(h.seed_points.size()));
  for (const Vector2& p : h.seed_points) d.write_raw_point2(p.x, p.y);
}

}  // namespace zaruziru
