/*
 * Answers point picks and rectangle selections in window coordinates, after projecting world
 * geometry through a PickView. Outlines are flat point lists in which a non-finite entry separates
 * rings, a convention shared by the hatch projection, the polygon test and the outline test.
 * Rectangle selection has two modes: crossing accepts geometry that meets the rectangle, while the
 * other mode requires the tested points to lie inside it. The small segment, rectangle and polygon
 * helpers carry the higher-level tests for hatches, meshes, wires and text. The sheet projection
 * at the end stands apart and maps world points onto a sheet.
 */
#include "scene/pick/hit_test.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/pick/interaction_index.hpp"

namespace vorn::pick {

namespace {

// Marks ring breaks in projected outlines and points that have no sheet projection.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool finite(WindowPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

float cross(WindowPoint u, WindowPoint v) { return u.x * v.y - u.y * v.x; }
WindowPoint minus(WindowPoint a, WindowPoint b) { return {a.x - b.x, a.y - b.y}; }

// The comparison is half-open, so a ray through a vertex shared by a rising pair of edges counts
// once. Horizontal edges fail the first test, which also keeps the division from meeting a zero.
// For p = (0, 5) and the edge (4, 0) to (4, 10) the crossing is at x = 4, right of p, so it
// counts.
bool edge_crosses_ray(WindowPoint p, WindowPoint a, WindowPoint b) {
  return (a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
}

WindowPoint window_of(const std::array<double, 3>& world, const PickView& view) {
  return project_to_window(world, view).window;
}

// Whether the outline meets the rectangle: one of its finite points inside, or a segment between
// consecutive finite points crossing an edge.
bool outline_meets_rect(std::span<const WindowPoint> outline, const WindowRect& rect) {
  for (const WindowPoint& p : outline) {
    if (finite(p) && inside_rect(p, rect)) return true;
  }
  // Both ends must be finite, so no segment is drawn across the gap between two rings.
  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    if (finite(outline[i]) && finite(outline[i + 1]) && segment_crosses_rect(outline[i], outline[i + 1], rect)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Even-odd rule over all rings together: a point inside a hole crosses both the outer ring and the
// hole and ends up outside, whatever the winding of either.
bool point_in_polygon(WindowPoint p, std::span<const WindowPoint> entries) {
  bool inside = false;
  std::size_t ring_start = 0, ring_size = 0;
  auto close_ring = [&](std::size_t last) {
    // Adds the edge from the last point back to the first, so rings need not repeat their first
    // point. If they do, this edge has no length and never counts.
    if (ring_size >= 3 && edge_crosses_ray(p, entries[last], entries[ring_start])) inside = !inside;
    ring_size = 0;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!finite(entries[i])) {
      // A non-empty ring means an earlier entry exists, so i - 1 cannot wrap around.
      if (ring_size > 0) close_ring(i - 1);
      continue;
    }
    if (ring_size == 0) {
      ring_start = i;
    } else if (edge_crosses_ray(p, entries[i - 1], entries[i])) {
      inside = !inside;
    }
    ++ring_size;
  }
  if (ring_size > 0) close_ring(entries.size() - 1);
  return inside;
}

// Projects p onto the line and clamps to the segment. With a = (0, 0), b = (10, 0) and p = (13,
// 4), t is 1.3 and becomes 1, so the distance is measured to b and is 5.
float point_segment_distance(WindowPoint p, WindowPoint a, WindowPoint b) {
  const WindowPoint d = minus(b, a);
  const float length = d.x * d.x + d.y * d.y;
  float t = 0.0f;
  // This is the squared length, so segments shorter than 0.001 are treated as the point a, which
  // avoids dividing by zero.
  if (!(length < 0.000001f)) {
    const WindowPoint ap = minus(p, a);
    t = std::clamp((ap.x * d.x + ap.y * d.y) / length, 0.0f, 1.0f);
  }
  const float ex = p.x - (a.x + t * d.x), ey = p.y - (a.y + t * d.y);
  return std::sqrt(ex * ex + ey * ey);
}

// Each segment must have the ends of the other strictly on opposite sides. Segments that only
// touch or lie on one line give a zero and do not count: (0, 0)-(10, 0) crosses (5, -5)-(5, 5) but
// not (5, -5)-(5, 0).
bool segments_cross(WindowPoint a, WindowPoint b, WindowPoint c, WindowPoint d) {
  const float d1 = cross(minus(b, a), minus(c, a));
  const float d2 = cross(minus(b, a), minus(d, a));
  const float d3 = cross(minus(d, c), minus(a, c));
  const float d4 = cross(minus(d, c), minus(b, c));
  auto opposite = [](float u, float v) { return (u > 0.0f && v < 0.0f) || (u < 0.0f && v > 0.0f); };
  return opposite(d1, d2) && opposite(d3, d4);
}

// Borders count as inside, and a NaN coordinate fails every comparison and so counts as outside.
// The rectangle is stored as smallest x, smallest y, largest x, largest y.
bool inside_rect(WindowPoint p, const WindowRect& r) { return p.x >= r[0] && p.x <= r[2] && p.y >= r[1] && p.y <= r[3]; }

// Sorting the coordinates lets the two corners be given in either order; other helpers rely on the
// sorted result.
WindowRect rect_from_corners(WindowPoint a, WindowPoint b) {
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
}

// The corners run around the perimeter, so neighbours, with the last joined to the first, form the
// edges.
std::array<WindowPoint, 4> rect_corners(const WindowRect& r) {
  return {WindowPoint{r[0], r[1]}, WindowPoint{r[2], r[1]}, WindowPoint{r[2], r[3]}, WindowPoint{r[0], r[3]}};
}

// Tests the edges only, so a segment lying wholly inside gives false; callers check the points
// with inside_rect as well.
bool segment_crosses_rect(WindowPoint a, WindowPoint b, const WindowRect& rect) {
  const auto c = rect_corners(rect);
  for (int e = 0; e < 4; ++e) {
    if (segments_cross(a, b, c[e], c[(e + 1) % 4])) return true;
  }
  return false;
}

bool is_unbounded_box(const std::array<float, 4>& b) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return b[0] == -inf && b[1] == -inf && b[2] == inf && b[3] == inf;
}

// The view may rotate the box, so all four corners are projected at z = 0 and a new window box is
// taken around them, widened by r. That box can be larger than the shape, so false does not prove
// a hit.
bool aabb_misses_point(const std::array<float, 4>& b, WindowPoint p, float r, const PickView& view) {
  float lo_x = kLargestFloat, lo_y = kLargestFloat, hi_x = -kLargestFloat, hi_y = -kLargestFloat;
  const std::array<std::array<float, 2>, 4> corners{{{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}}};
  for (const auto& c : corners) {
    const WindowPoint w = window_of({c[0], c[1], 0.0}, view);
    if (!std::isnan(w.x)) {
      lo_x = std::min(lo_x, w.x);
      hi_x = std::max(hi_x, w.x);
    }
    if (!std::isnan(w.y)) {
      lo_y = std::min(lo_y, w.y);
      hi_y = std::max(hi_y, w.y);
    }
  }
  return p.x > hi_x + r || p.x < lo_x - r || p.y < lo_y - r || p.y > hi_y + r;
}

// Vertices come in threes, and leftovers are ignored. The first triangle containing the point
// wins, in storage order and not by depth; the result is the mean depth of its three corners.
std::optional<float> point_in_triangles(WindowPoint p, std::span<const Point3f> verts, std::span<const Point3f> low,
                                        const PickView& view) {
  for (std::size_t k = 0; k + 2 < verts.size(); k += 3) {
    std::array<WindowPoint, 3> w{};
    float depth = 0.0f;
    for (std::size_t j = 0; j < 3; ++j) {
      const ProjectedPoint q = project_to_window(wire_vertex(verts, low, k + j), view);
      w[j] = q.window;
      depth += q.depth;
    }
    if (point_in_polygon(p, w)) return depth / 3.0f;
  }
  return std::nullopt;
}

// The result is an area and not a depth: the smallest window-aligned box among the quads under the
// point, so that small text inside larger text can be told apart.
std::optional<float> point_in_text_quads(WindowPoint p, std::span<const TextVertex> verts, const PickView& view) {
  float best = kLargestFloat;
  for (std::size_t i = 0; i + 6 <= verts.size(); i += 6) {
    std::array<WindowPoint, 4> outline{};
    // Six vertices make two triangles. These four are taken as the outline in perimeter order,
    // which presumes that vertices 3 and 4 repeat corners of the first triangle.
    const std::array<std::size_t, 4> corners{0, 1, 2, 5};
    for (std::size_t j = 0; j < 4; ++j) {
      const TextVertex& v = verts[i + corners[j]];
      outline[j] = window_of({static_cast<double>(v.pos[0]) + v.pos_low[0], static_cast<double>(v.pos[1]) + v.pos_low[1],
                              static_cast<double>(v.pos[2]) + v.pos_low[2]},
                             view);
    }
    if (!point_in_polygon(p, outline)) continue;
    float lo_x = kLargestFloat, lo_y = kLargestFloat, hi_x = -kLargestFloat, hi_y = -kLargestFloat;
    for (const WindowPoint& w : outline) {
      if (!std::isnan(w.x)) {
        lo_x = std::min(lo_x, w.x);
        hi_x = std::max(hi_x, w.x);
      }
      if (!std::isnan(w.y)) {
        lo_y = std::min(lo_y, w.y);
        hi_y = std::max(hi_y, w.y);
      }
    }
    const float area = (hi_x - lo_x) * (hi_y - lo_y);
    if (area < best) best = area;
  }
  if (best < kLargestFloat) return best;
  return std::nullopt;
}

// Boundary points are stored relative to the hatch's origin, and the sum is formed in double so
// that large origins do not cost precision. Separators are kept, so each output entry matches the
// boundary entry of the same index.
std::vector<WindowPoint> project_hatch_boundary(const HatchModel& hatch, const PickView& view) {
  std::vector<WindowPoint> out;
  if (!hatch.boundary) return out;
  out.reserve(hatch.boundary->size());
  for (const auto& e : *hatch.boundary) {
    if (!std::isfinite(e[0]) || !std::isfinite(e[1])) {
      out.push_back({kNaN, kNaN});
      continue;
    }
    out.push_back(window_of({static_cast<double>(e[0]) + hatch.world_origin[0],
                             static_cast<double>(e[1]) + hatch.world_origin[1], 0.0},
                            view));
  }
  return out;
}

bool point_in_hatch(WindowPoint p, const HatchModel& hatch, const PickView& view) {
  // Written as a negation so that a NaN cursor coordinate is rejected along with points outside
  // the view.
  if (!(p.x >= 0.0f && p.x <= view.width() && p.y >= 0.0f && p.y <= view.height())) return false;
  const std::vector<WindowPoint> outline = project_hatch_boundary(hatch, view);
  if (outline.size() < 3) return false;
  return point_in_polygon(p, outline);
}

bool hatch_in_rect(WindowPoint a, WindowPoint b, bool crossing, const HatchModel& hatch, const PickView& view) {
  const WindowRect rect = rect_from_corners(a, b);
  // A rectangle thinner than one unit in either direction selects nothing: corners (10, 10) and
  // (10.5, 40) give a width of 0.5.
  if (rect[2] - rect[0] < 1.0f || rect[3] - rect[1] < 1.0f) return false;
  if (!hatch.boundary || hatch.boundary->empty()) return false;
  const std::vector<WindowPoint> outline = project_hatch_boundary(hatch, view);
  // Without a finite point the all_of below would skip every entry and report the hatch as
  // selected.
  if (std::none_of(outline.begin(), outline.end(), finite)) return false;
  if (!crossing) {
    return std::all_of(outline.begin(), outline.end(), [&](WindowPoint p) { return !finite(p) || inside_rect(p, rect); });
  }
  if (outline_meets_rect(outline, rect)) return true;
  const auto corners = rect_corners(rect);
  // Covers a rectangle lying wholly within the filled area, where no outline point is inside and
  // no edge crosses. A rectangle inside a hole still fails, by the even-odd rule.
  return std::any_of(corners.begin(), corners.end(), [&](WindowPoint c) { return point_in_polygon(c, outline); });
}

bool triangle_meets_rect(WindowPoint t0, WindowPoint t1, WindowPoint t2, const WindowRect& rect) {
  const std::array<WindowPoint, 3> t{t0, t1, t2};
  if (inside_rect(t0, rect) || inside_rect(t1, rect) || inside_rect(t2, rect)) return true;
  for (const WindowPoint& c : rect_corners(rect)) {
    // Catches a triangle that encloses the whole rectangle.
    if (point_in_polygon(c, t)) return true;
  }
  return segment_crosses_rect(t0, t1, rect) || segment_crosses_rect(t1, t2, rect) || segment_crosses_rect(t2, t0, rect);
}

std::optional<std::array<WindowPoint, 6>> project_text_quad(const WireModel& wire, std::size_t first,
                                                            const PickView& view) {
  // Checking first and then subtracting avoids the overflow that first + 6 could have.
  if (first > wire.text_verts.size() || wire.text_verts.size() - first < 6) return std::nullopt;
  std::array<WindowPoint, 6> out{};
  for (std::size_t j = 0; j < 6; ++j) {
    const TextVertex& v = wire.text_verts[first + j];
    out[j] = window_of({static_cast<double>(v.pos[0]) + v.pos_low[0], static_cast<double>(v.pos[1]) + v.pos_low[1],
                        static_cast<double>(v.pos[2]) + v.pos_low[2]},
                       view);
  }
  return out;
}

bool corners_in_triangles(std::span<const WindowPoint> points, std::span<const std::uint32_t> indices,
                          std::span<const WindowPoint> tests) {
  for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
    // Triangles that refer to a vertex outside the list are skipped, not treated as an error.
    if (indices[k] >= points.size() || indices[k + 1] >= points.size() || indices[k + 2] >= points.size()) continue;
    const std::array<WindowPoint, 3> t{points[indices[k]], points[indices[k + 1]], points[indices[k + 2]]};
    for (const WindowPoint& test : tests) {
      if (point_in_polygon(test, t)) return true;
    }
  }
  return false;
}

std::vector<std::uint64_t> pick_rect_test(WindowPoint a, WindowPoint b, bool crossing, std::uint64_t handle,
                                          const MeshView* mesh, const PickView& view) {
  // An empty mesh has to leave here, because all_of over no points would otherwise select it.
  if (!mesh || mesh->verts.empty()) return {};
  const WindowRect rect = rect_from_corners(a, b);
  std::vector<WindowPoint> projected;
  projected.reserve(mesh->verts.size());
  for (std::size_t i = 0; i < mesh->verts.size(); ++i) {
    projected.push_back(window_of(wire_vertex(mesh->verts, mesh->verts_low, i), view));
  }
  auto in = [&](WindowPoint p) { return inside_rect(p, rect); };
  bool selected;
  if (!crossing) {
    selected = std::all_of(projected.begin(), projected.end(), in);
  } else {
    const auto corners = rect_corners(rect);
    selected = std::any_of(projected.begin(), projected.end(), in) ||
               corners_in_triangles(projected, mesh->indices, corners);
  }
  if (selected) return {handle};
  return {};
}

// Returns a pointer to the wire's own name, valid only as long as the wire, or null when it is not
// selected. Line points are tested first and text quads second; a crossing may succeed on either,
// while the other mode fails at the first point outside.
const std::string* wire_in_rect(const WireModel& wire, const WindowRect& rect, bool crossing, const PickView& view) {
  // The points to walk: the polylines, or nothing for a text-only wire, or the box outline.
  std::vector<std::array<double, 3>> source;
  if (!wire.points.empty()) {
    source.reserve(wire.points.size());
    for (std::size_t i = 0; i < wire.points.size(); ++i) source.push_back(wire_vertex(wire.points, wire.points_low, i));
  } else if (wire.text_verts.empty()) {
    if (is_unbounded_box(wire.aabb)) return nullptr;
    const auto& b = wire.aabb;
    // The first corner is repeated at the end so that the walk also covers the closing edge.
    source = {{b[0], b[1], 0.0}, {b[2], b[1], 0.0}, {b[2], b[3], 0.0}, {b[0], b[3], 0.0}, {b[0], b[1], 0.0}};
  }

  bool all_inside = true, hit = false;
  std::optional<WindowPoint> previous;
  for (const auto& point : source) {
    // A NaN in x separates polylines; forgetting the previous point keeps the next one from being
    // joined to it.
    if (std::isnan(point[0])) {
      previous.reset();
      continue;
    }
    const WindowPoint w = window_of(point, view);
    const bool in = inside_rect(w, rect);
    if (crossing) {
      if (in || (previous && segment_crosses_rect(*previous, w, rect))) {
        hit = true;
        break;
      }
    } else if (!in) {
      return nullptr;
    }
    previous = w;
  }
  if (crossing && hit) return &wire.name;

  for (std::size_t i = 0; i + 6 <= wire.text_verts.size(); i += 6) {
    const auto quad = project_text_quad(wire, i, view);
    if (!quad) break;
    const auto& q = *quad;
    if (crossing) {
      if (triangle_meets_rect(q[0], q[1], q[2], rect) || triangle_meets_rect(q[3], q[4], q[5], rect)) return &wire.name;
    } else if (!std::all_of(q.begin(), q.end(), [&](WindowPoint p) { return inside_rect(p, rect); })) {
      return nullptr;
    }
  }
  if (crossing) return nullptr;
  const bool ends_on_point = !source.empty() && !std::isnan(source.back()[0]);
  if (all_inside && (ends_on_point || !wire.text_verts.empty())) return &wire.name;
  return nullptr;
}

bool hatch_entry_in_rect(std::uint64_t handle, const HatchModel& hatch, const HandleSet* candidates, WindowPoint a,
                         WindowPoint b, bool crossing, const PickView& view) {
  // A null set means no filtering, whereas an empty set rejects every hatch.
  if (candidates && (candidates->empty() || !candidates->contains(handle))) return false;
  return hatch_in_rect(a, b, crossing, hatch, view);
}

std::array<float, 3> project_to_sheet(const std::array<double, 3>& p, const SheetProjection& sheet) {
  const std::array<double, 3> d{p[0] - sheet.target[0], p[1] - sheet.target[1], p[2] - sheet.target[2]};
  auto dot = [&](const std::array<double, 3>& v) { return d[0] * v[0] + d[1] * v[1] + d[2] * v[2]; };
  double u = dot(sheet.right), v = dot(sheet.up);
  if (sheet.perspective) {
    // Distance from the lens along the view direction. At the target it equals lens_distance and
    // the factor is 1; with a lens distance of 10, a point 5 nearer the lens gives k = 5 and
    // doubles u and v.
    const double k = sheet.lens_distance - dot(sheet.direction);
    // Points at or behind the lens have no image, and the limit also keeps the factor from growing
    // without bound.
    if (k <= 0.001) return {kNaN, kNaN, kNaN};
    u *= sheet.lens_distance / k;
    v *= sheet.lens_distance / k;
  }
  return {static_cast<float>(sheet.centre[0] + sheet.scale * u), static_cast<float>(sheet.centre[1] + sheet.scale * v),
          sheet.elevation};
}

}  // namespace vorn::pick
