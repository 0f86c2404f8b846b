/*
 * Lays out one line of text as strokes and fill triangles. lay_out_glyphs walks the tokens with a
 * pen in glyph units, 9 to the text height, and a placement turns points into drawing units. It is
 * written once for two outputs, which must offer the same three calls: one makes a list for each
 * stroke, the other appends to shared flat lists. Stroke fonts are placed glyph by glyph, while
 * TrueType text is gathered and shaped in stretches, so there the pen is up to date only after a
 * flush.
 */
#include "scene/convert/text_support/text_glyphs.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/text/font_source.hpp"
#include "scene/text/missing_glyphs.hpp"
#include "scene/text/text_codes.hpp"
#include "scene/text/text_line_outline.hpp"

namespace vorn::text {

namespace {

// A list of strokes of their own, each a list of points.
struct NestedOutput {
  TextGlyphGeometry& out;

  void glyph(const GlyphGeometry& glyph, const LinePlacement& place, float pen) {
    append_placed_glyph(glyph, place, pen, out.strokes, out.triangles);
  }
  void segment(const GlyphPoint& a, const GlyphPoint& b) { out.strokes.push_back({a, b}); }
  void outlines(std::string& pending, float& pen, const std::optional<std::string>& family, const LinePlacement& place,
                const FontSource& source, std::string_view font_name, float spacing) {
    text_glyph_outlines(pending, pen, out.strokes, out.triangles, family, place, source, font_name, spacing);
  }
};

// The strokes one after another in shared lists.
struct FlatOutput {
  FlatGlyphs& out;

  void glyph(const GlyphGeometry& glyph, const LinePlacement& place, float pen) {
    for (const auto& stroke : glyph.strokes) {
      // A single point draws nothing, and skipping it keeps empty or one-point strokes out of the
      // ends list.
      if (stroke.size() < 2) continue;
      for (const auto& p : stroke) out.points.push_back(place(p[0], p[1], pen));
      // Ends are offsets into the shared list, not lengths: strokes of 3 and then 2 points on
      // empty lists give 3 and 5.
      out.ends.push_back(out.points.size());
    }
    for (const auto& p : glyph.fills) out.triangles.push_back(place(p[0], p[1], pen));
  }
  void segment(const GlyphPoint& a, const GlyphPoint& b) {
    out.points.push_back(a);
    out.points.push_back(b);
    out.ends.push_back(out.points.size());
  }
  void outlines(std::string& pending, float& pen, const std::optional<std::string>& family, const LinePlacement& place,
                const FontSource& source, std::string_view font_name, float spacing) {
    if (pending.empty()) return;
    // Shaped outlines come as a list of strokes: copied on.
    TextGlyphGeometry shaped;
    text_glyph_outlines(pending, pen, shaped.strokes, shaped.triangles, family, place, source, font_name, spacing);
    for (const auto& stroke : shaped.strokes) {
      out.points.insert(out.points.end(), stroke.begin(), stroke.end());
      out.ends.push_back(out.points.size());
    }
    out.triangles.insert(out.triangles.end(), shaped.triangles.begin(), shaped.triangles.end());
  }
};

template <class Output>
void lay_out_glyphs(Output& out, std::array<float, 2> origin, float height, float rotation, float width_factor,
                    float oblique_angle, float spacing, std::string_view font_name, std::string_view text) {
  // The negated test turns away a NaN height as well.
  if (!(height > 0.0f) || text.empty()) return;
  const FontSource source = resolve_font(font_name);
  // Zero becomes 0.01 and -200 becomes -100. NaN fails both comparisons and also ends at 0.01, so
  // the text does not collapse to no width.
  float w = width_factor;
  if (w >= 0.0f)
    w = std::clamp(w, 0.01f, 100.0f);
  else if (w < 0.0f)
    w = std::clamp(w, -100.0f, -0.01f);
  else
    w = 0.01f;
  const LinePlacement place{height / 9.0f,       w, std::tan(oblique_angle), std::cos(rotation), std::sin(rotation),
                            origin[0],           origin[1]};
  const float letter_spacing = letter_spacing_of(source);
  const auto* truetype = std::get_if<font_source::TrueType>(&source);
  const std::optional<std::string> family = truetype ? std::optional<std::string>(truetype->family) : std::nullopt;

  struct Slot {
    bool on = false;
    float start = 0.0f;
  };
  std::array<Slot, 3> slots{};
  // Indexed by the decoration's line, in glyph units from the baseline: at height 18 they lie 3
  // below, 21 above and 9 above it.
  static constexpr float kLineHeights[3] = {-1.5f, 10.5f, 4.5f};
  float pen = 0.0f;
  std::string pending;

  // The start and the pen are already distances along the line, so they go in as x with a pen of
  // 0.
  auto emit = [&](int line) {
    out.segment(place(slots[line].start, kLineHeights[line], 0.0f), place(pen, kLineHeights[line], 0.0f));
    slots[line].on = false;
  };
  auto flush = [&] {
    if (truetype) out.outlines(pending, pen, family, place, source, font_name, spacing);
  };

  for_each_text_token(text, [&](const TextToken& token) {
    // TrueType characters and spaces are only collected here, to be shaped together. Any other
    // token flushes first, because a decoration reads the pen and a placeholder moves it.
    if (truetype) {
      if (const auto* ch = std::get_if<text_token::Char>(&token)) {
        zaruziru::utf8_append(pending, static_cast<char32_t>(ch->code_point));
        return;
      }
      if (std::holds_alternative<text_token::Space>(token)) {
        pending.push_back(' ');
        return;
      }
      flush();
    }
    if (const auto* ch = std::get_if<text_token::Char>(&token)) {
      if (auto glyph = font_glyph(source, ch->code_point)) {
        out.glyph(*glyph, place, pen);
        pen += letter_spacing * spacing + glyph->advance;
      } else {
        warn_missing_glyph(font_name, ch->code_point);
        // A missing glyph still takes 6 units plus spacing, as in text_extents and
        // word_width_tracked; change them together, or drawn and measured widths drift apart.
        pen += letter_spacing * spacing + 6.0f;
      }
    } else if (std::holds_alternative<text_token::Space>(token)) {
      pen += space_advance_of(source);
    } else if (std::holds_alternative<text_token::Placeholder>(token)) {
      pen += letter_spacing * spacing + 6.0f;
    } else {
      const auto& d = std::get<text_token::Decoration>(token);
      // Held to 2 so that the index stays inside slots.
      const int line = std::min(static_cast<int>(d.line), 2);
      Slot& slot = slots[line];
      switch (d.action) {
        case text_token::DecorationAction::On:
          // A repeated On is ignored, so the line still starts at the first one.
          if (!slot.on) slot = {true, pen};
          break;
        case text_token::DecorationAction::Off:
          if (slot.on) emit(line);
          break;
        case text_token::DecorationAction::Toggle:
          if (slot.on)
            emit(line);
          else
            slot = {true, pen};
          break;
      }
    }
  });
  // Must come before the open lines are closed: they end at the pen, which the last TrueType
  // stretch has yet to move. Lines still on then run to the end of the text.
  flush();
  for (int line = 0; line < 3; ++line)
    if (slots[line].on) emit(line);
}

}  // namespace

TextGlyphGeometry layout_text_glyphs(std::array<float, 2> origin, float height, float rotation, float width_factor,
                                     float oblique_angle, float spacing, std::string_view font_name,
                                     std::string_view text) {
  TextGlyphGeometry geometry;
  NestedOutput out{geometry};
  lay_out_glyphs(out, origin, height, rotation, width_factor, oblique_angle, spacing, font_name, text);
  return geometry;
}

// Nothing is cleared here, so many lines of text can build up in the same lists; starting afresh
// is up to the caller.
void append_text_glyphs(FlatGlyphs& flat, std::array<float, 2> origin, float height, float rotation,
                        float width_factor, float oblique_angle, float spacing, std::string_view font_name,
                        std::string_view text) {
  FlatOutput out{flat};
  lay_out_glyphs(out, origin, height, rotation, width_factor, oblique_angle, spacing, font_name, text);
}

}  // namespace vorn::text
