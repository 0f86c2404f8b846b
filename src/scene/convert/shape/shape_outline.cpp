/*
 * Turns shapes, underlays and lights into runs of points with snap points and key vertices. The
 * shape and underlay converters first look up what the document provides, strokes or page corners,
 * and pass it to a geometry function that works without the document and draws a substitute when
 * nothing was found. Light glyphs are built from fixed proportions of the glyph size. Strokes
 * share one point list and are kept apart by break points.
 */
#include "scene/convert/shape/shape_outline.hpp"

#include <cmath>
#include <numbers>

#include "scene/geometry/plane_mapper.hpp"
#include "scene/geometry/triangulate_polygon.hpp"
#include "vorn_core/geometry/wire_points.hpp"
#include "scene/convert/referenced_paths.hpp"
#include "scene/convert/shape_lookup.hpp"
#include "scene/model/picture_primitives.hpp"

namespace vorn::entities {

namespace {

using convert::EntityGeometry;
using convert::GeometryShape;

// Keeps a width factor near zero from collapsing the outline to a line. The sign survives, so -2
// stays -2 and mirrors the shape.
double width_or_one(double width_factor) { return std::abs(width_factor) < 1e-9 ? 1.0 : width_factor; }

}  // namespace

EntityGeometry shape_geometry(const zaruziru::Shape& shape, std::span<const ShapeStroke> strokes) {
  const PointMapper plane(shape.normal, 0.0);
  const Vector3& at = shape.insertion_point;
  // The insertion point is given in the plane's own coordinates: x and y run along the plane axes
  // and z is the distance along the normal.
  auto world = [&](double u, double v) { return plane.x_axis() * u + plane.y_axis() * v + shape.normal * at.z; };
  const Vector3 insertion = world(at.x, at.y);

  const double scale = std::max(std::abs(shape.size), 1e-9);
  const double w = width_or_one(shape.relative_x_scale);
  const double slant = std::tan(shape.oblique_angle);
  const double c = std::cos(shape.rotation), s = std::sin(shape.rotation);
  std::vector<Vector3> points;
  for (const ShapeStroke& stroke : strokes) {
    if (stroke.size() < 2) continue;
    if (!points.empty()) points.push_back(kBreakPoint);
    for (const auto& [px, py] : stroke) {
      // Size comes first, then width and slant, then rotation, then the insertion point; another
      // order would turn or stretch the slant. With size 3, width 2, no slant and a rotation of 90
      // degrees, (1, 2) becomes (3, 6), then (6, 6), then (-6, 6) from the insertion point.
      const double a = px * scale, b = py * scale;
      const double x = w * a + slant * b;
      points.push_back(world(x * c - b * s + at.x, x * s + b * c + at.y));
    }
  }
  // Also reached when strokes exist but none has two points. The minimum of 0.5 keeps the diamond
  // visible for size 0, with a half-height of 0.25.
  if (points.empty()) {
    points = shape_placeholder_outline(insertion, std::max(std::abs(shape.size), 0.5), shape.rotation,
                                       shape.relative_x_scale, shape.oblique_angle);
  }
  EntityGeometry g;
  g.shape.value = GeometryShape::Runs{std::move(points)};
  g.snap_points.push_back(convert::snap_point(insertion, SnapPointKind::Insertion));
  g.key_vertices.push_back(insertion);
  return g;
}

EntityGeometry convert_shape(const zaruziru::Shape& shape, const zaruziru::Document& document,
                             const ShapeStrokeSource& source) {
  // An empty source selects the lookup through the document. The local pointer keeps the strokes
  // alive while shape_geometry reads them through a span.
  const ShapeStrokes strokes = source ? source(shape, document) : convert::shape_for_entity(shape, document);
  if (!strokes) return shape_geometry(shape, {});
  return shape_geometry(shape, *strokes);
}

std::vector<Vector3> shape_placeholder_outline(const Vector3& centre, double size, double rotation, double width_factor,
                                               double oblique_angle) {
  const double h = std::max(std::abs(size), 0.001) * 0.5;
  const double g = h * width_or_one(width_factor);
  const double slant = std::tan(oblique_angle);
  const double c = std::cos(rotation), s = std::sin(rotation);
  auto place = [&](double x, double y) {
    const double xs = x + slant * y;
    return Vector3{centre.x + xs * c - y * s, centre.y + xs * s + y * c, centre.z};
  };
  // The slant moves x in proportion to y, so it shifts the top and bottom corners and leaves the
  // side corners in place. Size 2 with width 1 and no turning gives corners one unit from the
  // centre.
  const Vector3 top = place(0, h);
  return {top, place(g, 0), place(0, -h), place(-g, 0), top, kBreakPoint};
}

EntityGeometry underlay_geometry(const zaruziru::Underlay& underlay,
                                 const std::optional<std::array<Vector3, 4>>& page_corners) {
  EntityGeometry g;
  const Vector3& p = underlay.insertion_point;
  if (!underlay.clip_boundary.empty()) {
    std::vector<Vector3> ring = underlay.clip_boundary_points();
    // Triangulated before the closing point is added, so the polygon has no repeated vertex.
    g.pick_tris = triangulate_polygon(ring);
    ring.push_back(ring.front());
    // Copied before the ring is moved into the shape; these key vertices include the closing
    // point.
    g.key_vertices = ring;
    g.shape.value = GeometryShape::Runs{std::move(ring)};
  } else if (page_corners) {
    const auto& c = *page_corners;
    g.shape.value = GeometryShape::Runs{{c[0], c[1], c[2], c[3], c[0]}};
    g.key_vertices = {c[0], c[1], c[2], c[3]};
    g.pick_tris = triangulate_polygon(c);
  } else {
    // The cross encloses no area, so pick_tris stays empty here.
    g.shape.value = GeometryShape::Runs{
        {{p.x - 1, p.y, p.z}, {p.x + 1, p.y, p.z}, kBreakPoint, {p.x, p.y - 1, p.z}, {p.x, p.y + 1, p.z}}};
    g.key_vertices = {p};
  }
  g.snap_points.push_back(convert::snap_point(p, SnapPointKind::Node));
  return g;
}

EntityGeometry convert_underlay(const zaruziru::Underlay& underlay, const zaruziru::Document& document) {
  std::optional<std::array<Vector3, 4>> corners;
  // A clip boundary takes precedence in underlay_geometry, so the page is looked up only when
  // there is none.
  if (underlay.clip_boundary.empty()) {
    corners = scene::underlay_corners(underlay, document, convert::drawing_directory(document).value_or(""));
  }
  return underlay_geometry(underlay, corners);
}

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A closed circle of `steps` pieces: centre + radius (cos t U + sin t V) for t = i 2 pi / steps.
void append_circle(std::vector<Vector3>& points, const Vector3& centre, double radius, const Vector3& u,
                   const Vector3& v, int steps) {
  if (!points.empty()) points.push_back(kBreakPoint);
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) * kTwoPi / static_cast<double>(steps);
    points.push_back(centre + (u * std::cos(t) + v * std::sin(t)) * radius);
  }
}

void append_segment(std::vector<Vector3>& points, const Vector3& a, const Vector3& b) {
  // A break goes in front of a new stroke only if points exist, so the list never starts with one.
  if (!points.empty()) points.push_back(kBreakPoint);
  points.push_back(a);
  points.push_back(b);
}

// Returns exactly zero for a vector too short to have a direction, so that callers can compare
// with Vector3{}.
Vector3 unit_or_zero(const Vector3& v) {
  const double length = v.length();
  return length < 1e-12 ? Vector3{} : v / length;
}

}  // namespace

EntityGeometry convert_light_glyph(const zaruziru::Light& light, double s) {
  EntityGeometry g;
  const Vector3& p = light.position;
  const Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  std::vector<Vector3> points;
  if (light.light_type == 3) {
    Vector3 d = unit_or_zero(light.target - p);
    // A target at the light's own position gives no direction, so the beam points straight down.
    if (d == Vector3{}) d = {0, 0, -1};
    // The helper axis changes to X when the beam is nearly vertical, because the cross product
    // with Z would then be close to zero. For d = (0, 0, -1) this gives u = (0, 1, 0) and v = (1,
    // 0, 0).
    const Vector3 u = unit_or_zero(std::abs(d.z) <= 0.9 ? z.cross(d) : x.cross(d));
    const Vector3 v = d.cross(u);
    append_circle(points, p, 0.35 * s, u, v, 12);
    const Vector3 base = p + d * (2.4 * s);
    append_circle(points, base, s, u, v, 16);
    // The four cone edges end at quarter turns, which are points 0, 4, 8 and 12 of the 16-step
    // base circle, so they meet its corners exactly.
    for (int k = 0; k < 4; ++k) {
      const double phi = k * std::numbers::pi / 2;
      append_segment(points, p, base + (u * std::cos(phi) + v * std::sin(phi)) * s);
    }
    g.snap_points = {convert::snap_point(p, SnapPointKind::Node), convert::snap_point(light.target, SnapPointKind::Node)};
    g.key_vertices = {p, light.target};
  } else if (light.light_type == 1) {
    append_circle(points, p, 0.6 * s, x, y, 16);
    // Three parallel rays, 0.5 s apart and 1.4 s long, run along world X from the circle's edge at
    // 0.6 s to -0.8 s.
    for (int k = -1; k <= 1; ++k) {
      append_segment(points, {p.x + 0.6 * s, p.y + 0.5 * k * s, p.z}, {p.x - 0.8 * s, p.y + 0.5 * k * s, p.z});
    }
  } else {
    append_circle(points, p, s, x, y, 20);
    append_circle(points, p, s, x, z, 20);
    append_circle(points, p, s, y, z, 20);
    for (int k = 0; k < 4; ++k) {
      // The rays start at 45 degrees, between the axes, and reach from the circle in the XY plane
      // out to 1.5 s.
      const double phi = std::numbers::pi / 4 + k * std::numbers::pi / 2;
      const Vector3 dir{std::cos(phi), std::sin(phi), 0};
      append_segment(points, p + dir * s, p + dir * (1.5 * s));
    }
  }
  // The spot branch has already set its points, including the target; the other kinds have just
  // the position.
  if (light.light_type != 3) {
    g.snap_points = {convert::snap_point(p, SnapPointKind::Node)};
    g.key_vertices = {p};
  }
  g.shape.value = GeometryShape::Runs{std::move(points)};
  return g;
}

}  // namespace vorn::entities
