/*
 * Finds the font that a drawing's text style stands for and measures text in a font.
 * resolve_text_style_font looks the style up by name, takes a font name from it through a chain of
 * fallbacks and swaps in a system family where one is found, so an unknown style still gets a font
 * name. text_extents walks the text's tokens with a pen in glyph units and gathers bounds in
 * drawing units.
 */
#include "scene/convert/text_support/text_style_font.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/stored_paths.hpp"
#include "scene/text/builtin_fonts.hpp"
#include "scene/text/font_source.hpp"
#include "scene/text/sysfont.hpp"
#include "scene/text/text_codes.hpp"

namespace vorn::text {

namespace {

std::string trimmed(std::string_view s) { return std::string(zaruziru::trim_unicode_whitespace(s)); }

// None when the drawing has no known path; a bare file name such as "plan.dwg" gives an empty
// folder instead.
std::optional<std::filesystem::path> drawing_folder(const zaruziru::Document& document) {
  if (!document.source_path || document.source_path->empty()) return std::nullopt;
  return std::filesystem::path(*document.source_path).parent_path();
}

// The TrueType family that a style's ACAD extended data gives (its first string), or empty.
std::string extended_data_family(const zaruziru::TextStyle& style, const zaruziru::Document& document) {
  // A null handle identifies no style, so it is turned away even if the table has an entry under
  // it.
  const auto it = document.extended_data_by_handle.find(style.handle);
  if (style.handle.is_null() || it == document.extended_data_by_handle.end()) return {};
  for (const auto& record : it->second) {
    // The first string found ends the search even when it is blank; the caller then goes on to its
    // next rule.
    if (record.application_name != "ACAD") continue;
    for (const auto& value : record.values)
      if (const std::string* text = value.as_text(); text && value.kind == zaruziru::ExtendedDataKind::String)
        return trimmed(*text);
  }
  return {};
}

// The font a matched style names, by the first rule that gives a name.
std::string style_font_name(const zaruziru::TextStyle& style, const zaruziru::Document& document) {
  if (std::string family = trimmed(style.font_family); !family.empty()) return family;
  if (std::string family = extended_data_family(style, document); !family.empty()) return family;
  const std::string file = trimmed(style.font_file);
  if (!file.empty()) {
    // A .shx file that can be found keeps its full path. Otherwise the name is cut to its stem
    // like that of any other file: "fonts/romans.shx" gives "romans".
    if (zaruziru::ascii_lower(file).ends_with(".shx"))
      if (auto path = platform::find_referenced_file(file, drawing_folder(document))) {
        if (std::string p = trimmed(path->string()); !p.empty()) return p;
      }
    std::string_view stem = file;
    if (const std::size_t slash = stem.find_last_of("/\\"); slash != std::string_view::npos) stem.remove_prefix(slash + 1);
    if (const std::size_t dot = stem.find('.'); dot != std::string_view::npos) stem = stem.substr(0, dot);
    if (std::string s = trimmed(stem); !s.empty()) return s;
  }
  if (std::string own = trimmed(style.name); !own.empty()) return own;
  return "Standard";
}

}  // namespace

float style_oblique_radians(const zaruziru::TextStyle& style) {
  // Worked out in double and narrowed last; 15 degrees give about 0.2618.
  return static_cast<float>(style.oblique_angle * (std::numbers::pi / 180.0));
}

TextStyleFont resolve_text_style_font(std::string_view style_name, const zaruziru::Document& document) {
  const std::string request = trimmed(style_name);
  const zaruziru::TextStyle* match = nullptr;
  // A blank request looks for the style named standard, in any ASCII case. The first match in
  // document order wins.
  for (const auto& style : document.text_styles) {
    const bool hit = request.empty() ? zaruziru::ascii_iequals(style.name, "standard")
                                     : zaruziru::ascii_iequals(style.name, style_name);
    if (hit) {
      match = &style;
      break;
    }
  }
  TextStyleFont out;
  // A request that matches no style is taken as a font name itself, and the other fields keep
  // their defaults.
  std::string chosen = match ? style_font_name(*match, document) : (request.empty() ? "Standard" : request);
  // Built-in names stay as they are, and so does a name for which no system font is found.
  if (!is_builtin_font_name(chosen))
    if (auto family = resolve_system_font(chosen)) chosen = std::move(*family);
  out.font_name = std::move(chosen);
  if (match) {
    out.width_factor = static_cast<float>(match->width_factor);
    out.oblique_angle = style_oblique_radians(*match);
    out.backward = match->backward;
    out.upside_down = match->upside_down;
  }
  return out;
}

std::optional<TextExtents> text_extents(std::string_view font_name, std::string_view text, float height,
                                        float width_factor, float oblique_angle) {
  if (text.empty() || !(height > 0.0f)) return std::nullopt;
  const FontSource source = resolve_font(font_name);
  const float t = std::tan(oblique_angle);
  const float s = height / 9.0f;
  // The same limits as in lay_out_glyphs, but without the sign, which there only mirrors the text.
  const float w = std::min(100.0f, std::max(0.01f, std::fabs(width_factor)));
  const float letter_spacing = letter_spacing_of(source);
  float pen = 0.0f;
  // The bounds start inside out, so the first point sets all four.
  float min_x = std::numeric_limits<float>::infinity(), min_y = min_x;
  float max_x = -min_x, max_y = -min_x;
  for_each_text_token(text, [&](const TextToken& token) {
    if (const auto* ch = std::get_if<text_token::Char>(&token)) {
      if (auto glyph = font_glyph(source, ch->code_point)) {
        for (const auto& stroke : glyph->strokes)
          for (const auto& p : stroke) {
            // The slant is added after the width factor and is not narrowed by it: with s 1, w 0.5
            // and t 1, the point (2, 9) at pen 6 lands at 8 x 0.5 + 9 = 13.
            const float x = (p[0] + pen) * s * w + t * (p[1] * s);
            const float y = p[1] * s;
            if (std::isnan(x) || std::isnan(y)) continue;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
          }
        pen += glyph->advance + letter_spacing;
      } else {
        pen += 6.0f + letter_spacing;
      }
    } else if (std::holds_alternative<text_token::Space>(token)) {
      pen += space_advance_of(source);
    } else if (std::holds_alternative<text_token::Placeholder>(token)) {
      pen += 6.0f + letter_spacing;
    }
  });
  // Without a single stroke point the bounds are still infinite, so a text of spaces alone has no
  // extents.
  if (!std::isfinite(min_x) || !std::isfinite(min_y) || !std::isfinite(max_x) || !std::isfinite(max_y))
    return std::nullopt;
  // The advance is the pen's whole travel, with trailing spaces and the last letter spacing, so it
  // can differ from max_x; tolerance_cell_width takes that last spacing off again.
  return TextExtents{min_x, min_y, max_x, max_y, w * (s * pen)};
}

}  // namespace vorn::text
