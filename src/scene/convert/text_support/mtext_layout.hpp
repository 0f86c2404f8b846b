#pragma once

// The multi-line text layout engine: MTEXT text with its inline format codes laid out into
// positioned glyph strokes and fills, with line pitches, columns, attachment, justification, tab
// stops, stacked fractions and vertical text. A pure function of its input and the fonts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/convert/text_support/mtext_paragraphs.hpp"
#include "scene/convert/text_support/text_glyphs.hpp"
#include "scene/convert/text_support/text_style_font.hpp"
#include "scene/text/glyph_geometry.hpp"

namespace vorn::text {

// Which point of the text block comes to the insertion point's height.
enum class VerticalAnchor : std::uint8_t {
  Top = 0,
  Middle = 1,
  Bottom = 2,
  TopLineMiddle = 3,
  BottomLineMiddle = 4,
  FirstBaseline = 5,
};

struct MTextLayoutInput {
  std::uint64_t column_count = 0;  // 0: no column data
  float column_width = 0.0f;
  float column_gutter = 0.0f;
  // The height of each column in order, the last one for every column after it: lines flow on into
  // the next column where they would pass their column's height below its top (a height of 0 or
  // less holds every line that reaches it); with no column count (dynamic columns) as many columns
  // as the text needs. Empty: only column breaks move the text on.
  std::vector<float> column_heights;
  std::string text;
  std::array<double, 3> insertion{};
  TextStyleFont style_font;
  float height = 1.0f;
  float reference_width = 0.0f;  // 0 or less: no wrapping
  float rotation = 0.0f;
  float attachment_x = 0.0f;  // 0 left, 0.5 centre, 1 right
  float line_spacing_factor = 1.0f;
  VerticalAnchor vertical_anchor = VerticalAnchor::Top;
  bool vertical_text = false;
  bool char_boxes = false;
};

struct TextItemRun {
  std::string text;
  std::string font_name;
  float height = 0.0f;
  float rotation = 0.0f;
  float width_factor = 1.0f;  // signed
  float oblique = 0.0f;
  float tracking = 1.0f;
  bool bold = false;
  bool operator==(const TextItemRun&) const = default;
};

struct TextItem {
  std::vector<GlyphPolyline> strokes;  // relative to position, scaled, sheared and rotated
  std::vector<GlyphPoint> fills;       // three points a triangle, relative to position
  // In a layout into shared lists, the item's strokes and fill points there instead (its own lists
  // stay empty).
  std::size_t first_stroke = 0, stroke_count = 0;
  std::size_t first_fill = 0, fill_count = 0;
  std::optional<TextItemRun> run;      // none for decoration lines and fraction bars
  std::optional<std::array<float, 3>> color;  // none: the entity's colour
  std::array<double, 2> position{};  // start of the run's baseline, drawing coordinates
};

struct CharBox {
  std::uint64_t index = 0;
  float min_x = 0.0f, max_x = 0.0f, min_y = 0.0f, max_y = 0.0f;
  bool operator==(const CharBox&) const = default;
};

struct MTextLayout {
  std::vector<TextItem> items;
  std::vector<float> line_widths;
  std::vector<std::array<double, 3>> line_origins;
  std::vector<std::string> line_texts;
  std::vector<CharBox> char_boxes;
  std::uint64_t line_count = 0;
  // Min x, min y, max x, max y of the words in the text's own frame (empty: min above max).
  std::array<float, 4> bounds{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
  float line_pitch = 0.0f;
  float vertical_offset = 0.0f;

  // Empties the layout for the next one, keeping the room of its lists.
  void clear() {
    items.clear();
    line_widths.clear();
    line_origins.clear();
    line_texts.clear();
    char_boxes.clear();
    line_count = 0;
    bounds = MTextLayout{}.bounds;
    line_pitch = 0.0f;
    vertical_offset = 0.0f;
  }
};

struct LayoutLine {
  std::vector<LayoutToken> tokens;
  std::vector<TabStop> tab_stops;
  LineSpacingKind spacing_kind = LineSpacingKind::Default;
  float spacing_value = 0.0f;
  std::uint64_t column = 0;
  float first_indent = 0.0f, left_indent = 0.0f, right_indent = 0.0f;
  float space_before = 0.0f;
  float space_after = 0.0f;
  bool paragraph_start = false;
  ParagraphAlignment alignment = ParagraphAlignment::None;
};

MTextLayout layout_mtext(const MTextLayoutInput& input);
// The same layout into `out`, with the items' strokes and fills appended to `flat`: a caller laying
// out many texts keeps both for their room from one text to the next.
void layout_mtext(const MTextLayoutInput& input, FlatGlyphs& flat, MTextLayout& out);

// One pitch per line.
std::vector<float> line_pitches(const std::vector<LayoutLine>& lines, float height, float line_spacing_factor,
                                float line_ratio);

// One baseline per line; one running position per column, kept only for the columns in use.
std::vector<float> line_baselines(const std::vector<LayoutLine>& lines, const std::vector<float>& pitches,
                                  std::uint64_t column_count);

// The text wrapped in the decoration codes of a style ("\L", "\O", "\K" before, "\l", "\o", "\k" after).
std::string decorate_text(const std::string& text, const TokenStyle& style);

}  // namespace vorn::text
