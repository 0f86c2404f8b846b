/*
 * Turns an arrowhead's kind, tip, direction and size into points appended to two lists. The line
 * list is a run of connected points in which a NaN point lifts the pen, and the fill list takes
 * three points per triangle. The main function first builds a unit direction and a sideways
 * vector, then each kind places its corners from those two and the tip. Existing points are never
 * changed, so many arrowheads can share the same lists.
 */
#include "scene/convert/arrowhead_vertices.hpp"

#include <cmath>

namespace vorn::convert {

namespace {

struct V {
  float x, y, z;
  V operator+(const V& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V operator-(const V& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V operator*(float s) const { return {x * s, y * s, z * s}; }
  Point3f p() const { return {x, y, z}; }
};

// Breaks from whatever was drawn before, or the new arrowhead would be joined to it. An empty list
// gets no leading break.
void start_arrow(std::vector<Point3f>& lines) {
  if (!lines.empty()) lines.push_back(nan_point());
}

void run(std::vector<Point3f>& lines, std::initializer_list<V> points) {
  for (const V& v : points) lines.push_back(v.p());
}

void triangle(std::vector<Point3f>& fills, const V& a, const V& b, const V& c) {
  fills.push_back(a.p());
  fills.push_back(b.p());
  fills.push_back(c.p());
}

// The circle points t + r (cos, sin) for i = 0..n at angle steps of `step`.
std::vector<V> circle(const V& t, float r, float step, int n) {
  std::vector<V> out;
  // The inclusive bound gives n + 1 points, so with n steps making a full turn the last point
  // closes the ring and pts[k + 1] stays in range for k < n.
  for (int i = 0; i <= n; ++i) {
    const float theta = static_cast<float>(i) * step;
    out.push_back(t + V{std::cos(theta), std::sin(theta), 0.0f} * r);
  }
  return out;
}

}  // namespace

void push_nan_separator(std::vector<Point3f>& lines, const Point3f& a, const Point3f& b) {
  if (!lines.empty()) lines.push_back(nan_point());
  lines.push_back(a);
  lines.push_back(b);
}

// shape.parameter changes meaning with the kind: a length multiplier for Closed, a half angle in
// radians for Open, a fill switch for Dot, Box and Datum.
void arrowhead_vertices(ArrowheadBuilder out, const Point3f& tip, const Point3f& direction,
                        const ArrowheadShape& shape) {
  const V t{tip[0], tip[1], tip[2]};
  V d{direction[0], direction[1], direction[2]};
  const float len2 = d.x * d.x + d.y * d.y + d.z * d.z;
  // A direction shorter than about 1e-6 falls back to +X instead of dividing by almost zero.
  d = len2 <= 1e-12f ? V{1.0f, 0.0f, 0.0f} : d * (1.0f / std::sqrt(len2));
  // Direction turned a quarter left in XY. It is not normalized again, so it shortens as the
  // direction tilts towards Z and is zero for a vertical one.
  const V p{-d.y, d.x, 0.0f};
  const float s = shape.size;
  auto& lines = out.lines;
  auto& fills = out.fills;
  switch (shape.kind) {
    case ArrowKind::None:
      return;
    case ArrowKind::Closed: {
      const float l = s * shape.parameter;
      const V b = t + d * l;
      // Half the base width: size 3 and parameter 2 give length 6 and corners 1 to each side.
      const V w = p * (l / 6.0f);
      start_arrow(lines);
      run(lines, {t, b + w});
      lines.push_back(nan_point());
      run(lines, {b + w, b - w});
      lines.push_back(nan_point());
      run(lines, {b - w, t});
      if (shape.filled != 0) triangle(fills, t, b + w, b - w);
      return;
    }
    case ArrowKind::Oblique: {
      // This is d + p, 45 degrees left of a flat direction. The stroke runs s both ways from the
      // tip, 2s in total.
      V n{d.x - d.y, d.x + d.y, d.z};
      const float inv = 1.0f / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      n = std::isfinite(inv) && inv > 0.0f ? n * inv : V{0.0f, 0.0f, 0.0f};
      start_arrow(lines);
      run(lines, {t - n * s, t + n * s});
      return;
    }
    case ArrowKind::Open: {
      const V b = t + d * s;
      const V w = p * (std::tan(shape.parameter) * s);
      start_arrow(lines);
      run(lines, {t, b + w});
      lines.push_back(nan_point());
      run(lines, {t, b - w});
      return;
    }
    case ArrowKind::Dot: {
      const auto pts = circle(t, s / 2.0f, 6.2831855f * 0.0625f, 16);
      start_arrow(lines);
      for (const V& v : pts) lines.push_back(v.p());
      if (shape.parameter == 1.0f) {
        for (std::size_t k = 0; k < 16; ++k) triangle(fills, t, pts[k], pts[k + 1]);
      }
      return;
    }
    case ArrowKind::Origin: {
      const auto pts = circle(t, s / 4.0f, 6.2831855f / 12.0f, 12);
      start_arrow(lines);
      for (const V& v : pts) lines.push_back(v.p());
      lines.push_back(nan_point());
      run(lines, {t - p * (s / 2.0f), t + p * (s / 2.0f)});
      for (std::size_t k = 0; k < 12; ++k) triangle(fills, t, pts[k], pts[k + 1]);
      return;
    }
    case ArrowKind::Box: {
      const float h = s / 2.0f;
      const V i = t - d * h, q = t + d * h;
      const V c0 = i - p * h, c1 = q - p * h, c2 = q + p * h, c3 = i + p * h;
      start_arrow(lines);
      run(lines, {c0, c1});
      lines.push_back(nan_point());
      run(lines, {c1, c2});
      lines.push_back(nan_point());
      run(lines, {c2, c3});
      lines.push_back(nan_point());
      run(lines, {c3, c0});
      if (shape.parameter != 0.0f) {
        triangle(fills, c0, c1, c2);
        triangle(fills, c0, c2, c3);
      }
      return;
    }
    case ArrowKind::Datum: {
      const V a = t + p * (s / 2.0f), c = t - p * (s / 2.0f), e = t + d * s;
      start_arrow(lines);
      run(lines, {a, e});
      lines.push_back(nan_point());
      run(lines, {e, c});
      lines.push_back(nan_point());
      run(lines, {c, a});
      if (shape.parameter != 0.0f) triangle(fills, a, e, c);
      return;
    }
    case ArrowKind::Block: {
      const float k = shape.block_scale;
      // Block X runs against the direction: with d = (1, 0, 0) and k = 2, point (3, 1, 0) lands at
      // t + (-6, 2, 0).
      auto place = [&](const Point3f& q) { return t - d * (q[0] * k) + p * (q[1] * k) + V{0.0f, 0.0f, q[2] * k}; };
      if (!shape.block_lines.empty()) {
        if (!lines.empty() && !is_break(lines.back())) lines.push_back(nan_point());
        for (const auto& q : shape.block_lines) {
          if (std::isnan(q[0])) {
            // Runs of breaks collapse into one; the empty test must come first because back()
            // needs an element.
            if (lines.empty() || !is_break(lines.back())) lines.push_back(nan_point());
          } else {
            lines.push_back(place(q).p());
          }
        }
      }
      // Drops an incomplete last triangle, so 8 points yield 6 and later fills stay aligned in
      // threes.
      const std::size_t whole = shape.block_fills.size() / 3 * 3;
      for (std::size_t i = 0; i < whole; ++i) fills.push_back(place(shape.block_fills[i]).p());
      return;
    }
  }
}

}  // namespace vorn::convert
