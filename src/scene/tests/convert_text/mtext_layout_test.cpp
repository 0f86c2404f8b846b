#include <gtest/gtest.h>

#include <cmath>

#include "scene/convert/text_support/mtext_layout.hpp"
#include "scene/text/builtin_fonts.hpp"

namespace vorn::text {
namespace {

MTextLayoutInput input(std::string text, float height = 2.5f, std::string font = "standard") {
  MTextLayoutInput in;
  in.text = std::move(text);
  in.height = height;
  in.style_font.font_name = std::move(font);
  return in;
}

std::size_t runs(const MTextLayout& l) {
  std::size_t n = 0;
  for (const auto& i : l.items) n += i.run.has_value();
  return n;
}

TEST(MTextLayout, EmptyText) {
  const MTextLayout l = layout_mtext(input(""));
  EXPECT_EQ(l.line_count, 1u);
  EXPECT_EQ(l.line_widths, (std::vector<float>{0.0f}));
  EXPECT_TRUE(l.items.empty());
  EXPECT_EQ(l.line_texts, (std::vector<std::string>{""}));
  EXPECT_GT(l.bounds[0], l.bounds[2]);
}

struct AnchorCase {
  int attachment;       // 1 to 9
  float start;          // expected start x of the line in units of its width w
  float reference_top;  // where the top (a) or the baseline lands, see below
};

TEST(MTextLayout, AttachmentPoints) {
  const float h = 2.5f;
  constexpr float kAttachX[] = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
  constexpr VerticalAnchor kAnchor[] = {VerticalAnchor::Top,    VerticalAnchor::Top,    VerticalAnchor::Top,
                                        VerticalAnchor::Middle, VerticalAnchor::Middle, VerticalAnchor::Middle,
                                        VerticalAnchor::Bottom, VerticalAnchor::Bottom, VerticalAnchor::Bottom};
  for (int a = 1; a <= 9; ++a) {
    SCOPED_TRACE(a);
    MTextLayoutInput in = input("HI", h);
    in.reference_width = 10.0f;
    in.attachment_x = kAttachX[a - 1];
    in.vertical_anchor = kAnchor[a - 1];
    const MTextLayout l = layout_mtext(in);
    const float w = l.line_widths.at(0);
    const float left = -in.attachment_x * 10.0f;
    EXPECT_NEAR(l.line_origins[0][0], left + in.attachment_x * (10.0f - w), 1e-5);
    const float baseline = static_cast<float>(l.line_origins[0][1]);
    if (a <= 3) { EXPECT_NEAR(baseline + h, 0.0f, 1e-5f); }  // the top of the capitals
    if (a >= 4 && a <= 6) { EXPECT_NEAR((baseline + h + baseline) / 2, 0.0f, 1e-5f); }
    if (a >= 7) { EXPECT_NEAR(baseline, 0.0f, 1e-5f); }
  }
  // No width: right attachment aligns every line on its own width at the insertion point.
  MTextLayoutInput right = input("HI\\PHIHI", h);
  right.attachment_x = 1.0f;
  const MTextLayout l = layout_mtext(right);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(l.line_origins[i][0], -l.line_widths[i], 1e-5);
  // Three lines anchored at the bottom: the last baseline is at the insertion point.
  MTextLayoutInput bottom = input("a\\Pb\\Pc", h);
  bottom.vertical_anchor = VerticalAnchor::Bottom;
  EXPECT_NEAR(layout_mtext(bottom).line_origins.at(2)[1], 0.0, 1e-5);
}

TEST(MTextLayout, TallInkPushesTheTopLineDown) {
  MTextLayoutInput plain = input("HI");
  MTextLayoutInput tall = input("H\\H3x;I");
  const MTextLayout a = layout_mtext(plain), b = layout_mtext(tall);
  EXPECT_NEAR(a.vertical_offset, -2.5f, 1e-5f);
  EXPECT_NEAR(b.vertical_offset, -7.5f, 1e-5f);
}

TEST(MTextLayout, ColumnsAndSparseColumnCounts) {
  MTextLayoutInput in = input("one\\Ntwo\\Pthree");
  in.column_count = 2;
  in.column_width = 20.0f;
  in.column_gutter = 5.0f;
  const MTextLayout l = layout_mtext(in);
  ASSERT_EQ(l.line_count, 3u);
  EXPECT_EQ(l.line_origins[0][1], l.line_origins[1][1]);  // column 1 starts at the top again
  EXPECT_NEAR(l.line_origins[1][0] - l.line_origins[0][0], 25.0, 1e-6);
  EXPECT_LT(l.line_origins[2][1], l.line_origins[1][1]);
  // A column count from a damaged file costs nothing.
  in.column_count = 1000000000;
  in.text = "a\\Nb\\Nc\\Nd";
  const MTextLayout many = layout_mtext(in);
  EXPECT_EQ(many.line_count, 4u);
  EXPECT_NEAR(many.line_origins[3][0], 75.0, 1e-4);
}

TEST(MTextLayout, LinesFlowIntoColumnsOfAHeight) {
  struct Case {
    const char* name;
    std::uint64_t count;  // 0: dynamic columns
    std::string text;
    std::vector<double> column_x;  // of each line's origin
    std::vector<float> heights = {4.0f};
  };
  // Lines of height 1 at a pitch of about 1.67: a column of height 4 holds two of them, one of
  // height 7 four.
  const Case cases[] = {
      {"dynamic", 0, "a\\Pb\\Pc\\Pd\\Pe", {0, 0, 25, 25, 50}},
      {"dynamic, with a column break", 0, "a\\Nb\\Pc\\Pd", {0, 25, 25, 50}},
      {"static, the last column keeps the rest", 2, "a\\Pb\\Pc\\Pd\\Pe", {0, 0, 25, 25, 25}},
      {"dynamic, a height for each column", 3, "a\\Pb\\Pc\\Pd\\Pe\\Pf\\Pg\\Ph\\Pi",
       {0, 0, 25, 25, 25, 25, 50, 50, 50}, {4.0f, 7.0f, 0.0f}},
      {"dynamic, the last height for the columns after it", 0, "a\\Pb\\Pc\\Pd\\Pe\\Pf\\Pg\\Ph",
       {0, 25, 25, 50, 50, 75, 75, 100}, {2.0f, 4.0f}},
      {"a column of no height keeps the rest", 0, "a\\Pb\\Pc\\Pd\\Pe", {0, 0, 25, 25, 25}, {4.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    MTextLayoutInput in = input(c.text, 1.0f);
    in.column_count = c.count;
    in.column_width = 20.0f;
    in.column_gutter = 5.0f;
    in.column_heights = c.heights;
    const MTextLayout l = layout_mtext(in);
    ASSERT_EQ(l.line_count, c.column_x.size()) << c.name << " " << c.text;
    for (std::size_t i = 0; i < c.column_x.size(); ++i)
      EXPECT_NEAR(l.line_origins[i][0], c.column_x[i], 1e-4) << c.name << " line " << i;
    // Every column starts at the top.
    for (std::size_t i = 1; i < c.column_x.size(); ++i)
      if (c.column_x[i] != c.column_x[i - 1]) { EXPECT_EQ(l.line_origins[i][1], l.line_origins[0][1]) << c.name << " line " << i; }
  }
}

TEST(MTextLayout, LinePitches) {
  const float h = 2.5f;
  const MTextLayout single = layout_mtext(input("a\\Pb", h));
  EXPECT_NEAR(single.line_origins[0][1] - single.line_origins[1][1], h * 1.6666666f, 1e-5);
  EXPECT_FLOAT_EQ(single.line_pitch, h * 1.6666666f);
  const MTextLayout exact = layout_mtext(input("\\pxse5;a\\P\\H4x;b", h));
  EXPECT_NEAR(exact.line_origins[0][1] - exact.line_origins[1][1], 5.0, 1e-5);
  MTextLayoutInput m = input("\\pxsm2;a\\Pb", h);
  m.line_spacing_factor = 3.0f;  // replaced, not multiplied, by the paragraph's
  const MTextLayout multiple = layout_mtext(m);
  EXPECT_NEAR(multiple.line_origins[0][1] - multiple.line_origins[1][1], 2 * h * 1.6666666f, 1e-5);
  // A stroke font's line spacing factor scales every pitch; the line ratio of a TrueType face is 1.
  LayoutLine line;
  line.tokens.push_back({TokenStyle{}, token_kind::Word{"a"}});
  EXPECT_FLOAT_EQ(line_pitches({line}, h, 1.0f, 1.2f)[0], h * 1.6666666f * 1.2f);
}

TEST(MTextLayout, JustifiedAndDistributedLines) {
  const float h = 2.5f;
  MTextLayoutInput in = input("\\pxqj;aa bb cc dd ee ff gg", h);
  const TokenStyle plain;
  in.reference_width = 3 * word_width("aa", plain, h, 1.0f, "standard") + 3 * space_width(plain, h, 1.0f, "standard");
  const MTextLayout l = layout_mtext(in);
  ASSERT_GE(l.line_count, 3u);
  // The words of a spread line end at the right edge; the paragraph's last line does not.
  auto line_end = [&](std::size_t line) {
    double end = -1e9;
    for (const auto& item : l.items)
      if (item.run && std::fabs(item.position[1] - l.line_origins[line][1]) < 1e-6)
        end = std::max(end, item.position[0] + word_width(item.run->text, plain, h, 1.0f, "standard"));
    return end;
  };
  EXPECT_NEAR(line_end(0), in.reference_width, 1e-3);
  EXPECT_LT(line_end(l.line_count - 1), in.reference_width - 1.0);

  MTextLayoutInput d = input("\\pxqd;ab cd", h);
  d.reference_width = 40.0f;
  const MTextLayout dl = layout_mtext(d);
  const TextItem& last = dl.items.back();
  ASSERT_TRUE(last.run);
  // A stroke font spreads letters and spaces alike and reaches the full width (less the letter
  // spacing the measure counts after the last glyph).
  const float end = static_cast<float>(last.position[0]) +
                    word_width("cd", TokenStyle{.tracking = last.run->tracking}, h, 1.0f, "standard");
  EXPECT_NEAR(end, 40.0f, 1e-3f);
  MTextLayoutInput dt = input("\\pxqd;ab cd", h, "DejaVu Sans");
  dt.reference_width = 40.0f;
  const MTextLayout tl = layout_mtext(dt);
  EXPECT_FLOAT_EQ(tl.items.back().run->tracking, 1.0f);  // TrueType: only the spaces grow
}

TEST(MTextLayout, StackedFractions) {
  const float h = 3.0f;
  const MTextLayout slash = layout_mtext(input("\\S1/23;", h));
  ASSERT_EQ(slash.items.size(), 3u);
  const auto base = slash.line_origins[0][1];
  EXPECT_EQ(slash.items[0].run->text, "23");
  EXPECT_NEAR(slash.items[0].position[1], base, 1e-6);
  EXPECT_FLOAT_EQ(slash.items[0].run->height, 0.85f * h);
  EXPECT_EQ(slash.items[1].run->text, "1");
  EXPECT_NEAR(slash.items[1].position[1] - base, 1.05 * h, 1e-5);
  EXPECT_FALSE(slash.items[2].run);
  EXPECT_NEAR(slash.items[2].position[1] - base, 0.95 * h, 1e-5);
  TokenStyle small;
  small.height_factor = 0.85f;
  EXPECT_NEAR(slash.items[2].strokes[0][1][0], word_width("23", small, h, 1.0f, "standard"), 1e-5);
  EXPECT_EQ(layout_mtext(input("\\S1^23;", h)).items.size(), 2u);
  const MTextLayout hash = layout_mtext(input("\\S1#23;", h));
  ASSERT_EQ(hash.items.size(), 1u);
  EXPECT_EQ(hash.items[0].run->text, "1/23");
}

TEST(MTextLayout, UnderlinedWordsAndSpaces) {
  const MTextLayout l = layout_mtext(input("\\Lab cd\\l"));
  // ab, its underline, the space's underline, cd, its underline.
  ASSERT_EQ(l.items.size(), 5u);
  EXPECT_TRUE(l.items[0].run);
  EXPECT_FALSE(l.items[1].run);
  EXPECT_EQ(l.items[1].strokes.size(), 1u);
  EXPECT_FALSE(l.items[2].run);
  EXPECT_TRUE(l.items[3].run);
  EXPECT_FALSE(l.items[4].run);
  EXPECT_EQ(runs(l), 2u);
}

TEST(MTextLayout, CharacterBoxes) {
  MTextLayoutInput in = input(" ab\\P\\Pc\\S1/2;");
  in.char_boxes = true;
  const MTextLayout l = layout_mtext(in);
  // The leading space, a, b; the mark of the blank paragraph, the mark of the third and c.
  ASSERT_EQ(l.line_count, 3u);
  EXPECT_EQ(l.char_boxes.size(), 6u);
  for (std::size_t i = 0; i < l.char_boxes.size(); ++i) EXPECT_EQ(l.char_boxes[i].index, i);
  EXPECT_EQ(l.char_boxes[3].min_x, l.char_boxes[3].max_x);  // a paragraph mark
  in.char_boxes = false;
  EXPECT_EQ(layout_mtext(in).line_count, 3u);  // trimmed too: a blank paragraph between stays
}

TEST(MTextLayout, VerticalText) {
  MTextLayoutInput in = input("abc def", 2.0f);
  in.vertical_text = true;
  in.reference_width = 15.0f;  // floor(15 / 2.8) = 5 characters a column
  const MTextLayout l = layout_mtext(in);
  ASSERT_EQ(runs(l), 6u);
  // "abc" fills 3 places and the space a fourth: "def" starts the next column, 2.4 further along.
  EXPECT_NEAR(l.items[3].position[0] - l.items[0].position[0], 2.4, 1e-5);
  EXPECT_NEAR(l.items[3].position[1], l.items[0].position[1], 1e-5);
  EXPECT_NEAR(l.items[0].position[1] - l.items[1].position[1], 2.8, 1e-5);
  MTextLayoutInput longer = input("abcdefg", 2.0f);
  longer.vertical_text = true;
  longer.reference_width = 15.0f;
  const MTextLayout one = layout_mtext(longer);
  EXPECT_NEAR(one.items.back().position[0], one.items.front().position[0], 1e-6);  // not moved
}

TEST(MTextLayout, RotationTurnsLinesAndItems) {
  MTextLayoutInput in = input("a\\Pb");
  in.rotation = 3.14159265f / 2;
  in.insertion = {100, 200, 5};
  const MTextLayout l = layout_mtext(in);
  EXPECT_NEAR(l.line_origins[1][0] - l.line_origins[0][0], 2.5 * 1.6666666, 1e-4);
  EXPECT_NEAR(l.line_origins[1][1], l.line_origins[0][1], 1e-4);
  EXPECT_EQ(l.line_origins[0][2], 5.0);
  EXPECT_EQ(l.line_texts, (std::vector<std::string>{"a", "b"}));
}

TEST(MTextLayout, LineTextsJoinWordsSpacesTabsAndFractions) {
  // A space as a blank, a tab as a tab character, a fraction as its numerator and denominator.
  const MTextLayout l = layout_mtext(input("a b\\Pc\td\\P\\S1/2;e"));
  EXPECT_EQ(l.line_texts, (std::vector<std::string>{"a b", "c\td", "12e"}));
}

// A layout into shared lists places every item as a layout of its own lists does, and gives each
// item the same strokes and fills there: plain and coded texts, wrapped lines, decorations,
// fractions, columns, vertical text and a TrueType face.
TEST(MTextLayout, SharedListsHoldEachItemsStrokes) {
  std::vector<MTextLayoutInput> inputs = {input("R12C5"), input("two words wrapped here"), input("\\LUnder\\l {\\Oover}"),
                                          input("\\S1/2; and \\S3#4;"), input("a\\Nb\\Pc"), input("abc def"),
                                          input("AV %%uA", 2.5f, "DejaVu Sans"), input("")};
  inputs[1].reference_width = 8.0f;
  inputs[2].vertical_anchor = VerticalAnchor::Middle;
  inputs[4].column_count = 2;
  inputs[4].column_width = 10.0f;
  inputs[5].vertical_text = true;
  inputs[5].rotation = 0.5f;
  // Both lists are kept from one layout to the next.
  FlatGlyphs flat;
  MTextLayout shared;
  for (const MTextLayoutInput& in : inputs) {
    SCOPED_TRACE(in.text);
    const MTextLayout own = layout_mtext(in);
    flat.clear();
    layout_mtext(in, flat, shared);
    ASSERT_EQ(shared.items.size(), own.items.size());
    for (std::size_t i = 0; i < own.items.size(); ++i) {
      const TextItem& a = own.items[i];
      const TextItem& b = shared.items[i];
      EXPECT_TRUE(b.strokes.empty() && b.fills.empty());
      ASSERT_EQ(b.stroke_count, a.strokes.size()) << i;
      for (std::size_t k = 0; k < a.strokes.size(); ++k) {
        const std::size_t s = b.first_stroke + k;
        EXPECT_EQ(GlyphPolyline(flat.points.begin() + static_cast<std::ptrdiff_t>(flat.stroke_begin(s)),
                                flat.points.begin() + static_cast<std::ptrdiff_t>(flat.ends[s])),
                  a.strokes[k])
            << i << " " << k;
      }
      EXPECT_EQ(std::vector<GlyphPoint>(flat.triangles.begin() + static_cast<std::ptrdiff_t>(b.first_fill),
                                        flat.triangles.begin() + static_cast<std::ptrdiff_t>(b.first_fill + b.fill_count)),
                a.fills);
      EXPECT_EQ(b.run, a.run);
      EXPECT_EQ(b.color, a.color);
      EXPECT_EQ(b.position, a.position);
    }
    EXPECT_EQ(shared.line_widths, own.line_widths);
    EXPECT_EQ(shared.line_origins, own.line_origins);
    EXPECT_EQ(shared.line_texts, own.line_texts);
    EXPECT_EQ(shared.line_count, own.line_count);
    EXPECT_EQ(shared.line_pitch, own.line_pitch);
    EXPECT_EQ(shared.bounds, own.bounds);
    EXPECT_EQ(shared.vertical_offset, own.vertical_offset);
  }
}

// Baselines run down each column from its own top, whatever order the lines name their columns in.
TEST(MTextLayout, BaselinesOfColumnsInAnyOrder) {
  std::vector<LayoutLine> lines(5);
  const std::uint64_t columns[] = {0, 2, 1, 2, 0};
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].column = columns[i];
  const std::vector<float> pitches{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  EXPECT_EQ(line_baselines(lines, pitches, 3), (std::vector<float>{0.0f, 0.0f, 0.0f, -4.0f, -5.0f}));
  // A count of one column puts every line in it.
  EXPECT_EQ(line_baselines(lines, pitches, 1), (std::vector<float>{0.0f, -2.0f, -5.0f, -9.0f, -14.0f}));
}

}  // namespace
}  // namespace vorn::text
