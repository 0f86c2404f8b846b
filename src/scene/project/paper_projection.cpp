/*
 * Turns model-space wires into flat wires on a paper sheet, as seen through one viewport. A
 * projection is built once from the camera and the viewport frame, then passed unchanged to the
 * projection of each wire. There the points and glyph quads are projected first, wires clearly
 * outside the viewport are dropped early, and the remaining lines are clipped segment by segment.
 * Colours are toned against the paper, and the dash pattern is scaled on a copy. Nothing here
 * keeps state between calls.
 */
#include "scene/project/paper_projection.hpp"

#include <cmath>
#include <limits>

#include "scene/viewport_navigation/camera_axes.hpp"

namespace vorn::scene {

namespace {

constexpr float kSheetNaN = std::numeric_limits<float>::quiet_NaN();

std::array<double, 3> to_array(const zaruziru::Vector3& v) { return {v.x, v.y, v.z}; }

// Edges count as inside. A NaN coordinate fails the comparisons, so it counts as outside.
bool inside_sheet(const std::array<float, 4>& r, float x, float y) {
  return x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3];
}

// One bit per side: 1 left, 2 right, 4 below, 8 above; a corner region sets two. NaN compares
// false everywhere and would give 0, the code for inside, so callers must filter non-finite points
// first.
int clip_outcode(const std::array<float, 4>& r, float x, float y) {
  int code = 0;
  if (x < r[0]) code |= 1;
  if (x > r[2]) code |= 2;
  if (y < r[1]) code |= 4;
  if (y > r[3]) code |= 8;
  return code;
}

// The tolerance is absolute, in sheet units, and absorbs the float rounding of a clipped endpoint.
bool within_clip_tolerance(float a, float b) { return std::abs(a - b) <= 1e-4f; }

// Moves the point along the segment to the edge of its outcode's first bit (8, 4, 2, 1).
void move_to_edge(const std::array<float, 4>& r, int code, float& x, float& y, float ox, float oy) {
  // The division cannot be by zero: clip_segment has already rejected segments whose ends share a
  // bit, so the other end is not beyond this edge. The edge value is then assigned exactly, which
  // clears the bit on the next outcode.
  if (code & 8) {
    x = x + (ox - x) * (r[3] - y) / (oy - y);
    y = r[3];
  } else if (code & 4) {
    x = x + (ox - x) * (r[1] - y) / (oy - y);
    y = r[1];
  } else if (code & 2) {
    y = y + (oy - y) * (r[2] - x) / (ox - x);
    x = r[2];
  } else if (code & 1) {
    y = y + (oy - y) * (r[0] - x) / (ox - x);
    x = r[0];
  }
}

// Cohen-Sutherland: false when the segment lies outside.
bool clip_segment(const std::array<float, 4>& r, float& x0, float& y0, float& x1, float& y1) {
  // Each pass moves one end to one edge. With the rectangle 0, 0, 10, 10, the segment (-5, 5) to
  // (15, 5) has codes 1 and 2; the first pass moves the start to x = 0, the second the end to x =
  // 10, and the third accepts. The bound guarantees an end to the loop if rounding keeps an end
  // outside.
  for (int guard = 0; guard < 8; ++guard) {
    const int c0 = clip_outcode(r, x0, y0);
    const int c1 = clip_outcode(r, x1, y1);
    if ((c0 | c1) == 0) return true;
    // A shared bit means both ends lie beyond the same edge, so no part can be visible.
    if (c0 & c1) return false;
    if (c0) {
      move_to_edge(r, c0, x0, y0, x1, y1);
    } else {
      move_to_edge(r, c1, x1, y1, x0, y0);
    }
  }
  return clip_outcode(r, x0, y0) == 0 && clip_outcode(r, x1, y1) == 0;
}

std::array<float, 4> tone_rgb_alpha(const std::array<float, 4>& c, float luminance) {
  std::array<float, 4> out = c;
  if (c[0] > 0.95f && c[1] > 0.95f && c[2] > 0.95f && luminance > 0.5f) {
    out = {0.0f, 0.0f, 0.0f, c[3]};  // white on white paper turns black
  } else if (c[0] < 0.05f && c[1] < 0.05f && c[2] < 0.05f && luminance <= 0.5f) {
    out = {0.8f, 0.8f, 0.8f, c[3]};  // black on dark paper turns grey
  } else {
    out = {c[0] * 0.8f, c[1] * 0.8f, c[2] * 0.8f, c[3]};
  }
  // Applies to all three branches: an alpha of 1 becomes 0.85.
  out[3] = c[3] * 0.85f;
  return out;
}

}  // namespace

ViewportProjection make_viewport_projection(const ViewCamera& camera, const ViewportFrame& frame) {
  ViewportProjection p;
  pick::SheetProjection& sheet = p.sheet;
  sheet.target = to_array(camera.target);
  sheet.right = to_array(camera_right(camera));
  sheet.up = to_array(camera_up(camera));
  sheet.direction = to_array(to_vector3(camera.back()));
  const double view = 2.0 * static_cast<double>(camera.view_half_height());
  // Sheet units per model unit: a half height of 50 in a frame 200 high gives 200 / 100 = 2. A
  // camera with almost no view height falls back to 1 instead of dividing by zero.
  sheet.scale = view > 1e-9 ? frame.height / view : 1.0;
  sheet.centre = {frame.centre[0], frame.centre[1]};
  sheet.elevation = static_cast<float>(frame.centre[2]);
  if (frame.perspective && frame.lens_length > 1.0) {
    sheet.perspective = true;
    // A lens length of 50 with a view height of 48 gives 50 * 48 / 24 = 100. The lower bound keeps
    // the distance positive when the view height is zero.
    sheet.lens_distance = std::max(frame.lens_length * frame.view_height / 24.0, 0.001);
  }
  p.sheet_rect = {static_cast<float>(frame.centre[0] - frame.width / 2.0),
                  static_cast<float>(frame.centre[1] - frame.height / 2.0),
                  static_cast<float>(frame.centre[0] + frame.width / 2.0),
                  static_cast<float>(frame.centre[1] + frame.height / 2.0)};
  return p;
}

std::vector<Point3f> clip_polyline_to_rect(std::span<const Point3f> points, const std::array<float, 4>& rect,
                                           float height) {
  std::vector<Point3f> out;
  std::size_t i = 0;
  while (i < points.size()) {
    if (!std::isfinite(points[i][0]) || !std::isfinite(points[i][1])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < points.size() && std::isfinite(points[end][0]) && std::isfinite(points[end][1])) ++end;
    // Reset for each finite run, so pieces on either side of a NaN point are never joined.
    bool continues = false;
    for (std::size_t k = i; k + 1 < end; ++k) {
      float x0 = points[k][0], y0 = points[k][1], x1 = points[k + 1][0], y1 = points[k + 1][1];
      if (!clip_segment(rect, x0, y0, x1, y1)) {
        continues = false;
        continue;
      }
      // Extends the current piece only if the previous segment reached its own end uncut and this
      // one starts there. Clipped to 0..10, the points (-5, 5), (5, 5), (15, 5) give one piece:
      // (0, 5), (5, 5), (10, 5).
      if (continues && !out.empty() && within_clip_tolerance(x0, out.back()[0]) && within_clip_tolerance(y0, out.back()[1])) {
        out.push_back({x1, y1, height});
      } else {
        if (!out.empty()) out.push_back({kSheetNaN, kSheetNaN, kSheetNaN});
        out.push_back({x0, y0, height});
        out.push_back({x1, y1, height});
      }
      continues = within_clip_tolerance(x1, points[k + 1][0]) && within_clip_tolerance(y1, points[k + 1][1]);
    }
    i = end;
  }
  while (!out.empty() && std::isnan(out.back()[0])) out.pop_back();
  return out;
}

std::array<float, 4> paper_tone(const std::array<float, 4>& color, const std::array<float, 4>& paper) {
  // Weighted brightness of the paper; its alpha plays no part. Pure green paper gives 0.587 and
  // counts as light, pure red gives 0.299 and counts as dark.
  const float luminance = 0.299f * paper[0] + 0.587f * paper[1] + 0.114f * paper[2];
  return tone_rgb_alpha(color, luminance);
}

std::optional<WireModel> project_wire(const WireModel& wire, const ViewportProjection& projection,
                                      const std::array<float, 4>& paper, float pattern_factor) {
  const std::array<float, 4>& rect = projection.sheet_rect;
  const pick::SheetProjection& sheet = projection.sheet;
  std::vector<Point3f> projected;
  projected.reserve(wire.points.size());
  for (std::size_t i = 0; i < wire.points.size(); ++i) {
    // The low part is added in double precision to recover what a float coordinate cannot hold.
    // Points without a low entry use zero.
    const Point3f low = i < wire.points_low.size() ? wire.points_low[i] : Point3f{0.0f, 0.0f, 0.0f};
    const Point3f& hi = wire.points[i];
    projected.push_back(
        pick::project_to_sheet({double{hi[0]} + low[0], double{hi[1]} + low[1], double{hi[2]} + low[2]}, sheet));
  }

  std::vector<TextVertex> glyphs;
  // Glyphs are quads of six vertices; an incomplete group at the end is ignored.
  for (std::size_t g = 0; g + 6 <= wire.text_verts.size(); g += 6) {
    std::array<TextVertex, 6> quad;
    float mx = 0.0f, my = 0.0f;
    for (std::size_t k = 0; k < 6; ++k) {
      const TextVertex& t = wire.text_verts[g + k];
      const std::array<float, 3> q = pick::project_to_sheet(
          {double{t.pos[0]} + t.pos_low[0], double{t.pos[1]} + t.pos_low[1], double{t.pos[2]} + t.pos_low[2]}, sheet);
      quad[k] = t;
      quad[k].pos = q;
      // The projected position is complete in pos, so a leftover low part would shift the glyph.
      quad[k].pos_low = {0.0f, 0.0f, 0.0f};
      quad[k].color = paper_tone(t.color, paper);
      mx += q[0] / 6.0f;
      my += q[1] / 6.0f;
    }
    // A quad is kept or dropped whole by the mean of its vertices, not cut at the edge. One
    // non-finite vertex makes the mean non-finite and drops it.
    if (std::isfinite(mx) && std::isfinite(my) && inside_sheet(rect, mx, my)) glyphs.insert(glyphs.end(), quad.begin(), quad.end());
  }

  bool near_rect = false;
  std::array<float, 4> box{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (const Point3f& p : projected) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
    if (p[0] >= rect[0] - 1.0f && p[0] <= rect[2] + 1.0f && p[1] >= rect[1] - 1.0f && p[1] <= rect[3] + 1.0f) {
      near_rect = true;
    }
    box = {std::fmin(box[0], p[0]), std::fmin(box[1], p[1]), std::fmax(box[2], p[0]), std::fmax(box[3], p[1])};
  }
  // Catches a long line whose ends both lie far outside but which crosses the viewport. Without
  // finite points the box stays inverted and overlaps nothing.
  const bool overlaps = box[0] <= rect[2] && box[2] >= rect[0] && box[1] <= rect[3] && box[3] >= rect[1];
  if (!near_rect && !overlaps && glyphs.empty()) return std::nullopt;

  std::vector<Point3f> clipped = clip_polyline_to_rect(projected, rect, sheet.elevation);
  // Overlapping boxes do not prove visibility: a diagonal may pass a corner of the rectangle
  // without touching it.
  if (clipped.empty() && glyphs.empty()) return std::nullopt;

  WireModel out;
  out.name = wire.name;
  out.points = std::move(clipped);
  out.text_verts = std::move(glyphs);
  std::array<float, 4> aabb{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  const auto grow = [&](float x, float y) {
    aabb = {std::fmin(aabb[0], x), std::fmin(aabb[1], y), std::fmax(aabb[2], x), std::fmax(aabb[3], y)};
  };
  // Separator points are harmless here, since fmin and fmax ignore a NaN operand.
  for (const Point3f& p : out.points) grow(p[0], p[1]);
  for (const TextVertex& t : out.text_verts) grow(t.pos[0], t.pos[1]);
  if (!std::isfinite(aabb[0])) {
    aabb = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  }
  out.aabb = aabb;
  for (const SnapPoint& s : wire.snap_pts) {
    const std::array<float, 3> q = pick::project_to_sheet(s.position, sheet);
    out.snap_pts.push_back({{double{q[0]}, double{q[1]}, double{q[2]}}, s.kind});
  }
  for (const std::array<double, 3>& k : wire.key_vertices) {
    const std::array<float, 3> q = pick::project_to_sheet(k, sheet);
    out.key_vertices.push_back({double{q[0]}, double{q[1]}, double{q[2]}});
  }
  out.color = paper_tone(wire.color, paper);
  out.selected = wire.selected;
  WireDash dash = *wire.dash;
  // Length and elements take the same factor so that they stay consistent: with 2, a length of 12
  // becomes 24 and each element doubles.
  dash.pattern_length *= pattern_factor;
  for (float& element : dash.pattern) element *= pattern_factor;
  out.dash = dash;
  out.line_weight_px = wire.line_weight_px;
  out.world_width = wire.world_width;
  out.taper_widths = wire.taper_widths;
  out.aci = wire.aci;
  out.plinegen = wire.plinegen;
  // Fill triangles are not carried onto the sheet: the viewport's own frame draws them, clipped by
  // its boundary; unclipped here they would spill over the viewport's edge.
  out.depth_override = wire.depth_override;
  out.fill_is_3d = wire.fill_is_3d;
  out.fill_is_2d_solid = wire.fill_is_2d_solid;
  return out;
}

}  // namespace vorn::scene
