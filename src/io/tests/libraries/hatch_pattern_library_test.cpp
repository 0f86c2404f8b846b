/*
 * Checks how hatch pattern text is parsed and what the built-in metric library holds. Short
 * literal texts go through parse_hatch_pattern_library and the result is compared whole with
 * patterns put together by family(). The built-in library is then taken from several sides: a few
 * patterns in full, the names in their order, limits that every family has to meet, and the
 * geometry of two patterns found by name. The last test reads the raw text instead of the parsed
 * patterns, since line ends are gone after parsing.
 */
#include "io/libraries/hatch_pattern_library.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vorn::io {
namespace {

// The parameters follow the order of a family line: angle, origin, step to the next line, then
// dashes. A positive dash draws, a negative one is a gap, zero is a dot, and an empty list means
// an unbroken line.
PatFamily family(float angle, float x0, float y0, float dx, float dy, std::vector<float> dashes = {}) {
  return PatFamily{angle, x0, y0, dx, dy, std::move(dashes)};
}

struct PatternParseCase {
  const char* name;
  const char* text;
  std::vector<HatchPattern> expected;
};

TEST(HatchPatternLibrary, ParsesPatternFiles) {
  // Fields that are no number are skipped before the values get their places. "45, x, 0, 0, 5"
  // leaves four numbers, too few for a family, so the line goes and the pattern without families
  // goes with it. With a sixth field, "45, x, 0, 0, 5, 2" leaves 45, 0, 0, 5, 2, and the 5 becomes
  // dx. Patterns of the same name both stay, in file order.
  const PatternParseCase cases[] = {
      {"family with a comment", "*A,first\n0, 0, 0, 0, 5 ; five\n", {{"A", "first", {family(0, 0, 0, 0, 5)}}}},
      {"unparsable field drops the line below five", "*A,a\n45, x, 0, 0, 5\n", {}},
      {"unparsable field moves the rest up", "*A,a\n45, x, 0, 0, 5, 2\n", {{"A", "a", {family(45, 0, 0, 5, 2)}}}},
      {"dashes after the five values", "*A,a\n0,0,0,0,3.175,3.175,-3.175,0\n",
       {{"A", "a", {family(0, 0, 0, 0, 3.175f, {3.175f, -3.175f, 0})}}}},
      {"exponent and plus sign", "*A,a\n+9e1,1E-1,0,0,5\n", {{"A", "a", {family(90, 0.1f, 0, 0, 5)}}}},
      {"header without comma", "*PLAIN\n0,0,0,0,1\n", {{"PLAIN", "", {family(0, 0, 0, 0, 1)}}}},
      {"header followed by a header", "*A,a\n*B,b\n0,0,0,0,1\n", {{"B", "b", {family(0, 0, 0, 0, 1)}}}},
      {"numbers before the first header", "0,0,0,0,1\n*A,a\n0,0,0,0,2\n", {{"A", "a", {family(0, 0, 0, 0, 2)}}}},
      {"two patterns of one name", "*A,1\n0,0,0,0,1\n*A,2\n0,0,0,0,2\n",
       {{"A", "1", {family(0, 0, 0, 0, 1)}}, {"A", "2", {family(0, 0, 0, 0, 2)}}}},
      {"comments, blanks and CR LF", "; c\r\n*A, spaced name \r\n\r\n  ;x\r\n 1,2,3,4,5 \r\n", {{"A", "spaced name", {family(1, 2, 3, 4, 5)}}}},
      {"comment-only family line", "*A,a\n ; 1,2,3,4,5\n", {}},
  };
  for (const PatternParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole lists are compared, so a surplus pattern fails a case just as a missing one does.
    EXPECT_EQ(parse_hatch_pattern_library(c.text), c.expected);
  }
}

// Returns the first pattern of exactly this name, or null. The pointer leads into the library
// itself, so metric_hatch_pattern_library() has to return a reference to an object that outlives
// the call.
const HatchPattern* find(std::string_view name) {
  const auto& library = metric_hatch_pattern_library();
  const auto it = std::find_if(library.begin(), library.end(), [&](const HatchPattern& p) { return p.name == name; });
  return it != library.end() ? &*it : nullptr;
}

TEST(HatchPatternLibrary, BuiltInRowsMatch) {
  struct Row {
    const char* name;
    std::vector<PatFamily> families;
  };
  // Floats are compared exactly, so the parsed text must give the same float as the literal here.
  // In BRICK the upright lines come in two sets 6.35 apart: the first draws from 0 to 6.35 and
  // then pauses, the second starts with the pause and draws from 6.35 to 12.7, which puts the
  // joints of neighbouring courses out of line. In DOTS the dx of 0.79375 is half the period of
  // 1.5875, so each row is shifted by half a step.
  const Row rows[] = {
      {"ISO02W100", {family(0, 0, 0, 0, 5, {12, -3})}},
      {"ANSI31", {family(45, 0, 0, 0, 3.175f)}},
      {"ANSI37", {family(45, 0, 0, 0, 3.175f), family(135, 0, 0, 0, 3.175f)}},
      {"LINE", {family(0, 0, 0, 0, 3.175f)}},
      {"SQUARE", {family(0, 0, 0, 0, 3.175f, {3.175f, -3.175f}), family(90, 0, 0, 0, 3.175f, {3.175f, -3.175f})}},
      {"BRICK",
       {family(0, 0, 0, 0, 6.35f), family(90, 0, 0, 0, 12.7f, {6.35f, -6.35f}), family(90, 6.35f, 0, 0, 12.7f, {-6.35f, 6.35f})}},
      {"DOTS", {family(0, 0, 0, 0.79375f, 1.5875f, {0, -1.5875f})}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const HatchPattern* pattern = find(row.name);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->description, row.name);
    EXPECT_EQ(pattern->families, row.families);
  }
}

TEST(HatchPatternLibrary, BuiltInLibraryKeepsTheListOrder) {
  // The library's whole list, in its order.
  const std::vector<std::string> order = {
      "ISO02W100",  "ISO03W100",   "ISO04W100",  "ISO05W100",  "ISO06W100",  "ISO07W100",  "ISO08W100",
      "ISO09W100",  "ISO10W100",   "ISO11W100",  "ISO12W100",  "ISO13W100",  "ISO14W100",  "ISO15W100",
      "ANGLE",      "ANSI31",      "ANSI32",     "ANSI33",     "ANSI34",     "ANSI35",     "ANSI36",
      "ANSI37",     "ANSI38",      "AR-B816",    "AR-B816C",   "AR-B88",     "AR-BRELM",   "AR-BRSTD",
      "AR-CONC",    "AR-HBONE",    "AR-PARQ1",   "AR-RROOF",   "AR-RSHKE",   "AR-SAND",    "BARBWIRE",
      "BLOCKS-01",  "BLOCKS-02",   "BOX",        "BOX-OVERLAP", "BOXJOIN-01", "BOXJOIN-02", "BRASS",
      "BRICK",      "BRSTONE",     "CELTIC-01",  "CELTIC-02",  "CELTIC-03",  "CELTIC-04",  "CLAY",
      "CORK",       "CROSS",       "DASH",       "DOLMIT",     "DOTS",       "EARTH",      "ESCHER",
      "FLEX",       "GRASS",       "GRATE",      "HATCH-DOTS", "HATCH-SQRS", "HEX",        "HEXAGONS",
      "HEXJOIN-01", "HEXJOIN-02",  "HONEY",      "HOUND",      "INSUL",      "JIS_LC_20",  "JIS_LC_20A",
      "JIS_LC_8",   "JIS_LC_8A",   "JIS_RC_10",  "JIS_RC_15",  "JIS_RC_18",  "JIS_RC_30",  "JIS_STN_1E",
      "JIS_STN_2.5", "JIS_WOOD",   "LATTICE-01", "LATTICE-02", "LATTICE-03", "LATTICE-04", "LATTICE-05",
      "LATTICE-06", "LATTICE-07",  "LINE",       "MAZE-01",    "MAZE-02",    "MUDST",      "NET",
      "NET3",       "PLAST",       "PLASTI",     "SACNCR",     "SCAFFOLD",   "SQUARE",     "STARS",
      "STEEL",      "SWAMP",       "TRANS",      "TRI-OVERLAP", "TRIANG",    "WEATHERBOARD", "WIRE-FENCE",
      "ZIGZAG"};
  // This guards the list typed above, not the library: a name lost while editing it is reported
  // here before the long comparison.
  ASSERT_EQ(order.size(), 106u);
  std::vector<std::string> names;
  for (const HatchPattern& p : metric_hatch_pattern_library()) names.push_back(p.name);
  EXPECT_EQ(names, order);
  for (const HatchPattern& p : metric_hatch_pattern_library()) EXPECT_FALSE(p.families.empty()) << p.name;
}

TEST(HatchPatternLibrary, EveryFamilyRepeatsAcrossItsLinesAndItsDashesDrawSomething) {
  for (const HatchPattern& p : metric_hatch_pattern_library()) {
    SCOPED_TRACE(p.name);
    for (const PatFamily& f : p.families) {
      // Lines one on another would draw the family once, or fill the hatch solid.
      EXPECT_GT(std::abs(f.dy), 0.01f);
      if (f.dashes.empty()) continue;
      float period = 0;
      bool draws = false;
      for (const float dash : f.dashes) {
        period += std::abs(dash);
        // Zero counts as drawing because it is a dot; a list of gaps alone would leave the family
        // invisible.
        draws = draws || dash >= 0;
      }
      // A list such as {0} draws but has no length, so stepping along it would never advance.
      EXPECT_GT(period, 0.01f);
      EXPECT_TRUE(draws);
    }
  }
}

TEST(HatchPatternLibrary, DesignedPatternsKeepTheirSteps) {
  // A barbed wire every 12.7 with a cross of 2 mm barbs every 12.7 along it.
  const HatchPattern* wire = find("BARBWIRE");
  ASSERT_NE(wire, nullptr);
  ASSERT_EQ(wire->families.size(), 3u);
  EXPECT_EQ(wire->families[0], family(0, 0, 0, 0, 12.7f));
  for (const PatFamily& barb : {wire->families[1], wire->families[2]}) {
    ASSERT_EQ(barb.dashes.size(), 2u);
    EXPECT_FLOAT_EQ(barb.dashes[0], 2);
    // Along the barb's diagonal the next wire's barb comes after 12.7 times the square root of two.
    EXPECT_NEAR(barb.dashes[0] - barb.dashes[1], 12.7f * std::sqrt(2.0f), 1e-4f);
    // dx and dy are measured along and across the slanted barb line, so the distance between
    // neighbouring barb lines' origins is the length of both together, one wire spacing.
    EXPECT_NEAR(std::hypot(barb.dx, barb.dy), 12.7f, 1e-4f);
  }
  // Running bond: the joints of one course fall midway between those of the next.
  const HatchPattern* blocks = find("BLOCKS-01");
  ASSERT_NE(blocks, nullptr);
  ASSERT_EQ(blocks->families.size(), 2u);
  // Dash and gap are equally long, so along a line the drawn and the open stretches alternate
  // evenly with a period of 20.
  EXPECT_EQ(blocks->families[1].dashes, (std::vector<float>{10, -10}));
  EXPECT_FLOAT_EQ(std::abs(blocks->families[1].dy), 10);
}

TEST(HatchPatternLibrary, BuiltInTextHasCrLfLines) {
  const std::string_view text = metric_hatch_pattern_text();
  // The loop starts at 1 so that text[i - 1] exists.
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i] == '\n') {
      // A fatal check ends the test at the first bad line end; otherwise a text with bare LF ends
      // would report every line.
      ASSERT_EQ(text[i - 1], '\r');
    }
}

}  // namespace
}  // namespace vorn::io
