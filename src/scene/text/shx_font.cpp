/*
 * Loads SHX shape files and turns their pen programs into polylines. A file is split into numbered
 * shapes, an interpreter runs a shape's bytes against a pen that collects points, and the glyph
 * functions scale the result to glyph units. Fonts, decoded shapes and finished glyphs sit in
 * three separate caches, each filled from the one before, and failures are cached like results.
 * Shape 0 is special: its first two body bytes carry the metrics, without which shx_glyph gives no
 * glyph.
 */
#include "scene/text/shx_font.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/bounded_file.hpp"
#include "scene/text/font_cache.hpp"
#include "scene/text/font_notes.hpp"

namespace vorn::text {

namespace {

constexpr std::size_t kShxFileCap = 16u << 20;
constexpr double kPi = 3.14159265358979323846;
constexpr double kOctant = kPi / 4.0;

// Lossy UTF-8: invalid sequences become U+FFFD.
std::string lossy_utf8(std::span<const std::uint8_t> bytes) {
  std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string out;
  out.reserve(raw.size());
  std::size_t pos = 0;
  while (pos < raw.size()) zaruziru::utf8_append(out, zaruziru::utf8_next(raw, pos));
  return out;
}

using FontCache = LruByteCache<std::string, std::shared_ptr<const ShxFont>>;
using ShapeCache = LruByteCache<NameCodeKey, ShxStrokes, NameCodeKeyHash>;
using GlyphCache = LruByteCache<NameCodeKey, GlyphRef, NameCodeKeyHash>;

// The cache is never deleted, so it outlives other static objects. The release hook calls
// font_cache() again and therefore must not run before this initialiser has returned.
FontCache& font_cache() {
  static FontCache* c = [] {
    auto* made = new FontCache(64u << 20);
    register_font_cache_release([]() noexcept { font_cache().clear(); });
    return made;
  }();
  return *c;
}

// Holds strokes in the file's own units, shared by glyphs and by shapes looked up by name.
ShapeCache& shape_cache() {
  static ShapeCache* c = [] {
    auto* made = new ShapeCache(32u << 20);
    register_font_cache_release([]() noexcept { shape_cache().clear(); });
    return made;
  }();
  return *c;
}

GlyphCache& glyph_cache() {
  static GlyphCache* c = [] {
    auto* made = new GlyphCache(32u << 20);
    register_font_cache_release([]() noexcept { glyph_cache().clear(); });
    return made;
  }();
  return *c;
}

// An estimate for the cache's byte budget: names and bodies by their length, plus a flat amount
// per map entry.
std::size_t font_bytes(const ShxFont& f) {
  std::size_t n = sizeof(ShxFont);
  for (const auto& [k, s] : f.shapes) n += sizeof(ShxShape) + 32 + s.name.size() + s.body.size();
  return n;
}

std::size_t polylines_bytes(const ShxPolylines* p) {
  if (!p) return 0;
  std::size_t n = sizeof(ShxPolylines);
  for (const auto& l : *p) n += sizeof(l) + l.size() * sizeof(ShxPoint);
  return n;
}

// A polyline of fewer than two points is dropped, so moves with the pen up leave nothing behind.
// The clear is needed after the move too, as a moved-from vector has no specified content.
void finish_current(ShxPen& pen) {
  if (pen.current.size() >= 2) pen.finished.push_back(std::move(pen.current));
  pen.current.clear();
}

// Applies the pen's scale, so callers pass unscaled steps. With the pen up, the new position
// becomes the first point of the next polyline.
void move_by(ShxPen& pen, double dx, double dy) {
  pen.position = {pen.position[0] + pen.scale * dx, pen.position[1] + pen.scale * dy};
  if (pen.pen_down) {
    pen.current.push_back(pen.position);
  } else {
    finish_current(pen);
    pen.current = {pen.position};
  }
}

// The pen stands on the circle at angle a0, and the centre is worked back from that. A negative
// sweep runs clockwise. A full circle takes 32 chords and one octant 4, never fewer than 2. The
// radius arrives already scaled.
void octant_arc(ShxPen& pen, double radius, double a0, double sweep) {
  if (!(radius > 0.0) || sweep == 0.0) return;
  const double cx = pen.position[0] - radius * std::cos(a0);
  const double cy = pen.position[1] - radius * std::sin(a0);
  const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (2.0 * kPi) * 32.0)));
  for (int k = 1; k <= n; ++k) {
    const double a = a0 + static_cast<double>(k) * sweep / static_cast<double>(n);
    const ShxPoint p{cx + radius * std::cos(a), cy + radius * std::sin(a)};
    if (pen.pen_down) {
      // With the pen up the intermediate points are passed over, and just the end starts a new
      // polyline.
      pen.current.push_back(p);
    } else if (k == n) {
      finish_current(pen);
      pen.current = {p};
    }
    pen.position = p;
  }
}

// The bulge divided by 127 is the tangent of a quarter of the arc's angle, so 127 means a half
// circle. From (0, 0) with dx 2, dy 0 and bulge 127, the radius is 1, the centre (1, 0), and the
// arc runs counterclockwise through (1, -1) to (2, 0). A flat bulge or a lifted pen makes a plain
// move.
void bulge_arc(ShxPen& pen, int dx, int dy, int bulge) {
  const double c = static_cast<double>(bulge) / 127.0;
  if (std::fabs(c) < 1e-6 || !pen.pen_down) {
    move_by(pen, dx, dy);
    return;
  }
  const ShxPoint start = pen.position;
  const ShxPoint end{start[0] + pen.scale * dx, start[1] + pen.scale * dy};
  const double chx = end[0] - start[0];
  const double chy = end[1] - start[1];
  const double h = std::sqrt(chx * chx + chy * chy);
  // Start and end coincide, so there is no chord to divide by below.
  if (h < 1e-12) return;
  const double theta = 4.0 * std::atan(c);
  const double r = h / (2.0 * std::fabs(std::sin(theta / 2.0)));
  // For a half circle the difference is zero and rounding can push it below; the clamp keeps the
  // root from giving NaN.
  const double m = std::sqrt(std::max(0.0, r * r - h * h / 4.0));
  // The centre lies on the perpendicular through the chord's midpoint, left of the direction of
  // travel for a positive angle and right for a negative one.
  const double ms = theta > 0.0 ? m : -m;
  const double cx = (start[0] + end[0]) / 2.0 + ms * (-chy) / h;
  const double cy = (start[1] + end[1]) / 2.0 + ms * chx / h;
  const double a0 = std::atan2(start[1] - cy, start[0] - cx);
  const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(theta) / (2.0 * kPi) * 32.0)));
  for (int k = 1; k <= n; ++k) {
    const double a = a0 + static_cast<double>(k) * theta / static_cast<double>(n);
    pen.current.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  // Replaces the computed last point with the exact end, so rounding does not add up over a chain
  // of arcs.
  pen.current.back() = end;
  pen.position = end;
}

// Reads a shape body; operands past the end read 0.
struct BodyReader {
  std::span<const std::uint8_t> body;
  std::size_t pos = 0;

  int u8() {
    const int v = pos < body.size() ? body[pos] : 0;
    // Advances past the end as well, so at_end() stays true once operands have run out.
    ++pos;
    return v;
  }
  // The byte is read as two's complement: 0xFE is -2.
  int s8() { return static_cast<std::int8_t>(static_cast<std::uint8_t>(u8())); }
  bool at_end() const { return pos >= body.size(); }
};

}  // namespace

// The text before the first 0x1A must contain "shapes". After that byte come four skipped bytes, a
// two-byte count, an index of four bytes per shape (number, then length) and the definitions in
// index order. Numbers are low byte first: 02 01 is 258.
std::shared_ptr<const ShxFont> parse_shx_font(const std::vector<std::uint8_t>& bytes) {
  const auto marker = std::find(bytes.begin(), bytes.end(), std::uint8_t{0x1A});
  if (marker == bytes.end()) return nullptr;
  const std::size_t h = static_cast<std::size_t>(marker - bytes.begin());
  if (lossy_utf8(std::span(bytes.data(), h)).find("shapes") == std::string::npos) return nullptr;
  const std::size_t size = bytes.size();
  if (size - h < 7) return nullptr;  // the 0x1A and six bytes up to the count
  const std::size_t n = bytes[h + 5] | (static_cast<std::size_t>(bytes[h + 6]) << 8);
  const std::size_t index = h + 7;
  // The check above guarantees that `index` is at most `size`, so the subtraction cannot wrap. It
  // also keeps the index reads in the loop inside the buffer.
  if (n * 4 > size - index) return nullptr;

  auto font = std::make_shared<ShxFont>();
  std::size_t p = index + 4 * n;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* e = bytes.data() + index + 4 * i;
    const std::uint16_t number = static_cast<std::uint16_t>(e[0] | (e[1] << 8));
    const std::size_t length = e[2] | (static_cast<std::size_t>(e[3]) << 8);
    // In a file cut short the definition ends with the data; `p` never passes `size`, and later
    // shapes come out empty.
    const std::size_t end = std::min(size, p + length);
    std::span<const std::uint8_t> def(bytes.data() + p, end - p);
    ShxShape shape;
    shape.number = number;
    // The name runs to the first zero byte and the rest is the body. Without a zero byte the shape
    // has no name, and its body starts at the second byte.
    const auto zero = std::find(def.begin(), def.end(), std::uint8_t{0});
    if (zero != def.end()) {
      shape.name = lossy_utf8(std::span(def.data(), static_cast<std::size_t>(zero - def.begin())));
      shape.body.assign(zero + 1, def.end());
    } else if (!def.empty()) {
      shape.body.assign(def.begin() + 1, def.end());
    }
    // When a number occurs twice, the later definition replaces the earlier one.
    font->shapes.insert_or_assign(number, std::move(shape));
    p = end;
  }
  return font;
}

std::shared_ptr<const ShxFont> load_shx_font(const std::string& path) {
  FontCache& cache = font_cache();
  if (auto hit = cache.find(path)) return *hit;
  std::shared_ptr<const ShxFont> font;
  auto bytes = platform::read_bounded_file(path, kShxFileCap);
  if (!bytes) {
    // A file that does not exist is passed over silently; other read errors are noted.
    if (bytes.error() != platform::BoundedReadError::NotFound)
      note_font_problem(fmt::format("SHX file {}: {}; another font is used",
                                    path, platform::bounded_read_error_text(bytes.error(), kShxFileCap)));
  } else {
    font = parse_shx_font(*bytes);
  }
  // A null font is stored too, so a missing or unreadable file is not opened again for each glyph
  // while the entry stays cached.
  cache.insert(path, font, path.size() + 64 + (font ? font_bytes(*font) : 0));
  return font;
}

std::optional<ShxMetrics> shx_font_metrics(const std::string& path) {
  auto font = load_shx_font(path);
  if (!font) return std::nullopt;
  auto it = font->shapes.find(0);
  // A first byte of 0 is refused because shx_glyph divides by it.
  if (it == font->shapes.end() || it->second.body.size() < 2 || it->second.body[0] == 0) return std::nullopt;
  return ShxMetrics{static_cast<double>(it->second.body[0]), static_cast<double>(it->second.body[1])};
}

// Runs one shape's commands on the caller's pen. Subshapes share that pen, so their position,
// scale, pen state and stack carry over to the shape that called them. A missing or empty shape
// draws nothing.
void decode_shx_shape(const ShxFont& font, std::uint16_t number, ShxPen& pen) {
  // Ends subshapes that call each other in a circle, which the test against the shape's own number
  // does not catch.
  if (pen.depth > 4) return;
  auto it = font.shapes.find(number);
  if (it == font.shapes.end() || it->second.body.empty()) return;
  BodyReader r{it->second.body};
  bool skip = false;
  while (true) {
    const int code = r.u8();
    if (code == 0) return;
    // Code 14 suppresses just the command after it. That command still reads its operands, as
    // otherwise they would be taken for commands.
    const bool skipped = skip;
    skip = false;
    if (code >= 15) {
      if (!skipped) {
        static constexpr double kDirections[16][2] = {
            {1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
            {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5}};
        // The high four bits are the length and the low four the direction: 0x31 has length 3 and
        // direction 1, a step of (3, 1.5) before scaling.
        const int length = code >> 4;
        const int dir = code & 15;
        move_by(pen, length * kDirections[dir][0], length * kDirections[dir][1]);
      }
    } else {
      switch (code) {
        case 1:
          if (!skipped) pen.pen_down = true;
          break;
        case 2:
          if (!skipped) pen.pen_down = false;
          break;
        case 3: {
          const int n = r.u8();
          // An operand of 0 is ignored, which avoids a division by zero.
          if (!skipped && n != 0) pen.scale /= n;
          break;
        }
        case 4: {
          const int n = r.u8();
          if (!skipped && n != 0) pen.scale *= n;
          break;
        }
        case 5:
          // The stack holds four positions; a push beyond that is ignored.
          if (!skipped && pen.stack.size() < 4) pen.stack.push_back(pen.position);
          break;
        case 6:
          // Returning to a saved position always begins a new polyline, even with the pen down, so
          // no line joins the two places.
          if (!skipped && !pen.stack.empty()) {
            pen.position = pen.stack.back();
            pen.stack.pop_back();
            finish_current(pen);
            pen.current = {pen.position};
          }
          break;
        case 7: {
          const int sub = r.u8();
          if (!skipped && sub != 0 && sub != number) {
            ++pen.depth;
            decode_shx_shape(font, static_cast<std::uint16_t>(sub), pen);
            --pen.depth;
          }
          break;
        }
        case 8: {
          // The operands are read in separate statements because C++ does not fix the order in
          // which call arguments are evaluated.
          const int dx = r.s8();
          const int dy = r.s8();
          if (!skipped) move_by(pen, dx, dy);
          break;
        }
        case 9:
          while (true) {
            const int dx = r.s8();
            const int dy = r.s8();
            // A pair of zeros ends the list.
            if (dx == 0 && dy == 0) break;
            if (!skipped) move_by(pen, dx, dy);
            if (r.at_end()) break;
          }
          break;
        case 10: {
          const int radius = r.u8();
          const int octant = r.u8();
          if (!skipped) {
            // The low three bits count the octants, with 0 for a full circle; bits 4 to 6 give the
            // starting octant and the top bit means clockwise. 0x92 starts at 45 degrees and
            // sweeps 90 degrees clockwise.
            const int count = (octant & 7) == 0 ? 8 : (octant & 7);
            const double sweep = count * kOctant * ((octant & 0x80) ? -1.0 : 1.0);
            octant_arc(pen, radius * pen.scale, ((octant >> 4) & 7) * kOctant, sweep);
          }
          break;
        }
        case 11: {
          const int start_offset = r.u8();
          const int end_offset = r.u8();
          const int radius_high = r.u8();
          const int radius_low = r.u8();
          const int octant = r.u8();
          if (!skipped) {
            const int count = (octant & 7) == 0 ? 8 : (octant & 7);
            // The offsets trim the arc in 256ths of an octant. Offsets 56 and 28 with octant byte
            // 0x12 take about 9.84 degrees off the start and 39.90 off the end of a 90 degree
            // span, leaving about 40.25.
            const double f0 = start_offset * kOctant / 256.0;
            const double f1 = (255 - end_offset) * kOctant / 256.0;
            // When the trimming exceeds the span the sweep becomes 0, and octant_arc then draws
            // nothing.
            const double magnitude = std::max(0.0, count * kOctant - f0 - f1);
            const double base = ((octant >> 4) & 7) * kOctant;
            const bool clockwise = (octant & 0x80) != 0;
            octant_arc(pen, (radius_high * 256 + radius_low) * pen.scale, clockwise ? base - f0 : base + f0,
                       clockwise ? -magnitude : magnitude);
          }
          break;
        }
        case 12: {
          const int dx = r.s8();
          const int dy = r.s8();
          const int bulge = r.s8();
          if (!skipped) bulge_arc(pen, dx, dy, bulge);
          break;
        }
        case 13:
          while (true) {
            const int dx = r.s8();
            const int dy = r.s8();
            if (dx == 0 && dy == 0) break;
            // Read after the test for the end, because the closing pair of zeros has no bulge
            // byte.
            const int bulge = r.s8();
            if (!skipped) bulge_arc(pen, dx, dy, bulge);
            if (r.at_end()) break;
          }
          break;
        case 14:
          skip = true;
          break;
        default:
          break;
      }
    }
    // A body may end without a closing 0.
    if (r.at_end()) return;
  }
}

// The pen's final x becomes the advance. Polylines stay null when nothing was drawn and the pen
// ended at x = 0; a shape that just moves the pen, such as a space, gets an empty list, so it
// still yields a glyph with an advance.
ShxStrokes shx_font_shape_strokes(const ShxFont& font, std::uint16_t number) {
  ShxPen pen;
  decode_shx_shape(font, number, pen);
  finish_current(pen);
  ShxStrokes out;
  out.advance = pen.position[0];
  if (!pen.finished.empty())
    out.polylines = std::make_shared<const ShxPolylines>(std::move(pen.finished));
  else if (!(std::fabs(pen.position[0]) < 1e-12))
    out.polylines = std::make_shared<const ShxPolylines>();
  return out;
}

ShxStrokes shx_shape_strokes(const std::string& path, std::uint16_t number) {
  ShapeCache& cache = shape_cache();
  NameCodeKey key{path, number};
  if (auto hit = cache.find(key)) return *hit;
  ShxStrokes out;
  // If the font cannot be loaded, the empty result is cached below like any other.
  if (auto font = load_shx_font(path)) out = shx_font_shape_strokes(*font, number);
  const std::size_t bytes = path.size() + 64 + polylines_bytes(out.polylines.get());
  cache.insert(std::move(key), out, bytes);
  return out;
}

GlyphRef shx_glyph(const std::string& path, std::uint32_t code_point) {
  const std::uint16_t code = static_cast<std::uint16_t>(code_point & 0xFFFF);
  GlyphCache& cache = glyph_cache();
  NameCodeKey key{path, code};
  if (auto hit = cache.find(key)) return *hit;
  GlyphRef glyph;
  if (auto metrics = shx_font_metrics(path)) {
    ShxStrokes strokes = shx_shape_strokes(path, code);
    if (strokes.polylines) {
      // Scales the height above the baseline to 9 glyph units: with `above` 6 the factor is 1.5,
      // and a point at (4, 6) lands on (6, 9).
      const double s = 9.0 / metrics->above;
      auto g = std::make_shared<GlyphGeometry>();
      for (const auto& line : *strokes.polylines) {
        GlyphPolyline out;
        out.reserve(line.size());
        for (const auto& p : line) out.push_back({static_cast<float>(p[0] * s), static_cast<float>(p[1] * s)});
        g->strokes.push_back(std::move(out));
      }
      g->advance = static_cast<float>(strokes.advance * s);
      glyph = std::move(g);
    }
  }
  // Null glyphs are cached as well, counted by their key alone.
  const std::size_t bytes = path.size() + 64 + (glyph ? glyph_bytes(*glyph) : 0);
  cache.insert(std::move(key), glyph, bytes);
  return glyph;
}

// Null has three causes: the font did not load, no shape has the name, or the shape found draws
// nothing and ends at x = 0.
std::shared_ptr<const ShxPolylines> shx_shape_by_name(const std::string& path, std::string_view name) {
  auto font = load_shx_font(path);
  if (!font) return nullptr;
  // Several shapes may carry the name: the lowest number wins, so the choice does not depend on
  // the map's order.
  std::optional<std::uint16_t> found;
  for (const auto& [number, shape] : font->shapes)
    if (zaruziru::ascii_iequals(shape.name, name) && (!found || number < *found)) found = number;
  if (!found) return nullptr;
  return shx_shape_strokes(path, *found).polylines;
}

}  // namespace vorn::text
