/*
 * Cuts a polyline into the pieces of a repeating pattern and returns them as wires.
 * apply_complex_linetype scales the pattern, refits it on request so that both ends get a dash,
 * then walks the segments with one position in the pattern that carries over the corners. The walk
 * gathers dash, dot and shape strokes as point runs and text as glyph vertices; at the end the
 * runs become wires and the vertices go into one more wire. An open dash has to be flushed before
 * another kind of piece is added, or pieces would join up or come out of order.
 */
#include "scene/text/complex_linetype.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/text/builtin_fonts.hpp"
#include "scene/text/font_notes.hpp"
#include "scene/text/glyph_run.hpp"
#include "scene/text/sdf_atlas.hpp"
#include "scene/text/shx_font.hpp"

namespace vorn::text {

namespace {

using namespace linetype_element;

constexpr float kDegreesToRadians = 0.017453292f;

WireModel run_wire(std::vector<Point3f>&& points, std::string_view name, const std::array<float, 4>& color,
                   bool selected, float line_weight_px) {
  WireModel w;
  w.name = std::string(name);
  w.points = std::move(points);
  w.color = color;
  w.selected = selected;
  w.line_weight_px = line_weight_px;
  w.plinegen = true;
  return w;
}

// The frame of one segment of the walk.
struct Segment {
  Point3f p0, p1;
  float length;
  Point3f d, n;

  Point3f at(float t) const {
    return {p0[0] + (p1[0] - p0[0]) * t / length, p0[1] + (p1[1] - p0[1]) * t / length,
            p0[2] + (p1[2] - p0[2]) * t / length};
  }
  Point3f offset(const Point3f& q, float along, float across) const {
    return {q[0] + along * d[0] + across * n[0], q[1] + along * d[1] + across * n[1], q[2] + along * d[2] + across * n[2]};
  }
};

// Multiplies the lengths, offsets and sizes by the scale, while rotations, codes and strings stay
// as they are. With scale 2, a shape at offset 0.5 and scale 0.3 becomes offset 1 and scale 0.6,
// so the placing code must not scale again.
std::vector<LinetypeElement> scaled_pattern(const std::vector<LinetypeElement>& elements, float scale) {
  std::vector<LinetypeElement> out;
  out.reserve(elements.size());
  for (const auto& e : elements) {
    if (const auto* d = std::get_if<Dash>(&e))
      out.push_back(Dash{d->length * scale});
    else if (const auto* g = std::get_if<Gap>(&e))
      out.push_back(Gap{g->length * scale});
    else if (const auto* s = std::get_if<Shape>(&e)) {
      Shape c = *s;
      c.offset_x *= scale;
      c.offset_y *= scale;
      c.scale *= scale;
      out.push_back(std::move(c));
    } else if (const auto* t = std::get_if<Text>(&e)) {
      Text c = *t;
      c.offset_x *= scale;
      c.offset_y *= scale;
      c.height *= scale;
      out.push_back(std::move(c));
    } else {
      out.push_back(e);
    }
  }
  return out;
}

// Dots, shapes and texts count as zero length: they sit at a point of the line and use none of it
// up.
float length_of(const LinetypeElement& e) {
  if (const auto* d = std::get_if<Dash>(&e)) return d->length;
  if (const auto* g = std::get_if<Gap>(&e)) return g->length;
  return 0.0f;
}

// The pattern cut to start and end with a dash of equal length; none when it does not apply.
std::optional<std::vector<LinetypeElement>> aligned_pattern(const std::vector<LinetypeElement>& pattern, float g,
                                                            float h, float w) {
  // The pattern must not be empty here; the caller has checked that. g is the pattern's length, h
  // the length of this polyline and w that of the whole curve. With a single element the fill loop
  // below would index past the end, hence the size test.
  const auto* first = std::get_if<Dash>(&pattern.front());
  if (!first || !(first->length > 0.0f) || !(g < w) || !(g < h) || pattern.size() < 2) return std::nullopt;
  const float j = first->length;
  // k is the number of whole patterns that fits best, and e is the end dash that takes up the
  // difference. For a dash of 2 and a gap of 1 on a line of 10, g is 3, k is round(8 / 3) = 3 and
  // e is (2 + 10 - 9) / 2 = 1.5, which leaves u = 7 to fill between the end dashes.
  const float k = std::max(1.0f, std::round((w - j) / g));
  // Below 0.0001 of half length there is no room for the two end dashes: no alignment.
  if (!(h / 2.0f >= 0.0001f)) return std::nullopt;
  const float e = std::clamp((j + w - g * k) / 2.0f, 0.0001f, h / 2.0f);
  const float u = h - 2.0f * e;
  if (!(u / g <= 5e4f)) return std::nullopt;
  std::vector<LinetypeElement> out{Dash{e}};
  if (u > 1e-6f) {
    float acc = 0.0f;
    // Starts at element 1 because the end dash stands in for the first one. In the example the
    // fill is 1, 2, 1, 2, 1, so it ends on a gap. The last piece is shortened to fit, and
    // zero-length elements are copied without moving acc.
    for (std::size_t i = 1; acc < u - 1e-6f; i = (i + 1) % pattern.size()) {
      const LinetypeElement& el = pattern[i];
      if (const auto* d = std::get_if<Dash>(&el)) {
        const float len = std::min(d->length, u - acc);
        out.push_back(Dash{len});
        acc += len;
      } else if (const auto* gp = std::get_if<Gap>(&el)) {
        const float len = std::min(gp->length, u - acc);
        out.push_back(Gap{len});
        acc += len;
      } else {
        out.push_back(el);
      }
    }
  }
  out.push_back(Dash{e});
  return out;
}

class Walk {
 public:
  Walk(std::string_view name, const std::array<float, 4>& color) : name_(name), color_(color) {}

  std::vector<std::vector<Point3f>> runs;
  std::vector<TextVertex> text_verts;
  bool capped = false;

  void flush() {
    if (!current_.empty()) runs.push_back(std::move(current_));
    current_.clear();
  }
  std::vector<Point3f>& current() { return current_; }

  void place_shape(const Shape& s, const Segment& seg, const Point3f& at) {
    const Point3f q = seg.offset(at, s.offset_x, s.offset_y);
    const float r = s.rotation * kDegreesToRadians;
    const float cr = std::cos(r), sr = std::sin(r);
    // Scales the point, turns it by the shape's rotation, then lays it out along and across the
    // segment. With scale 2 and rotation 90, the point (1, 0) ends up about 2 units across and 0
    // along.
    auto place = [&](float sx, float sy) {
      const float a = sx * s.scale, b = sy * s.scale;
      return seg.offset(q, a * cr - b * sr, a * sr + b * cr);
    };
    std::shared_ptr<const ShxPolylines> shx;
    // Code 0 looks the shape up by name. Without an SHX result the built-in shape of that name is
    // tried, and if there is none either, nothing is drawn.
    if (!s.file.empty()) shx = s.code != 0 ? shx_shape_strokes(s.file, s.code).polylines : shx_shape_by_name(s.file, s.name);
    if (shx) {
      for (const auto& line : *shx) {
        std::vector<Point3f> run;
        for (const auto& p : line) run.push_back(place(static_cast<float>(p[0]), static_cast<float>(p[1])));
        runs.push_back(std::move(run));
      }
    } else if (const GlyphGeometry* g = linetype_shape_glyph(s.name)) {
      for (const auto& line : g->strokes) {
        std::vector<Point3f> run;
        for (const auto& p : line) run.push_back(place(p[0], p[1]));
        runs.push_back(std::move(run));
      }
    }
  }

  void place_text(const Text& t, const Segment& seg, const Point3f& at) {
    const Point3f q = seg.offset(at, t.offset_x, t.offset_y);
    const std::string plain = percent_codes_to_text(t.text);
    // The text turns with the segment's direction in the XY plane: on a segment going straight up,
    // a text rotation of 90 degrees gives 180 in all.
    const float rotation = std::atan2(seg.d[1], seg.d[0]) + t.rotation * kDegreesToRadians;
    std::vector<GlyphQuad> quads;
    {
      auto atlas = lock_sdf_atlas();
      quads = place_glyph_run(*atlas, t.height, rotation, 1.0f, 0.0f, 1.0f, t.font_name, false, plain);
    }
    push_glyph_quads(text_verts, quads, {q[0], q[1], q[2]}, 1.0, color_, 0.0f);
  }

 private:
  std::string_view name_;
  const std::array<float, 4>& color_;
  std::vector<Point3f> current_;
};

}  // namespace

std::string percent_codes_to_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '%') {
      const char c = text[i + 2];
      const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
      if (lower == 'c' || lower == 'd' || lower == 'p') {
        zaruziru::utf8_append(out, lower == 'c' ? U'\u2300' : lower == 'd' ? U'\u00B0' : U'\u00B1');
        i += 3;
        continue;
      }
      if (c == '%') {
        out.push_back('%');
        i += 3;
        continue;
      }
      if (lower == 'o' || lower == 'u') {
        i += 3;
        continue;
      }
      auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
      // Needs three digits: %%065 gives code 65, the letter A, while %%65 at the end of a text
      // stays as written.
      if (digit(i + 2) && digit(i + 3) && digit(i + 4)) {
        const int code = (text[i + 2] - '0') * 100 + (text[i + 3] - '0') * 10 + (text[i + 4] - '0');
        zaruziru::utf8_append(out, static_cast<char32_t>(code));
        i += 5;
        continue;
      }
      out += "%%";  // unchanged; what follows is read as usual
      i += 2;
      continue;
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

const GlyphGeometry* linetype_shape_glyph(std::string_view name) {
  const BuiltinFontTable& table = builtin_font_table();
  auto it = table.find("LTYPESHP");
  return it == table.end() ? nullptr : it->second->named_glyph(name);
}

std::vector<WireModel> runs_to_wire_models(std::vector<std::vector<Point3f>>&& runs, std::string_view name,
                                           const std::array<float, 4>& color, bool selected, float line_weight_px) {
  std::vector<WireModel> out;
  out.reserve(runs.size());
  for (auto& run : runs)
    if (run.size() >= 2) out.push_back(run_wire(std::move(run), name, color, selected, line_weight_px));
  return out;
}

std::vector<WireModel> apply_complex_linetype(std::string_view name, const std::vector<Point3f>& polyline,
                                              const std::vector<LinetypeElement>& elements, float scale,
                                              const std::array<float, 4>& color, bool selected, float line_weight_px,
                                              std::optional<float> end_alignment_length) {
  if (polyline.size() < 2 || elements.empty()) return {};
  std::vector<LinetypeElement> pattern = scaled_pattern(elements, scale);
  float g = 0.0f;
  for (const auto& e : pattern) g += length_of(e);
  float h = 0.0f;
  for (std::size_t i = 1; i < polyline.size(); ++i) {
    const float dx = polyline[i][0] - polyline[i - 1][0], dy = polyline[i][1] - polyline[i - 1][1],
                dz = polyline[i][2] - polyline[i - 1][2];
    h += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  // Written as negated comparisons so that NaN is rejected as well. The second test refuses lines
  // of more than a million repeats.
  if (!(g >= 1e-10f) || !(h / g <= 1e6f)) return {};

  bool once = false;
  if (end_alignment_length)
    if (auto aligned = aligned_pattern(pattern, g, h, *end_alignment_length)) {
      pattern = std::move(*aligned);
      // An aligned pattern already covers the whole line, so it is walked one time and not
      // repeated.
      once = true;
    }

  Walk walk(name, color);
  // k and consumed live outside the segment loop, so a dash of 4 that meets a corner after 3
  // continues for 1 on the next segment, as one run bent at the corner.
  std::size_t k = 0;
  float consumed = 0.0f;
  bool done = false;
  for (std::size_t i = 1; i < polyline.size() && !done; ++i) {
    Segment seg;
    seg.p0 = polyline[i - 1];
    seg.p1 = polyline[i];
    const float dx = seg.p1[0] - seg.p0[0], dy = seg.p1[1] - seg.p0[1], dz = seg.p1[2] - seg.p0[2];
    seg.length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(seg.length >= 1e-10f)) continue;
    const float len = seg.length;
    seg.d = {dx / len, dy / len, dz / len};
    seg.n = {-dy / len, dx / len, dz / len};
    float t = 0.0f;
    while (t < len - 1e-6f) {
      if (once && k >= pattern.size()) {
        done = true;
        break;
      }
      if (walk.runs.size() >= kComplexLinetypeWireLimit) {
        // Too many pieces: the rest of the line is one solid run.
        walk.flush();
        std::vector<Point3f> rest{seg.at(t)};
        for (std::size_t r = i; r < polyline.size(); ++r) rest.push_back(polyline[r]);
        walk.runs.push_back(std::move(rest));
        walk.capped = true;
        done = true;
        break;
      }
      const LinetypeElement& el = pattern[k % pattern.size()];
      if (std::holds_alternative<Dash>(el) || std::holds_alternative<Gap>(el)) {
        const bool dash = std::holds_alternative<Dash>(el);
        const float el_len = length_of(el);
        // An open run already ends at this point, either at a corner or at the end of a preceding
        // dash, so the start is added just for a new run.
        if (dash && walk.current().empty()) walk.current().push_back(seg.at(t));
        if (!dash) walk.flush();
        float step = std::min(el_len - consumed, len - t);
        if (std::isnan(step)) step = el_len - consumed;
        t += step;
        if (dash) walk.current().push_back(seg.at(t));
        consumed += step;
        // Float steps may miss the exact length, hence the tolerance. When the segment ends first,
        // k stays and the rest of the element is used up on the next segment.
        if (std::fabs(consumed - el_len) < 1e-6f) {
          ++k;
          consumed = 0.0f;
        }
        continue;
      }
      walk.flush();
      const Point3f at = seg.at(t);
      // A dot is two equal points because runs with fewer than two are dropped later.
      if (std::holds_alternative<Dot>(el))
        walk.runs.push_back({at, at});
      else if (const auto* s = std::get_if<Shape>(&el))
        walk.place_shape(*s, seg, at);
      else
        walk.place_text(std::get<Text>(el), seg, at);
      ++k;
      consumed = 0.0f;
    }
  }
  walk.flush();
  if (walk.capped)
    note_font_problem(fmt::format("linetype {}: more than {} pieces on one line; the rest is drawn solid", name,
                                  kComplexLinetypeWireLimit));

  std::vector<WireModel> out = runs_to_wire_models(std::move(walk.runs), name, color, selected, line_weight_px);
  // The text wire is given no points, so its box is taken from the glyph vertices; each coordinate
  // is held in two parts, which are summed in double.
  if (!walk.text_verts.empty()) {
    WireModel text;
    text.name = std::string(name);
    text.color = color;
    text.selected = selected;
    text.line_weight_px = line_weight_px;
    text.plinegen = true;
    double min_x = std::numeric_limits<double>::max(), min_y = min_x;
    double max_x = -std::numeric_limits<double>::max(), max_y = max_x;
    for (const auto& v : walk.text_verts) {
      const double x = static_cast<double>(v.pos[0]) + v.pos_low[0];
      const double y = static_cast<double>(v.pos[1]) + v.pos_low[1];
      min_x = std::min(min_x, x);
      min_y = std::min(min_y, y);
      max_x = std::max(max_x, x);
      max_y = std::max(max_y, y);
    }
    text.aabb = {static_cast<float>(min_x), static_cast<float>(min_y), static_cast<float>(max_x),
                 static_cast<float>(max_y)};
    text.text_verts = std::move(walk.text_verts);
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace vorn::text
