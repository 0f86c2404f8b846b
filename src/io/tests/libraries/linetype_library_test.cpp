/*
 * Checks which linetype definitions the parser keeps, which elements it makes of them, and what
 * the built-in metric library holds. The table feeds short texts to parse_linetype_library and
 * looks up one key in the map that comes back, whose keys are upper-cased names. A definition is
 * stored only if its pattern has a bracket, so lines of plain numbers leave no entry. The built-in
 * tests go through builtin_linetype, which takes a name in any case and gives null for one not
 * stored, and through metric_linetype_library(), which hands every caller the same object.
 */
#include "io/libraries/linetype_library.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vorn::io {
namespace {

using Elements = std::vector<LinetypeElement>;

// The defaults equal what the parser fills in for parameters missing from a bracket, so a case
// spells out only what it is about. Rotation is in degrees.
LinetypeShape shape(std::string name, std::string file, float scale = 1.0f, float rotation = 0.0f, float x = 0.0f,
                    float y = 0.0f) {
  return LinetypeShape{std::move(name), std::move(file), scale, rotation, x, y};
}
LinetypeText text(std::string value, std::string style, float scale = 1.0f, float rotation = 0.0f, float x = 0.0f,
                  float y = 0.0f) {
  return LinetypeText{std::move(value), std::move(style), scale, rotation, x, y};
}

struct LinetypeParseCase {
  const char* name;
  const char* text;
  const char* key;
  std::optional<Elements> expected;  // none: nothing stored under the key
};

TEST(LinetypeLibrary, ParsesPatternLines) {
  // The sign of a number picks the element: 1 is a dash, 0 a dot, and -6.35 a gap stored as the
  // positive length 6.35. Parameter letters match in either case and the last one counts, so
  // "x=1,y=2,X=bad" puts x back to 0 and leaves y at 2. A bracket that yields no element still
  // gets its definition stored, as the empty shape name shows. A pattern line uses up the pending
  // header even when nothing is stored.
  const LinetypeParseCase cases[] = {
      {"dot, gap and shape with file", "*X,x\nA,0,-6.35,[X,f.shx]\n", "X",
       Elements{LinetypeDot{}, LinetypeGap{6.35f}, shape("X", "f.shx")}},
      {"text between numbers", "*T,t\nA,1,[\"T\"],2\n", "T", Elements{LinetypeDash{1}, text("T", "Standard"), LinetypeDash{2}}},
      {"text fields after leading commas", "*T,t\nA,[\"HW\",,ROMANS,s=2,u=45]\n", "T", Elements{text("HW", "ROMANS", 2, 45)}},
      {"first text field is always the style", "*T,t\nA,[\"HW\",S=abc]\n", "T", Elements{text("HW", "S=abc")}},
      {"text without closing quote", "*T,t\nA,1,[\"HW,STANDARD],2\n", "T", Elements{LinetypeDash{1}, LinetypeDash{2}}},
      {"bad value resets a parameter", "*B,b\nA,[BOX,x=1,y=2,X=bad]\n", "B", Elements{shape("BOX", "", 1, 0, 0, 2)}},
      {"R and U both rotate, A ignored", "*B,b\nA,[BOX,r=30,A=5,U=45]\n", "B", Elements{shape("BOX", "", 1, 45)}},
      {"later shape file wins", "*B,b\nA,[BOX,a.SHX,b.shx]\n", "B", Elements{shape("BOX", "b.shx")}},
      {"a parameter ending in .shx is no file", "*B,b\nA,[BOX,s=x.shx]\n", "B", Elements{shape("BOX", "")}},
      {"empty shape name dropped", "*B,b\nA,1,[ ,x.shx],2\n", "B", Elements{LinetypeDash{1}, LinetypeDash{2}}},
      {"nested brackets kept in the content", "*B,b\nA,[S[1]],3\n", "B", Elements{shape("S[1]", ""), LinetypeDash{3}}},
      {"unclosed bracket ends at the line end", "*B,b\nA,2,[S,s=3\n", "B", Elements{LinetypeDash{2}, shape("S", "", 3)}},
      {"character after bracket starts a token", "*B,b\nA,[S]5,6\n", "B", Elements{shape("S", ""), LinetypeDash{5}, LinetypeDash{6}}},
      {"unparsable numbers add nothing", "*B,b\nA,x,1e,[S],+2\n", "B", Elements{shape("S", ""), LinetypeDash{2}}},
      {"lower-case letter and indented line", "*B,b\n   a , 3,[S]\n", "B", Elements{LinetypeDash{3}, shape("S", "")}},
      {"CR LF lines", "*B,b\r\nA,3,[S]\r\n", "B", Elements{LinetypeDash{3}, shape("S", "")}},
      {"letter without comma drops the definition", "*B,b\nA5,[S1]\n", "B", std::nullopt},
      {"simple pattern is not kept", "*DASHED,d\nA,12.7,-6.35\n", "DASHED", std::nullopt},
      {"pattern without pending header", "A,1,[S]\n", "", std::nullopt},
      {"header without comma keeps the earlier one pending", "*B,b\n*NAME\nA,1,[S]\n", "B", Elements{LinetypeDash{1}, shape("S", "")}},
      {"header without comma alone", "*NAME\nA,1,[S]\n", "NAME", std::nullopt},
      {"pending header used once", "*B,b\nA,1\nA,2,[S]\n", "B", std::nullopt},
      {"later definition of another case wins", "*b,x\nA,1,[S]\n*B,y\nA,2,[S]\n", "B", Elements{LinetypeDash{2}, shape("S", "")}},
      {"comment lines", ";; *B,b\n;A,1,[S]\n*B,b\n;;\nA,4,[S]\n", "B", Elements{LinetypeDash{4}, shape("S", "")}},
      {"name stored upper-cased", "*gas,g\nA,[\"G\"]\n", "GAS", Elements{text("G", "Standard")}},
  };
  for (const LinetypeParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LinetypeLibrary library = parse_linetype_library(c.text);
    const auto it = library.find(c.key);
    if (!c.expected) {
      EXPECT_EQ(it, library.end());
      // There is no entry to compare, and the end iterator must not be dereferenced below.
      continue;
    }
    ASSERT_NE(it, library.end());
    EXPECT_EQ(it->second, *c.expected);
  }
}

TEST(LinetypeLibrary, BuiltInLibraryHoldsTheTwelveComplexLines) {
  const LinetypeLibrary& library = metric_linetype_library();
  // The size together with the twelve names below proves that the library holds these and no
  // others.
  EXPECT_EQ(library.size(), 12u);
  for (const char* name : {"FENCELINE1", "FENCELINE2", "TRACKS", "BATTING", "HOT_WATER_SUPPLY", "GAS_LINE", "ZIGZAG",
                           "POINT1", "POINT2", "PLANT", "DRAINAGE", "DRAINAGE2"})
    EXPECT_TRUE(library.contains(name)) << name;
  // Null here means that the name has no entry among the complex lines.
  EXPECT_EQ(builtin_linetype("DASHED"), nullptr);
  EXPECT_EQ(builtin_linetype("ISO02W100"), nullptr);
  ASSERT_NE(builtin_linetype("gas_line"), nullptr);
  // The text is placed from the end of the gap before it: the dash ends at 12.7, the gap at 17.78,
  // and the offset of -2.54 starts the text at 15.24. The last gap runs to 24.13, leaving the
  // letters room. The y offset of -1.27 is half the scale of 2.54 and brings the text down towards
  // the middle of the line.
  EXPECT_EQ(*builtin_linetype("Gas_Line"),
            (Elements{LinetypeDash{12.7f}, LinetypeGap{5.08f}, text("GAS", "STANDARD", 2.54f, 0, -2.54f, -1.27f),
                      LinetypeGap{6.35f}}));
  // The two shapes face each other across one period: the first is moved back to where the opening
  // gap starts, and the second, turned by 180 degrees, is moved forward to where the closing gap
  // ends.
  EXPECT_EQ(*builtin_linetype("BATTING"),
            (Elements{LinetypeDash{0.00254f}, LinetypeGap{2.54f}, shape("BAT", "ltypeshp.shx", 2.54f, 0, -2.54f),
                      LinetypeGap{5.08f}, shape("BAT", "ltypeshp.shx", 2.54f, 180, 2.54f), LinetypeGap{2.54f}}));
  EXPECT_EQ(*builtin_linetype("FENCELINE1"),
            (Elements{LinetypeDash{6.35f}, LinetypeGap{2.54f}, shape("CIRC1", "ltypeshp.shx", 2.54f, 0, -2.54f),
                      LinetypeGap{2.54f}, LinetypeDash{25.4f}}));
  const Elements& plant = *builtin_linetype("PLANT");
  ASSERT_EQ(plant.size(), 13u);
  // The gap is wrapped in the variant type so that both sides of the comparison have the same
  // type.
  EXPECT_EQ(plant.back(), LinetypeElement(LinetypeGap{4.42f}));
  // If the second element were missing or no shape, at() or std::get would throw, which the test
  // framework reports as a failure.
  const auto& drainage = std::get<LinetypeShape>(builtin_linetype("DRAINAGE")->at(1));
  EXPECT_EQ(drainage.name, "RIGHT_ARROW");
  EXPECT_EQ(drainage.rotation, 180.0f);
  EXPECT_EQ(std::get<LinetypeShape>(builtin_linetype("DRAINAGE2")->at(1)).shape_file, drainage.shape_file);
}

TEST(LinetypeLibrary, BuiltInTextHasFiftyDefinitionsInCrLfLines) {
  const std::string_view text = metric_linetype_text();
  std::size_t headers = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_EQ(text[i - 1], '\r');
    }
    // A star counts only at the start of a line, so one inside a description is not taken for a
    // header.
    if (text[i] == '*' && (i == 0 || text[i - 1] == '\n')) ++headers;
  }
  // The text has more definitions than the library has entries, because those without a bracket
  // are not stored.
  EXPECT_EQ(headers, 50u);
}

TEST(LinetypeLibrary, ConcurrentFirstUseParsesOnce) {
  std::vector<const LinetypeLibrary*> seen(8);
  std::vector<std::thread> threads;
  // The vector has its full size beforehand and each thread writes only its own slot, so no lock
  // is needed. The index is captured by value because the loop goes on changing it while the
  // threads run.
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &metric_linetype_library(); });
  // The results may be read only after all threads are joined.
  for (std::thread& t : threads) t.join();
  // Equal addresses show that the threads racing for the first use all got one library.
  for (const LinetypeLibrary* library : seen) EXPECT_EQ(library, seen.front());
}

}  // namespace
}  // namespace vorn::io
