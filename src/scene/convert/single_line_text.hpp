#pragma once

// One line of text set in one font: the decoded codes, the stroke and fill geometry, the placement
// frame of a TEXT entity, and the note for a glyph a font lacks.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.hpp"
#include "entities/records/texts.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::convert {

// One decoded element of single-line text.
struct TextCode {
  enum class Kind : std::uint8_t { Char = 0, Space = 1, Placeholder = 2, Decoration = 3 };
  enum class Line : std::uint8_t { Underline = 0, Overline = 1, StrikeThrough = 2 };
  enum class Action : std::uint8_t { On = 0, Off = 1, Toggle = 2 };

  Kind kind = Kind::Char;
  char32_t code_point = 0;  // Char
  Line line = Line::Underline;
  Action action = Action::On;

  bool operator==(const TextCode&) const = default;
};

std::vector<TextCode> decode_text_codes(std::string_view text);

struct TextGlyphGeometry {
  std::vector<std::vector<TextPoint>> strokes;  // each with at least two points
  std::vector<TextPoint> triangles;             // three points a triangle
};

// The glyphs of one line from `origin`; the glyph scale is height / 9.
TextGlyphGeometry layout_text_glyphs(TextPoint origin, float height, float rotation, float width_factor,
                                     float oblique, float letter_spacing_scale, std::string_view font_name,
                                     std::string_view text);

struct TextFrame {
  std::string font_name;
  std::string text;
  std::array<double, 2> local_insertion{};
  Vector3 world_insertion;
  float height = 0.0f;
  float rotation = 0.0f;
  float width_factor = 1.0f;
  float oblique = 0.0f;
};

// Object coordinates (x, y, elevation) of a normal to the world (identity within 1e-10 of +Z).
Vector3 text_object_to_world(const Vector3& point, const Vector3& normal);

TextFrame text_entity_frame(const zaruziru::Text& text, const zaruziru::Document& document);

// The placement values TEXT and attributes share: width factor clamped and signed by the backward
// flags, rotation turned by the upside-down flags, oblique from the entity or its style.
struct TextStyleFrame {
  float width_factor = 1.0f;
  float rotation = 0.0f;
  float oblique = 0.0f;
};
TextStyleFrame text_style_frame(double width_factor, double rotation, double oblique, std::int16_t generation_flags,
                                double style_width, double style_oblique, bool style_backward,
                                bool style_upside_down);

// Where the glyphs of a justified single line start: the alignment point moved back along the
// rotated baseline by the measured width's share (centre, right, middle) and down by the height's
// share (middle, top). Left-baseline text, and text aligned or fitted between two points, start at
// the insertion point.
std::array<double, 2> justified_text_start(std::array<double, 2> insertion, std::optional<std::array<double, 2>> alignment,
                                           std::uint8_t horizontal, std::uint8_t vertical, std::string_view font_name,
                                           std::string_view text, float height, float rotation, float width_factor,
                                           float oblique);

bool is_builtin_font_name(std::string_view font_name);

// Code points from U+0080 are reported once per (font, code point) on the error stream.
void warn_missing_glyph(std::string_view font_name, char32_t code_point);
// The line written for a missing glyph (without its line feed).
std::string missing_glyph_line(std::string_view font_name, char32_t code_point);

}  // namespace vorn::convert
