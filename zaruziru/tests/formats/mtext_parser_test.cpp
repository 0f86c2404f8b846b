/*
 * Feeds short markup strings to parse_mtext and checks the paragraphs, runs and styles that come
 * out; its second argument chooses whether neighbouring runs of equal style are merged. Many tests
 * look only at the first run of the first paragraph, so their strings end in a visible character
 * that gives the style a run to sit on. The TextCodes tests cover the %% codes of single-line
 * text, once translated to MTEXT markup by text_codes_to_mtext and once parsed straight to
 * paragraphs by parse_text_codes.
 */
#include <gtest/gtest.h>

#include "zaruziru/embedded/mtext_format/parser.hpp"
#include "zaruziru/embedded/mtext_format/text_codes.hpp"

namespace zaruziru {
namespace {

// Leaves out styles and stacks, so a stacked run shows up as an empty string.
std::vector<std::string> run_texts(const MTextParagraph& p) {
  std::vector<std::string> out;
  for (const auto& r : p.runs) out.push_back(r.text);
  return out;
}

TEST(MTextParser, EmptyAndPlainText) {
  // Empty input gives no paragraph at all, not one paragraph without runs.
  EXPECT_TRUE(parse_mtext("", true).empty());
  auto ps = parse_mtext("abc", true);
  ASSERT_EQ(ps.size(), 1u);
  ASSERT_EQ(ps[0].runs.size(), 1u);
  EXPECT_EQ(ps[0].runs[0].text, "abc");
  EXPECT_EQ(ps[0].runs[0].style, MTextStyle{});
}

TEST(MTextParser, ParagraphBreaks) {
  struct Case {
    const char* text;
    std::size_t paragraphs;
  };
  // A break closes the paragraph before it and opens a new one only when something follows: "a\\P"
  // stays at one, and "\\P\\P" gives two empty ones. Of the caret codes, ^J breaks and ^M does
  // not.
  const Case cases[] = {{"a\\Pb", 2}, {"a\\P", 1}, {"\\P\\P", 2}, {"a\nb", 2}, {"a^Jb", 2}, {"a^Mb", 1}};
  for (const auto& c : cases) EXPECT_EQ(parse_mtext(c.text, true).size(), c.paragraphs) << c.text;
  auto ps = parse_mtext("a\\Nb", true);
  ASSERT_EQ(ps.size(), 2u);
  // The flag marks the paragraph that starts after the column break, not the one that ends there.
  EXPECT_FALSE(ps[0].column_break);
  EXPECT_TRUE(ps[1].column_break);
}

TEST(MTextParser, GroupsScopeStyles) {
  auto ps = parse_mtext("{\\H2x;A}B", true);
  ASSERT_EQ(ps[0].runs.size(), 2u);
  EXPECT_EQ(ps[0].runs[0].text, "A");
  EXPECT_EQ(ps[0].runs[0].style.height, MTextHeight::relative(2));
  EXPECT_EQ(ps[0].runs[1].text, "B");
  EXPECT_EQ(ps[0].runs[1].style, MTextStyle{});
  // Closing braces without an opening one vanish and leave the style alone, so A and B merge into
  // one run.
  auto extra = parse_mtext("A}}B", true);
  EXPECT_EQ(run_texts(extra[0]), std::vector<std::string>{"AB"});
}

// Groups nested 200,000 deep keep a style list of their own: the innermost run has the innermost
// height and the text after every group closes has none.
TEST(MTextParser, DeeplyNestedGroupsAndStacks) {
  // Deep enough that a parser calling itself once per brace could run out of call stack.
  constexpr std::size_t depth = 200'000;
  std::string text;
  // Only the innermost group carries codes, so a single group among the 200,000 changes the style.
  for (std::size_t i = 0; i < depth; ++i) text += i + 1 == depth ? "{\\H3x;\\S1^2;A" : "{";
  text.append(depth, '}');
  text += "B";
  for (bool merge : {true, false}) {
    const auto ps = parse_mtext(text, merge);
    ASSERT_EQ(ps.size(), 1u);
    // The stack, A and B stay three runs even with merging: a stack is a run of its own, and A and
    // B differ in height.
    ASSERT_EQ(ps[0].runs.size(), 3u);
    EXPECT_TRUE(ps[0].runs[0].stack.has_value());
    EXPECT_EQ(ps[0].runs[1].text, "A");
    EXPECT_EQ(ps[0].runs[1].style.height, MTextHeight::relative(3));
    EXPECT_EQ(ps[0].runs[2].text, "B");
    EXPECT_EQ(ps[0].runs[2].style, MTextStyle{});
  }
}

// Groups that change nothing share the style around them until a code inside changes it: closing
// each group gives back exactly the style it opened with, at every depth.
TEST(MTextParser, UnchangedGroupsGiveBackTheirStyle) {
  const MTextStyle plain;
  MTextStyle high;
  high.height = MTextHeight::relative(2);
  MTextStyle high_underlined = high;
  high_underlined.flags = kMTextUnderline;
  MTextStyle underlined;
  underlined.flags = kMTextUnderline;
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, MTextStyle>> runs;
  };
  // Merging is off below, so B and C stay apart even with equal styles and the style after each
  // closing brace can be checked by itself. An opening brace alone does not end a run, hence "AB"
  // in the third case. The last case mixes in empty groups and unmatched braces: they add no runs,
  // and the underline set outside any group lasts to the end.
  const Case cases[] = {
      {"{\\H2x;{{\\LA}B}C}D", {{"A", high_underlined}, {"B", high}, {"C", high}, {"D", plain}}},
      {"{{{\\LA}B}C}D", {{"A", underlined}, {"B", plain}, {"C", plain}, {"D", plain}}},
      {"{{\\LA{B}}C}D", {{"AB", underlined}, {"C", plain}, {"D", plain}}},
      {"{{\\LA}\\H2x;B}C", {{"A", underlined}, {"B", high}, {"C", plain}}},
      {"{{}}}\\LA{{}B}}C", {{"A", underlined}, {"B", underlined}, {"C", underlined}}},
  };
  for (const Case& c : cases) {
    const auto ps = parse_mtext(c.text, false);
    ASSERT_EQ(ps.size(), 1u) << c.text;
    ASSERT_EQ(ps[0].runs.size(), c.runs.size()) << c.text;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(ps[0].runs[i].text, c.runs[i].first) << c.text << " run " << i;
      EXPECT_EQ(ps[0].runs[i].style, c.runs[i].second) << c.text << " run " << i;
    }
  }
}

TEST(MTextParser, MergingAndSpecialCharacters) {
  EXPECT_EQ(run_texts(parse_mtext("A\\LB\\lC", true)[0]), (std::vector<std::string>{"A", "B", "C"}));
  // The non-breaking space starts a new run although the style is unchanged; merging joins it to A
  // again.
  EXPECT_EQ(run_texts(parse_mtext("A\\~B", true)[0]), std::vector<std::string>{"A\u00A0B"});
  EXPECT_EQ(run_texts(parse_mtext("A\\~B", false)[0]), (std::vector<std::string>{"A", "\u00A0B"}));
  struct Case {
    const char* text;
    const char* expected;
  };
  // Unknown %% codes stay as text together with the character after them, so the brace in "%%{a}"
  // and the backslash in "%%\\Pb" lose their special meaning. An unknown backslash code is dropped
  // with everything up to its semicolon, or up to the end of the text if there is none, as in
  // "x\\tabc". A lone surrogate such as D800 gives no character.
  const Case cases[] = {
      {"\\U+00B0", "\u00B0"}, {"\\U+D800x", "x"},    {"\\Uz", "\\Uz"},   {"%%c%%D%%p", "\u00D8\u00B0\u00B1"},
      {"%%%", "%"},           {"%%%%", "%"},         {"%%x", "%%x"},     {"ab%%", "ab%%"},
      {"\\", "\\"},           {"a\\\\b\\{\\}", "a\\b{}"}, {"a^Ib", "a\tb"}, {"a^", "a^"},
      {"x\\Bfoo;y", "xy"},    {"x\\tabc", "x"},      {"a\rb", "a b"},    {"\\U+110000", "\u1100" "00"},
      {"%%{a}", "%%{a"}, {"%%\\Pb", "%%\\Pb"},  {"\\Q", ""},
  };
  // The runs of all paragraphs are joined, so a wrong paragraph break would not show up here.
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& p : parse_mtext(c.text, true))
      for (const auto& r : p.runs) joined += r.text;
    EXPECT_EQ(joined, c.expected) << c.text;
  }
}

// A \U+ code takes exactly four hexadecimal digits and digits after them are text: drawings write a
// code and a number straight after each other (the last two are texts of real drawings).
TEST(MTextParser, UnicodeCodeTakesFourDigits) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // With fewer than four digits the code and the digits it has are dropped, so "\\U+00bx" leaves
  // only x. A surrogate such as dfff disappears in the same way, but the digit after it remains.
  const Case cases[] = {
      {"\\U+00fcbe", "\u00FC" "be"},
      {"\\U+041d14", "\u041D" "14"},
      {"\\U+00B0C", "\u00B0" "C"},
      {"\\U+00b", ""},
      {"\\U+00bx", "x"},
      {"x\\U+", "x"},
      {"\\U+dfff1", "1"},
      {"\\U+04104", "\u0410" "4"},
      {"\\U+0424\\U+043e\\U+0440\\U+043c\\U+0430\\U+0442\\~\\U+04104",
       "\u0424\u043E\u0440\u043C\u0430\u0442\u00A0\u0410" "4"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& p : parse_mtext(c.text, true))
      for (const auto& r : p.runs) joined += r.text;
    EXPECT_EQ(joined, c.expected) << c.text;
  }
}

TEST(MTextParser, StackedRuns) {
  struct Case {
    const char* text;
    const char* num;
    const char* den;
    std::uint8_t kind;
  };
  // The first separator sets the kind: '/' is 0, '#' is 1 and '^' is 2. Later separators are plain
  // text, so "1#2/3" has the denominator "2/3". A space after '^' is dropped, and without a
  // separator everything is the numerator. Even an empty stack produces a run.
  const Case cases[] = {{"\\S1/2;", "1", "2", 0}, {"\\S1^ 2;", "1", "2", 2}, {"\\S1#2/3;", "1", "2/3", 1},
                        {"\\S12;", "12", "", 0},   {"\\S;", "", "", 0}};
  for (const auto& c : cases) {
    auto ps = parse_mtext(c.text, true);
    ASSERT_EQ(ps.size(), 1u) << c.text;
    ASSERT_EQ(ps[0].runs.size(), 1u) << c.text;
    const auto& run = ps[0].runs[0];
    ASSERT_TRUE(run.stack) << c.text;
    EXPECT_EQ(run.text, "");
    EXPECT_EQ(run.stack->numerator, c.num);
    EXPECT_EQ(run.stack->denominator, c.den);
    EXPECT_EQ(run.stack->kind, c.kind);
  }
}

TEST(MTextParser, Colours) {
  auto ps = parse_mtext("\\C1;2;x", true);
  const auto& s = ps[0].runs[0].style;
  EXPECT_EQ(ps[0].runs[0].text, "x");
  EXPECT_EQ(s.color, MTextColor::index(1));
  EXPECT_EQ(s.color_2, MTextColor::index(2));
  // Out-of-range values are treated differently by sign: 300 is ignored and leaves the colour
  // unset, while a negative number loses its sign and is then capped, so -900 becomes 255.
  EXPECT_FALSE(parse_mtext("\\C300;x", true)[0].runs[0].style.color.is_set());
  EXPECT_EQ(parse_mtext("\\C-5;x", true)[0].runs[0].style.color, MTextColor::index(5));
  EXPECT_EQ(parse_mtext("\\C-900;x", true)[0].runs[0].style.color, MTextColor::index(255));
  // A \C without a number still clears the true colour set before it, and its argument stays
  // behind as text.
  auto cleared = parse_mtext("\\c255;\\Cab;", true);
  EXPECT_EQ(cleared[0].runs[0].text, "ab;");
  EXPECT_FALSE(cleared[0].runs[0].style.true_color);
  auto tc = parse_mtext("\\C3;\\c255;x", true)[0].runs[0].style;
  ASSERT_TRUE(tc.true_color);
  // The lowest byte is red, so 255 gives {255, 0, 0}. Setting a true colour also unsets the index
  // colour 3 given before it.
  EXPECT_EQ(*tc.true_color, (std::array<std::uint8_t, 3>{255, 0, 0}));
  EXPECT_FALSE(tc.color.is_set());
}

TEST(MTextParser, HeightWidthTrackingOblique) {
  auto h = [](const char* t) { return parse_mtext(t, true)[0].runs[0].style; };
  EXPECT_EQ(h("\\H2;x").height, MTextHeight::absolute(2));
  // A factor with x multiplies the height in force and keeps its type: absolute 2 times 0.5 is
  // absolute 1, and in the case of 2x and 3x relative 2 times 3 is relative 6.
  EXPECT_EQ(h("\\H2;\\H0.5x;x").height, MTextHeight::absolute(1));
  EXPECT_EQ(h("\\H-3x;x").height, MTextHeight::relative(3));
  EXPECT_EQ(h("\\H2x;\\H3X;x").height, MTextHeight::relative(6));
  EXPECT_EQ(h("\\Hbad;x").height, MTextHeight{});
  EXPECT_EQ(h("\\W0.5;x").width_factor, 0.5);
  EXPECT_EQ(h("\\W2;\\w0.5x;x").width_factor, 1.0);
  // A plain tracking value keeps its sign, but a factor written with x loses it.
  EXPECT_EQ(h("\\T-2;x").tracking, -2.0);
  EXPECT_EQ(h("\\T-2x;x").tracking, 2.0);
  // Spaces around the oblique angle are ignored, whereas the alignment code below reads " 1" as 0,
  // the same result as for the out-of-range 7.
  EXPECT_EQ(h("\\Q 15 ;x").oblique, 15.0);
  EXPECT_EQ(h("\\A1;x").alignment, 1);
  EXPECT_EQ(h("\\A 1;x").alignment, 0);
  EXPECT_EQ(h("\\A7;x").alignment, 0);
  EXPECT_EQ(h("\\b1;x").flags, kMTextStrikeThrough);
  EXPECT_EQ(h("\\K\\b0;x").flags, 0);
  // An unreadable argument to \b changes nothing, so the strike-through set by \K survives.
  EXPECT_EQ(h("\\K\\bz;x").flags, kMTextStrikeThrough);
  EXPECT_EQ(h("\\L\\O\\K\\kx").flags, kMTextUnderline | kMTextOverline);
}

TEST(MTextParser, Fonts) {
  auto f = [](const char* t) { return parse_mtext(t, true)[0].runs[0].style.font; };
  auto arial = f("\\fArial|b1|i0;x");
  ASSERT_TRUE(arial);
  EXPECT_EQ(arial->name, "Arial");
  EXPECT_TRUE(arial->bold);
  EXPECT_FALSE(arial->italic);
  // Without a name there is no font, even if attributes follow.
  EXPECT_FALSE(f("\\f|b1;x"));
  auto shx = f("\\FNromans, b1;x");
  ASSERT_TRUE(shx);
  // The leading N is taken off and the part after the comma stays in the name, so b1 does not make
  // this font bold. In "simplex,i1" below, the comma does separate an attribute.
  EXPECT_EQ(shx->name, "romans, b1");
  EXPECT_FALSE(shx->bold);
  auto plain = f("\\Fsimplex,i1;x");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->name, "simplex");
  EXPECT_TRUE(plain->italic);
}

TEST(MTextParser, ParagraphProperties) {
  auto ps = parse_mtext("\\pxi-3,l5,qc,t1,c2.5,r4;Text", true);
  ASSERT_EQ(ps.size(), 1u);
  const auto& p = ps[0];
  EXPECT_EQ(p.indent, -3.0);
  EXPECT_EQ(p.left_indent, 5.0);
  EXPECT_EQ(p.alignment, 3);
  // After t the letters c and r set the kind of a tab stop, here centre 1 and right 2. Without a t
  // before it, r is the right indent, as in the next string.
  EXPECT_EQ(p.tab_stops, (std::vector<MTextTabStop>{{0, 1}, {1, 2.5}, {2, 4}}));
  auto spacing = parse_mtext("\\psm1.5,b2,a3,r7,qz;x", true)[0];
  EXPECT_EQ(spacing.line_spacing, (MTextLineSpacing{MTextLineSpacingKind::Multiple, 1.5}));
  // The kind numbers as the paragraph code gives them: '*' 0, 'e' 1, 'm' 2.
  const std::pair<const char*, int> kinds[] = {{"\\ps*;x", 0}, {"\\pse2;x", 1}, {"\\psm1.5;x", 2}};
  for (const auto& [text, number] : kinds)
    EXPECT_EQ(static_cast<int>(parse_mtext(text, true)[0].line_spacing.kind), number) << text;
  EXPECT_EQ(parse_mtext("x", true)[0].line_spacing.kind, MTextLineSpacingKind::Unset);
  EXPECT_EQ(spacing.space_before, 2.0);
  EXPECT_EQ(spacing.space_after, 3.0);
  EXPECT_EQ(spacing.right_indent, 7.0);
  EXPECT_EQ(spacing.alignment, 0);
  // The dot belongs to the prefix "d.", so "d.3" is a stop of kind 3 at 3.0 and not at 0.3. The
  // "d.5" before t adds no stop.
  EXPECT_EQ(parse_mtext("\\pd.5,td.3;x", true)[0].tab_stops, (std::vector<MTextTabStop>{{3, 3.0}}));
}

// A \p followed by a space is not read as a list of properties: it starts a new paragraph with the
// default style, and the rest, semicolon included, is text.
TEST(MTextParser, BlankParagraphCodeResetsStyle) {
  auto ps = parse_mtext("\\H2;A\\p ;B", true);
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(run_texts(ps[0]), std::vector<std::string>{"A"});
  EXPECT_EQ(run_texts(ps[1]), std::vector<std::string>{" ;B"});
  EXPECT_EQ(ps[1].runs[0].style, MTextStyle{});
}

TEST(TextCodes, ParsesControlCodes) {
  struct Case {
    const char* text;
    const char* mtext;
  };
  // The underline and overline codes are toggles, and those still on at the end are closed in
  // reverse order of opening; underline opens first whichever code came first. Three digits after
  // %% are a decimal character code, so "%%0651" is 065, the letter A, followed by 1. A toggle
  // pair around nothing leaves no markup.
  const Case cases[] = {
      {"%%uABC%%u def", "\\LABC\\l def"}, {"%%o%%uX", "\\L\\OX\\o\\l"}, {"50%%%%", "50%"},
      {"%%%", "%%%"},                     {"a%%", "a%%"},               {"%%z", "%%z"},
      {"%%0651", "A1"},                   {"%%c30", "\u00D830"},        {"%%176", "\u00B0"},
      {"A\\PB", "AB"},                    {"%%u%%u", ""},               {"", ""},
      {"a\\b", "a\\b"},                   {"%%P%%D", "\u00B1\u00B0"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_codes_to_mtext(c.text), c.mtext) << c.text;
}

TEST(TextCodes, ParagraphsAndFlags) {
  EXPECT_TRUE(parse_text_codes("").empty());
  auto both = parse_text_codes("%%o%%uX");
  ASSERT_EQ(both.size(), 1u);
  ASSERT_EQ(both[0].runs.size(), 1u);
  EXPECT_EQ(both[0].runs[0].style.flags, kMTextUnderline | kMTextOverline);
  // The same text becomes "AB" in text_codes_to_mtext, which drops the break, while here it
  // separates two paragraphs.
  auto two = parse_text_codes("A\\PB");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].runs[0].text, "B");
  auto empty = parse_text_codes("%%u%%u");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(empty[0].runs.empty());
}

}  // namespace
}  // namespace zaruziru
