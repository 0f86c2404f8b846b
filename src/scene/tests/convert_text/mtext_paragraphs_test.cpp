#include <gtest/gtest.h>

#include "scene/convert/text_support/mtext_paragraphs.hpp"
#include "scene/text/builtin_fonts.hpp"

namespace vorn::text {
namespace {

using Kinds = std::vector<std::string>;

// A readable form of a token list: words as themselves, "_" a space, "\t" a tab, "a|b" a stack.
Kinds kinds(const std::vector<LayoutToken>& tokens) {
  Kinds out;
  for (const auto& t : tokens) {
    if (const auto* w = std::get_if<token_kind::Word>(&t.kind))
      out.push_back(w->text);
    else if (std::holds_alternative<token_kind::Space>(t.kind))
      out.push_back("_");
    else if (std::holds_alternative<token_kind::Tab>(t.kind))
      out.push_back("\t");
    else
      out.push_back(std::get<token_kind::Stack>(t.kind).numerator + "|" + std::get<token_kind::Stack>(t.kind).denominator);
  }
  return out;
}

std::vector<Kinds> paragraph_kinds(std::string_view text, bool trim) {
  std::vector<Kinds> out;
  for (const auto& p : build_layout_paragraphs(text, 2.5f, trim)) out.push_back(kinds(tokenize_paragraph(p.tokens, trim)));
  return out;
}

struct ParagraphCase {
  std::string text;
  bool trim;
  std::vector<Kinds> paragraphs;
};

TEST(MTextParagraphs, TokensAndTrimming) {
  const ParagraphCase cases[] = {
      {"", true, {}},
      {"\\P  \\P", true, {}},
      {"\\P a \\P", false, {{}, {"_", "a", "_"}}},
      {"\\P a \\P", true, {{"a"}}},
      {"one\\~two", true, {{"one two"}}},
      {"a  b", true, {{"a", "_", "_", "b"}}},
      {"a\tb", true, {{"a", "\t", "b"}}},
      {"\\S1/23;", true, {{"1|23"}}},
      {"\\S1^2;", true, {{"1|2"}}},
      {"\\S1#2;", true, {{"1/2"}}},
      {"a\\Pb\\P\\Pc", true, {{"a"}, {"b"}, {}, {"c"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(paragraph_kinds(c.text, c.trim), c.paragraphs);
  }
  const auto stacks = build_layout_paragraphs("\\S1/2;\\S3^4;", 2.5f, true);
  ASSERT_EQ(stacks.size(), 1u);
  EXPECT_TRUE(std::get<token_kind::Stack>(stacks[0].tokens.at(0).kind).bar);
  EXPECT_FALSE(std::get<token_kind::Stack>(stacks[0].tokens.at(1).kind).bar);
}

// A text without format codes skips the code parser: its paragraphs are the ones the parser gives
// for the same text inside a group, which changes nothing.
TEST(MTextParagraphs, PlainTextGivesTheParsersParagraphs) {
  for (const std::string text : {"R12C5", "a b  c", " lead", "tab\there", "50% off", "%", "a%b", "   ", "\t",
                                 "x~y", "semi;colon", "[ok]", "a/b#c"}) {
    for (const bool trim : {true, false}) {
      SCOPED_TRACE(text + (trim ? " trimmed" : ""));
      const auto plain = build_layout_paragraphs(text, 2.5f, trim);
      const auto parsed = build_layout_paragraphs("{" + text + "}", 2.5f, trim);
      ASSERT_EQ(plain.size(), parsed.size());
      for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].tokens, parsed[i].tokens);
        EXPECT_EQ(plain[i].tab_stops, parsed[i].tab_stops);
        EXPECT_EQ(plain[i].spacing_kind, parsed[i].spacing_kind);
        EXPECT_EQ(plain[i].spacing_value, parsed[i].spacing_value);
        EXPECT_EQ(plain[i].first_indent, parsed[i].first_indent);
        EXPECT_EQ(plain[i].left_indent, parsed[i].left_indent);
        EXPECT_EQ(plain[i].right_indent, parsed[i].right_indent);
        EXPECT_EQ(plain[i].space_before, parsed[i].space_before);
        EXPECT_EQ(plain[i].space_after, parsed[i].space_after);
        EXPECT_EQ(plain[i].column_break, parsed[i].column_break);
        EXPECT_EQ(plain[i].alignment, parsed[i].alignment);
      }
    }
  }
  // Texts with codes, control characters or other than ASCII still go through the parser.
  EXPECT_EQ(paragraph_kinds("a%%db", true), (std::vector<Kinds>{{"a\xc2\xb0" "b"}}));
  EXPECT_EQ(paragraph_kinds("a^Ib", true), (std::vector<Kinds>{{"a", "\t", "b"}}));
  EXPECT_EQ(paragraph_kinds("a\nb", true), (std::vector<Kinds>{{"a"}, {"b"}}));
  EXPECT_EQ(paragraph_kinds("a\x01" "b", true), (std::vector<Kinds>{{"a", "_", "b"}}));
}

TEST(MTextParagraphs, ParagraphCodesAndInheritance) {
  const auto ps = build_layout_paragraphs("\\pxqc;first\\Psecond\\P\\pxi1,l2,r3,t4;third\\P\\pxqr;fourth", 2.5f, true);
  ASSERT_EQ(ps.size(), 4u);
  EXPECT_EQ(ps[0].alignment, ParagraphAlignment::Centre);
  EXPECT_EQ(ps[0].first_indent, 0.0f);
  EXPECT_TRUE(ps[0].tab_stops.empty());
  EXPECT_EQ(ps[1].alignment, ParagraphAlignment::Centre);  // gives nothing: takes the one before
  EXPECT_EQ(ps[2].alignment, ParagraphAlignment::None);
  EXPECT_EQ(ps[2].first_indent, 1.0f);
  EXPECT_EQ(ps[2].left_indent, 2.0f);
  EXPECT_EQ(ps[2].right_indent, 3.0f);
  ASSERT_EQ(ps[2].tab_stops.size(), 1u);
  EXPECT_EQ(ps[2].tab_stops[0].position, 4.0f);
  EXPECT_EQ(ps[3].alignment, ParagraphAlignment::Right);
  EXPECT_EQ(ps[3].left_indent, 0.0f);  // its own codes: indents not given are 0
  EXPECT_TRUE(ps[3].tab_stops.empty());

  const auto spacing = build_layout_paragraphs("\\pxse5,b1,a2;a\\Pb\\P\\pxsm2;c\\P\\pxs*;d", 2.5f, true);
  ASSERT_EQ(spacing.size(), 4u);
  EXPECT_EQ(spacing[0].spacing_kind, LineSpacingKind::Exact);
  EXPECT_EQ(spacing[0].spacing_value, 5.0f);
  EXPECT_EQ(spacing[1].spacing_kind, LineSpacingKind::Exact);  // kept
  EXPECT_EQ(spacing[1].space_before, 1.0f);
  EXPECT_EQ(spacing[1].space_after, 2.0f);
  EXPECT_EQ(spacing[2].spacing_kind, LineSpacingKind::Multiple);
  EXPECT_EQ(spacing[3].spacing_kind, LineSpacingKind::Default);
}

TEST(MTextParagraphs, RunStyles) {
  const auto ps = build_layout_paragraphs(
      "\\fArial.ttf|b1|i1;a\\H2x;b\\H5;c\\C3;d\\c255;e\\Q30;f\\T2;g\\W0.5;h\\L\\O\\K\\A1;i", 2.5f, true);
  ASSERT_EQ(ps.size(), 1u);
  const auto& t = ps[0].tokens;
  ASSERT_EQ(t.size(), 9u);
  EXPECT_EQ(t[0].style.font_name, "Arial");
  EXPECT_EQ(t[0].style.bold, 1);
  EXPECT_FLOAT_EQ(t[0].style.oblique, 0.2617994f);  // italic without \Q
  EXPECT_FLOAT_EQ(t[1].style.height_factor, 2.0f);
  EXPECT_FLOAT_EQ(t[2].style.height_factor, 2.0f);  // absolute 5 over the base 2.5
  EXPECT_EQ(t[3].style.color_kind, 0);
  EXPECT_EQ(t[3].style.color_index, 3);
  EXPECT_EQ(t[4].style.color_kind, 1);
  EXPECT_FLOAT_EQ(t[4].style.red, 1.0f);  // \c keeps red in the low byte
  EXPECT_FLOAT_EQ(t[5].style.oblique, 30 * 0.017453292f);
  EXPECT_FLOAT_EQ(t[6].style.tracking, 2.0f);
  EXPECT_FLOAT_EQ(t[7].style.width_factor, 0.5f);
  EXPECT_EQ(t[8].style.underline, 1);
  EXPECT_EQ(t[8].style.overline, 1);
  EXPECT_EQ(t[8].style.strike, 1);
  EXPECT_EQ(t[8].style.run_alignment, 1);
}

std::vector<Kinds> wrapped(std::string_view text, float width, float height = 2.5f) {
  const auto ps = build_layout_paragraphs(text, height, true);
  std::vector<Kinds> out;
  for (const auto& line : wrap_tokens(tokenize_paragraph(ps.at(0).tokens, true), width, ps[0].first_indent,
                                      ps[0].left_indent, ps[0].right_indent, ps[0].tab_stops, height, 1.0f, "standard"))
    out.push_back(kinds(line));
  return out;
}

TEST(WrapTokens, Breaking) {
  const TokenStyle plain;
  const float aa = word_width("aa", plain, 2.5f, 1.0f, "standard");
  const float sp = space_width(plain, 2.5f, 1.0f, "standard");
  // Two words fit with one space, not with two.
  EXPECT_EQ(wrapped("aa aa", 2 * aa + sp + 0.01f), (std::vector<Kinds>{{"aa", "_", "aa"}}));
  EXPECT_EQ(wrapped("aa  aa", 2 * aa + sp + 0.01f), (std::vector<Kinds>{{"aa"}, {"aa"}}));
  // A word wider than the width stands alone.
  EXPECT_EQ(wrapped("aaaaaaaa b", aa), (std::vector<Kinds>{{"aaaaaaaa"}, {"b"}}));
  // No width: one line.
  EXPECT_EQ(wrapped("aa aa aa", 0.0f), (std::vector<Kinds>{{"aa", "_", "aa", "_", "aa"}}));
  // A tab past the right edge ends the line and disappears.
  EXPECT_EQ(wrapped("aa\taa", aa + 1.0f), (std::vector<Kinds>{{"aa"}, {"aa"}}));
  // An empty paragraph still gives a line.
  EXPECT_EQ(wrap_tokens({}, 10.0f, 0, 0, 0, {}, 2.5f, 1.0f, "standard").size(), 1u);
}

TEST(WrapTokens, TabGridAndStops) {
  // Height 2.5 and no stops: the tab goes to the next multiple of 10 from the left indent, so the
  // word after it starts at 10 and the line (width 20) holds both.
  const TokenStyle plain;
  const float aa = word_width("aa", plain, 2.5f, 1.0f, "standard");
  ASSERT_LT(aa, 10.0f);
  EXPECT_EQ(wrapped("aa\taa", 10.0f + aa + 0.01f), (std::vector<Kinds>{{"aa", "\t", "aa"}}));
  EXPECT_EQ(wrapped("aa\taa", 10.0f + aa - 0.01f), (std::vector<Kinds>{{"aa", "\t"}, {"aa"}}));
  // After a right stop the word stays on the tab's line however wide it is.
  EXPECT_EQ(wrapped("\\pxtr5;aa\taaaaaaaaaaaa", 6.0f), (std::vector<Kinds>{{"aa", "\t", "aaaaaaaaaaaa"}}));
}

TEST(TokenMeasure, WordsSpacesStacksAndFonts) {
  const LffFont& standard = builtin_lff_font("standard");
  TokenStyle plain;
  const float a = standard.glyphs.at('a').advance;
  EXPECT_FLOAT_EQ(word_width("a", plain, 9.0f, 1.0f, "standard"), a + 3.0f);
  EXPECT_FLOAT_EQ(word_width("", plain, 9.0f, 1.0f, "standard"), 0.0f);
  EXPECT_FLOAT_EQ(word_width("\xF4\x8F\xBF\xBD", plain, 9.0f, 1.0f, "standard"), 6.0f + 3.0f);
  TokenStyle tracked = plain;
  tracked.tracking = 2.0f;
  tracked.width_factor = 0.5f;
  EXPECT_FLOAT_EQ(word_width("a", tracked, 9.0f, -2.0f, "standard"), (a + 6.0f));
  EXPECT_FLOAT_EQ(space_width(tracked, 9.0f, 1.0f, "standard"), 0.5f * standard.word_spacing);
  LayoutToken stack{plain, token_kind::Stack{"1", "23", true}};
  TokenStyle small = plain;
  small.height_factor = 0.85f;
  EXPECT_FLOAT_EQ(token_width(stack, 9.0f, 1.0f, "standard"), word_width("23", small, 9.0f, 1.0f, "standard"));
  EXPECT_EQ(token_width({plain, token_kind::Tab{}}, 9.0f, 1.0f, "standard"), 0.0f);

  TokenStyle named = plain;
  named.font_name = "romans";
  EXPECT_EQ(token_font_name(named, "standard"), "romans");
  named.font_name = "dejavu sans";
  EXPECT_EQ(token_font_name(named, "standard"), "DejaVu Sans");
  named.font_name = "  ";
  EXPECT_EQ(token_font_name(named, "standard"), "standard");
  named.font_name = "zz";
  EXPECT_EQ(token_font_name(named, "standard"), "standard");
  // A run's font with a folder and extension is looked up by its stem.
  const auto ps = build_layout_paragraphs("\\fC:\\\\fonts\\\\romans.shx;x", 2.5f, true);
  EXPECT_EQ(ps.at(0).tokens.at(0).style.font_name, "romans");
}

}  // namespace
}  // namespace vorn::text
