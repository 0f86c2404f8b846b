#pragma once

// One line of text set in one font: the stroke and fill geometry and the placement frame of a TEXT
// entity.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "scene/convert/text_support/text_glyphs.hpp"
#include "scene/convert/entity_geometry.hpp"
#include "scene/text/builtin_fonts.hpp"

namespace vorn::convert {

// One line of text as glyph strokes and fill triangles: the text library's layout serves the
// conversion too.
using text::layout_text_glyphs;
using text::TextGlyphGeometry;

struct TextFrame {
  std::string font_name;
  std::string text;
  std::array<double, 2> local_insertion{};
  Vector3 world_insertion;
  float height = 0.0f;
  float rotation = 0.0f;
  float width_factor = 1.0f;
  float oblique = 0.0f;
  bool upside_down = false;  // the rotation holds the half turn of the upside-down flags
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
  bool upside_down = false;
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

// A line aligned (horizontal 3) or fitted (5) between its first and second point: the baseline runs
// along the two points, the measured ink spans them; aligned text scales its height with the width,
// fitted text keeps its height and stretches the width. None for the other justifications and when
// the points coincide or nothing can be measured.
struct SpannedText {
  std::array<double, 2> start{};
  float height = 0.0f;
  float rotation = 0.0f;
  float width_factor = 1.0f;
};
std::optional<SpannedText> spanned_text(std::array<double, 2> first, std::array<double, 2> second,
                                        std::uint8_t horizontal, std::string_view font_name, std::string_view text,
                                        float height, bool upside_down, float width_factor, float oblique);

// A line laid out in a TrueType face is drawn through the glyph atlas, as the lines of multi-line
// text are: its outlines and fills stay in the piece for measuring and picking, while wires drawn
// from them would trace every contour with a line over the fill and make small text heavy. Pieces in
// stroke fonts are left as they are.
void draw_truetype_line_by_atlas(TextPiece& piece, std::string_view font_name, std::string_view text, float height,
                                 float rotation, float width_factor, float oblique);

// Whether a normal is the world's z axis, whose text planes need no transform.
bool is_plain_normal(const Vector3& normal);

// Pieces laid out in a text's object coordinate system, placed in the world's x-y plane as the plan
// view sees them: every point goes through the arbitrary-axis transform of the normal (a point at
// `elevation` along the normal moves with it). A normal down the world z axis (mirrored blocks)
// mirrors the pieces into world x; a tilted one foreshortens them. The plain normal leaves them.
void place_pieces_for_normal(std::vector<TextPiece>& pieces, const Vector3& normal, double elevation = 0.0);

// Pieces laid out about a world point with the baseline at `rotation` in the x-y plane, placed in the
// plane of `normal` with their baseline along `x_axis` (a world vector; none: the direction of
// `rotation` in the world's x-y plane), as the plan view sees them: a normal down the world z axis
// turns them upside down. The plain normal leaves them.
void place_pieces_in_text_plane(std::vector<TextPiece>& pieces, const Vector3& normal,
                                const std::optional<Vector3>& x_axis, double rotation, std::array<double, 2> origin);

using text::is_builtin_font_name;

}  // namespace vorn::convert
