#include "scene/model/gdi/raster.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "scene/model/picture_limits.hpp"

namespace vorn::scene::gdi {

namespace {

struct Edge {
  float xa, ya, xb, yb;  // as given, so that crossings are computed exactly as the ring states them
  float top, bottom;     // min and max of ya, yb
};

bool finite(const CanvasPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Spends `cost` from the budget; false once it is spent.
bool spend(MetafileCanvas& canvas, std::uint64_t cost) {
  if (canvas.budget < cost) {
    canvas.budget = 0;
    return false;
  }
  canvas.budget -= cost;
  return true;
}

// The rows a shape spanning lowest..highest covers: floor(max(lowest, clip y0)) (not below 0) up to,
// excluding, min(ceil(min(highest, clip y1)), height).
std::pair<std::int64_t, std::int64_t> row_range(const MetafileCanvas& canvas, float lowest, float highest) {
  const std::int64_t first = std::max<std::int64_t>(0, saturate_cast<std::int64_t>(std::floor(std::max(lowest, canvas.clip[1]))));
  const std::int64_t end = std::min<std::int64_t>(saturate_cast<std::int64_t>(std::ceil(std::min(highest, canvas.clip[3]))),
                                                  canvas.height);
  return {first, end};
}

// Sets `count` pixels from p on to one colour: one pixel written, then copied onto the rest in
// doubling blocks.
void fill_pixels(std::uint8_t* p, std::size_t count, std::uint32_t colour) {
  if (count == 0) return;
  const std::size_t bytes = count * 4;
  std::memcpy(p, &colour, 4);
  for (std::size_t done = 4; done < bytes; done *= 2) std::memcpy(p + done, p, std::min(done, bytes - done));
}

// Paints columns from..to of a row kept as runs, in place: the runs it covers become at most
// three (what is left of the first and last and the painted one), joined with neighbours of the
// same colour; false once the runs are more than kMaxRowRuns.
bool paint_runs(std::vector<ColourRun>& runs, std::uint32_t width, std::uint32_t from, std::uint32_t to, std::uint32_t colour) {
  if (runs.empty()) {
    // Room for a few shapes at once: a row grows by two runs a shape, and growing one at a time
    // cost each row of a stroke three allocations.
    runs.reserve(8);
    runs.push_back({width, kOpaqueWhite});
  }
  const auto ends_before = [](const ColourRun& run, std::uint32_t column) { return run.end <= column; };
  // The runs holding columns from and to - 1.
  auto first = static_cast<std::size_t>(std::lower_bound(runs.begin(), runs.end(), from, ends_before) - runs.begin());
  auto last = static_cast<std::size_t>(std::lower_bound(runs.begin(), runs.end(), to - 1, ends_before) - runs.begin());
  const std::uint32_t first_begin = first == 0 ? 0 : runs[first - 1].end;
  const ColourRun left{from, runs[first].colour}, right = runs[last];
  std::array<ColourRun, 3> pieces;
  std::size_t count = 0;
  if (first_begin < from && left.colour != colour) pieces[count++] = left;
  else if (first_begin == from && first > 0 && runs[first - 1].colour == colour) --first;  // joins the run before
  ColourRun painted{to, colour};
  if (right.end > to && right.colour == colour) painted.end = right.end;
  else if (right.end == to && last + 1 < runs.size() && runs[last + 1].colour == colour) painted.end = runs[++last].end;
  pieces[count++] = painted;
  if (right.end > to && right.colour != colour) pieces[count++] = right;
  // runs[first..last] become the pieces.
  const std::size_t replaced = last - first + 1;
  if (count <= replaced) {
    std::copy(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(count), runs.begin() + static_cast<std::ptrdiff_t>(first));
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(first + count), runs.begin() + static_cast<std::ptrdiff_t>(last + 1));
  } else {
    std::copy(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(replaced), runs.begin() + static_cast<std::ptrdiff_t>(first));
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(last + 1), pieces.begin() + static_cast<std::ptrdiff_t>(replaced),
                pieces.begin() + static_cast<std::ptrdiff_t>(count));
  }
  return runs.size() <= kMaxRowRuns;
}

// Writes a row kept as runs as `width` pixels.
void runs_to_pixels(const std::vector<ColourRun>& runs, std::uint32_t width, std::uint8_t* dst) {
  if (runs.empty()) {
    std::memset(dst, 255, static_cast<std::size_t>(width) * 4);
    return;
  }
  std::uint32_t begin = 0;
  for (const ColourRun& run : runs) {
    fill_pixels(dst + static_cast<std::size_t>(begin) * 4, run.end - begin, run.colour);
    begin = run.end;
  }
}

// Sets pixels round(max(from, clip x0, 0)) up to, excluding, round(min(to, clip x1, width)) of a row;
// a span over the whole width makes the row one run.
void fill_span(MetafileCanvas& canvas, std::int64_t row, float from, float to, std::uint32_t colour) {
  const std::int64_t x0 = saturate_cast<std::int64_t>(std::round(std::max({from, canvas.clip[0], 0.0f})));
  const std::int64_t x1 = saturate_cast<std::int64_t>(std::round(std::min({to, canvas.clip[2], static_cast<float>(canvas.width)})));
  if (x1 <= x0 || !spend(canvas, static_cast<std::uint64_t>(x1 - x0))) return;
  CanvasRow& r = canvas.rows[static_cast<std::size_t>(row)];
  if (x0 == 0 && x1 == canvas.width) {
    r.pixels = {};
    r.runs.assign(1, ColourRun{canvas.width, colour});
    return;
  }
  if (r.pixels.empty() &&
      paint_runs(r.runs, canvas.width, static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(x1), colour))
    return;
  fill_pixels(canvas_row_to_draw(canvas, static_cast<std::uint32_t>(row)) + static_cast<std::size_t>(x0) * 4,
              static_cast<std::size_t>(x1 - x0), colour);
}

float crossing(const Edge& e, float y) { return e.xa + (e.xb - e.xa) * (y - e.ya) / (e.yb - e.ya); }

}  // namespace

MetafileCanvas make_canvas(std::uint32_t width, std::uint32_t height) {
  MetafileCanvas canvas;
  canvas.width = width;
  canvas.height = height;
  canvas.rows.resize(height);
  canvas.clip = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
  return canvas;
}

std::uint8_t* canvas_row_to_draw(MetafileCanvas& canvas, std::uint32_t y) {
  CanvasRow& row = canvas.rows[y];
  if (row.pixels.empty()) {
    row.pixels.resize(static_cast<std::size_t>(canvas.width) * 4);
    runs_to_pixels(row.runs, canvas.width, row.pixels.data());
    row.runs = {};
  }
  return row.pixels.data();
}

void fill_polygon(MetafileCanvas& canvas, std::span<const Ring> rings, std::uint32_t colour) {
  // Scratch lists kept per thread: a metafile fills tens of thousands of small shapes.
  thread_local std::vector<Edge> edges;
  thread_local std::vector<const Edge*> active;
  thread_local std::vector<float> xs;
  edges.clear();
  active.clear();
  float lowest = INFINITY, highest = -INFINITY;
  for (const Ring& ring : rings) {
    if (ring.size() < 3) continue;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const CanvasPoint& a = ring[i];
      const CanvasPoint& b = ring[(i + 1) % ring.size()];
      if (finite(a)) {
        lowest = std::min(lowest, a.y);
        highest = std::max(highest, a.y);
      }
      // Horizontal edges never cross a scan line under the half-open rule; edges through a
      // non-finite point are left out.
      if (!finite(a) || !finite(b) || a.y == b.y) continue;
      edges.push_back({a.x, a.y, b.x, b.y, std::min(a.y, b.y), std::max(a.y, b.y)});
    }
  }
  if (edges.empty()) return;
  const auto [first, end] = row_range(canvas, lowest, highest);
  if (first >= end || !spend(canvas, edges.size())) return;

  // Active edge table: edges enter when the scan line reaches their top and leave at their bottom.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
  std::size_t next = 0;
  for (std::int64_t row = first; row < end; ++row) {
    const float y = static_cast<float>(row) + 0.5f;
    while (next < edges.size() && edges[next].top <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });
    if (!spend(canvas, active.size() + 1)) return;
    xs.clear();
    for (const Edge* e : active) xs.push_back(crossing(*e, y));
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) fill_span(canvas, row, xs[i], xs[i + 1], colour);
    if (active.empty() && next == edges.size()) break;
  }
}

void stroke_polyline(MetafileCanvas& canvas, std::span<const CanvasPoint> points, float width, std::uint32_t colour) {
  if (points.size() < 2) return;
  const float h = std::max(width, 1.0f) / 2.0f;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const CanvasPoint p = points[i], q = points[i + 1];
    const float dx = q.x - p.x, dy = q.y - p.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length >= 1e-6f) || !std::isfinite(length)) continue;
    const float nx = -dy / length * h, ny = dx / length * h;
    const Ring quad{{p.x + nx, p.y + ny}, {q.x + nx, q.y + ny}, {q.x - nx, q.y - ny}, {p.x - nx, p.y - ny}};
    fill_polygon(canvas, std::span<const Ring>(&quad, 1), colour);
  }
}

void fill_rect(MetafileCanvas& canvas, float x0, float y0, float x1, float y1, std::uint32_t colour) {
  const Ring box{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  fill_polygon(canvas, std::span<const Ring>(&box, 1), colour);
}

void fill_triangles(MetafileCanvas& canvas, std::span<const CanvasPoint> points, std::uint32_t colour) {
  for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
    const CanvasPoint a = points[i], b = points[i + 1], c = points[i + 2];
    if (!finite(a) || !finite(b) || !finite(c)) continue;
    const float doubled = std::abs((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x));
    if (!(doubled >= 1e-12f)) continue;
    const auto [first, end] = row_range(canvas, std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}));
    if (first < end && !spend(canvas, static_cast<std::uint64_t>(end - first))) return;
    const std::array<Edge, 3> edges{Edge{a.x, a.y, b.x, b.y, 0, 0}, Edge{b.x, b.y, c.x, c.y, 0, 0}, Edge{c.x, c.y, a.x, a.y, 0, 0}};
    for (std::int64_t row = first; row < end; ++row) {
      const float y = static_cast<float>(row) + 0.5f;
      float from = INFINITY, to = -INFINITY;
      for (const Edge& e : edges) {
        if (!((e.ya <= y && y < e.yb) || (e.yb <= y && y < e.ya))) continue;
        const float x = crossing(e, y);
        from = std::min(from, x);
        to = std::max(to, x);
      }
      if (from <= to) fill_span(canvas, row, from, to, colour);
    }
  }
}

void draw_image(MetafileCanvas& canvas, const ImageSource& source, float sx, float sy, float sw, float sh, float dx0,
                float dy0, float dx1, float dy1) {
  if (source.width == 0 || source.height == 0 || !source.row) return;
  if (!(std::abs(dx1 - dx0) >= 0.5f) || !(std::abs(dy1 - dy0) >= 0.5f)) return;
  const auto [row0, row1] = row_range(canvas, std::min(dy0, dy1), std::max(dy0, dy1));
  const std::int64_t col0 = std::max<std::int64_t>(0, saturate_cast<std::int64_t>(std::floor(std::max(std::min(dx0, dx1), canvas.clip[0]))));
  const std::int64_t col1 = std::min<std::int64_t>(saturate_cast<std::int64_t>(std::ceil(std::min(std::max(dx0, dx1), canvas.clip[2]))),
                                                   canvas.width);
  if (row0 >= row1 || col0 >= col1) return;
  if (!spend(canvas, static_cast<std::uint64_t>(row1 - row0) * static_cast<std::uint64_t>(col1 - col0))) return;
  std::int64_t read_row = -1;
  std::span<const std::uint8_t> pixels;
  for (std::int64_t j = row0; j < row1; ++j) {
    std::uint8_t* canvas_row = nullptr;
    const std::int64_t src_row = saturate_cast<std::int64_t>(std::floor((static_cast<float>(j) + 0.5f - dy0) / (dy1 - dy0) * sh + sy));
    if (src_row < 0 || src_row >= source.height) continue;
    if (src_row != read_row) {
      // Reading a row costs its width, whatever part of it is drawn.
      if (!spend(canvas, source.width)) return;
      pixels = source.row(static_cast<std::uint32_t>(src_row));
      read_row = src_row;
      if (pixels.size() < std::size_t{source.width} * 4) return;
    }
    for (std::int64_t i = col0; i < col1; ++i) {
      const std::int64_t src_col = saturate_cast<std::int64_t>(std::floor((static_cast<float>(i) + 0.5f - dx0) / (dx1 - dx0) * sw + sx));
      if (src_col < 0 || src_col >= source.width) continue;
      const std::uint8_t* s = pixels.data() + static_cast<std::size_t>(src_col) * 4;
      const std::uint32_t a = s[3];
      if (a == 0) continue;
      if (!canvas_row) canvas_row = canvas_row_to_draw(canvas, static_cast<std::uint32_t>(j));
      std::uint8_t* d = canvas_row + static_cast<std::size_t>(i) * 4;
      if (a == 255) {
        std::memcpy(d, s, 4);
        continue;
      }
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * (255 - a)) / 255);
      d[3] = 255;
    }
  }
}

namespace {

// One output row from two canvas rows, two pixels by two: the only reduction the players use. The
// two pixels of a row are read as one 64-bit word and their bytes summed in 16-bit lanes (every
// other byte at a time), so that a pixel costs two reads and one write rather than sixteen and
// four; each channel is the same sum of four bytes divided by four.
void average_two_rows(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst, std::uint32_t out_width) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
  for (std::uint32_t x = 0; x < out_width; ++x, a += 8, b += 8, dst += 4) {
    std::uint64_t top, bottom;
    std::memcpy(&top, a, 8);
    std::memcpy(&bottom, b, 8);
    // Red and blue of both pixels, then green and alpha, each lane at most 2 × 255.
    const std::uint64_t red_blue = (top & kEvenBytes) + (bottom & kEvenBytes);
    const std::uint64_t green_alpha = ((top >> 8) & kEvenBytes) + ((bottom >> 8) & kEvenBytes);
    // The left pixel's lanes plus the right one's: at most 4 × 255, so a quarter fits a byte.
    const auto quarter = [](std::uint64_t lanes) {
      const auto sum = static_cast<std::uint32_t>(lanes) + static_cast<std::uint32_t>(lanes >> 32);
      return (sum >> 2) & 0x00FF00FFu;
    };
    const std::uint32_t pixel = quarter(red_blue) | quarter(green_alpha) << 8;
    std::memcpy(dst, &pixel, 4);
  }
}

}  // namespace

namespace {

// Each channel of four pixels summed and divided by four, as the two-row reduction does.
std::uint32_t average_of_four(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  std::uint32_t out = 0;
  for (std::uint32_t shift = 0; shift < 32; shift += 8)
    out |= (((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu) + ((c >> shift) & 0xFFu) + ((d >> shift) & 0xFFu)) / 4 << shift;
  return out;
}

// One output row from two canvas rows kept as runs (none empty), a stretch of one colour pair at a
// time: output pixels within a stretch are one average, and a pixel across the boundary of two
// stretches (one at an odd column) averages the colours on both sides. The output starts white.
void average_two_run_rows(const std::vector<ColourRun>& top, const std::vector<ColourRun>& bottom, std::uint8_t* dst,
                          std::uint32_t out_width) {
  const std::uint32_t columns = out_width * 2;
  std::size_t i = 0, j = 0;
  std::uint32_t begin = 0, left_top = 0, left_bottom = 0;
  while (begin < columns) {
    const std::uint32_t end = std::min({top[i].end, bottom[j].end, columns});
    const std::uint32_t t = top[i].colour, b = bottom[j].colour;
    if (begin % 2 == 1) {
      const std::uint32_t pixel = average_of_four(left_top, left_bottom, t, b);
      std::memcpy(dst + static_cast<std::size_t>(begin / 2) * 4, &pixel, 4);
    }
    const std::uint32_t first = (begin + 1) / 2, last = end / 2;
    const std::uint32_t pixel = average_of_four(t, t, b, b);
    if (first < last && pixel != kOpaqueWhite) fill_pixels(dst + static_cast<std::size_t>(first) * 4, last - first, pixel);
    left_top = t;
    left_bottom = b;
    begin = end;
    if (top[i].end == end) ++i;
    if (bottom[j].end == end) ++j;
  }
}

bool same_rows(const CanvasRow& a, const CanvasRow& b, const std::vector<ColourRun>& white) {
  return a.pixels == b.pixels && (a.runs.empty() ? white : a.runs) == (b.runs.empty() ? white : b.runs);
}

}  // namespace

PictureRows downsample(const MetafileCanvas& canvas, std::uint32_t k) {
  PictureRows out;
  const std::size_t row_bytes = static_cast<std::size_t>(canvas.width) * 4;
  const std::vector<ColourRun> white{ColourRun{canvas.width, kOpaqueWhite}};
  // Pixels of rows kept as runs, made where a block reads them pixel by pixel; one per row of a block.
  std::vector<std::vector<std::uint8_t>> made(std::max<std::uint32_t>(k, 1));
  auto row_pixels = [&](std::uint32_t y, std::uint32_t slot) {
    const CanvasRow& row = canvas.rows[y];
    if (!row.pixels.empty()) return row.pixels.data();
    made[slot].resize(row_bytes);
    runs_to_pixels(row.runs, canvas.width, made[slot].data());
    return static_cast<const std::uint8_t*>(made[slot].data());
  };
  if (k <= 1) {
    out.width = canvas.width;
    out.height = canvas.height;
    out.rows.resize(out.height);
    for (std::uint32_t y = 0; y < canvas.height; ++y) {
      const CanvasRow& row = canvas.rows[y];
      if (!row.pixels.empty()) out.rows[y] = row.pixels;
      else if (!row.runs.empty()) {
        out.rows[y].resize(row_bytes);
        runs_to_pixels(row.runs, canvas.width, out.rows[y].data());
      }
    }
    return out;
  }
  out.width = std::max<std::uint32_t>(1, canvas.width / k);
  out.height = std::max<std::uint32_t>(1, canvas.height / k);
  out.rows.resize(out.height);
  const std::size_t out_row_bytes = static_cast<std::size_t>(out.width) * 4;
  const std::uint32_t rows = std::min(k, canvas.height), cols = std::min(k, canvas.width);
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(out.width) * 4);
  // Rows the same as the ones before (a fill across the canvas) average to the same row.
  auto same_as_before = [&](std::uint32_t y) {
    if (y == 0) return false;
    for (std::uint32_t dy = 0; dy < rows; ++dy)
      if (!same_rows(canvas.rows[y * k + dy], canvas.rows[(y - 1) * k + dy], white)) return false;
    return true;
  };
  // Rows nothing drew on, or that a white fill covers, leave their output row unmade; most rows of
  // a sparse picture are such.
  auto all_white = [&](std::uint32_t y) {
    for (std::uint32_t dy = 0; dy < rows; ++dy) {
      const CanvasRow& row = canvas.rows[y * k + dy];
      if (!row.pixels.empty() || !(row.runs.empty() || row.runs == white)) return false;
    }
    return true;
  };
  for (std::uint32_t y = 0; y < out.height; ++y) {
    if (all_white(y)) continue;
    if (same_as_before(y)) {
      out.rows[y] = out.rows[y - 1];
      continue;
    }
    // The averaging of rows kept as runs leaves what averages to white as it found it.
    std::vector<std::uint8_t>& made_row = out.rows[y];
    made_row.assign(out_row_bytes, 255);
    std::uint8_t* dst = made_row.data();
    if (k == 2 && rows == 2 && cols == 2) {
      const CanvasRow& top = canvas.rows[y * 2];
      const CanvasRow& bottom = canvas.rows[y * 2 + 1];
      if (top.pixels.empty() && bottom.pixels.empty())
        average_two_run_rows(top.runs.empty() ? white : top.runs, bottom.runs.empty() ? white : bottom.runs, dst, out.width);
      else
        average_two_rows(row_pixels(y * 2, 0), row_pixels(y * 2 + 1, 1), dst, out.width);
      continue;
    }
    std::fill(sums.begin(), sums.end(), 0u);
    for (std::uint32_t dy = 0; dy < rows; ++dy) {
      const std::uint8_t* row = row_pixels(y * k + dy, dy);
      for (std::uint32_t x = 0; x < out.width; ++x) {
        const std::uint8_t* block = row + static_cast<std::size_t>(x) * k * 4;
        std::uint32_t* sum = sums.data() + static_cast<std::size_t>(x) * 4;
        for (std::uint32_t dx = 0; dx < cols; ++dx, block += 4) {
          sum[0] += block[0];
          sum[1] += block[1];
          sum[2] += block[2];
          sum[3] += block[3];
        }
      }
    }
    for (std::size_t i = 0; i < sums.size(); ++i) dst[i] = static_cast<std::uint8_t>(sums[i] / (k * k));
  }
  return out;
}

RgbaRaster joined_rows(const PictureRows& picture) {
  RgbaRaster out;
  out.width = picture.width;
  out.height = picture.height;
  const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * 4;
  out.pixels.assign(row_bytes * picture.height, 255);
  for (std::uint32_t y = 0; y < picture.height; ++y)
    if (!picture.rows[y].empty()) std::memcpy(out.pixels.data() + y * row_bytes, picture.rows[y].data(), row_bytes);
  return out;
}

}  // namespace vorn::scene::gdi
