#pragma once

// MTEXT text with its inline format codes as paragraphs of styled tokens, the measure of tokens
// in their fonts, and the breaking of a paragraph's tokens into lines against a wrapping width
// with indents and tab stops. Lengths are drawing units, single precision.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn::text {

struct TabStop {
  float position = 0.0f;  // from the paragraph's left indent
  std::uint8_t kind = 0;  // 0 left, 1 centre, 2 right, 3 decimal
  bool operator==(const TabStop&) const = default;
};

struct TokenStyle {
  std::optional<std::string> font_name;  // a font file stem; none: the layout's style font
  std::uint8_t color_kind = 2;           // 0 index colour, 1 true colour, 2 the entity's colour
  std::uint8_t color_index = 0;
  float red = 0.0f, green = 0.0f, blue = 0.0f;
  float height_factor = 1.0f;
  float width_factor = 1.0f;
  float oblique = 0.0f;  // radians, added to the style's
  float tracking = 1.0f;
  std::uint8_t underline = 0, overline = 0, strike = 0, bold = 0;
  std::uint8_t run_alignment = 0;  // 0 bottom, 1 centre, 2 top
  bool operator==(const TokenStyle&) const = default;
};

namespace token_kind {
struct Word {
  std::string text;
  bool operator==(const Word&) const = default;
};
struct Space {
  bool operator==(const Space&) const = default;
};
struct Tab {
  bool operator==(const Tab&) const = default;
};
struct Stack {
  std::string numerator;
  std::string denominator;
  bool bar = true;
  bool operator==(const Stack&) const = default;
};
}  // namespace token_kind

using TokenKind = std::variant<token_kind::Word, token_kind::Space, token_kind::Tab, token_kind::Stack>;

struct LayoutToken {
  TokenStyle style;
  TokenKind kind;
  bool operator==(const LayoutToken&) const = default;
};

enum class LineSpacingKind : std::uint32_t { Multiple = 0, Exact = 1, Default = 2 };

enum class ParagraphAlignment : std::uint8_t { Left = 0, Centre = 1, Right = 2, Justify = 3, Distribute = 4, None = 255 };

struct LayoutParagraph {
  std::vector<LayoutToken> tokens;
  std::vector<TabStop> tab_stops;
  LineSpacingKind spacing_kind = LineSpacingKind::Default;
  float spacing_value = 0.0f;
  float first_indent = 0.0f;
  float left_indent = 0.0f;
  float right_indent = 0.0f;
  float space_before = 0.0f;
  float space_after = 0.0f;
  bool column_break = false;
  ParagraphAlignment alignment = ParagraphAlignment::None;
};

// Paragraphs of one Word token per run; with `trim`, blank paragraphs at both ends are dropped.
std::vector<LayoutParagraph> build_layout_paragraphs(std::string_view text, float base_height, bool trim);

// Runs split into Word, Space and Tab tokens; with `trim`, spaces at both ends are dropped.
std::vector<LayoutToken> tokenize_paragraph(const std::vector<LayoutToken>& tokens, bool trim);

std::string token_font_name(const TokenStyle& style, std::string_view default_font_name);

float word_width(std::string_view text, const TokenStyle& style, float height, float width_factor,
                 std::string_view default_font_name);
// The same with a tracking other than the token's own.
float word_width_tracked(std::string_view text, const TokenStyle& style, float tracking, float height,
                         float width_factor, std::string_view default_font_name);
float space_width(const TokenStyle& style, float height, float width_factor, std::string_view default_font_name);
float token_width(const LayoutToken& token, float height, float width_factor, std::string_view default_font_name);

// Lines of the paragraph's tokens; never empty (one empty line at least).
std::vector<std::vector<LayoutToken>> wrap_tokens(const std::vector<LayoutToken>& tokens, float wrap_width,
                                                  float first_indent, float left_indent, float right_indent,
                                                  const std::vector<TabStop>& tab_stops, float height,
                                                  float width_factor, std::string_view default_font_name);

}  // namespace vorn::text
