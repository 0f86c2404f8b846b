#include "scene/convert/single_line_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "document/unicode_text.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

namespace {

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

char32_t fold_ascii(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

TextCode char_code(char32_t c) {
  TextCode t;
  t.kind = c == U' ' ? TextCode::Kind::Space : TextCode::Kind::Char;
  t.code_point = c;
  return t;
}

TextCode decoration(TextCode::Line line, TextCode::Action action) {
  TextCode t;
  t.kind = TextCode::Kind::Decoration;
  t.line = line;
  t.action = action;
  return t;
}

}  // namespace

std::vector<TextCode> decode_text_codes(std::string_view text) {
  std::vector<char32_t> cps;
  cps.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) cps.push_back(zaruziru::utf8_next(text, pos));

  std::vector<TextCode> out;
  out.reserve(cps.size());
  const std::size_t n = cps.size();
  std::size_t i = 0;
  while (i < n) {
    const char32_t c = cps[i];
    if (c == U'%' && i + 1 < n && cps[i + 1] == U'%') {
      if (i + 2 >= n) break;  // "%%" at the very end is dropped
      const char32_t code = cps[i + 2];
      if (is_digit(code)) {
        std::size_t digits = 0;
        std::uint32_t value = 0;
        while (digits < 3 && i + 2 + digits < n && is_digit(cps[i + 2 + digits])) {
          value = value * 10 + static_cast<std::uint32_t>(cps[i + 2 + digits] - U'0');
          ++digits;
        }
        if (digits == 3) {
          out.push_back(char_code(static_cast<char32_t>(value)));
        } else {
          TextCode t;
          t.kind = TextCode::Kind::Placeholder;
          out.push_back(t);
        }
        i += 2 + digits;
        continue;
      }
      switch (fold_ascii(code)) {
        case U'%': out.push_back(char_code(U'%')); break;
        case U'c': out.push_back(char_code(U'\u2300')); break;
        case U'd': out.push_back(char_code(U'\u00B0')); break;
        case U'p': out.push_back(char_code(U'\u00B1')); break;
        case U'o': out.push_back(decoration(TextCode::Line::Overline, TextCode::Action::Toggle)); break;
        case U'u': out.push_back(decoration(TextCode::Line::Underline, TextCode::Action::Toggle)); break;
        default: break;  // an unknown code drops both signs and its character
      }
      i += 3;
      continue;
    }
    if (c == U'\\' && i + 1 < n) {
      const char32_t code = cps[i + 1];
      bool taken = true;
      switch (code) {
        case U'L': out.push_back(decoration(TextCode::Line::Underline, TextCode::Action::On)); break;
        case U'l': out.push_back(decoration(TextCode::Line::Underline, TextCode::Action::Off)); break;
        case U'O': out.push_back(decoration(TextCode::Line::Overline, TextCode::Action::On)); break;
        case U'o': out.push_back(decoration(TextCode::Line::Overline, TextCode::Action::Off)); break;
        case U'K': out.push_back(decoration(TextCode::Line::StrikeThrough, TextCode::Action::On)); break;
        case U'k': out.push_back(decoration(TextCode::Line::StrikeThrough, TextCode::Action::Off)); break;
        default: taken = false; break;
      }
      if (taken) {
        i += 2;
        continue;
      }
    }
    out.push_back(char_code(c));
    ++i;
  }
  return out;
}

TextGlyphGeometry layout_text_glyphs(TextPoint origin, float height, float rotation, float width_factor,
                                     float oblique, float spacing_scale, std::string_view font_name,
                                     std::string_view text) {
  TextGlyphGeometry out;
  if (!(height > 0.0f) || text.empty()) return out;
  const auto font = resolve_text_font(font_name);
  if (!font) return out;
  const float s = height / 9.0f;
  float w = width_factor;
  if (w >= 0.0f) {
    w = std::clamp(w, 0.01f, 100.0f);
  } else {
    w = std::clamp(w, -100.0f, -0.01f);
  }
  const float k = std::tan(oblique);
  const float c = std::cos(rotation);
  const float sn = std::sin(rotation);
  auto map = [&](float gx, float gy, float pen) -> TextPoint {
    const float u = k * (s * gy) + (gx + pen) * s * w;
    const float v = s * gy;
    return {u * c + origin[0] - sn * v, u * sn + origin[1] + c * v};
  };
  const float letter = font->kind == TextFontKind::Lff ? font->letter_spacing * spacing_scale : 0.0f;
  const float space = font->kind == TextFontKind::Lff ? font->word_spacing : font->space_advance;

  struct DecorationState {
    bool active = false;
    float start = 0.0f;
  };
  std::array<DecorationState, 3> decorations{};
  static constexpr std::array<float, 3> kLineY{-1.5f, 10.5f, 4.5f};
  float pen = 0.0f;
  auto emit_line = [&](std::size_t slot) {
    const float y = kLineY[slot];
    out.strokes.push_back({map(decorations[slot].start, y, 0.0f), map(pen, y, 0.0f)});
  };

  auto draw_glyph = [&](char32_t cp) {
    auto glyph = text_font_glyph(*font, cp);
    if (!glyph) {
      warn_missing_glyph(font_name, cp);
      pen += letter + 6.0f;
      return;
    }
    for (const auto& stroke : glyph->strokes) {
      if (stroke.size() < 2) continue;
      std::vector<TextPoint> mapped;
      mapped.reserve(stroke.size());
      for (const auto& p : stroke) mapped.push_back(map(p[0], p[1], pen));
      out.strokes.push_back(std::move(mapped));
    }
    for (const auto& p : glyph->fills) out.triangles.push_back(map(p[0], p[1], pen));
    pen += letter + glyph->advance;
  };

  std::string pending;
  auto flush_pending = [&] {
    if (pending.empty()) return;
    std::vector<std::vector<TextPoint>> strokes;
    std::vector<TextPoint> fills;
    const float start = pen;
    if (truetype_string_outlines(*font, pending, pen, strokes, fills)) {
      for (auto& stroke : strokes) {
        if (stroke.size() < 2) continue;
        for (auto& p : stroke) p = map(p[0], p[1], 0.0f);
        out.strokes.push_back(std::move(stroke));
      }
      for (const auto& p : fills) out.triangles.push_back(map(p[0], p[1], 0.0f));
    } else {
      pen = start;
      for (std::size_t pos = 0; pos < pending.size();) {
        const char32_t cp = zaruziru::utf8_next(pending, pos);
        if (cp == U' ') {
          pen += space;
        } else {
          draw_glyph(cp);
        }
      }
    }
    pending.clear();
  };

  for (const TextCode& code : decode_text_codes(text)) {
    if (font->kind == TextFontKind::TrueType &&
        (code.kind == TextCode::Kind::Char || code.kind == TextCode::Kind::Space)) {
      zaruziru::utf8_append(pending, code.kind == TextCode::Kind::Space ? U' ' : code.code_point);
      continue;
    }
    flush_pending();
    switch (code.kind) {
      case TextCode::Kind::Char:
        draw_glyph(code.code_point);
        break;
      case TextCode::Kind::Space:
        pen += space;
        break;
      case TextCode::Kind::Placeholder:
        pen += letter + 6.0f;
        break;
      case TextCode::Kind::Decoration: {
        const std::size_t slot = static_cast<std::size_t>(code.line);
        auto& d = decorations[slot];
        if (code.action == TextCode::Action::On) {
          if (!d.active) d = {true, pen};
        } else if (code.action == TextCode::Action::Off) {
          if (d.active) {
            emit_line(slot);
            d.active = false;
          }
        } else if (d.active) {
          emit_line(slot);
          d.active = false;
        } else {
          d = {true, pen};
        }
        break;
      }
    }
  }
  flush_pending();
  for (std::size_t slot = 0; slot < 3; ++slot) {
    if (decorations[slot].active) emit_line(slot);
  }
  return out;
}

Vector3 text_object_to_world(const Vector3& p, const Vector3& n) {
  if (std::fabs(n.x) < 1e-10 && std::fabs(n.y) < 1e-10 && std::fabs(n.z - 1.0) < 1e-10) {
    return {p.x + n.x * p.z, p.y + n.y * p.z, n.z * p.z};
  }
  Vector3 ax;
  if (std::fabs(n.x) < 0.015625 && std::fabs(n.y) < 0.015625) {
    ax = Vector3{n.z, 0.0, -n.x} / std::max(std::sqrt(n.x * n.x + n.z * n.z), 1e-12);
  } else {
    ax = Vector3{-n.y, n.x, 0.0} / std::max(std::sqrt(n.x * n.x + n.y * n.y), 1e-12);
  }
  const Vector3 ay = n.cross(ax);
  return ax * p.x + ay * p.y + n * p.z;
}

TextStyleFrame text_style_frame(double width_factor, double rotation, double oblique, std::int16_t flags,
                                double style_width, double style_oblique, bool style_backward,
                                bool style_upside_down) {
  TextStyleFrame out;
  float w = std::fabs(width_factor) > 1e-9 ? std::clamp(static_cast<float>(width_factor), 0.01f, 100.0f)
                                           : std::max(static_cast<float>(style_width), 0.01f);
  if (style_backward != ((flags & 2) != 0)) w = -w;
  out.width_factor = w;
  out.rotation = static_cast<float>(rotation);
  if (style_upside_down != ((flags & 4) != 0)) out.rotation += 3.1415927f;
  out.oblique = static_cast<float>(std::fabs(oblique) > 1e-9 ? oblique : style_oblique);
  return out;
}

TextFrame text_entity_frame(const zaruziru::Text& text, const zaruziru::Document& document) {
  TextFrame frame;
  const StyleFonts fonts = resolve_text_style_font(text.style, document);
  frame.font_name = fonts.font_name();
  frame.text = text.value;
  frame.local_insertion = {text.insertion_point.x, text.insertion_point.y};
  frame.world_insertion = text_object_to_world(text.insertion_point, text.normal);
  frame.height = static_cast<float>(text.height);
  const TextStyleFrame style =
      text_style_frame(text.width_factor, text.rotation, text.oblique_angle, text.generation_flags,
                       fonts.width_factor, fonts.oblique, fonts.backward, fonts.upside_down);
  frame.width_factor = style.width_factor;
  frame.rotation = style.rotation;
  frame.oblique = style.oblique;
  return frame;
}

std::array<double, 2> justified_text_start(std::array<double, 2> insertion,
                                           std::optional<std::array<double, 2>> alignment, std::uint8_t horizontal,
                                           std::uint8_t vertical, std::string_view font_name, std::string_view text,
                                           float height, float rotation, float width_factor, float oblique) {
  if (!alignment || (horizontal == 0 && vertical == 0) || horizontal == 3 || horizontal == 5) return insertion;
  double along = 0.0;
  switch (horizontal) {
    case 1:
    case 4: along = 0.5; break;
    case 2: along = 1.0; break;
    default: break;
  }
  double up = 0.0;
  if (horizontal == 4 || vertical == 2) {
    up = 0.5;
  } else if (vertical == 3) {
    up = 1.0;
  }
  double width = 0.0;
  if (along != 0.0) {
    if (auto box = text_extents(font_name, text, height, std::fabs(width_factor), oblique)) {
      width = static_cast<double>((*box)[2] - (*box)[0]);
    }
    if (width_factor < 0.0f) width = -width;
  }
  const double dx = -along * width, dy = -up * static_cast<double>(height);
  const double c = std::cos(static_cast<double>(rotation)), s = std::sin(static_cast<double>(rotation));
  return {(*alignment)[0] + c * dx - s * dy, (*alignment)[1] + s * dx + c * dy};
}

bool is_builtin_font_name(std::string_view font_name) {
  const std::string upper = zaruziru::ascii_upper(trim_text(font_name));
  if (builtin_font_table_contains(upper)) return true;
  const auto dot = upper.rfind('.');
  return dot != std::string::npos && builtin_font_table_contains(std::string_view(upper).substr(0, dot));
}

std::string missing_glyph_line(std::string_view font_name, char32_t code_point) {
  std::string character;
  zaruziru::utf8_append(character, code_point);
  return fmt::format("lff: glyph U+{:04x} ('{}') not found in font '{}'", static_cast<std::uint32_t>(code_point),
                     character, font_name);
}

void warn_missing_glyph(std::string_view font_name, char32_t code_point) {
  if (code_point < 128) return;
  static std::mutex lock;
  static std::set<std::pair<std::string, char32_t>> reported;
  {
    const std::lock_guard guard(lock);
    // A drawing full of exotic characters must not grow the set without end; past the cap nothing
    // more is reported.
    if (reported.size() >= 10000) return;
    if (!reported.emplace(std::string(font_name), code_point).second) return;
  }
  const std::string line = missing_glyph_line(font_name, code_point) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace vorn::convert
