// Metafile text drawn with the installed faces: the picture library's default font services are the
// text library's, so a text record of a metafile draws filled glyphs of a real face.
#include <gtest/gtest.h>

#include <cstring>

#include "scene/model/gdi/metafile_text.hpp"
#include "scene/model/gdi/raster.hpp"
#include "scene/model/gdi/metafile_fonts.hpp"

namespace vorn::text {
namespace {

TEST(MetafileFonts, FamiliesMetricsAndGlyphsOfTheInstalledFaces) {
  const scene::gdi::MetafileFontServices fonts = scene::gdi::metafile_font_services();
  ASSERT_TRUE(fonts.resolve_system_font && fonts.font_metrics && fonts.truetype_glyph && fonts.fallback_glyph &&
              fonts.truetype_text_outline && fonts.installed_families);
  EXPECT_EQ(fonts.resolve_system_font("dejavu sans"), std::optional<std::string>("DejaVu Sans"));
  EXPECT_EQ(fonts.resolve_system_font("No Such Family"), std::nullopt);
  EXPECT_FALSE(fonts.installed_families().empty());

  // DejaVu Sans: ascender 1901 of 2048 units; its OS/2 table carries no capital height, so its H
  // is measured: 1493 units.
  const auto metrics = fonts.font_metrics("DejaVu Sans");
  ASSERT_TRUE(metrics);
  EXPECT_FLOAT_EQ(metrics->first, 1901.0f / 2048.0f);
  EXPECT_FLOAT_EQ(metrics->second, 1493.0f / 2048.0f);
  EXPECT_EQ(fonts.font_metrics("No Such Family"), std::nullopt);

  const scene::gdi::SharedGlyph a = fonts.truetype_glyph("DejaVu Sans", U'A');
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->triangles.empty());
  EXPECT_EQ(a->triangles.size() % 3, 0u);
  EXPECT_GT(a->advance, 0.0f);
  const scene::gdi::SharedGlyph space = fonts.truetype_glyph("DejaVu Sans", U' ');
  ASSERT_TRUE(space);  // no fill, but it advances
  EXPECT_TRUE(space->triangles.empty());
  EXPECT_GT(space->advance, 0.0f);
  EXPECT_TRUE(fonts.fallback_glyph(U'\u4E2D'));  // from the CJK faces

  const scene::gdi::SharedGlyph line = fonts.truetype_text_outline("DejaVu Sans", U"AV");
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->triangles.empty());
  EXPECT_GT(line->advance, a->advance);
}

TEST(MetafileFonts, TextRecordDrawsPixels) {
  scene::gdi::MetafileCanvas canvas = scene::gdi::make_canvas(200, 100);
  scene::gdi::GdiState state;
  state.dc.text_colour = 0xFF0000FF;
  state.dc.text_align = 24;  // baseline
  state.dc.font.height = -40.0f;
  state.dc.font.face = "DejaVu Sans";
  scene::gdi::metafile_text(canvas, state, 10, 80, U"Hi", std::nullopt, std::nullopt);
  std::size_t painted = 0;
  const scene::RgbaRaster drawn = scene::gdi::joined_rows(scene::gdi::downsample(canvas, 1));
  for (std::size_t i = 0; i + 4 <= drawn.pixels.size(); i += 4) {
    std::uint32_t v;
    std::memcpy(&v, drawn.pixels.data() + i, 4);
    painted += v == 0xFF0000FFu;
  }
  EXPECT_GT(painted, 100u);
}

}  // namespace
}  // namespace vorn::text
