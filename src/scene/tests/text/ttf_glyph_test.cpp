#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "scene/text/font_notes.hpp"
#include "scene/text/glyph_fill.hpp"
#include "scene/text/sysfont.hpp"
#include "scene/text/ttf_glyph.hpp"

namespace vorn::text {
namespace {

TEST(OutlineCollector, SegmentCountsAndClosing) {
  GlyphOutlineCollector c;
  c.move_to(0, 0);
  c.quad_to(1, 1, 2, 0);
  EXPECT_EQ(c.current.size(), 9u);
  c.curve_to(2, 1, 3, 1, 3, 0);
  EXPECT_EQ(c.current.size(), 21u);
  c.close();  // ends elsewhere: the start is appended
  ASSERT_EQ(c.contours.size(), 1u);
  EXPECT_EQ(c.contours[0].size(), 22u);
  EXPECT_EQ(c.contours[0].back(), (GlyphPoint{0, 0}));

  c.move_to(5, 5);
  c.line_to(6, 5);
  c.line_to(5, 5);
  c.close();  // already back at its start: nothing appended
  EXPECT_EQ(c.contours[1].size(), 3u);

  c.move_to(7, 7);
  c.move_to(8, 8);  // the single-point contour is dropped
  c.line_to(9, 8);
  c.finish();
  ASSERT_EQ(c.contours.size(), 3u);
  EXPECT_EQ(c.contours[2], (GlyphPolyline{{8, 8}, {9, 8}}));
  EXPECT_TRUE(triangulate_contours({c.contours[2]}).empty());  // two points: no fill
}

TEST(OutlineCollector, ScaleAndOrigin) {
  GlyphOutlineCollector c;
  c.scale = 0.5f;
  c.origin = {10, 20};
  c.move_to(2, 4);
  c.line_to(4, 4);
  c.finish();
  EXPECT_EQ(c.contours.at(0), (GlyphPolyline{{11, 22}, {12, 22}}));
}

TEST(FaceScale, CapHeightOrTheMeasuredCapital) {
  EXPECT_FLOAT_EQ(face_glyph_scale({2048.0f, 1434.0f}), 9.0f / 1434.0f);
  EXPECT_FLOAT_EQ(face_glyph_scale({2048.0f, 0.7f * 2048.0f}), 9.0f / 1433.6f);
  // DejaVu Sans's OS/2 table is too old to carry a capital height: its H, 1493 of its 2048-unit em,
  // is measured (0.7 em would make its capitals 4 % taller than the text height).
  const auto m = truetype_em_metrics("DejaVu Sans");
  ASSERT_TRUE(m);
  EXPECT_FLOAT_EQ((*m)[1], 1493.0f / 2048.0f);
  const auto serif = truetype_em_metrics("DejaVu Serif");
  ASSERT_TRUE(serif);
  EXPECT_FLOAT_EQ((*serif)[1], 1493.0f / 2048.0f);
  EXPECT_FALSE(truetype_em_metrics("zzz-no-font"));
}

TEST(FaceGlyphs, OutlinesFillsAndSpaces) {
  const GlyphRef h = truetype_glyph("DejaVu Sans", 'H');
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(h->strokes.empty());
  EXPECT_FALSE(h->fills.empty());
  EXPECT_EQ(h->fills.size() % 3, 0u);
  float top = 0.0f;
  for (const auto& s : h->strokes)
    for (const auto& p : s) top = std::max(top, p[1]);
  EXPECT_NEAR(top, 9.0f, 1e-4f);  // a capital stands exactly the text height tall
  const GlyphRef space = truetype_glyph("DejaVu Sans", ' ');
  ASSERT_NE(space, nullptr);
  EXPECT_TRUE(space->strokes.empty());
  EXPECT_TRUE(space->fills.empty());
  EXPECT_GT(space->advance, 0.0f);
}

// Font files that were sound when the font configuration listed them and are damaged when the
// first glyph is asked for: no glyph, no metrics, no string outline, one note per file. The font
// list is read once per process, so a child process of its own reads a folder of such files.
TEST(FaceGlyphs, DamagedFontFilesGiveNoGlyph) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        namespace fs = std::filesystem;
        const fs::path folder = fs::temp_directory_path() / ("vorn-damaged-fonts-" + std::to_string(::getpid()));
        fs::create_directories(folder / "cache");
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder / "garbage.ttf");
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", folder / "cut.ttf");
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", folder / "sound.ttf");
        {
          std::ofstream conf(folder / "fonts.conf");
          conf << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << folder.string() << "</dir><cachedir>"
               << (folder / "cache").string() << "</cachedir></fontconfig>\n";
        }
        setenv("FONTCONFIG_FILE", (folder / "fonts.conf").c_str(), 1);
        bool ok = system_font_exists("DejaVu Sans") && system_font_exists("DejaVu Serif") &&
                  system_font_exists("DejaVu Sans Mono");
        {
          std::ofstream garbage(folder / "garbage.ttf", std::ios::binary | std::ios::trunc);
          garbage << std::string(4096, '\x5A');
        }
        fs::resize_file(folder / "cut.ttf", fs::file_size(folder / "cut.ttf") / 50);  // deep inside its tables
        for (const char* family : {"DejaVu Sans", "DejaVu Serif"}) {
          ok = ok && truetype_glyph(family, 'H') == nullptr && !truetype_em_metrics(family) &&
               truetype_text_outline(family, "H") == nullptr;
        }
        ok = ok && truetype_glyph("DejaVu Sans Mono", 'H') != nullptr;  // the sound file still reads
        const auto notes = font_notes();
        const auto noted = [&](const char* file) {
          return std::count_if(notes.begin(), notes.end(), [&](const std::string& n) {
                   return n.find((folder / file).string()) != std::string::npos;
                 }) == 1;
        };
        ok = ok && noted("garbage.ttf") && noted("cut.ttf") && !noted("sound.ttf");
        std::error_code gone;
        fs::remove_all(folder, gone);
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SystemGlyphs, NamedFacesAndFallback) {
  EXPECT_NE(truetype_glyph("DejaVu Sans", 'A'), nullptr);
  EXPECT_EQ(truetype_glyph("zzz-no-font", 'A'), nullptr);
  EXPECT_EQ(truetype_glyph("zzz-no-font", 'A'), nullptr);
  EXPECT_EQ(truetype_glyph("DejaVu Sans", 0x4E2D), nullptr);
  const GlyphRef cjk = fallback_glyph(0x4E2D);
  ASSERT_NE(cjk, nullptr);
  EXPECT_FALSE(cjk->fills.empty());
  EXPECT_EQ(fallback_glyph(0x10FFFD), nullptr);
}

TEST(TextOutlines, StringsLinesAndFallbackFaces) {
  EXPECT_EQ(truetype_text_outline("DejaVu Sans", ""), nullptr);
  EXPECT_EQ(truetype_text_outline("zzz-no-font", "abc"), nullptr);
  const auto spaces = truetype_text_outline("DejaVu Sans", "   ");
  ASSERT_NE(spaces, nullptr);
  EXPECT_TRUE(spaces->glyphs.empty());
  EXPECT_GT(spaces->width, 0.0f);

  const auto ab = truetype_text_outline("DejaVu Sans", "AB");
  const auto two_lines = truetype_text_outline("DejaVu Sans", "AB\nA");
  ASSERT_NE(ab, nullptr);
  ASSERT_NE(two_lines, nullptr);
  EXPECT_FLOAT_EQ(two_lines->width, ab->width);
  ASSERT_EQ(two_lines->glyphs.size(), 3u);
  // Both lines start at x = 0: the second line's A lies where the first line's A does.
  EXPECT_EQ(two_lines->glyphs[2].strokes, two_lines->glyphs[0].strokes);

  const auto mixed = truetype_text_outline("DejaVu Sans", "A\xE4\xB8\xAD" "B");
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->glyphs.size(), 3u);
  EXPECT_GT(mixed->width, ab->width);
}

double triangle_area(const std::vector<GlyphPoint>& tris) {
  double sum = 0.0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const auto &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
    sum += std::abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2.0;
  }
  return sum;
}

// A character is triangulated once: every text it stands in gets the same fills at its own pen
// position, and they cover what the placed outline covers.
TEST(TextOutlines, ACharactersFillsAreItsOwnInEveryText) {
  const auto first = truetype_text_outline("DejaVu Sans", "OxO");
  const auto second = truetype_text_outline("DejaVu Sans", "wO");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(first->glyphs.size(), 3u);
  ASSERT_EQ(second->glyphs.size(), 2u);
  const TextOutlineGlyph& o = first->glyphs[0];
  ASSERT_FALSE(o.fills.empty());
  const double area = triangle_area(triangulate_contours(o.strokes));
  EXPECT_NEAR(triangle_area(o.fills), area, 1e-3 * area);
  for (const TextOutlineGlyph* other : {&first->glyphs[2], &second->glyphs[1]}) {
    ASSERT_EQ(other->fills.size(), o.fills.size());
    const float dx = other->strokes[0][0][0] - o.strokes[0][0][0];
    EXPECT_GT(dx, 1.0f);
    for (std::size_t i = 0; i < o.fills.size(); ++i) {
      EXPECT_NEAR(other->fills[i][0], o.fills[i][0] + dx, 1e-3f) << i;
      EXPECT_NEAR(other->fills[i][1], o.fills[i][1], 1e-3f) << i;
    }
  }
  // The x between the two O's has fills of its own.
  EXPECT_NE(first->glyphs[1].fills.size(), 0u);
  EXPECT_NEAR(triangle_area(first->glyphs[1].fills), triangle_area(triangulate_contours(first->glyphs[1].strokes)),
              1e-3 * area);
}

TEST(GlyphFill, NonZeroFillOfARing) {
  const GlyphPolyline outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const GlyphPolyline inner{{3, 3}, {3, 7}, {7, 7}, {7, 3}};  // opposite winding: a hole
  const auto tris = triangulate_contours({outer, inner});
  ASSERT_FALSE(tris.empty());
  auto covered = [&](float x, float y) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const auto &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
      const float d0 = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
      const float d1 = (c[0] - b[0]) * (y - b[1]) - (c[1] - b[1]) * (x - b[0]);
      const float d2 = (a[0] - c[0]) * (y - c[1]) - (a[1] - c[1]) * (x - c[0]);
      if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
  };
  EXPECT_TRUE(covered(1, 1));
  EXPECT_FALSE(covered(5, 5));
}

}  // namespace
}  // namespace vorn::text
