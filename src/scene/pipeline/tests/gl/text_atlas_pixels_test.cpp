// The text pass over the process's own glyph atlas: a glyph placed in the atlas by the font code,
// uploaded through the atlas source, drawn as one quad.

#include <gtest/gtest.h>

#include "scene/pipeline/tests/gl/gl_fixture.hpp"
#include "scene/text/sdf_atlas.hpp"
#include "scene/view/text_atlas_source.hpp"

namespace vorn::pipeline::testing {
namespace {

using ProcessAtlasText = GlTest;

TEST_P(ProcessAtlasText, GlyphOfTheProcessAtlasIsDrawn) {
  std::optional<text::SdfGlyph> glyph;
  {
    auto atlas = text::lock_sdf_atlas();
    glyph = atlas->glyph("standard", 'H', false);
  }
  ASSERT_TRUE(glyph);
  ASSERT_EQ(glyph->page, 0u);

  PixelFrame frame(device());
  frame.uniforms.viewport_background = {0, 0, 0, 1};
  ViewerPipelines& r = frame.prepare(device());
  // The glyph's raster over a 120 x 120 pixel square at (132, 68); v0 belongs to the top edge.
  const float x0 = 132, y0 = 68, x1 = 252, y1 = 188;
  const auto& uv = glyph->uv;
  const auto corner = [&](float x, float y, float u, float v) {
    TextVertex t;
    t.pos = {x, y, 0};
    t.uv = {u, v};
    t.color = {1, 1, 1, 1};
    return t;
  };
  const TextVertex tl = corner(x0, y1, uv[0], uv[1]), tr = corner(x1, y1, uv[2], uv[1]);
  const TextVertex bl = corner(x0, y0, uv[0], uv[3]), br = corner(x1, y0, uv[2], uv[3]);
  const std::vector<TextVertex> quad{tl, bl, br, tl, br, tr};
  const TextAtlasSource source = text::process_text_atlas_source();
  upload_text_vertices(r.text, device(), source, r.text_atlas_bgl, quad);
  ASSERT_TRUE(r.text.atlas);
  EXPECT_EQ(r.text.atlas_generation, text::atlas_content_generation());
  EXPECT_FALSE(r.text.atlas_stale);
  const std::vector<std::uint8_t> px = frame.render(device());

  // An H: lit stems and crossbar, dark around them; well inside the quad some of each.
  std::uint64_t lit = 0, dark = 0;
  for (std::uint32_t y = frame.height - static_cast<std::uint32_t>(y1) + 3; y < frame.height - static_cast<std::uint32_t>(y0) - 3; ++y)
    for (std::uint32_t x = static_cast<std::uint32_t>(x0) + 3; x < static_cast<std::uint32_t>(x1) - 3; ++x) {
      const auto p = frame.pixel(px, x, y);
      if (p[0] > 200) ++lit;
      if (p[0] < 20) ++dark;
    }
  const double area = (x1 - x0 - 6) * (y1 - y0 - 6);
  EXPECT_GT(lit / area, 0.05) << lit;
  EXPECT_GT(dark / area, 0.3) << dark;
  // Outside the quad nothing is drawn.
  EXPECT_TRUE(near_rgb(frame.pixel(px, 100, 128), {0, 0, 0}));
  EXPECT_TRUE(near_rgb(frame.pixel(px, 290, 128), {0, 0, 0}));

  // An unchanged atlas is not uploaded again.
  const gpu::TextureRef before = r.text.atlas->texture;
  EXPECT_FALSE(ensure_text_atlas(r.text, device(), source, r.text_atlas_bgl));
  EXPECT_EQ(r.text.atlas->texture, before);
}

INSTANTIATE_TEST_SUITE_P(Modes, ProcessAtlasText, ::testing::ValuesIn(kStorageModes), mode_name);

}  // namespace
}  // namespace vorn::pipeline::testing
