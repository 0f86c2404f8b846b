/*
 * Reads the text of an LFF stroke font into glyph geometry. parse_lff_font goes through the lines
 * once, filling one pending glyph at a time; a bracketed heading stores the previous glyph and may
 * open the next, and the lines below it add strokes or references to other glyphs. References are
 * settled after the last line, since a glyph may name one that comes later, and only then are
 * advances measured and the glyphs moved into the font. Unreadable lines are skipped instead of
 * failing the parse.
 */
#include "scene/text/lff_font.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::text {

namespace {


bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// A whole field as a decimal number (a leading '+' accepted).
std::optional<float> read_float(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  float v = 0.0f;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Stopping short of the end counts as unreadable, so 1.5x gives nothing rather than 1.5.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Takes bare digits: 0x41 is refused because reading stops at the x, and a value over 32 bits is
// refused as out of range.
std::optional<std::uint32_t> read_hex(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool is_scalar_value(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The arc from p to q whose bulge is b, without p itself (single precision throughout).
void append_bulge_arc(GlyphPolyline& line, GlyphPoint p, GlyphPoint q, float b) {
  const float dx = q[0] - p[0];
  const float dy = q[1] - p[1];
  const float chord = std::sqrt(dx * dx + dy * dy);
  // Points this close give no usable direction to divide by the chord; only the end point is kept.
  if (chord < 1e-9f) {
    line.push_back(q);
    return;
  }
  // The bulge is the tangent of a quarter of the swept angle, positive for counter-clockwise. From
  // (0, 0) to (2, 0) with b = 0.5, theta is about 1.85, r 1.25 and k 0.75, which puts the centre
  // at (1, 0.75) and the arc's lowest point at y = -0.5. A negative b makes r and k negative,
  // moving the centre to the other side.
  const float theta = 4.0f * std::atan(b);
  const float r = (chord / 2.0f) / std::sin(theta / 2.0f);
  const float k = r * std::cos(theta / 2.0f);
  const float cx = (p[0] + q[0]) / 2.0f + k * (-dy) / chord;
  const float cy = (p[1] + q[1]) / 2.0f + k * dx / chord;
  const float alpha = std::atan2(p[1] - cy, p[0] - cx);
  float segments = std::ceil(std::fabs(theta) / 0.3926991f);
  // A theta of 1.85 gives 5 steps. NaN is caught first because converting it to int is undefined.
  const int n = std::clamp(std::isnan(segments) ? 2 : static_cast<int>(std::min(segments, 64.0f)), 2, 64);
  const float radius = std::fabs(r);
  for (int i = 1; i <= n; ++i) {
    const float a = alpha + theta * static_cast<float>(i) / static_cast<float>(n);
    line.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
}

// One coordinate line: at most one polyline of two or more points.
void read_coordinate_line(std::string_view line, std::vector<GlyphPolyline>& strokes) {
  GlyphPolyline points;
  while (true) {
    const std::size_t semi = line.find(';');
    std::string_view vertex = trim(line.substr(0, semi));
    if (!vertex.empty()) {
      std::string_view parts[3];
      std::size_t count = 0;
      std::string_view rest = vertex;
      while (true) {
        const std::size_t comma = rest.find(',');
        if (count < 3) parts[count] = trim(rest.substr(0, comma));
        ++count;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
      if (count >= 2) {
        auto x = read_float(parts[0]);
        auto y = read_float(parts[1]);
        if (!x || !y) return;  // one unreadable number loses the whole line
        float bulge = 0.0f;
        if (count >= 3 && !parts[2].empty() && (parts[2].front() == 'A' || parts[2].front() == 'a'))
          bulge = read_float(trim(parts[2].substr(1))).value_or(0.0f);
        const GlyphPoint q{*x, *y};
        // A bulge belongs to the segment that arrives at its vertex, so on the first vertex it has
        // no effect.
        if (points.empty() || std::fabs(bulge) < 1e-6f)
          points.push_back(q);
        else
          append_bulge_arc(points, points.back(), q, bulge);
      }
    }
    if (semi == std::string_view::npos) break;
    line.remove_prefix(semi + 1);
  }
  if (points.size() >= 2) strokes.push_back(std::move(points));
}

// A coded glyph is complete once references is empty; until then others may not borrow its
// strokes.
struct PendingGlyph {
  std::vector<GlyphPolyline> strokes;
  std::vector<std::uint32_t> references;
};

// The advance is the rightmost x of the points, so the gap to the next letter has to come from the
// letter spacing. No points, or none right of the origin, gives 0.
float glyph_advance(const std::vector<GlyphPolyline>& strokes) {
  float best = -std::numeric_limits<float>::infinity();
  for (const auto& s : strokes)
    for (const auto& p : s)
      if (!std::isnan(p[0])) best = std::max(best, p[0]);
  return best > 0.0f ? best : 0.0f;
}

}  // namespace

const GlyphGeometry* LffFont::named_glyph(std::string_view glyph_name) const {
  if (named_glyphs.empty()) return nullptr;
  // The parser stores these keys in upper case, so the lookup ignores ASCII case.
  auto it = named_glyphs.find(zaruziru::ascii_upper(glyph_name));
  return it == named_glyphs.end() ? nullptr : &it->second;
}

// Stores the addresses of entries in font.glyphs, so call it once that map is final;
// parse_lff_font does not call it.
void index_ascii_glyphs(LffFont& font) {
  for (std::uint32_t c = 0; c < font.ascii.glyphs.size(); ++c) {
    const auto it = font.glyphs.find(c);
    font.ascii.glyphs[c] = it == font.glyphs.end() ? nullptr : &it->second;
  }
  font.ascii.built = true;
}

LffFont parse_lff_font(std::string_view text) {
  LffFont font;
  // Code keys in ascending order, so that references resolve the same way on every run.
  std::map<std::uint32_t, PendingGlyph> coded;
  std::map<std::string, PendingGlyph> named;

  enum class Current { None, Coded, Named };
  Current current = Current::None;
  std::uint32_t current_code = 0;
  std::string current_name;
  PendingGlyph glyph;

  auto end_glyph = [&] {
    if (current == Current::Coded)
      coded[current_code] = std::move(glyph);
    else if (current == Current::Named)
      named[current_name] = std::move(glyph);
    glyph = PendingGlyph{};
    current = Current::None;
  };

  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t lf = text.find('\n', pos);
    std::string_view raw = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    if (lf == std::string_view::npos && raw.empty()) break;
    pos = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = trim(raw);
    if (line.empty()) continue;

    if (line.front() == '#') {
      std::string_view header = trim(line.substr(1));
      auto value_of = [&](std::string_view key) -> std::optional<std::string_view> {
        if (header.substr(0, key.size()) == key) return trim(header.substr(key.size()));
        return std::nullopt;
      };
      if (auto v = value_of("Name:")) {
        font.name = std::string(*v);
      } else if (auto v = value_of("LetterSpacing:")) {
        if (auto f = read_float(*v)) font.letter_spacing = *f;
      } else if (auto v = value_of("WordSpacing:")) {
        if (auto f = read_float(*v)) font.word_spacing = *f;
      } else if (auto v = value_of("LineSpacingFactor:")) {
        if (auto f = read_float(*v)) font.line_spacing_factor = *f;
      }
      continue;
    }

    if (line.front() == '[') {
      end_glyph();
      const std::size_t close = line.find(']');
      // Without a closing bracket no glyph is open, and stroke and reference lines up to the next
      // heading are dropped; an unusable code has the same effect.
      if (close == std::string_view::npos) continue;
      const auto code = read_hex(trim(line.substr(1, close - 1)));
      const std::string_view rest = trim(line.substr(close + 1));
      // The label after the bracket decides: [0041] A is coded as 0x41, while a label of two or
      // more characters makes a named glyph and the code is ignored.
      if (zaruziru::utf8_char_count(rest) < 2) {
        if (code && is_scalar_value(*code)) {
          current = Current::Coded;
          current_code = *code;
        }
      } else {
        current = Current::Named;
        current_name = zaruziru::ascii_upper(rest);
      }
      continue;
    }

    if (current == Current::None) continue;

    // C0041 borrows the strokes of 0x41. A usable vertex contains a comma, so it cannot be taken
    // for a reference.
    if ((line.front() == 'C' || line.front() == 'c') && line.size() > 1 &&
        std::all_of(line.begin() + 1, line.end(), is_hex_digit)) {
      if (auto ref = read_hex(line.substr(1)); ref && is_scalar_value(*ref)) glyph.references.push_back(*ref);
      continue;
    }

    read_coordinate_line(line, glyph.strokes);
  }
  end_glyph();

  // References: at most four passes over the coded glyphs; a reference is served by a glyph that
  // exists and has no open references of its own.
  for (int pass = 0; pass < 4; ++pass) {
    bool met = false;
    for (auto& [code, g] : coded) {
      if (g.references.empty()) continue;
      met = true;
      std::vector<std::uint32_t> open;
      std::vector<GlyphPolyline> added;
      for (std::uint32_t ref : g.references) {
        auto it = coded.find(ref);
        // If 0x41 needs 0x42, and 0x42 needs a complete 0x43, the first pass completes only 0x42
        // and the second 0x41. Glyphs that refer to each other in a ring stay open until the pass
        // limit ends the loop.
        if (it == coded.end() || !it->second.references.empty() || &it->second == &g) {
          open.push_back(ref);
          continue;
        }
        added.insert(added.end(), it->second.strokes.begin(), it->second.strokes.end());
      }
      g.strokes.insert(g.strokes.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
      g.references = std::move(open);
    }
    if (!met) break;
  }

  for (auto& [code, g] : coded) {
    GlyphGeometry out;
    // Measured after borrowing, so borrowed strokes count, and before the strokes are moved away.
    // A reference still open is dropped here, and the glyph keeps the strokes it has.
    out.advance = glyph_advance(g.strokes);
    out.strokes = std::move(g.strokes);
    font.glyphs.emplace(code, std::move(out));
  }
  for (auto& [name, g] : named) {
    GlyphGeometry out;
    out.advance = glyph_advance(g.strokes);
    out.strokes = std::move(g.strokes);
    font.named_glyphs.emplace(name, std::move(out));
  }
  return font;
}

}  // namespace vorn::text
