/*
 * Parses small stroke font texts written in place, then checks the table of built-in fonts. The
 * parser turns each bracketed block into a glyph, kept either by code point or by name, and
 * resolves references between blocks into plain strokes. The table maps many keys to shared font
 * objects, so its lookup test compares addresses. The glyph counts and names in the later tests
 * are tied to the installed font files and must change with them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "scene/text/builtin_fonts.hpp"
#include "scene/text/lff_font.hpp"

namespace vorn::text {
namespace {

// Builds a single glyph block; the body may hold several lines, and each coordinate line becomes
// one stroke.
std::string glyph_text(std::string_view header, std::string_view body) {
  return std::string(header) + "\n" + std::string(body) + "\n";
}

TEST(LffParser, ReadsTwoStrokeGlyphWithAdvance) {
  const LffFont f = parse_lff_font(glyph_text("[0041] A", "0,0;3,9\n3,9;6,0"));
  ASSERT_TRUE(f.glyphs.contains(0x41));
  const GlyphGeometry& g = f.glyphs.at(0x41);
  ASSERT_EQ(g.strokes.size(), 2u);
  EXPECT_EQ(g.strokes[0], (GlyphPolyline{{0, 0}, {3, 9}}));
  EXPECT_EQ(g.strokes[1], (GlyphPolyline{{3, 9}, {6, 0}}));
  // The text states no advance: it is the largest x of the strokes, here 6.
  EXPECT_FLOAT_EQ(g.advance, 6.0f);
  EXPECT_TRUE(g.fills.empty());
}

// A row with coded false and named empty expects the block to be dropped, leaving both maps empty.
struct HeaderCase {
  std::string header;
  bool coded;               // keyed by code
  std::uint32_t code;
  std::string named;        // keyed by name
};

TEST(LffParser, KeysBlocksByCodeOrName) {
  // A label longer than one character replaces the code as the key, so BAT is not found under
  // 0x42. A single character or no label leaves the code in charge, and the code must lie within
  // 10FFFF.
  const HeaderCase cases[] = {
      {"[0020]", true, 0x20, ""},
      {"[0042] BAT", false, 0, "BAT"},
      {"[0042] bat", false, 0, "BAT"},
      {"[zz] A", false, 0, ""},        // code not hexadecimal: block dropped
      {"[D800] x", false, 0, ""},       // a surrogate is no scalar value
      {"[110000] x", false, 0, ""},
      {"[+41] A", true, 0x41, ""},
      {"[0041 A", false, 0, ""},        // no closing bracket
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const LffFont f = parse_lff_font(glyph_text(c.header, "0,0;1,1"));
    if (c.coded) {
      ASSERT_TRUE(f.glyphs.contains(c.code));
      EXPECT_TRUE(f.named_glyphs.empty());
    } else if (!c.named.empty()) {
      EXPECT_TRUE(f.glyphs.empty());
      ASSERT_NE(f.named_glyph(c.named), nullptr);
      EXPECT_NE(f.named_glyph("bAt"), nullptr);
    } else {
      EXPECT_TRUE(f.glyphs.empty());
      EXPECT_TRUE(f.named_glyphs.empty());
    }
  }
}

TEST(LffParser, BulgeGivesHalfCircleOfEightSegments) {
  // The number after A is a bulge, the tangent of a quarter of the arc's angle: 1 gives four times
  // 45 degrees, a half circle. Positive runs counter-clockwise, so from (0,0) to (2,0) the arc
  // dips below the chord, with its middle point at (1,-1).
  const LffFont f = parse_lff_font(glyph_text("[0041] A", "0,0;2,0,A1"));
  const GlyphPolyline& s = f.glyphs.at(0x41).strokes.at(0);
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s.front(), (GlyphPoint{0, 0}));
  EXPECT_NEAR(s[4][0], 1.0f, 1e-5f);
  EXPECT_NEAR(s[4][1], -1.0f, 1e-5f);
  EXPECT_NEAR(s.back()[0], 2.0f, 1e-5f);
  EXPECT_NEAR(s.back()[1], 0.0f, 1e-5f);

  // A bulge this close to zero counts as straight, so only the two end points remain.
  const LffFont straight = parse_lff_font(glyph_text("[0041] A", "0,0;2,0,A0.0000005"));
  EXPECT_EQ(straight.glyphs.at(0x41).strokes.at(0), (GlyphPolyline{{0, 0}, {2, 0}}));
}

struct LineCase {
  std::string line;
  std::vector<GlyphPolyline> strokes;
};

TEST(LffParser, CoordinateLines) {
  const LineCase cases[] = {
      {"0,0;1,x", {}},                            // unreadable y loses the whole line
      {"0,0;1;2,2", {{{0, 0}, {2, 2}}}},          // the one-part vertex is skipped
      {"5,5", {}},                                // a single point draws nothing
      {" 1 , 2 ; 3 , 4 ", {{{1, 2}, {3, 4}}}},
      {"0,0;1,1,Ax", {{{0, 0}, {1, 1}}}},         // unreadable bulge is 0
      {"0,0;1,1,B5,7", {{{0, 0}, {1, 1}}}},       // third part without A: no bulge
      {";;0,0;;1,0;", {{{0, 0}, {1, 0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const LffFont f = parse_lff_font(glyph_text("[0041] A", c.line));
    // The glyph is entered even when its line draws nothing; at() would throw otherwise for the
    // rows that expect no strokes.
    EXPECT_EQ(f.glyphs.at(0x41).strokes, c.strokes);
  }
}

TEST(LffParser, ReferencesAppendStrokesAfterOwn) {
  const LffFont f = parse_lff_font(
      "[0041] A\n0,0;1,1\n[0042] B\nC0041\n2,2;3,3\n[0043] C\nC0044\n[0044] D\nC0043\n5,5;6,6\n[0045] E\nC0042\n");
  const auto& b = f.glyphs.at(0x42).strokes;
  ASSERT_EQ(b.size(), 2u);
  // C0041 stands before this stroke in the text, yet the strokes it brings in come after B's own.
  EXPECT_EQ(b[0], (GlyphPolyline{{2, 2}, {3, 3}}));
  EXPECT_EQ(b[1], (GlyphPolyline{{0, 0}, {1, 1}}));
  // B's own stroke reaches x = 3, while the one taken from A ends at 1.
  EXPECT_FLOAT_EQ(f.glyphs.at(0x42).advance, 3.0f);
  // A cycle keeps only the glyphs' own strokes.
  EXPECT_TRUE(f.glyphs.at(0x43).strokes.empty());
  EXPECT_EQ(f.glyphs.at(0x44).strokes.size(), 1u);
  // A chain resolves: E gets B's strokes including the ones B took from A.
  EXPECT_EQ(f.glyphs.at(0x45).strokes.size(), 2u);
}

TEST(LffParser, HeaderLines) {
  const LffFont f = parse_lff_font(
      "# Name: First\n#LetterSpacing: x\n# WordSpacing: 5\n# Name: Japanese\n# LineSpacingFactor: +1.5\n");
  EXPECT_EQ(f.name, "Japanese");
  // The x is no number, so the spacing stays at 3 and parsing goes on with the next line.
  EXPECT_FLOAT_EQ(f.letter_spacing, 3.0f);
  EXPECT_FLOAT_EQ(f.word_spacing, 5.0f);
  EXPECT_FLOAT_EQ(f.line_spacing_factor, 1.5f);
  // Empty text is no error: it gives a font without glyphs and with default values.
  const LffFont defaults = parse_lff_font("");
  EXPECT_EQ(defaults.name, "Unknown");
  EXPECT_FLOAT_EQ(defaults.word_spacing, 6.75f);
}

TEST(LffParser, CrLfLinesAndHeaderInsideGlyph) {
  const LffFont f = parse_lff_font("[0041] A\r\n0,0;1,0\r\n# Name: X\r\n\r\n1,0;1,1\r\n");
  // Neither the header line nor the blank line closes the block, so the stroke after them still
  // belongs to A. The carriage returns must not spoil the coordinates before them.
  EXPECT_EQ(f.glyphs.at(0x41).strokes.size(), 2u);
  EXPECT_EQ(f.name, "X");
}

struct LookupCase {
  std::string name;
  std::string expected_key;  // the row name whose font comes back
};

TEST(BuiltinFonts, LookupWithAliasesAndFallbacks) {
  const BuiltinFontTable& table = builtin_font_table();
  // Outer spaces, letter case and the file extension are ignored, but a folder is not cut off: the
  // path to romans.shx matches nothing and ends as STANDARD. A font also answers to the name in
  // its own header, as with Roman Simplex.
  const LookupCase cases[] = {
      {"  txt ", "STANDARD"},   {"Romans.SHX", "ROMANS"},  {"Roman Simplex", "ROMANS"},
      {"iso3098.lff", "ISO3098"}, {"nowhere", "STANDARD"}, {"", "STANDARD"},
      {"fonts\\romans.shx", "STANDARD"}, {"ISOCPEUR", "ISO"}, {"bigfont", "UNICODE"},
      {"Japanese", "UNICODE"},  {"gdt", "GDT"},            {"ltypeshp.shx", "LTYPESHP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(table.contains(c.expected_key));
    EXPECT_EQ(&builtin_lff_font(c.name), table.at(c.expected_key));
  }
  // builtin_lff_font gives STANDARD for an unknown name too, so only this function tells a real
  // match from the fallback. Aliases such as TXT count as matches.
  EXPECT_TRUE(is_builtin_font_name(" romans.shx"));
  EXPECT_TRUE(is_builtin_font_name("TXT"));
  EXPECT_FALSE(is_builtin_font_name("nowhere"));
  EXPECT_FALSE(is_builtin_font_name("fonts/romans.shx"));
}

TEST(BuiltinFonts, TableOfTheInstalledEdition) {
  // Rows and aliases make 48 keys, so 20 of the 68 come from header names.
  const BuiltinFontTable& table = builtin_font_table();
  // 28 row names, 20 aliases and the header names that are no row name yet.
  EXPECT_EQ(table.size(), 68u);
  EXPECT_EQ(table.at("ROMANS")->name, "Roman Simplex");
  EXPECT_EQ(table.at("UNICODE")->name, "Japanese");
  EXPECT_FLOAT_EQ(table.at("ISO3098")->letter_spacing, 0.0f);
  EXPECT_FLOAT_EQ(table.at("STANDARD")->letter_spacing, 3.0f);
  EXPECT_EQ(table.at("GOTHGBT")->glyphs.size(), 97u);
  EXPECT_EQ(table.at("ROMANS")->glyphs.size(), 139u);
  EXPECT_EQ(table.at("STANDARD")->glyphs.size(), 220u);
  // The installed unicode.lff has 2,622 blocks.
  EXPECT_EQ(table.at("UNICODE")->glyphs.size(), 2622u);
  EXPECT_EQ(table.at("GDT")->glyphs.size(), 26u);
  // These shapes can be reached by name only; a lookup by code finds none of them.
  const LffFont& shapes = *table.at("LTYPESHP");
  EXPECT_TRUE(shapes.glyphs.empty());
  EXPECT_EQ(shapes.named_glyphs.size(), 13u);
  for (const char* name : {"BAT", "BOX", "CIRC1", "TRACK1", "ZIG", "PT1", "PT2", "PLANT1", "PLANT2", "PLANT3",
                           "PLANT4", "PLANT5", "PLANT6"})
    EXPECT_NE(shapes.named_glyph(name), nullptr) << name;
  // Capitals stand 9 units tall.
  float top = 0.0f;
  // Text height is scaled against these 9 units, so a font with other capitals would be drawn at
  // the wrong size.
  for (const auto& s : table.at("STANDARD")->glyphs.at('H').strokes)
    for (const auto& p : s) top = std::max(top, p[1]);
  EXPECT_FLOAT_EQ(top, 9.0f);
}

// The font texts fall back to when the installed stroke fonts are missing has letters of its own,
// unlike the shape font: capitals 9 units tall, small letters drawn as capitals, digits and signs.
TEST(BuiltinFonts, EmbeddedFallbackFontHasLetters) {
  const BuiltinFontTable& table = builtin_font_table();
  ASSERT_TRUE(table.contains("STICK"));
  const LffFont& stick = *table.at("STICK");
  // The three escapes are the degree, plus-minus and diameter signs.
  for (const char32_t c : std::u32string_view(U"AHMWZaqz0189.,-+/()%\u00b0\u00b1\u2300")) {
    const GlyphGeometry* glyph = stick.glyph(c);
    ASSERT_NE(glyph, nullptr) << static_cast<std::uint32_t>(c);
    EXPECT_FALSE(glyph->strokes.empty()) << static_cast<std::uint32_t>(c);
    EXPECT_GT(glyph->advance, 0.0f) << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(stick.glyph('a')->strokes, stick.glyph('A')->strokes);
  float top = 0.0f;
  // The fallback needs the same capital height as the installed fonts, or text would change size
  // when it steps in.
  for (const auto& s : stick.glyph('H')->strokes)
    for (const auto& p : s) top = std::max(top, p[1]);
  EXPECT_FLOAT_EQ(top, 9.0f);
}

}  // namespace
}  // namespace vorn::text
