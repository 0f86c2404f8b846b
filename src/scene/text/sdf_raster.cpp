/*
 * Samples a glyph's distance to its strokes at pixel centres and stores it as one byte per pixel,
 * with fills deciding the sign where there are any. The bounds fix the raster's size first, then
 * the points are unpacked into segments and triangles. The fast rasteriser looks up nearby items
 * in a grid, while the exhaustive one tests the items directly. Both share the layout, sampling
 * and value functions, which keeps their results comparable byte for byte.
 */
#include "scene/text/sdf_raster.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn::text {

namespace {

struct Segment {
  double ax, ay, bx, by;
};

struct Triangle {
  double x0, y0, x1, y1, x2, y2;
};

struct Layout {
  SdfRaster raster;
  std::uint32_t sampled_width = 0;
  std::uint32_t sampled_height = 0;
};

// Sizes the raster from the bounds of strokes and fills. A glyph spanning (0, 0) to (6, 9) gets
// the rectangle -1.5, -1.5, 7.5, 10.5 and thus 54 x 72 pixels.
std::optional<Layout> raster_layout(const GlyphGeometry& glyph) {
  float min_x = std::numeric_limits<float>::infinity(), min_y = min_x;
  float max_x = -min_x, max_y = -min_x;
  auto grow = [&](const GlyphPoint& p) {
    if (std::isnan(p[0]) || std::isnan(p[1])) return;
    min_x = std::min(min_x, p[0]);
    max_x = std::max(max_x, p[0]);
    min_y = std::min(min_y, p[1]);
    max_y = std::max(max_y, p[1]);
  };
  for (const auto& s : glyph.strokes)
    for (const auto& p : s) grow(p);
  for (const auto& p : glyph.fills) grow(p);
  // Without a usable point min_x is still infinity, which ends here as none.
  if (!std::isfinite(min_x) || min_x > max_x || min_y > max_y) return std::nullopt;
  // Coordinates beyond the single-precision range (a damaged shape file can scale without end)
  // have no field to sample.
  if (!std::isfinite(max_x) || !std::isfinite(min_y) || !std::isfinite(max_y)) return std::nullopt;

  Layout out;
  SdfRaster& r = out.raster;
  r.rect = {min_x - kSdfMargin, min_y - kSdfMargin, max_x + kSdfMargin, max_y + kSdfMargin};
  auto side = [](float extent) {
    const float px = std::ceil(extent * kSdfPixelsPerUnit);
    // Written as a negation so that NaN also gives 1. The next line caps the value before the
    // cast, because converting a float beyond the integer's range is undefined.
    if (!(px >= 1.0f)) return std::uint32_t{1};
    return px >= 1e9f ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(px);
  };
  const std::uint32_t w = side(r.rect[2] - r.rect[0]);
  const std::uint32_t h = side(r.rect[3] - r.rect[1]);
  r.width = std::min(w, kSdfMaxRasterSide);
  r.height = std::min(h, kSdfMaxRasterSide);
  r.pixels.assign(static_cast<std::size_t>(r.width) * r.height, 0);
  return out;
}

std::vector<Segment> segments_of(const GlyphGeometry& glyph) {
  std::vector<Segment> out;
  for (const auto& s : glyph.strokes) {
    // A stroke of one point becomes a segment of zero length, which is drawn as a round dot.
    if (s.size() == 1) out.push_back({s[0][0], s[0][1], s[0][0], s[0][1]});
    for (std::size_t i = 1; i < s.size(); ++i) out.push_back({s[i - 1][0], s[i - 1][1], s[i][0], s[i][1]});
  }
  return out;
}

std::vector<Triangle> triangles_of(const GlyphGeometry& glyph) {
  std::vector<Triangle> out;
  // Takes three points per triangle; one or two left over at the end are ignored.
  for (std::size_t i = 0; i + 2 < glyph.fills.size(); i += 3) {
    const auto& a = glyph.fills[i];
    const auto& b = glyph.fills[i + 1];
    const auto& c = glyph.fills[i + 2];
    out.push_back({a[0], a[1], b[0], b[1], c[0], c[1]});
  }
  return out;
}

// Projects the point on the segment and clamps to its ends. For (0, 0)-(10, 0) and the point (13,
// 4), t is 1.3, clamped to 1, and the result is 9 + 16 = 25. A segment of almost no length counts
// as its first point, which avoids dividing by zero.
double squared_distance(const Segment& s, double px, double py) {
  const double dx = s.bx - s.ax, dy = s.by - s.ay;
  const double len2 = dx * dx + dy * dy;
  double qx = s.ax, qy = s.ay;
  if (len2 > 1e-12) {
    const double t = std::clamp(((px - s.ax) * dx + (py - s.ay) * dy) / len2, 0.0, 1.0);
    qx = s.ax + t * dx;
    qy = s.ay + t * dy;
  }
  const double ex = px - qx, ey = py - qy;
  return ex * ex + ey * ey;
}

// A point on an edge counts as inside: the three cross products do not have both signs.
bool inside(const Triangle& t, double px, double py) {
  const double d0 = (t.x1 - t.x0) * (py - t.y0) - (t.y1 - t.y0) * (px - t.x0);
  const double d1 = (t.x2 - t.x1) * (py - t.y1) - (t.y2 - t.y1) * (px - t.x1);
  const double d2 = (t.x0 - t.x2) * (py - t.y2) - (t.y0 - t.y2) * (px - t.x2);
  // Testing for mixed signs rather than for one sign accepts triangles of either winding.
  const bool negative = d0 < 0 || d1 < 0 || d2 < 0;
  const bool positive = d0 > 0 || d1 > 0 || d2 > 0;
  return !(negative && positive);
}

// Maps signed distances from -1.5 to 1.5 units onto 0 to 255, so the edge gives 127.5, rounded to
// 128. On the centre line of a regular stroke s is 0.35 and the pixel 157. An infinite distance
// clamps to 0, or to 255 inside a fill. Filled glyphs ignore the half width, so bold does not
// change them.
std::uint8_t pixel_value(double d, bool filled, bool in, double half_width) {
  const double s = filled ? (in ? d : -d) : half_width - d;
  const double v = std::round(std::clamp(s / 3.0 + 0.5, 0.0, 1.0) * 255.0);
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

// Samples at pixel centres: with a left edge of -1.5, column 0 lies at about -1.417. The 6.0 here
// and in Buckets has to stay equal to kSdfPixelsPerUnit, or samples and raster size drift apart.
double sample_x(const SdfRaster& r, std::uint32_t c) { return static_cast<double>(r.rect[0]) + (c + 0.5) / 6.0; }
double sample_y(const SdfRaster& r, std::uint32_t row) { return static_cast<double>(r.rect[3]) - (row + 0.5) / 6.0; }

double half_width(bool bold) { return bold ? 0.595 : 0.35; }

// A uniform grid over the sampled part of the raster whose cells list the items within reach of
// them. Items out of reach of the whole grid are not listed at all.
class Buckets {
 public:
  // The lower edge comes from the sampled height, not from the rectangle, because a raster cut at
  // 512 rows covers just the top 85.33 units.
  Buckets(const SdfRaster& r, double cell)
      : x0_(r.rect[0]), y0_(static_cast<double>(r.rect[3]) - r.height / 6.0), cell_(cell) {
    x1_ = x0_ + r.width / 6.0;
    y1_ = r.rect[3];
    // The extra column and row leave room for points on the far border.
    cols_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((x1_ - x0_) / cell)) + 1);
    rows_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((y1_ - y0_) / cell)) + 1);
    cells_.resize(cols_ * rows_);
  }

  // Lists an item in every cell its box, widened by `reach`, overlaps.
  void add(std::uint32_t item, double bx0, double by0, double bx1, double by1, double reach) {
    if (bx1 + reach < x0_ || bx0 - reach > x1_ || by1 + reach < y0_ || by0 - reach > y1_) return;
    const std::size_t c0 = col(bx0 - reach), c1 = col(bx1 + reach);
    const std::size_t r0 = row(by0 - reach), r1 = row(by1 + reach);
    for (std::size_t r = r0; r <= r1; ++r)
      for (std::size_t c = c0; c <= c1; ++c) cells_[r * cols_ + c].push_back(item);
  }

  // Since items were listed with their boxes widened by the reach, the one cell holding the point
  // names every item that can matter there; neighbouring cells need no look.
  const std::vector<std::uint32_t>& at(double x, double y) const { return cells_[row(y) * cols_ + col(x)]; }

 private:
  std::size_t index(double v, double origin, std::size_t count) const {
    const double k = std::floor((v - origin) / cell_);
    // Values left of the grid, and NaN, go to the first cell, and large ones to the last, before
    // the cast could overflow.
    if (!(k > 0.0)) return 0;
    if (k >= static_cast<double>(count - 1)) return count - 1;
    return static_cast<std::size_t>(k);
  }
  std::size_t col(double x) const { return index(x, x0_, cols_); }
  std::size_t row(double y) const { return index(y, y0_, rows_); }

  double x0_, y0_, cell_;
  double x1_ = 0.0, y1_ = 0.0;
  std::size_t cols_ = 1, rows_ = 1;
  std::vector<std::vector<std::uint32_t>> cells_;
};

}  // namespace

// Has no cut-off by distance, so it serves as the yardstick for the grid version. A change to how
// pixels are computed must reach both loops.
std::optional<SdfRaster> rasterize_glyph_sdf_exhaustive(const GlyphGeometry& glyph, bool bold) {
  auto layout = raster_layout(glyph);
  if (!layout) return std::nullopt;
  SdfRaster& r = layout->raster;
  const auto segments = segments_of(glyph);
  const auto triangles = triangles_of(glyph);
  const bool filled = !triangles.empty();
  for (std::uint32_t row = 0; row < r.height; ++row)
    for (std::uint32_t c = 0; c < r.width; ++c) {
      const double x = sample_x(r, c), y = sample_y(r, row);
      double best = std::numeric_limits<double>::infinity();
      for (const auto& s : segments) best = std::min(best, squared_distance(s, x, y));
      bool in = false;
      for (const auto& t : triangles)
        if (inside(t, x, y)) {
          in = true;
          break;
        }
      r.pixels[static_cast<std::size_t>(row) * r.width + c] = pixel_value(std::sqrt(best), filled, in, half_width(bold));
    }
  return std::move(layout->raster);
}

std::optional<SdfRaster> rasterize_glyph_sdf(const GlyphGeometry& glyph, bool bold) {
  auto layout = raster_layout(glyph);
  if (!layout) return std::nullopt;
  SdfRaster& r = layout->raster;
  const auto segments = segments_of(glyph);
  const auto triangles = triangles_of(glyph);
  const bool filled = !triangles.empty();
  const double h = half_width(bold);
  // Beyond this distance a segment cannot change a pixel: the field is saturated there (strokes
  // at 0, fills at 0 or 255 by the inside test alone). The small excess keeps rounding out of it.
  const double reach = (filled ? 0.0 : h) + kSdfMargin + 0.01;

  Buckets near(r, reach);
  for (std::uint32_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    near.add(i, std::min(s.ax, s.bx), std::min(s.ay, s.by), std::max(s.ax, s.bx), std::max(s.ay, s.by), reach);
  }
  // Triangles are listed without widening, because a triangle affects just the pixels it covers.
  Buckets covering(r, reach);
  for (std::uint32_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    covering.add(i, std::min({t.x0, t.x1, t.x2}), std::min({t.y0, t.y1, t.y2}), std::max({t.x0, t.x1, t.x2}),
                 std::max({t.y0, t.y1, t.y2}), 0.0);
  }
  // Compared with squared distances, which saves a square root per segment.
  const double reach2 = reach * reach;

  for (std::uint32_t row = 0; row < r.height; ++row)
    for (std::uint32_t c = 0; c < r.width; ++c) {
      const double x = sample_x(r, c), y = sample_y(r, row);
      double best = std::numeric_limits<double>::infinity();
      for (std::uint32_t i : near.at(x, y)) best = std::min(best, squared_distance(segments[i], x, y));
      // Only segments within reach were measured: a larger minimum stands for "far".
      if (!(best < reach2)) best = std::numeric_limits<double>::infinity();
      bool in = false;
      if (filled)
        for (std::uint32_t i : covering.at(x, y))
          if (inside(triangles[i], x, y)) {
            in = true;
            break;
          }
      r.pixels[static_cast<std::size_t>(row) * r.width + c] = pixel_value(std::sqrt(best), filled, in, h);
    }
  return std::move(layout->raster);
}

}  // namespace vorn::text
