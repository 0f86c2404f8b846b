/*
 * Turns logical coordinates into canvas pixels and draws figures with the pen and brush held in a
 * GdiState. Strokes, fills and clip boxes take their points through map_point, so a changed
 * transform affects only what is drawn afterwards. Objects go into a numbered table and take
 * effect when selected, which copies them into dc; overwriting a slot later leaves the current
 * pen, brush or font as it was. A saved state holds dc and the canvas clip, while the object
 * table, the device mapping and the open path stay outside it.
 */
#include "scene/model/gdi/gdi_state.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/model/picture_limits.hpp"

namespace vorn::scene::gdi {

namespace {

struct StockRow {
  std::uint32_t index;
  GdiObject object;
};

const std::array<StockRow, 17>& stock_objects() {
  static const std::array<StockRow, 17> rows{{
      {0, GdiBrush{false, kOpaqueWhite}},
      {1, GdiBrush{false, colour_from_reference(0xC0C0C0)}},
      {2, GdiBrush{false, colour_from_reference(0x808080)}},
      {3, GdiBrush{false, colour_from_reference(0x404040)}},
      {4, GdiBrush{false, kOpaqueBlack}},
      {5, GdiBrush{true, kOpaqueWhite}},
      {6, GdiPen{kOpaqueWhite, 0, false}},
      {7, GdiPen{kOpaqueBlack, 0, false}},
      {8, GdiPen{kOpaqueBlack, 0, true}},
      {10, GdiFont{}}, {11, GdiFont{}}, {12, GdiFont{}}, {13, GdiFont{}},
      {14, GdiFont{}}, {15, GdiFont{}}, {16, GdiFont{}}, {17, GdiFont{}},
  }};
  return rows;
}

// A GdiPlaceholder matches no branch, so selecting one leaves the pen, brush and font unchanged.
void apply_object(GdiState& state, const GdiObject& object) {
  if (const auto* pen = std::get_if<GdiPen>(&object)) state.dc.pen = *pen;
  else if (const auto* brush = std::get_if<GdiBrush>(&object)) state.dc.brush = *brush;
  else if (const auto* font = std::get_if<GdiFont>(&object)) state.dc.font = *font;
}

std::vector<CanvasPoint> mapped(const GdiState& state, std::span<const LogicalPoint> points) {
  std::vector<CanvasPoint> out;
  out.reserve(points.size());
  for (const LogicalPoint& p : points) out.push_back(map_point(state, p.x, p.y));
  return out;
}

void stroke_ring(GdiState& state, MetafileCanvas& canvas, const Figure& ring, bool close) {
  std::vector<CanvasPoint> points = mapped(state, ring);
  // The size test keeps front() off an empty ring and gives a single point no closing segment.
  if (close && ring.size() > 1) points.push_back(points.front());
  stroke_polyline(canvas, points, pen_width_px(state), state.dc.pen.colour);
}

}  // namespace

// Points are row vectors, so the order matters. Scaling by 2 and then moving by 10 gives dx = 10,
// while moving by 10 and then scaling by 2 gives dx = 20.
WorldTransform compose(const WorldTransform& a, const WorldTransform& b) {
  return {a.m11 * b.m11 + a.m12 * b.m21,
          a.m11 * b.m12 + a.m12 * b.m22,
          a.m21 * b.m11 + a.m22 * b.m21,
          a.m21 * b.m12 + a.m22 * b.m22,
          a.dx * b.m11 + a.dy * b.m21 + b.dx,
          a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

// The world transform comes first, then window to viewport, then the device origin and scale. With
// an identity world, zero origins, a window extent of 100, a viewport extent of 200 and a device
// scale of 2, x = 10 lands at 2 × 10 × 2 = 40.
CanvasPoint map_point(const GdiState& state, float x, float y) {
  const DcValues& dc = state.dc;
  const float wx = dc.world.m11 * x + dc.world.m21 * y + dc.world.dx;
  const float wy = dc.world.m12 * x + dc.world.m22 * y + dc.world.dy;
  return {((dc.viewport_extent.x / dc.window_extent.x) * (wx - dc.window_origin.x) + dc.viewport_origin.x -
           state.device_origin.x) *
              state.device_scale.x,
          ((dc.viewport_extent.y / dc.window_extent.y) * (wy - dc.window_origin.y) + dc.viewport_origin.y -
           state.device_origin.y) *
              state.device_scale.y};
}

float pen_width_px(const GdiState& state) {
  const DcValues& dc = state.dc;
  const float w = dc.pen.width;
  // Two canvas pixels become one output pixel after the 2 × 2 averaging. The negated test also
  // sends a NaN width here.
  if (!(w > 0)) return 2.0f;
  // The length of a world matrix row is the scale along that logical axis. The pen has one width
  // for both directions, so the two scales are averaged: width 3 with sx = 2 and sy = 4 gives 9
  // pixels.
  const float sx = std::max(std::sqrt(dc.world.m11 * dc.world.m11 + dc.world.m12 * dc.world.m12), 1e-12f) *
                   std::abs(state.device_scale.x * dc.viewport_extent.x / dc.window_extent.x);
  const float sy = std::max(std::sqrt(dc.world.m21 * dc.world.m21 + dc.world.m22 * dc.world.m22), 1e-12f) *
                   std::abs(state.device_scale.y * dc.viewport_extent.y / dc.window_extent.y);
  return std::max(w * std::max((sx + sy) / 2.0f, 1e-12f), 2.0f);
}

void save_state(GdiState& state, const MetafileCanvas& canvas) {
  if (state.saved.size() >= kMaxSavedStates) return;
  state.saved.emplace_back(state.dc, canvas.clip);
}

void restore_state(GdiState& state, MetafileCanvas& canvas) {
  if (state.saved.empty()) return;
  state.dc = std::move(state.saved.back().first);
  // Only the first half of the pair was moved from, so the clip can still be read before the entry
  // is popped.
  canvas.clip = state.saved.back().second;
  state.saved.pop_back();
}

void store_object(GdiState& state, std::uint64_t index, GdiObject object) {
  if (index >= state.objects.size()) {
    // The limit is tested on the 64-bit index before it is narrowed or the table grows. Index 4096
    // is still accepted, so the table holds at most 4097 slots; slots skipped by the resize stay
    // empty.
    if (index > kMaxObjectIndex) return;
    state.objects.resize(static_cast<std::size_t>(index) + 1);
  }
  state.objects[static_cast<std::size_t>(index)] = std::move(object);
}

void select_object(GdiState& state, std::uint32_t index, bool stock) {
  if (stock && (index & 0x80000000u)) {
    // Index 0x80000005 gives 5, the hollow brush. A number without a row, such as 9, selects
    // nothing and keeps the current objects.
    const std::uint32_t which = index & 0x7FFFFFFFu;
    for (const StockRow& row : stock_objects())
      if (row.index == which) apply_object(state, row.object);
    return;
  }
  if (index >= state.objects.size() || !state.objects[index]) return;
  apply_object(state, *state.objects[index]);
}

// `fill` also decides whether the outline is closed, so with a hollow brush the rings are still
// stroked as closed figures. The rings go to fill_polygon in one call, as parts of one polygon.
void draw_rings(GdiState& state, MetafileCanvas& canvas, std::span<const Figure> rings, bool fill) {
  if (fill && !state.dc.brush.null) {
    std::vector<Ring> canvas_rings;
    canvas_rings.reserve(rings.size());
    for (const Figure& ring : rings) canvas_rings.push_back(mapped(state, ring));
    fill_polygon(canvas, canvas_rings, state.dc.brush.colour);
  }
  if (state.dc.pen.null) return;
  for (const Figure& ring : rings) stroke_ring(state, canvas, ring, fill);
}

void draw_rings_closed(GdiState& state, MetafileCanvas& canvas, std::span<const Figure> rings) {
  if (!state.dc.brush.null) {
    std::vector<Ring> canvas_rings;
    canvas_rings.reserve(rings.size());
    for (const Figure& ring : rings) canvas_rings.push_back(mapped(state, ring));
    fill_polygon(canvas, canvas_rings, state.dc.brush.colour);
  }
  if (state.dc.pen.null) return;
  for (const Figure& ring : rings)
    if (ring.size() > 1) stroke_ring(state, canvas, ring, true);
}

void stroke_points(GdiState& state, MetafileCanvas& canvas, std::span<const LogicalPoint> points) {
  if (state.dc.pen.null) return;
  stroke_polyline(canvas, mapped(state, points), pen_width_px(state), state.dc.pen.colour);
}

// The first point starts the chain and each further group of three adds a cubic curve of 12
// segments: 7 points give 2 curves and 1 + 24 = 25 points. One or two points left over at the end
// are ignored.
std::vector<LogicalPoint> flatten_bezier(std::span<const LogicalPoint> points) {
  std::vector<LogicalPoint> out;
  if (points.empty()) return out;
  out.push_back(points[0]);
  for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
    const LogicalPoint p0 = out.back(), p1 = points[i], p2 = points[i + 1], p3 = points[i + 2];
    for (int k = 1; k <= 12; ++k) {
      const float t = static_cast<float>(k) / 12.0f, u = 1.0f - t;
      const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    // At k = 12 the weights are 0, 0, 0 and 1, so for finite points the sum is already p3. With an
    // infinite control point 0 × infinity would give NaN, and the next curve starts from this
    // value.
    out.back() = p3;
  }
  return out;
}

// The ring starts at (cx + rx, cy) and reaches (cx, cy + ry) at i = 16. The first point is not
// repeated at the end, so an outline needs the closing segment that stroke_ring adds.
std::vector<LogicalPoint> ellipse_ring(float cx, float cy, float rx, float ry) {
  std::vector<LogicalPoint> out(64);
  for (int i = 0; i < 64; ++i) {
    const double theta = 2.0 * std::numbers::pi * i / 64.0;
    out[static_cast<std::size_t>(i)] = {cx + rx * static_cast<float>(std::cos(theta)), cy + ry * static_cast<float>(std::sin(theta))};
  }
  return out;
}

void intersect_clip(GdiState& state, MetafileCanvas& canvas, LogicalPoint a, LogicalPoint b) {
  const CanvasPoint p = map_point(state, a.x, a.y), q = map_point(state, b.x, b.y);
  // The mapping can flip an axis, so the corners are sorted first. The clip is left, top, right,
  // bottom and can only shrink: 0 .. 100 met by 150 .. 40 becomes 40 .. 100.
  canvas.clip = {std::max(canvas.clip[0], std::min(p.x, q.x)), std::max(canvas.clip[1], std::min(p.y, q.y)),
                 std::min(canvas.clip[2], std::max(p.x, q.x)), std::min(canvas.clip[3], std::max(p.y, q.y))};
}

CanvasSize canvas_size_for(float w, float h) {
  CanvasSize size;
  size.scale = kCanvasSide / std::max(std::abs(w), std::abs(h));
  const auto side = [&](float v) {
    // An extent of 200 × 100 gives scale 16 and a canvas of 3200 × 1600. For 1000 × 0.1 the short
    // side comes to 0.32 and rounds to 0; the lower bound of 2 still leaves one output pixel after
    // averaging.
    return std::clamp<std::uint32_t>(saturate_cast<std::uint32_t>(std::round(std::abs(v) * size.scale)), 2, 3200);
  };
  size.width = side(w);
  size.height = side(h);
  return size;
}

}  // namespace vorn::scene::gdi
