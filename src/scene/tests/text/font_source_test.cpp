#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/text/builtin_fonts.hpp"
#include "scene/text/font_cache.hpp"
#include "scene/text/font_source.hpp"
#include "scene/text/sysfont.hpp"
#include "scene/text/ttf_glyph.hpp"
#include "shx_test_files.hpp"

namespace vorn::text {
namespace {

struct ResolveCase {
  std::string name;
  std::optional<std::string> family;  // none: a built-in stroke font
  std::string lff_key;                // for stroke fonts
};

TEST(ResolveFont, BuiltInWinsAndUnknownEndsAsStandard) {
  const BuiltinFontTable& table = builtin_font_table();
  const ResolveCase cases[] = {
      {"txt", std::nullopt, "STANDARD"},
      {"ROMANS.SHX", std::nullopt, "ROMANS"},  // no such file: the built-in font of its stem
      {"nothing-like-this", std::nullopt, "STANDARD"},
      {"DejaVu Sans", std::string("DejaVu Sans"), ""},
      {"dejavu sans", std::string("DejaVu Sans"), ""},
      {"dejavu", std::string("DejaVu Sans"), ""},
      {"arial.ttf", std::string("Arial"), ""},  // stands in for Arial: DejaVu Sans
      {"SimSun", std::string("SimSun"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FontSource s = resolve_font(c.name);
    if (!c.family) {
      ASSERT_TRUE(std::holds_alternative<font_source::Lff>(s));
      EXPECT_EQ(std::get<font_source::Lff>(s).font, table.at(c.lff_key));
    } else {
      ASSERT_TRUE(std::holds_alternative<font_source::TrueType>(s));
      EXPECT_EQ(std::get<font_source::TrueType>(s).family, *c.family);
      EXPECT_GT(std::get<font_source::TrueType>(s).space_advance, 0.0f);
    }
  }
}

// Threads that lay out text side by side each get the answer one thread alone gets, name after
// name in any order, and a name asked again gives the same.
TEST(ResolveFont, EveryThreadGetsTheSameAnswerPerName) {
  test::TempFolder folder;
  const std::string shx = folder.write("shared.shx", test::shx_bytes({{0, "", {6, 2, 0}}, {32, "", {0x40, 0}}}));
  const std::vector<std::string> names{"DejaVu Sans", "arial.ttf", "Verdana", "SimSun",     "romans",
                                       "txt",         shx,         "gone.shx", "zzz-no-font", "times.ttf"};
  release_font_caches();
  std::vector<FontSource> alone;
  for (const auto& name : names) alone.push_back(resolve_font(name));
  ASSERT_TRUE(std::holds_alternative<font_source::Shx>(alone[6]));
  ASSERT_TRUE(std::holds_alternative<font_source::TrueType>(alone[0]));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(resolve_font(names[i]), alone[i]) << names[i];

  release_font_caches();  // the threads find the memo empty and race to fill it
  constexpr int kThreads = 8;
  std::vector<std::vector<FontSource>> seen(kThreads, std::vector<FontSource>(names.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round)
        for (std::size_t k = 0; k < names.size(); ++k) {
          const std::size_t i = (k * (t + 1) + static_cast<std::size_t>(round)) % names.size();
          seen[t][i] = resolve_font(names[i]);
        }
    });
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(seen[t][i], alone[i]) << t << " " << names[i];
}

// The answer for a name is kept while the drawing is open; closing it empties the font caches, and
// the next drawing finds the SHX file that has come since.
TEST(ResolveFont, ClosingTheDrawingForgetsTheAnswers) {
  test::TempFolder folder;
  const std::string late = (folder.path() / "late.shx").string();
  EXPECT_TRUE(std::holds_alternative<font_source::Lff>(resolve_font(late)));
  folder.write("late.shx", test::shx_bytes({{0, "", {6, 2, 0}}}));
  EXPECT_TRUE(std::holds_alternative<font_source::Lff>(resolve_font(late)));
  release_font_caches();
  const FontSource found = resolve_font(late);
  ASSERT_TRUE(std::holds_alternative<font_source::Shx>(found));
  EXPECT_EQ(std::get<font_source::Shx>(found).file, late);
}

TEST(FontGlyph, MissingStrokeGlyphComesFromTheFallbackFace) {
  const FontSource s = resolve_font("romans");
  const GlyphRef latin = font_glyph(s, 'A');
  ASSERT_NE(latin, nullptr);
  EXPECT_TRUE(latin->fills.empty());
  // U+4E2D is in no stroke font but romans' fallback: the CJK face.
  const GlyphRef cjk = font_glyph(s, 0x4E2D);
  ASSERT_NE(cjk, nullptr);
  EXPECT_FALSE(cjk->fills.empty());
  EXPECT_EQ(font_glyph(s, 0x10FFFD), nullptr);
}

TEST(SystemFonts, FamiliesOfTheTestConfiguration) {
  const SystemFontSet& set = system_font_families();
  EXPECT_EQ(set.families.front(), "DejaVu Sans");
  EXPECT_NE(std::find(set.families.begin(), set.families.end(), "Noto Serif CJK SC"), set.families.end());
  EXPECT_TRUE(std::is_sorted(set.families.begin(), set.families.end(), [](const std::string& a, const std::string& b) {
    return zaruziru::ascii_lower(a) < zaruziru::ascii_lower(b);
  }));
}

struct FamilyCase {
  std::string name;
  std::optional<std::string> family;
};

TEST(SystemFonts, LooseNamesToFamilies) {
  const FamilyCase cases[] = {
      {"dejavu sans", "DejaVu Sans"},          {"DEJAVU SERIF", "DejaVu Serif"},
      {"dejavu", "DejaVu Sans"},               {"noto serif cjk", "Noto Serif CJK HK"},
      {"ari", "Arial"},                        {"arial.ttf", "Arial"},
      {"cour", "Courier New"},                 {"times", "Times New Roman"},
      {"ariblk.ttf", "Arial Black"},           {"Arial Black", "Arial Black"},
      {"times.ttf", "Times New Roman"},        {"COUR.TTF", "Courier New"},
      {"ab", std::nullopt},                    {"zzz-no-font", std::nullopt},
      {"SimSun", "SimSun"},                    {"simsun.ttc", "SimSun"},
      // Families the machine lacks that the font configuration's rules know: the face it matches.
      {"Verdana", "DejaVu Sans"},              {"verdana.ttf", "DejaVu Sans"},
      {"TAHOMA", "DejaVu Sans"},               {"Calibri", "DejaVu Sans"},
      {"Segoe UI", "DejaVu Sans"},             {"Helvetica Neue", std::nullopt},
      // Sans families the machine lacks take the sans-serif face, whatever class the font
      // configuration files them in (Comic Sans MS among the cursive faces, which a calligraphic
      // italic would serve).
      {"Comic Sans MS", "DejaVu Sans"},        {"comic sans ms", "DejaVu Sans"},
      {"Lucida Sans Unicode", "DejaVu Sans"},  {"MS_Reference-Sans-Serif", "DejaVu Sans"},
      {"Sansation", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resolve_system_font(c.name), c.family);
    EXPECT_EQ(resolve_system_font(c.name), c.family);  // the memo answers the same
  }
}

TEST(SystemFonts, FacesExistOnlyForRealMatchesAndAliases) {
  const SystemFontSet& set = system_font_families();
  auto face_of = [&](std::string_view name) -> const SystemFace* {
    auto id = system_font_exists(name);
    return id ? &set.faces.at(*id) : nullptr;
  };
  const SystemFace* simsun = face_of("SimSun");
  ASSERT_NE(simsun, nullptr);
  EXPECT_EQ(simsun->families.front(), "Noto Serif CJK SC");
  EXPECT_EQ(simsun->weight, 80);  // the regular face, not the bold one
  const SystemFace* arial = face_of("Arial");
  ASSERT_NE(arial, nullptr);
  EXPECT_EQ(arial->families.front(), "DejaVu Sans");
  EXPECT_EQ(arial->weight, 80);
  // Arial Black's stand-in is the bold sans face, by family and by file name.
  for (const std::string_view name : {"Arial Black", "ariblk.ttf"}) {
    SCOPED_TRACE(name);
    const SystemFace* black = face_of(name);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->families.front(), "DejaVu Sans");
    EXPECT_EQ(black->weight, 200);
  }
  const SystemFace* verdana = face_of("Verdana");
  ASSERT_NE(verdana, nullptr);
  EXPECT_EQ(verdana->families.front(), "DejaVu Sans");
  EXPECT_EQ(verdana->weight, 80);
  EXPECT_EQ(face_of("zzz-no-font"), nullptr);
  EXPECT_EQ(face_of("Helvetica Neue"), nullptr);  // fontconfig would offer some face; no match
}

TEST(ForcedFontName, StandsInOnlyForNamesThatGiveNoFontOfTheirOwn) {
  // The name can be set once per process: a child process sets it. The child starts afresh: a copy
  // of a process whose earlier tests laid out text in parallel lacks the worker threads its exit
  // waits for.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        set_forced_font_name("SimSun");
        set_forced_font_name("romans");  // a later name is ignored
        const BuiltinFontTable& table = builtin_font_table();
        const FontSource txt = resolve_font("txt");
        const FontSource romans = resolve_font("romans.shx");
        const FontSource arial = resolve_font("arial.ttf");
        const FontSource unknown = resolve_font("babyk___.ttf");
        const FontSource verdana = resolve_font("Verdana");
        const bool stroke = std::holds_alternative<font_source::Lff>(txt) &&
                            std::get<font_source::Lff>(txt).font == table.at("STANDARD") &&
                            std::holds_alternative<font_source::Lff>(romans) &&
                            std::get<font_source::Lff>(romans).font == table.at("ROMANS");
        // Arial's stand-in is the sans face, not the forced serif CJK one.
        const bool sans = std::holds_alternative<font_source::TrueType>(arial) &&
                          std::get<font_source::TrueType>(arial).family == "Arial";
        const bool forced = std::holds_alternative<font_source::TrueType>(unknown) &&
                            std::get<font_source::TrueType>(unknown).family == "SimSun";
        // A sans family the machine lacks but the configuration knows is drawn in its match, the
        // sans face, not in the CJK stand-in.
        const bool latin = std::holds_alternative<font_source::TrueType>(verdana) &&
                           std::get<font_source::TrueType>(verdana).family == "DejaVu Sans";
        std::exit(stroke && sans && forced && latin ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(forced_font_name().has_value());
}

}  // namespace
}  // namespace vorn::text
