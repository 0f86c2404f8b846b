/*
 * Turns a string into quads and the quads into vertices. place_glyph_run decodes the text into
 * tokens and walks a pen along the baseline in glyph units, passing corners through one transform
 * to drawing units; decorations are gathered as stretches on the way and become quads after the
 * glyphs. push_glyph_quads then adds the position in the drawing, so the same quads can be placed
 * at another origin or scale.
 */
#include "scene/text/glyph_run.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "scene/text/font_source.hpp"
#include "scene/text/text_codes.hpp"

namespace vorn::text {

namespace {

// Scales, slants, then rotates. The slant works on the scaled height and not on the width factor,
// so narrowing the text keeps its slant. With height 18 (s = 2), w = 0.5 and no slant or rotation,
// the point (9, 9) lands at (9, 18).
struct RunTransform {
  float s, w, t, c, n;

  std::array<float, 2> operator()(float u, float v) const {
    const float x = u * s * w;
    const float y = v * s;
    const float xs = x + t * y;
    return {c * xs - n * y, n * xs + c * y};
  }
};

// Keeps the sign, so mirrored text stays mirrored, and keeps the size off zero: 0 gives 0.01 and
// -0.001 gives -0.01.
float clamp_width_factor(float w) {
  if (w >= 0.0f) return std::clamp(w, 0.01f, 100.0f);
  if (w < 0.0f) return std::clamp(w, -100.0f, -0.01f);
  return 0.01f;  // not a number
}

constexpr float kDecorationHeights[3] = {-1.5f, 10.5f, 4.5f};

}  // namespace

std::vector<GlyphQuad> place_glyph_run(SdfAtlas& atlas, float height, float rotation, float width_factor,
                                       float oblique_angle, float tracking, std::string_view font_name, bool bold,
                                       std::string_view text) {
  std::vector<GlyphQuad> quads;
  if (text.empty() || !(height > 0.0f)) return quads;
  const RunTransform tf{height / 9.0f, clamp_width_factor(width_factor), std::tan(oblique_angle), std::cos(rotation),
                        std::sin(rotation)};
  const FontSource source = resolve_font(font_name);
  const float letter_spacing = letter_spacing_of(source);
  const auto tokens = decode_text_codes(text);
  quads.reserve(tokens.size());

  struct Slot {
    bool on = false;
    float start = 0.0f;
  };
  std::array<Slot, 3> slots{};
  struct Stretch {
    float x0, x1, y;
  };
  std::vector<Stretch> stretches;
  float pen = 0.0f;

  // Call it only for a line that is on. The stretch ends at the pen, which already includes any
  // spacing added after the last glyph.
  auto close = [&](int line) {
    stretches.push_back({slots[line].start, pen, kDecorationHeights[line]});
    slots[line].on = false;
  };

  for (const TextToken& token : tokens) {
    if (const auto* ch = std::get_if<text_token::Char>(&token)) {
      float advance = 6.0f;
      if (auto entry = atlas.glyph(font_name, ch->code_point, bold)) {
        const auto& r = entry->rect;
        const float du = page_u_offset(entry->page);
        GlyphQuad q;
        q.corners = {tf(pen + r[0], r[1]), tf(pen + r[2], r[1]), tf(pen + r[2], r[3]), tf(pen + r[0], r[3])};
        q.uv = {entry->uv[0] + du, entry->uv[1], entry->uv[2] + du, entry->uv[3]};
        quads.push_back(q);
        advance = entry->advance;
      } else if (auto g = font_glyph(source, ch->code_point)) {
        advance = g->advance;
      }
      // Tracking scales only the font's letter spacing: an advance of 6 with spacing 3 and
      // tracking 1.5 moves the pen by 10.5. With a letter spacing of 0 it has no effect.
      pen += advance + tracking * letter_spacing;
    } else if (std::holds_alternative<text_token::Space>(token)) {
      pen += space_advance_of(source);
    } else if (std::holds_alternative<text_token::Placeholder>(token)) {
      pen += 6.0f + tracking * letter_spacing;
    } else {
      const auto& d = std::get<text_token::Decoration>(token);
      const int line = std::min(static_cast<int>(d.line), 2);
      Slot& slot = slots[line];
      switch (d.action) {
        case text_token::DecorationAction::Toggle:
          if (slot.on)
            close(line);
          else
            slot = {true, pen};
          break;
        case text_token::DecorationAction::Off:
          if (slot.on) close(line);
          break;
        default:
          if (!slot.on) slot = {true, pen};
          break;
      }
    }
  }
  // A line still on when the text ends runs to the final pen position.
  for (int line = 0; line < 3; ++line)
    if (slots[line].on) close(line);

  const float su = atlas.solid_uv[0], sv = atlas.solid_uv[1];
  for (const Stretch& s : stretches) {
    GlyphQuad q;
    q.corners = {tf(s.x0, s.y - 0.35f), tf(s.x1, s.y - 0.35f), tf(s.x1, s.y + 0.35f), tf(s.x0, s.y + 0.35f)};
    // One point for all corners gives an even fill, and move_glyph_quads knows such a quad by its
    // empty rectangle.
    q.uv = {su, sv, su, sv};
    quads.push_back(q);
  }
  return quads;
}

void push_glyph_quads(std::vector<TextVertex>& out, const std::vector<GlyphQuad>& quads,
                      const std::array<double, 3>& origin, double scale, const std::array<float, 4>& color,
                      float draw_depth) {
  if (quads.empty()) return;
  const SplitCoordinate z = split_high_low(origin[2]);
  out.reserve(out.size() + quads.size() * 6);
  for (const GlyphQuad& q : quads) {
    auto vertex = [&](int corner, float u, float v) {
      // Summed in double before the split, so that a large origin does not swallow the small
      // corner offsets.
      const SplitCoordinate x = split_high_low(origin[0] + static_cast<double>(q.corners[corner][0]) * scale);
      const SplitCoordinate y = split_high_low(origin[1] + static_cast<double>(q.corners[corner][1]) * scale);
      TextVertex tv;
      tv.pos = {x.high, y.high, z.high};
      tv.pos_low = {x.low, y.low, z.low};
      tv.uv = {u, v};
      tv.color = color;
      tv.draw_depth = draw_depth;
      out.push_back(tv);
    };
    const float u0 = q.uv[0], v0 = q.uv[1], u1 = q.uv[2], v1 = q.uv[3];
    vertex(0, u0, v1);
    vertex(1, u1, v1);
    vertex(2, u1, v0);
    vertex(0, u0, v1);
    vertex(2, u1, v0);
    vertex(3, u0, v0);
  }
}

}  // namespace vorn::text
