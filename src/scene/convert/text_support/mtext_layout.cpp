/*
 * Lays out multi-line text as positioned items, line metrics and, on request, character boxes.
 * Paragraphs become tokens and wrapped lines; lines get pitches, columns and baselines; the
 * vertical anchor then shifts the whole block, and a last loop measures, aligns and places each
 * line token by token. Glyphs are generated around the origin with the rotation already in them,
 * and the item's position, in double precision, puts them in place. The two entry points share
 * this path and differ in where strokes and fills go: into each item, or into the caller's flat
 * lists, of which an item holds ranges. Vertical text bypasses the wrapping width and breaks its
 * own columns while placing.
 */
#include "scene/convert/text_support/mtext_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/text_support/text_glyphs.hpp"
#include "scene/text/font_source.hpp"

namespace vorn::text {

namespace {

// Baseline distance per unit of text height at spacing factor 1 and line ratio 1: a height of 3
// gives a pitch of 5.
constexpr float kFiveThirds = 1.6666666f;

float line_ratio_of(const FontSource& source) {
  if (const LffFont* f = lff_of(source)) return f->line_spacing_factor;
  if (const auto* shx = std::get_if<font_source::Shx>(&source)) return shx->height_ratio;
  return 1.0f;
}

bool is_word(const LayoutToken& t) { return std::holds_alternative<token_kind::Word>(t.kind); }

// Looks at words alone, so a line of spaces, tabs or stacks leaves `found` false and the caller
// picks its own substitute height. The flag also tells "no word" from a word of height 0.
float tallest_word(const LayoutLine& line, float h, bool& found) {
  float best = 0.0f;
  found = false;
  for (const auto& t : line.tokens)
    if (is_word(t)) {
      const float v = t.style.height_factor * h;
      if (!found || v > best) best = v;
      found = true;
    }
  return best;
}

bool decorated(const TokenStyle& s) { return s.underline || s.overline || s.strike; }

// Kind 1 carries its own red, green and blue; kind 0 is a palette index from 1 up. Index 0 and the
// other kinds give no colour, which leaves the choice to whoever draws the item.
std::optional<std::array<float, 3>> token_color(const TokenStyle& s) {
  if (s.color_kind == 1) return std::array<float, 3>{s.red, s.green, s.blue};
  if (s.color_kind == 0 && s.color_index >= 1) {
    const auto& rgb = zaruziru::aci_palette()[s.color_index];
    return std::array<float, 3>{rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
  }
  return std::nullopt;
}

// The line's state while its tokens are placed.
struct Placement {
  std::array<double, 3> point{};  // P, the line point
  float cos_r = 1.0f, sin_r = 0.0f;
  float rotation = 0.0f;

  // Turns the offset (a along the line, b up) by the rotation in float and adds it to the double
  // point, so large drawing coordinates keep their precision. At 90 degrees the offset (2, 1)
  // becomes (-1, 2).
  std::array<double, 2> at(float a, float b) const {
    return {point[0] + static_cast<double>(a * cos_r - b * sin_r), point[1] + static_cast<double>(a * sin_r + b * cos_r)};
  }
};

// The state shared by the placing steps of one layout. It is an aggregate that lay_out initialises
// by position, so the order of the members matters there.
struct Engine {
  const MTextLayoutInput& in;
  MTextLayout& out;
  float h = 1.0f;
  float layout_wf = 1.0f;  // signed
  float style_oblique = 0.0f;
  std::string style_font_name;
  // Runs through character boxes and paragraph marks alike, so the order of their creation is
  // their index.
  std::uint64_t next_box = 0;
  FlatGlyphs* flat = nullptr;  // the caller's shared lists, or none: each item has its own

  float token_wf(const TokenStyle& s) const { return s.width_factor * layout_wf; }

  // Lays out the glyphs of a run into the item; the number of its strokes.
  std::size_t add_glyphs(TextItem& item, float height, float rotation, float wf, float oblique, float tracking,
                         const std::string& font, std::string_view text) {
    if (!flat) {
      TextGlyphGeometry g = layout_text_glyphs({0.0f, 0.0f}, height, rotation, wf, oblique, tracking, font, text);
      item.strokes = std::move(g.strokes);
      item.fills = std::move(g.triangles);
      return item.strokes.size();
    }
    // Both starts must be read before the append, since the counts are the growth of the lists.
    // Strokes are counted by `ends`, which has one entry a stroke, and not by points.
    item.first_stroke = flat->ends.size();
    item.first_fill = flat->triangles.size();
    append_text_glyphs(*flat, {0.0f, 0.0f}, height, rotation, wf, oblique, tracking, font, text);
    item.stroke_count = flat->ends.size() - item.first_stroke;
    item.fill_count = flat->triangles.size() - item.first_fill;
    return item.stroke_count;
  }

  // Gives the item the strokes of `g` from the `skip`-th on, without its fills.
  void give_strokes(TextItem& item, TextGlyphGeometry& g, std::size_t skip) {
    // Moves the strokes out of `g`, which the caller must not read for its strokes afterwards.
    if (!flat) {
      item.strokes.assign(std::make_move_iterator(g.strokes.begin() + static_cast<std::ptrdiff_t>(skip)),
                          std::make_move_iterator(g.strokes.end()));
      return;
    }
    item.first_stroke = flat->ends.size();
    item.first_fill = flat->triangles.size();
    for (std::size_t k = skip; k < g.strokes.size(); ++k) {
      flat->points.insert(flat->points.end(), g.strokes[k].begin(), g.strokes[k].end());
      // An end is the running total of points, not the stroke's own count: strokes of 2 and 3
      // points added to empty lists give the ends 2 and 5.
      flat->ends.push_back(flat->points.size());
    }
    item.stroke_count = flat->ends.size() - item.first_stroke;
  }

  // Works in the unrotated frame around the insertion point. The corners may come in either order,
  // as both x and both y values enter the minimum and the maximum.
  void grow_bounds(float x0, float y0, float x1, float y1) {
    auto& b = out.bounds;
    b[0] = std::min({b[0], x0, x1});
    b[1] = std::min({b[1], y0, y1});
    b[2] = std::max({b[2], x0, x1});
    b[3] = std::max({b[3], y0, y1});
  }

  // Takes two opposite corners already turned by the placement and sorts them, because a rotation
  // can swap left with right or top with bottom.
  void add_box(const std::array<double, 2>& a, const std::array<double, 2>& b) {
    CharBox box;
    box.index = next_box++;
    box.min_x = static_cast<float>(std::min(a[0], b[0]));
    box.max_x = static_cast<float>(std::max(a[0], b[0]));
    box.min_y = static_cast<float>(std::min(a[1], b[1]));
    box.max_y = static_cast<float>(std::max(a[1], b[1]));
    out.char_boxes.push_back(box);
  }

  // Besides the glyphs, the item keeps the parameters they were made with, so the run can be laid
  // out again from the item alone. An empty half of a stack adds no item.
  void emit_text_item(const std::string& text, float y_offset, float pen, const Placement& pl, float height, float wf,
                      float oblique, float tracking, const std::string& font, const std::optional<std::array<float, 3>>& color,
                      bool bold) {
    if (text.empty()) return;
    TextItem item;
    add_glyphs(item, height, pl.rotation, wf, oblique, tracking, font, text);
    item.run = TextItemRun{text, font, height, pl.rotation, wf, oblique, tracking, bold};
    item.color = color;
    item.position = pl.at(pen, y_offset);
    out.items.push_back(std::move(item));
  }

  // Decoration lines alone: the strokes of the decorated layout beyond the plain one's.
  void emit_decoration(const std::string& text, const TokenStyle& style, std::size_t plain_strokes, float pen, float y0,
                       const Placement& pl, float ht, float wf, float oblique, float tracking, const std::string& font) {
    // Lays the text out a second time with its decoration codes and relies on the glyph strokes
    // coming first, in the same number as in the plain layout. If a word has 12 strokes plain and
    // 13 underlined, only the thirteenth is kept. Every parameter must therefore match the plain
    // call, the tracking included.
    TextGlyphGeometry g =
        layout_text_glyphs({0.0f, 0.0f}, ht, pl.rotation, wf, oblique, tracking, font, decorate_text(text, style));
    if (g.strokes.size() <= plain_strokes) return;
    TextItem item;
    give_strokes(item, g, plain_strokes);
    item.color = token_color(style);
    item.position = pl.at(pen, y0);
    out.items.push_back(std::move(item));
  }

  // The width of what follows a tab up to the next space, tab or the line end (decimal: up to
  // the first '.').
  float segment_width(const std::vector<LayoutToken>& tokens, std::size_t from, std::uint8_t kind) const {
    float width = 0.0f;
    for (std::size_t i = from; i < tokens.size(); ++i) {
      const LayoutToken& t = tokens[i];
      if (std::holds_alternative<token_kind::Space>(t.kind) || std::holds_alternative<token_kind::Tab>(t.kind)) break;
      if (const auto* w = std::get_if<token_kind::Word>(&t.kind)) {
        // A decimal stop aligns the point itself: for "12.5" only "12" is measured, and the search
        // ends there. Without a point the whole segment counts, as at a right-aligned stop.
        if (kind == 3) {
          if (const std::size_t dot = w->text.find('.'); dot != std::string::npos)
            return width + word_width(std::string_view(w->text).substr(0, dot), t.style, h, layout_wf, style_font_name);
        }
        width += word_width(w->text, t.style, h, layout_wf, style_font_name);
      } else {
        width += token_width(t, h, layout_wf, style_font_name);
      }
    }
    return width;
  }

  // Moves the pen to the first stop beyond it, so the stops have to be in ascending order.
  // Positions are relative to the tab origin, and the small addition to q keeps a pen that already
  // stands on a stop from choosing that stop again.
  void place_tab(const LayoutLine& line, std::size_t index, float& pen, float tab_origin) const {
    const float q = pen - tab_origin + 1e-4f;
    for (const auto& stop : line.tab_stops)
      if (stop.position > q) {
        if (stop.kind == 0) {
          pen = stop.position + tab_origin;
        } else {
          // Kind 1 centres the following segment on the stop; the other nonzero kinds end it
          // there. A stop at 20 with a segment 6 wide starts the segment at 17 or at 14.
          float seg = segment_width(line.tokens, index + 1, stop.kind);
          if (stop.kind == 1) seg *= 0.5f;
          pen = stop.position + tab_origin - seg;
        }
        return;
      }
    // Past the last stop, tabs fall on multiples of four text heights. With h 2.5 the grid is 10:
    // a pen at 12 goes to 20, and one exactly at 10 also goes to 20, so a tab moves on from a grid
    // position.
    const float grid = 4.0f * h;
    pen = (std::floor((pen - tab_origin) / grid) + 1.0f) * grid + tab_origin;
  }

  // Both halves are drawn at 0.85 of the token's height. For a height of 10 the denominator stands
  // on the baseline and is 8.5 tall, the bar lies at 9.5 and the numerator starts at 10.5. The pen
  // is not moved here; the caller advances it by the token's width.
  void place_stack(const LayoutToken& t, const token_kind::Stack& st, float pen, float y0, const Placement& pl) {
    const float ht = t.style.height_factor * h;
    const float hs = 0.85f * ht;
    const float wf = token_wf(t.style);
    const float oblique = t.style.oblique + style_oblique;
    const std::string font = token_font_name(t.style, style_font_name);
    const auto color = token_color(t.style);
    const bool bold = t.style.bold != 0;
    const float sw = token_width(t, h, layout_wf, style_font_name);
    emit_text_item(st.denominator, y0, pen, pl, hs, wf, oblique, t.style.tracking, font, color, bold);
    emit_text_item(st.numerator, 1.05f * ht + y0, pen, pl, hs, wf, oblique, t.style.tracking, font, color, bold);
    if (sw > 0.0f && st.bar) {
      TextItem bar;
      TextGlyphGeometry line;
      // The rotation has to go into the bar's end point, since an item's position only shifts its
      // strokes.
      line.strokes.push_back({{0.0f, 0.0f}, {sw * pl.cos_r, sw * pl.sin_r}});
      give_strokes(bar, line, 0);
      bar.color = color;
      bar.position = pl.at(pen, 0.95f * ht + y0);
      out.items.push_back(std::move(bar));
    }
  }
};

// A column past the end falls into the last one: 5 of 3 columns gives index 2. A count of 0 gives
// index 0 instead of wrapping below zero.
std::uint64_t clamp_column(std::uint64_t column, std::uint64_t count) {
  return std::min(column, count > 0 ? count - 1 : 0);
}

}  // namespace

// Wraps the text in the switch-on and switch-off codes of its decorations: "ab" underlined becomes
// \Lab\l. Undecorated text comes back unchanged.
std::string decorate_text(const std::string& text, const TokenStyle& style) {
  if (!decorated(style)) return text;
  std::string out;
  if (style.underline) out += "\\L";
  if (style.overline) out += "\\O";
  if (style.strike) out += "\\K";
  out += text;
  if (style.underline) out += "\\l";
  if (style.overline) out += "\\o";
  if (style.strike) out += "\\k";
  return out;
}

namespace {

std::string line_text(const LayoutLine& line) {
  std::string text;
  for (const auto& t : line.tokens) {
    if (const auto* w = std::get_if<token_kind::Word>(&t.kind))
      text += w->text;
    else if (std::holds_alternative<token_kind::Space>(t.kind))
      text += ' ';
    else if (std::holds_alternative<token_kind::Tab>(t.kind))
      text += '\t';
    else {
      // The halves of a stack are joined without a separator, so 1 over 2 reads "12".
      const auto& st = std::get<token_kind::Stack>(t.kind);
      text += st.numerator;
      text += st.denominator;
    }
  }
  return text;
}

}  // namespace

// A line's pitch is the distance from the baseline above down to its own. Height 2 with factor and
// ratio 1 gives about 3.33; a paragraph's Multiple spacing of 1.5 replaces the factor and gives 5.
// Exact spacing is taken as a distance, whatever the text height. A spacing value that is not
// positive falls back to the text's own factor.
std::vector<float> line_pitches(const std::vector<LayoutLine>& lines, float height, float line_spacing_factor,
                                float line_ratio) {
  std::vector<float> out;
  out.reserve(lines.size());
  float previous = height;
  for (const auto& line : lines) {
    bool found = false;
    float c = tallest_word(line, height, found);
    // A line without words takes the height of the line above, or the text height at the start.
    // The negated comparison also catches a height that is not a number.
    if (!found || !(c > 0.0f)) c = previous;
    previous = c;
    if (line.spacing_kind == LineSpacingKind::Multiple && line.spacing_value > 0.0f)
      out.push_back(c * line.spacing_value * kFiveThirds * line_ratio);
    else if (line.spacing_kind == LineSpacingKind::Exact && line.spacing_value > 0.0f)
      out.push_back(line.spacing_value);
    else
      out.push_back(c * line_spacing_factor * kFiveThirds * line_ratio);
  }
  return out;
}

// Baselines go down from 0 in each column, so they turn negative: pitches of 5 give 0, -5 and -10.
// The first line of a column ignores its pitch and moves down only by its paragraph's space
// before.
std::vector<float> line_baselines(const std::vector<LayoutLine>& lines, const std::vector<float>& pitches,
                                  std::uint64_t column_count) {
  struct Column {
    float y = 0.0f;
    float last_space_after = 0.0f;
  };
  // Only columns that hold lines get an entry, whatever count the file gives; kept in column order
  // (lines come in column order, so a new column is added at the end).
  std::vector<std::pair<std::uint64_t, Column>> columns;
  std::vector<float> out;
  out.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LayoutLine& line = lines[i];
    const std::uint64_t number = clamp_column(line.column, column_count);
    auto it = std::lower_bound(columns.begin(), columns.end(), number,
                               [](const auto& c, std::uint64_t n) { return c.first < n; });
    const bool first = it == columns.end() || it->first != number;
    if (first) it = columns.insert(it, {number, Column{}});
    Column& col = it->second;
    if (first) {
      col.y -= line.space_before;
    } else {
      col.y -= pitches[i];
      // Paragraph spacing comes on top of the pitch and adds both sides, the space after the
      // previous paragraph and the space before this one.
      if (line.paragraph_start) col.y -= line.space_before + col.last_space_after;
    }
    col.last_space_after = line.space_after;
    out.push_back(col.y);
  }
  return out;
}

namespace {

// The whole layout for both entry points. The order is fixed: columns must be settled before the
// baselines, the baselines before the vertical offset, and each line's width before its start.
void lay_out(const MTextLayoutInput& input, MTextLayout& out, FlatGlyphs* flat) {
  Engine e{input, out, 1.0f, 1.0f, 0.0f, {}, 0, flat};
  const float h = input.height;
  e.h = h;
  e.style_font_name = input.style_font.font_name;
  const FontSource style_font = resolve_font(input.style_font.font_name);
  const float line_ratio = line_ratio_of(style_font);
  float wf = input.style_font.width_factor;
  // The lower bound is applied before the sign. Were the backward flag applied first, its negative
  // factor would be clamped to 0.01; done this way, a negative factor means backward text.
  if (std::isnan(wf) || wf < 0.01f) wf = 0.01f;
  if (input.style_font.backward) wf = -wf;
  e.layout_wf = wf;
  e.style_oblique = input.style_font.oblique_angle;
  // Lines flow from column to column by height only when there is a column width, the text is
  // horizontal and at least one column height is positive. Otherwise explicit column breaks alone
  // move lines on.
  const bool flowing = input.column_width > 1e-6f && !input.vertical_text &&
                       std::any_of(input.column_heights.begin(), input.column_heights.end(),
                                   [](float height) { return height > 1e-6f; });
  const bool columns = input.column_width > 1e-6f && (input.column_count > 1 || flowing);
  // Dynamic columns have no count: the lines decide it (each column holds at least one line).
  const std::uint64_t column_limit = flowing && input.column_count == 0 ? std::numeric_limits<std::uint64_t>::max()
                                                                         : std::max<std::uint64_t>(input.column_count, 1);
  // Columns wrap at their own width, other text at the reference width. Vertical text passes 0, as
  // the reference width is its column length and the placing loop breaks it.
  float wrap_width = columns ? input.column_width : input.reference_width;
  if (input.vertical_text) wrap_width = 0.0f;
  const float lsf = input.line_spacing_factor > 0.0f ? input.line_spacing_factor : 1.0f;

  // Paragraphs to lines.
  std::vector<LayoutLine> lines;
  const bool trim = !input.char_boxes;
  std::uint64_t column = 0;
  for (const auto& p : build_layout_paragraphs(input.text, h, trim)) {
    // A break in the last column stays there. The limit is at least 1, so the subtraction cannot
    // wrap around.
    if (columns && p.column_break) column = std::min(column + 1, column_limit - 1);
    auto wrapped = wrap_tokens(tokenize_paragraph(p.tokens, trim), wrap_width, p.first_indent, p.left_indent,
                               p.right_indent, p.tab_stops, h, wf, input.style_font.font_name);
    for (std::size_t k = 0; k < wrapped.size(); ++k) {
      LayoutLine line;
      line.tokens = std::move(wrapped[k]);
      line.tab_stops = p.tab_stops;
      line.spacing_kind = p.spacing_kind;
      line.spacing_value = p.spacing_value;
      line.column = column;
      line.first_indent = p.first_indent;
      line.left_indent = p.left_indent;
      line.right_indent = p.right_indent;
      line.paragraph_start = k == 0;
      // Space before belongs to a paragraph's first wrapped line and space after to its last; a
      // paragraph of one line gets both.
      line.space_before = k == 0 ? p.space_before : 0.0f;
      line.space_after = k + 1 == wrapped.size() ? p.space_after : 0.0f;
      line.alignment = p.alignment;
      lines.push_back(std::move(line));
    }
  }
  // Text without paragraphs still gets one empty line, because the ascent below reads the first
  // line and the results keep one origin and one width.
  if (lines.empty()) {
    LayoutLine empty;
    empty.paragraph_start = true;
    lines.push_back(std::move(empty));
  }

  // Line metrics.
  const std::vector<float> pitches = line_pitches(lines, h, lsf, line_ratio);
  std::uint64_t column_count = input.column_count;
  if (flowing) {
    // A line whose baseline, one text height below the column's top, would pass its column's height
    // moves on to the next column with the lines after it; a column's first line always stays.
    const auto height_of = [&](std::uint64_t c) {
      // Columns beyond the given heights repeat the last one. The list is not empty here, since
      // flowing needs a positive height in it.
      return input.column_heights[std::min<std::uint64_t>(c, input.column_heights.size() - 1)];
    };
    // `shift` counts the columns gained by overflow and is added to the later lines too, so
    // explicit breaks keep their effect. With a height limit of 10, text height 2 and pitch 3, the
    // depths 0, 3 and 6 fit, and the fourth line, 9 + 2 deep, moves on.
    std::uint64_t shift = 0, current = 0;
    float depth = 0.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::uint64_t wanted = std::min(lines[i].column + shift, column_limit - 1);
      if (i == 0 || wanted != current) {
        current = wanted;
        depth = lines[i].space_before;
      } else {
        depth += pitches[i] + (lines[i].paragraph_start ? lines[i].space_before + lines[i - 1].space_after : 0.0f);
        const float limit = height_of(current);
        // A column height of zero or less sets no limit, and the last permitted column takes
        // whatever remains. The first line of a column never gets here, so an oversized line
        // cannot be pushed on for ever.
        if (limit > 1e-6f && depth + h > limit && current + 1 < column_limit) {
          ++shift;
          ++current;
          depth = lines[i].space_before;
        }
      }
      lines[i].column = current;
    }
    // Must grow with the overflow, as line_baselines clamps columns to this count and would
    // otherwise stack the moved lines under those of an earlier column.
    column_count = std::max(column_count, current + 1);
  }
  const std::vector<float> baselines = line_baselines(lines, pitches, column_count);
  // The lowest baseline over all columns, never above 0; the anchors below measure the block by
  // it.
  float t = 0.0f;
  for (float b : baselines) t = std::min(t, b);
  // The first line's ascent places a text hung from its top; it costs a pass over its glyphs.
  float ascent = 0.0f;
  if (input.vertical_anchor == VerticalAnchor::Top) {
    bool found = false;
    ascent = tallest_word(lines.front(), h, found);
    if (!found) ascent = h;
    for (const auto& token : lines.front().tokens) {
      const auto* w = std::get_if<token_kind::Word>(&token.kind);
      // Raises the ascent to the real top of a glyph that stands higher than its nominal height.
      // Words without extents leave it as it is.
      if (!w) continue;
      const auto ext = text_extents(token_font_name(token.style, e.style_font_name), w->text,
                                    token.style.height_factor * h, token.style.width_factor * std::fabs(wf),
                                    token.style.oblique);
      if (ext) ascent = std::max(ascent, ext->max_y);
    }
  }
  float voff = 0.0f;
  // The offset from the insertion point to the baseline at 0. For Middle with h 2 and a lowest
  // baseline of -8 it is 3: the first line then reaches up to 5 and the last baseline lies at -5,
  // centred on the insertion point.
  switch (input.vertical_anchor) {
    case VerticalAnchor::Top: voff = -ascent; break;
    case VerticalAnchor::Middle: voff = (-t - h) * 0.5f; break;
    case VerticalAnchor::Bottom: voff = -t; break;
    case VerticalAnchor::TopLineMiddle: voff = -h * 0.5f; break;
    case VerticalAnchor::BottomLineMiddle: voff = -t - h * 0.5f; break;
    case VerticalAnchor::FirstBaseline: voff = 0.0f; break;
  }
  // Heights for the paragraph marks among the character boxes; a line without words repeats the
  // one above.
  std::vector<float> line_heights;
  {
    float previous = h;
    for (const auto& line : lines) {
      bool found = false;
      const float v = tallest_word(line, h, found);
      if (found) previous = v;
      line_heights.push_back(previous);
    }
  }

  // Vertical text: the columns each line fills, the longest column, the block.
  const bool vertical = input.vertical_text;
  // How many characters fit in one vertical column, at 1.4 text heights each: a reference width of
  // 15 with h 2 gives 5. Left unset, columns have no limit.
  std::optional<std::uint64_t> column_chars;
  if (vertical && input.reference_width > 0.0f) {
    const double places = std::floor(static_cast<double>(input.reference_width) / (1.4 * static_cast<double>(h)));
    // A column longer than any text needs no limit (a height of 0 gives one); no number: one place.
    if (!(places >= 1.0))
      column_chars = 1;
    else if (places < 1e15)
      column_chars = static_cast<std::uint64_t>(places);
  }
  // A counting pass ahead of placing, because the block's width and longest column are needed
  // before the first line can be positioned. It reserves the columns that the placing loop fills,
  // so a changed break rule there needs the same change here.
  std::vector<std::uint64_t> first_vertical_column;
  std::uint64_t vertical_columns = 0, longest = 0;
  if (vertical) {
    for (const auto& line : lines) {
      first_vertical_column.push_back(vertical_columns);
      std::uint64_t used = 0;
      std::uint64_t count = 1;
      bool skipping = false;
      for (const auto& token : line.tokens) {
        if (const auto* w = std::get_if<token_kind::Word>(&token.kind)) {
          const std::uint64_t chars = zaruziru::utf8_char_count(w->text);
          // A word goes to the next column whole. One longer than a column stays in an empty one,
          // as `used` is 0 there.
          if (column_chars && used > 0 && used + chars > *column_chars) {
            longest = std::max(longest, used);
            ++count;
            used = 0;
          }
          used += chars;
          skipping = false;
        } else {
          // Spaces at the head of a column take no place, neither the one that caused the break
          // nor those after it.
          if (used == 0 || skipping) continue;
          if (column_chars && used + 1 > *column_chars) {
            longest = std::max(longest, used);
            ++count;
            used = 0;
            skipping = true;
            continue;
          }
          ++used;
        }
      }
      longest = std::max(longest, used);
      vertical_columns += count;
    }
  }
  // Each vertical column is 1.2 text heights wide and each place 1.4 long, with at least one of
  // both: three columns at h 2 are 7.2 wide.
  const float block_width = static_cast<float>(std::max<std::uint64_t>(vertical_columns, 1)) * 1.2f * h;
  const float column_length = static_cast<float>(std::max<std::uint64_t>(longest, 1)) * 1.4f * h;

  const float r = input.rotation;
  const float cos_r = std::cos(r), sin_r = std::sin(r);
  std::vector<float> token_widths;  // of the line being placed; a tab's is unused

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LayoutLine& line = lines[i];
    // The left edge of the text frame relative to the insertion point: an attachment of 0.5 and a
    // width of 100 give -50. Columns then step by width plus gutter, so column 2 of width 40 and
    // gutter 5 starts 90 further right.
    float x0 = -input.attachment_x * input.reference_width;
    float limit = input.reference_width;
    if (columns) {
      x0 += static_cast<float>(line.column) * (input.column_width + input.column_gutter);
      limit = input.column_width;
    }
    float u = 0.0f, v = 0.0f;
    if (!vertical) {
      v = baselines[i] + voff;
    } else {
      u = static_cast<float>(first_vertical_column[i]) * 1.2f * h - block_width * input.attachment_x;
      switch (input.vertical_anchor) {
        case VerticalAnchor::Middle: v = column_length * 0.5f; break;
        case VerticalAnchor::Bottom:
        case VerticalAnchor::BottomLineMiddle: v = column_length; break;
        // The first character's baseline lies one step of 1.4 heights below the start, so starting
        // that much higher brings it to the insertion point for a character of the base height.
        case VerticalAnchor::FirstBaseline: v = 1.4f * h; break;
        default: v = 0.0f; break;
      }
    }
    Placement pl;
    pl.rotation = r;
    pl.cos_r = cos_r;
    pl.sin_r = sin_r;
    pl.point = {input.insertion[0] + static_cast<double>(u * cos_r - v * sin_r),
                input.insertion[1] + static_cast<double>(u * sin_r + v * cos_r), input.insertion[2]};

    // The line's measured width.
    float w = 0.0f;
    // Widths are kept here for the placing loop, so stacks and words with unchanged tracking are
    // not measured twice. The vector is reused from line to line.
    token_widths.assign(line.tokens.size(), 0.0f);
    for (std::size_t k = 0; k < line.tokens.size(); ++k) {
      const LayoutToken& token = line.tokens[k];
      if (std::holds_alternative<token_kind::Tab>(token.kind)) {
        const TabStop* stop = nullptr;
        for (const auto& ts : line.tab_stops)
          if (ts.position > w - line.left_indent + 1e-4f) {
            stop = &ts;
            break;
          }
        const float grid = 4.0f * h;
        w = stop ? stop->position + line.left_indent
                 : (std::floor((w - line.left_indent) / grid) + 1.0f) * grid + line.left_indent;
      } else {
        token_widths[k] = token_width(token, h, wf, e.style_font_name);
        w += token_widths[k];
      }
    }
    out.line_widths.push_back(w);

    // A paragraph without an alignment of its own follows the attachment. Justified and
    // distributed lines start at the left and fill the width by widened gaps.
    float f = input.attachment_x;
    switch (line.alignment) {
      case ParagraphAlignment::Left:
      case ParagraphAlignment::Justify:
      case ParagraphAlignment::Distribute: f = 0.0f; break;
      case ParagraphAlignment::Centre: f = 0.5f; break;
      case ParagraphAlignment::Right: f = 1.0f; break;
      case ParagraphAlignment::None: break;
    }
    float s = 0.0f, left = 0.0f, right = 0.0f;
    if (limit > 0.0f) {
      right = limit + x0 - line.right_indent;
      left = x0 + (line.paragraph_start ? line.first_indent : line.left_indent);
      s = left + f * (std::max(right - left, 0.0f) - w);
    } else {
      // With no frame width, the line is aligned on the insertion point by its own width.
      s = f > 0.0f ? -f * w : 0.0f;
    }
    const std::array<double, 3> origin{pl.point[0] + static_cast<double>(s * cos_r),
                                       pl.point[1] + static_cast<double>(s * sin_r), input.insertion[2]};
    out.line_origins.push_back(origin);

    // Justification.
    float space_extra = 0.0f, char_extra = 0.0f;
    // A line followed by another column or a new paragraph counts as the last one. Justify leaves
    // it unspread, while Distribute spreads it too.
    const bool last_of_paragraph = i + 1 >= lines.size() || lines[i + 1].column != line.column ||
                                   lines[i + 1].paragraph_start;
    const bool distribute = line.alignment == ParagraphAlignment::Distribute;
    const bool spread = distribute || (line.alignment == ParagraphAlignment::Justify && !last_of_paragraph);
    if (spread && limit > 0.0f) {
      const float slack = std::max(right - left, 0.0f) - w;
      if (slack > 1e-6f) {
        std::uint64_t spaces = 0, chars = 0;
        for (const auto& token : line.tokens) {
          if (std::holds_alternative<token_kind::Space>(token.kind)) ++spaces;
          if (const auto* wd = std::get_if<token_kind::Word>(&token.kind)) chars += zaruziru::utf8_char_count(wd->text);
        }
        if (!distribute) {
          // Justify widens the spaces alone: a slack of 12 over 4 spaces adds 3 to each.
          // Distribute shares it over spaces and characters, so 2 spaces and 10 characters get 1
          // each.
          if (spaces > 0) space_extra = slack / static_cast<float>(spaces);
        } else if (spaces + chars > 0) {
          space_extra = char_extra = slack / static_cast<float>(spaces + chars);
        }
      }
    }

    // The reference height for raised runs, at least the base height. With h 2 a run of height 1
    // is lifted by 0.5 when centred and by 1 when aligned to the top.
    float lh = h;
    for (const auto& token : line.tokens) lh = std::max(lh, token.style.height_factor * h);

    if (input.char_boxes && line.paragraph_start && i > 0) {
      // A box without width marks the start of a later paragraph, so the break takes an index of
      // its own among the characters. Its ends are swapped when the rotation turns the line's up
      // direction downward.
      CharBox mark;
      mark.index = e.next_box++;
      mark.min_x = mark.max_x = static_cast<float>(origin[0]);
      mark.min_y = static_cast<float>(origin[1]);
      mark.max_y = static_cast<float>(origin[1] + static_cast<double>(line_heights[i] * cos_r));
      if (mark.min_y > mark.max_y) std::swap(mark.min_y, mark.max_y);
      out.char_boxes.push_back(mark);
    }

    // For vertical text the pen measures the way down the current column; for horizontal text it
    // runs along the line from the aligned start.
    float pen = vertical ? 0.0f : s;
    const float tab_origin = x0 + line.left_indent;
    std::uint64_t columns_started = 0;
    for (std::size_t k = 0; k < line.tokens.size(); ++k) {
      const LayoutToken& token = line.tokens[k];
      const TokenStyle& st = token.style;
      const float ht = st.height_factor * h;
      const float twf = e.token_wf(st);
      const float oblique = st.oblique + e.style_oblique;
      const auto color = token_color(st);
      float y0 = 0.0f;
      if (st.run_alignment == 1) y0 = (lh - ht) * 0.5f;
      if (st.run_alignment == 2) y0 = lh - ht;

      if (std::holds_alternative<token_kind::Tab>(token.kind)) {
        e.place_tab(line, k, pen, tab_origin);
        continue;
      }
      if (const auto* stack = std::get_if<token_kind::Stack>(&token.kind)) {
        e.place_stack(token, *stack, pen, y0, pl);
        pen += token_widths[k];
        continue;
      }
      const std::string font = token_font_name(st, e.style_font_name);
      const FontSource source = resolve_font(font);

      if (vertical) {
        const float step = 1.4f * ht;
        // The small addition keeps rounding in the summed steps from breaking a column that is
        // exactly full.
        const float limit_length = column_chars ? static_cast<float>(*column_chars) * 1.4f * h + 0.001f : 0.0f;
        if (std::holds_alternative<token_kind::Space>(token.kind)) {
          if (pen > 1e-6f) {
            pen += step;
            if (column_chars && pen > limit_length) {
              pen = 0.0f;
              ++columns_started;
            }
          }
          continue;
        }
        const auto& word = std::get<token_kind::Word>(token.kind).text;
        const float chars = static_cast<float>(zaruziru::utf8_char_count(word));
        // Only a pen below the column's head starts a new column, so an overlong word does not
        // leave an empty one behind.
        if (column_chars && pen > 0.0f && pen + step * chars > limit_length) {
          pen = 0.0f;
          ++columns_started;
        }
        const float u2 = 1.2f * h * static_cast<float>(columns_started);
        // utf8_next moves `pos` past one character, and the bytes between make an item of their
        // own, so multi-byte characters stay whole and upright in the column.
        for (std::size_t pos = 0; pos < word.size();) {
          const std::size_t at = pos;
          zaruziru::utf8_next(word, pos);
          const std::string ch = word.substr(at, pos - at);
          const float ev = pen + step;
          e.emit_text_item(ch, -ev, u2, pl, ht, twf, oblique, st.tracking, font, color, st.bold != 0);
          if (input.char_boxes) e.add_box(pl.at(u2, -ev), pl.at(u2 + ht, -ev + ht));
          e.grow_bounds(u + u2, v - ev, u + u2 + ht, v - ev + ht);
          pen = ev;
        }
        continue;
      }

      if (std::holds_alternative<token_kind::Space>(token.kind)) {
        // Font advances are scaled by a ninth of the text height: height 4.5, factor 1 and an
        // advance of 6 give 3. The absolute factor keeps the style's backward sign out of the
        // advance.
        const float advance = ht / 9.0f * (st.width_factor * std::fabs(wf)) * space_advance_of(source) + space_extra;
        // A decorated space is laid out for its lines, so that an underline runs on through the
        // gap between words.
        if (decorated(st)) {
          TextGlyphGeometry g =
              layout_text_glyphs({0.0f, 0.0f}, ht, r, twf, oblique, st.tracking, font, decorate_text(" ", st));
          if (!g.strokes.empty()) {
            TextItem item;
            e.give_strokes(item, g, 0);
            item.color = color;
            item.position = pl.at(pen, y0);
            out.items.push_back(std::move(item));
          }
        }
        if (input.char_boxes) e.add_box(pl.at(pen, 0.0f), pl.at(pen + advance, ht));
        pen += advance;
        continue;
      }

      const std::string& word = std::get<token_kind::Word>(token.kind).text;
      float tr = st.tracking;
      const float letter_spacing = letter_spacing_of(source);
      // Turns the extra distance per letter into tracking units. With height 9, letter spacing 2,
      // factor 1 and an extra of 3, tracking 1 becomes 2.5, which widens the letter by 1.5 times
      // 2. A font without letter spacing cannot be widened this way and keeps its tracking; the
      // lower bound avoids a division by zero.
      if (distribute && ht / 9.0f > 0.0f && letter_spacing != 0.0f)
        tr = char_extra / (ht / 9.0f * letter_spacing * std::max(std::fabs(twf), 1e-6f)) + st.tracking;
      TextItem item;
      // The stroke count is taken before the item is moved away, as emit_decoration needs it to
      // tell the glyph strokes from the lines.
      const std::size_t plain_strokes = e.add_glyphs(item, ht, r, twf, oblique, tr, font, word);
      item.run = TextItemRun{word, font, ht, r, twf, oblique, tr, st.bold != 0};
      item.color = color;
      item.position = pl.at(pen, y0);
      out.items.push_back(std::move(item));
      if (decorated(st)) e.emit_decoration(word, st, plain_strokes, pen, y0, pl, ht, twf, oblique, tr, font);
      if (input.char_boxes) {
        float p = pen;
        const float scale = ht / 9.0f * (st.width_factor * std::fabs(wf));
        for (std::size_t pos = 0; pos < word.size();) {
          const std::uint32_t c = zaruziru::utf8_next(word, pos);
          const GlyphRef glyph = font_glyph(source, c);
          // The same scale as for spaces, with an advance of 6 standing in for a character the
          // font lacks. The tracking is the adjusted one, so the boxes follow distributed letters.
          const float advance = scale * ((glyph ? glyph->advance : 6.0f) + letter_spacing * tr);
          e.add_box(pl.at(p, y0), pl.at(p + advance, y0 + ht));
          p += advance;
        }
      }
      const float before = pen;
      // The measured width serves unless distributed letters changed the tracking.
      pen += tr == st.tracking ? token_widths[k] : word_width_tracked(word, st, tr, h, wf, e.style_font_name);
      e.grow_bounds(before, v + y0, pen, v + y0 + ht);
    }
  }

  for (const auto& line : lines) out.line_texts.push_back(line_text(line));
  out.line_count = lines.size();
  // The pitch for the base height alone, without paragraph spacing or taller words, which the
  // individual baselines do include.
  out.line_pitch = h * lsf * kFiveThirds * line_ratio;
  out.vertical_offset = voff;
}

}  // namespace

MTextLayout layout_mtext(const MTextLayoutInput& input) {
  MTextLayout out;
  lay_out(input, out, nullptr);
  return out;
}

// Clears `out` but not `flat`: new strokes and fills are appended, and the items' ranges count
// from the start of the shared lists. Several texts can thus share one set of lists, as long as
// earlier entries stay in place.
void layout_mtext(const MTextLayoutInput& input, FlatGlyphs& flat, MTextLayout& out) {
  out.clear();
  lay_out(input, out, &flat);
}

}  // namespace vorn::text
