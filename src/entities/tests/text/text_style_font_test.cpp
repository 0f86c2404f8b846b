/*
 * Tests how the name of a text style is turned into a font name with a width factor, an oblique
 * angle and mirroring flags, and how the extents of a text are measured. The style tests build a
 * Document in memory or read one from a drawing, pass it to resolve_text_style_font and compare
 * the TextStyleFont that comes back. The extents tests take their expected numbers from the glyphs
 * and spacing of the built-in "standard" font, so they follow its data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>

#include "zaruziru/document/document.hpp"
#include "entities/text_support/text_style_font.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/text/builtin_fonts.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::text {
namespace {

// Sets name, file and family; the handle, width, oblique and flags keep their defaults, so a test
// that needs them changes the returned style before inserting it.
zaruziru::TextStyle style(std::string name, std::string file, std::string family = {}) {
  zaruziru::TextStyle s(std::move(name));
  s.font_file = std::move(file);
  s.font_family = std::move(family);
  return s;
}

struct StyleCase {
  std::string request;
  std::string font_name;
};

TEST(TextStyleFont, FontNameRules) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto folder = std::filesystem::temp_directory_path() / ("vorn_style_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // One byte that is no font: the expected path depends on the file being there, not on its
  // content.
  std::ofstream(folder / "Romans.SHX") << "x";
  std::filesystem::create_directories(folder / "Folder.shx");
  zaruziru::Document doc = zaruziru::Document::create();
  // No drawing.dwg is written; the path places the document in the folder where Romans.SHX lies.
  doc.source_path = (folder / "drawing.dwg").string();
  doc.text_styles.insert(style("beside", "Romans.SHX"));
  doc.text_styles.insert(style("nowhere", "Simplex.shx"));
  doc.text_styles.insert(style("windows", "c:\\cad\\fonts\\romans.shx"));
  doc.text_styles.insert(style("folder", "Folder.shx"));
  doc.text_styles.insert(style("ttf", "arial.ttf"));
  // The last component is my.font.ttf and the expected name is "my", so the cut is at the first
  // dot, not the last.
  doc.text_styles.insert(style("dotted", "c:\\fonts\\my.font.ttf"));
  // The family wins over the file "txt" and loses the spaces around it.
  doc.text_styles.insert(style("family", "txt", " DejaVu Serif "));
  // A blank file name counts as none, which leaves the style's own name as the font name.
  doc.text_styles.insert(style("fileless", " "));
  // No font file and no family of its own: the family its ACAD extended data give.
  zaruziru::TextStyle xdata_family = style("xdata family", "");
  // Extended data are keyed by handle, so the inserted style and the entry below must carry the
  // same one.
  xdata_family.handle = zaruziru::Handle{0xE2};
  doc.text_styles.insert(xdata_family);
  doc.extended_data_by_handle[xdata_family.handle] = {
      {"ACAD", {zaruziru::ExtendedDataValue::string("DejaVu Sans"), zaruziru::ExtendedDataValue::int32(0)}}};
  const StyleCase cases[] = {
      {"", "txt"},  // the drawing's Standard style (font txt)
      {"  ", "txt"},
      {"STANDARD", "txt"},
      {"beside", (folder / "Romans.SHX").string()},
      {"nowhere", "Simplex"},
      {"windows", (folder / "Romans.SHX").string()},  // by its last component, in any letter case
      {"folder", "Folder"},                            // a folder is no font file
      {"ttf", "Arial"},  // arial, then the system lookup
      {"dotted", "my"},
      {"family", "DejaVu Serif"},
      {"fileless", "fileless"},
      {"xdata family", "DejaVu Sans"},
      {" no such style ", "no such style"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.request + "'");
    EXPECT_EQ(resolve_text_style_font(c.request, doc).font_name, c.font_name);
  }
  // An unknown style still gives a usable result: the requested name with neutral values.
  const TextStyleFont missing = resolve_text_style_font("no such style", doc);
  EXPECT_EQ(missing.width_factor, 1.0f);
  EXPECT_EQ(missing.oblique_angle, 0.0f);
  EXPECT_FALSE(missing.backward);
  std::filesystem::remove_all(folder);
}

// The styles of this drawing have an empty font file and name Arial only in their ACAD extended
// data: they take the face the system gives for Arial, not the fallback for an unknown name.
TEST(TextStyleFont, AFamilyNamedOnlyInTheExtendedDataIsTaken) {
  const auto path = zaruziru::test_support::testdata() / "wild/lineweights-styles-family-in-xdata.dxf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test drawings";
  auto read = zaruziru::read_dxf_file(path);
  ASSERT_TRUE(read);
  const zaruziru::TextStyle* textstyle = read->document.text_styles.get("textstyle0");
  ASSERT_TRUE(textstyle);
  EXPECT_TRUE(textstyle->font_file.empty());
  // The expected face comes from a style that names Arial directly, so the test holds whichever
  // face this system gives for it.
  zaruziru::Document arial = zaruziru::Document::create();
  arial.text_styles.insert(style("arial", "", "Arial"));
  EXPECT_EQ(resolve_text_style_font("textstyle0", read->document).font_name,
            resolve_text_style_font("arial", arial).font_name);
}

TEST(TextStyleFont, StyleValuesAndTheObliqueInRadians) {
  zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::TextStyle s = style("slanted", "romans");
  s.width_factor = 0.8;
  s.oblique_angle = 15.0;  // degrees, as the document keeps it
  s.backward = true;
  s.upside_down = true;
  doc.text_styles.insert(s);
  const TextStyleFont f = resolve_text_style_font("SLANTED", doc);
  EXPECT_EQ(f.font_name, "romans");
  EXPECT_FLOAT_EQ(f.width_factor, 0.8f);
  // 15 degrees * pi / 180 = 0.2617994 radians.
  EXPECT_FLOAT_EQ(f.oblique_angle, 0.2617994f);
  EXPECT_TRUE(f.backward);
  EXPECT_TRUE(f.upside_down);
}

TEST(TextStyleFont, ObliqueSurvivesADwgSaveInDegrees) {
  zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::TextStyle s = style("slanted", "romans");
  s.oblique_angle = 15.0;
  s.handle = doc.allocate_handle();
  doc.text_styles.insert(s);
  auto bytes = zaruziru::write_dwg_bytes(doc);
  ASSERT_TRUE(bytes);
  const auto path = std::filesystem::temp_directory_path() / ("vorn_oblique_" + std::to_string(::getpid()) + ".dwg");
  // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
  // before the read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                              static_cast<std::streamsize>(bytes->size()));
  auto back = zaruziru::read_dwg_file(path);
  // Removed before the assertion, which would leave the test early and the file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(back);
  const zaruziru::TextStyle* read = back->document.text_styles.get("slanted");
  ASSERT_NE(read, nullptr);
  // A conversion applied on one side alone would give about 0.26 or 859 instead of 15.
  EXPECT_NEAR(read->oblique_angle, 15.0, 1e-9);
  EXPECT_FLOAT_EQ(resolve_text_style_font("slanted", back->document).oblique_angle, 0.2617994f);
}

TEST(TextStyleFont, DwgAndDxfTwinsGiveTheSameFonts) {
  namespace ts = zaruziru::test_support;
  int compared = 0;
  for (const auto& dwg : ts::all_dwg_files()) {
    // The 2018 drawings and the large example: enough twins, quick enough under the sanitizers.
    const std::string name = dwg.string();
    if (name.find("2018") == std::string::npos) continue;
    auto dxf = dwg;
    dxf.replace_extension(".dxf");
    if (!std::filesystem::exists(dxf)) continue;
    auto a = zaruziru::read_dwg_file(dwg);
    auto b = zaruziru::read_dxf_file(dxf);
    if (!a || !b) continue;
    SCOPED_TRACE(dwg.string());
    for (const auto& entry : a->document.text_styles) {
      // A style found in just one of the twins has nothing to be compared with.
      if (!b->document.text_styles.get(entry.name)) continue;
      const TextStyleFont fa = resolve_text_style_font(entry.name, a->document);
      const TextStyleFont fb = resolve_text_style_font(entry.name, b->document);
      EXPECT_EQ(fa.font_name, fb.font_name) << entry.name;
      EXPECT_NEAR(fa.oblique_angle, fb.oblique_angle, 1e-6f) << entry.name;
      EXPECT_FLOAT_EQ(fa.width_factor, fb.width_factor) << entry.name;
      ++compared;
    }
  }
  // The filters above skip quietly; without this check the test would pass having compared
  // nothing.
  EXPECT_GT(compared, 0);
}

TEST(TextExtents, AbsentCases) {
  EXPECT_FALSE(text_extents("standard", "", 2.5f, 1.0f, 0.0f));
  EXPECT_FALSE(text_extents("standard", "   ", 2.5f, 1.0f, 0.0f));
  EXPECT_FALSE(text_extents("standard", "A", 0.0f, 1.0f, 0.0f));
  // NaN compares false with every number, so a test for a height of zero or less would not catch
  // it.
  EXPECT_FALSE(text_extents("standard", "A", std::nanf(""), 1.0f, 0.0f));
}

TEST(TextExtents, InkBoxAndAdvance) {
  const LffFont& f = builtin_lff_font("standard");
  const float a = f.glyphs.at('A').advance;
  const auto e = text_extents("standard", "A", 9.0f, 1.0f, 0.0f);
  ASSERT_TRUE(e);
  // At height 9 one font unit is one drawing unit; the 3 is the letter spacing, counted after the
  // last character too.
  EXPECT_FLOAT_EQ(e->total_advance, a + 3.0f);
  EXPECT_FLOAT_EQ(e->max_y, 9.0f);
  // Spaces move the pen without widening the box.
  const auto spaced = text_extents("standard", " A ", 9.0f, 1.0f, 0.0f);
  // Each space adds the word spacing alone, without the letter spacing.
  EXPECT_FLOAT_EQ(spaced->total_advance, a + 3.0f + 2 * f.word_spacing);
  EXPECT_FLOAT_EQ(spaced->min_x, e->min_x + f.word_spacing);
  struct WidthCase {
    float given, used;
  };
  // The sign of the width is dropped and the rest is held within 0.01 to 100: -2 gives an advance
  // of 2 * (a + 3).
  for (const WidthCase c : {WidthCase{-2.0f, 2.0f}, WidthCase{0.0f, 0.01f}, WidthCase{1000.0f, 100.0f}})
    EXPECT_FLOAT_EQ(text_extents("standard", "A", 9.0f, c.given, 0.0f)->total_advance, c.used * (a + 3.0f));
  // A character missing from every font: 6 units and the letter spacing, nothing in the box.
  const auto missing = text_extents("standard", "A\xF4\x8F\xBF\xBD", 9.0f, 1.0f, 0.0f);
  // The four escaped bytes form one UTF-8 character, so 6 + 3 is added once.
  EXPECT_FLOAT_EQ(missing->total_advance, a + 3.0f + 6.0f + 3.0f);
  EXPECT_FLOAT_EQ(missing->max_x, e->max_x);
  // The oblique's tangent shears the box.
  const auto slanted = text_extents("standard", "A", 9.0f, 1.0f, std::numbers::pi_v<float> / 4);
  // Starts below every coordinate; as tan 45° is 1, a point (x, y) moves to x + y, so (0, 9) would
  // land at 9.
  float sheared = -1e9f;
  for (const auto& stroke : f.glyphs.at('A').strokes)
    for (const auto& p : stroke) sheared = std::max(sheared, p[0] + p[1]);
  EXPECT_NEAR(slanted->max_x, sheared, 1e-4f);
}

}  // namespace
}  // namespace vorn::text
