#include <gtest/gtest.h>

#include <cmath>

#include "scene/mod/process_counters.hpp"
#include "scene/text/font_source.hpp"
#include "scene/text/glyph_run.hpp"
#include "scene/text/sdf_atlas.hpp"
#include "scene/text/sdf_raster.hpp"
#include "scene/text/ttf_glyph.hpp"
#include "scene/view/text_atlas_source.hpp"

namespace vorn::text {
namespace {

GlyphGeometry vertical_stroke() {
  GlyphGeometry g;
  g.strokes = {{{0, 0}, {0, 9}}};
  g.advance = 0;
  return g;
}

std::uint8_t at(const SdfRaster& r, std::uint32_t col, std::uint32_t row) { return r.pixels[row * r.width + col]; }

TEST(SdfRaster, StrokeFieldValues) {
  const auto r = rasterize_glyph_sdf(vertical_stroke(), false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rect, (std::array<float, 4>{-1.5f, -1.5f, 1.5f, 10.5f}));
  EXPECT_EQ(r->width, 18u);
  EXPECT_EQ(r->height, 72u);
  struct Expect {
    std::uint32_t col;
    std::uint8_t value;
  };
  for (std::uint32_t row = 12; row < 60; ++row)
    for (const Expect& e : {Expect{8, 150}, Expect{9, 150}, Expect{7, 136}, Expect{10, 136}, Expect{6, 122}, Expect{11, 122}})
      EXPECT_EQ(at(*r, e.col, row), e.value) << "row " << row << " col " << e.col;
  for (std::uint32_t row = 0; row < r->height; ++row)
    for (std::uint32_t col = 0; col < r->width; ++col) {
      const double x = -1.5 + (col + 0.5) / 6.0, y = 10.5 - (row + 0.5) / 6.0;
      const double dy = y < 0 ? -y : (y > 9 ? y - 9 : 0);
      if (std::sqrt(x * x + dy * dy) >= 1.85) {
        EXPECT_EQ(at(*r, col, row), 0) << row << "," << col;
      }
    }
}

TEST(SdfRaster, BoldStrokeEdgeLiesFurtherOut) {
  const auto normal = rasterize_glyph_sdf(vertical_stroke(), false);
  const auto bold = rasterize_glyph_sdf(vertical_stroke(), true);
  // Column 5 samples 7/12 = 0.583 units from the stroke: outside the normal edge (0.35), just
  // inside the bold one (0.595).
  EXPECT_EQ(at(*normal, 5, 30), 108);
  EXPECT_EQ(at(*bold, 5, 30), 128);
}

TEST(SdfRaster, GlyphWithoutPointsHasNoRaster) {
  EXPECT_FALSE(rasterize_glyph_sdf(GlyphGeometry{}, false));
  GlyphGeometry space;
  space.advance = 4.5f;
  EXPECT_FALSE(rasterize_glyph_sdf(space, false));
}

TEST(SdfRaster, BucketedFieldEqualsTheExhaustiveOne) {
  std::vector<std::pair<std::string, GlyphGeometry>> glyphs;
  glyphs.emplace_back("stroke", vertical_stroke());
  GlyphGeometry point;
  point.strokes = {{{2, 2}}, {{0, 0}, {0, 0}}};
  glyphs.emplace_back("points", point);
  for (std::uint32_t cp : {std::uint32_t{'g'}, std::uint32_t{'@'}, std::uint32_t{0x4E2D}})
    if (auto g = font_glyph(resolve_font("DejaVu Sans"), cp)) glyphs.emplace_back("ttf " + std::to_string(cp), *g);
  if (auto g = font_glyph(resolve_font("romant"), 'W')) glyphs.emplace_back("romant W", *g);
  // A large shape of many segments, wider than a raster may be.
  GlyphGeometry big;
  GlyphPolyline zig;
  for (int i = 0; i < 400; ++i) zig.push_back({static_cast<float>(i) * 0.37f, (i % 2 ? 3.0f : -2.0f) + i * 0.05f});
  big.strokes = {zig};
  glyphs.emplace_back("big", big);
  for (const auto& [name, g] : glyphs)
    for (bool bold : {false, true}) {
      SCOPED_TRACE(name + (bold ? " bold" : ""));
      const auto fast = rasterize_glyph_sdf(g, bold);
      const auto slow = rasterize_glyph_sdf_exhaustive(g, bold);
      ASSERT_TRUE(fast && slow);
      EXPECT_EQ(fast->pixels, slow->pixels);
      EXPECT_EQ(fast->rect, slow->rect);
    }
}

TEST(SdfRaster, FilledGlyphIsPositiveInside) {
  const GlyphRef h = font_glyph(resolve_font("DejaVu Sans"), 'H');
  ASSERT_NE(h, nullptr);
  const auto r = rasterize_glyph_sdf(*h, false);
  ASSERT_TRUE(r);
  // The middle of the left stem lies inside, the middle between the stems above the bar outside.
  const float stem_x = h->strokes[0][0][0] + 0.4f;
  auto value_at = [&](float x, float y) {
    const auto col = static_cast<std::uint32_t>((x - r->rect[0]) * 6.0f);
    const auto row = static_cast<std::uint32_t>((r->rect[3] - y) * 6.0f);
    return at(*r, col, row);
  };
  EXPECT_GT(value_at(stem_x, 2.0f), 128);
  EXPECT_LT(value_at(h->advance / 2.0f, 8.0f), 128);
}

TEST(SdfAtlas, FreshAtlasAndFirstGlyph) {
  SdfAtlas a = SdfAtlas::create(2048, 2048);
  EXPECT_EQ(a.pixels[0], 255);
  EXPECT_EQ(a.pixels[3 * 2048 + 3], 255);
  EXPECT_EQ(a.pixels[4], 0);
  EXPECT_EQ(a.pixels[4 * 2048], 0);
  EXPECT_EQ(a.solid_uv, (std::array<float, 2>{0.0009765625f, 0.0009765625f}));
  EXPECT_TRUE(a.dirty);
  const auto g = a.glyph("standard", 'I', false);
  ASSERT_TRUE(g);
  EXPECT_FLOAT_EQ(g->uv[0], 4.0f / 2048.0f);
  EXPECT_FLOAT_EQ(g->uv[1], 0.0f);
  EXPECT_EQ(g->page, 0u);
  EXPECT_FALSE(a.glyph("standard", 0x10FFFD, false));
  EXPECT_TRUE(a.glyph_cache.contains({"standard", 0x10FFFD, false}));
  // The bold twin is an entry of its own; another spelling of the font too.
  EXPECT_NE(a.glyph("standard", 'I', true), g);
  EXPECT_EQ(a.glyph_cache.size(), 3u);
  a.glyph("STANDARD", 'I', false);
  EXPECT_EQ(a.glyph_cache.size(), 4u);
}

// Fields made ahead, outside the lock, are the ones the atlas would make itself, and packing them
// takes them out of the waiting list.
TEST(SdfAtlas, FieldsPreparedOutsideTheLockArePackedAsMade) {
  prepare_sdf_glyphs("romant", true, "Qq");
  const SdfGlyphKey q{"romant", 'Q', true};
  {
    LockedSdfAtlas atlas = lock_sdf_atlas();
    EXPECT_TRUE(atlas->prepared.contains(q));
    EXPECT_TRUE(atlas->prepared.contains({"romant", 'q', true}));
    EXPECT_FALSE(atlas->glyph_cache.contains(q));
    EXPECT_TRUE(atlas->in_preparation.empty());
    const auto entry = atlas->glyph("romant", 'Q', true);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(atlas->prepared.contains(q));
    const GlyphRef geometry = font_glyph(resolve_font("romant"), 'Q');
    ASSERT_TRUE(geometry);
    const auto raster = rasterize_glyph_sdf(*geometry, true);
    ASSERT_TRUE(raster);
    EXPECT_EQ(entry->rect, raster->rect);
    EXPECT_EQ(entry->advance, geometry->advance);
    const std::vector<std::uint8_t>& page = atlas->page_pixels(entry->page);
    const auto x0 = static_cast<std::uint32_t>(std::lround(entry->uv[0] * static_cast<float>(atlas->width)));
    const auto y0 = static_cast<std::uint32_t>(std::lround(entry->uv[1] * static_cast<float>(atlas->height)));
    for (std::uint32_t row = 0; row < raster->height; ++row)
      for (std::uint32_t col = 0; col < raster->width; ++col)
        ASSERT_EQ(page[(y0 + row) * atlas->width + x0 + col], at(*raster, col, row)) << col << "," << row;
  }
  // A glyph the atlas holds is not made again.
  prepare_sdf_glyphs("romant", true, "Q");
  LockedSdfAtlas atlas = lock_sdf_atlas();
  EXPECT_FALSE(atlas->prepared.contains(q));
}

TEST(SdfAtlas, ShelvesGrowthAndPages) {
  SdfAtlas a = SdfAtlas::create(512, 64);
  a.max_height = 256;
  a.max_pages = 2;
  const std::uint64_t content = atlas_content_generation();
  const std::uint64_t layout = atlas_layout_generation();
  std::vector<std::pair<std::uint32_t, SdfGlyph>> placed;
  std::uint32_t grown_at = 0;
  for (std::uint32_t cp = 'A'; cp <= 'Z' && placed.size() < 26; ++cp) {
    const std::uint32_t before = a.height;
    auto g = a.glyph("standard", cp, false);
    ASSERT_TRUE(g) << cp;
    if (a.height != before && grown_at == 0) {
      grown_at = cp;
      // Every earlier entry keeps u and has v scaled by old / new height.
      for (const auto& [code, old] : placed) {
        const auto now = a.glyph_cache.at({"standard", code, false});
        EXPECT_EQ(now->uv[0], old.uv[0]);
        EXPECT_FLOAT_EQ(now->uv[1], old.uv[1] * before / a.height);
      }
    }
    placed.emplace_back(cp, *g);
  }
  EXPECT_NE(grown_at, 0u);
  EXPECT_GT(atlas_layout_generation(), layout);
  EXPECT_GT(atlas_content_generation(), content);
  EXPECT_EQ(a.height, 256u);
  // The second shelf starts under the tallest raster of the first.
  EXPECT_GT(placed.back().second.uv[1], 0.0f);
  // Beyond 256 rows a second page opens; beyond two pages nothing more fits.
  std::optional<SdfGlyph> on_page_1;
  for (std::uint32_t cp = 'a'; cp <= 'z'; ++cp)
    if (auto g = a.glyph("standard", cp, false); g && g->page == 1 && !on_page_1) on_page_1 = g;
  ASSERT_TRUE(on_page_1);
  EXPECT_EQ(a.page_count(), 2u);
  EXPECT_EQ(a.extra_pages[0].size(), 512u * 256u);
  bool refused = false;
  for (std::uint32_t cp = 0x30; cp < 0x7F && !refused; ++cp)
    for (bool bold : {false, true})
      if (!a.glyph("romant", cp, bold)) refused = true;
  EXPECT_TRUE(refused);
}

// The scene keys its text quads on the atlas's layout generation: an atlas that grows in height
// moves the texture coordinates of every glyph placed before, so the scene's cached builds must miss.
TEST(SdfAtlas, GrowthMovesTheGenerationTheSceneKeysOn) {
  const std::uint64_t before = scene::current_text_atlas_generation();
  SdfAtlas a = SdfAtlas::create(512, 64);
  a.max_height = 256;
  for (std::uint32_t cp = 'A'; cp <= 'Z' && a.height == 64; ++cp) a.glyph("standard", cp, false);
  ASSERT_GT(a.height, 64u);
  EXPECT_GT(scene::current_text_atlas_generation(), before);
  EXPECT_EQ(scene::current_text_atlas_generation(), text_atlas_generation());
}

TEST(SdfAtlas, TheProcessAtlas) {
  auto atlas = lock_sdf_atlas();
  EXPECT_EQ(atlas->width, 2048u);
  EXPECT_GE(atlas->height, 512u);
  // Heights double from 512 rows: glyph coordinates stay exact fractions.
  EXPECT_EQ(atlas->height & (atlas->height - 1), 0u);
}

TEST(SdfAtlas, TheRenderersSourceReadsEveryPageUnderTheLock) {
  const pipeline::TextAtlasSource source = process_text_atlas_source();
  {
    LockedSdfAtlas atlas = lock_sdf_atlas();
    atlas->glyph("standard", U'Q', false);
    EXPECT_TRUE(atlas->dirty);
  }
  const std::uint64_t generation = source.generation();
  EXPECT_EQ(generation, atlas_content_generation());
  EXPECT_EQ(source.layout_epoch(), atlas_layout_generation());
  bool called = false;
  EXPECT_TRUE(source.read_locked([&](const pipeline::TextAtlasPixels& pixels, std::uint64_t seen) {
    called = true;
    EXPECT_EQ(seen, generation);
    EXPECT_EQ(pixels.width, 2048u);
    ASSERT_FALSE(pixels.pages.empty());
    EXPECT_EQ(pixels.pages[0].size(), std::size_t{pixels.width} * pixels.height);
    EXPECT_EQ(pixels.pages[0][0], 255);  // the solid block
  }));
  EXPECT_TRUE(called);
  EXPECT_FALSE(lock_sdf_atlas()->dirty);
}

// Threads ask for glyphs in any order; packed again in key order, the atlas is the same whatever
// that order was: the same pixels on every page, the same place for every glyph.
TEST(SdfAtlas, PackingInKeyOrderForgetsTheOrderGlyphsWereAskedFor) {
  std::vector<SdfGlyphKey> keys;
  for (const char* font : {"standard", "romant", "DejaVu Sans"})
    for (std::uint32_t cp = '0'; cp <= 'z'; cp += 3)
      for (const bool bold : {false, true}) keys.push_back({font, cp, bold});
  keys.push_back({"standard", 0x10FFFD, false});  // nothing to draw
  const auto packed_after = [&](const std::vector<std::size_t>& order) {
    SdfAtlas a = SdfAtlas::create(512, 64);
    a.max_height = 256;  // the glyphs fill page 0 and go on to a second page
    a.max_pages = 16;
    for (const std::size_t i : order) a.glyph(keys[i].font_name, keys[i].code_point, keys[i].bold);
    const std::uint64_t layout = atlas_layout_generation();
    const std::uint64_t content = atlas_content_generation();
    EXPECT_TRUE(a.pack_in_key_order().has_value());
    EXPECT_GT(atlas_layout_generation(), layout);
    EXPECT_GT(atlas_content_generation(), content);
    EXPECT_TRUE(a.dirty);
    EXPECT_FALSE(a.pack_in_key_order().has_value()) << "nothing placed since";
    return a;
  };
  std::vector<std::size_t> forward(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) forward[i] = i;
  std::vector<std::size_t> reverse(forward.rbegin(), forward.rend());
  std::vector<std::size_t> interleaved;
  for (std::size_t start : {1u, 0u, 2u})
    for (std::size_t i = start; i < keys.size(); i += 3) interleaved.push_back(i);
  const SdfAtlas a = packed_after(forward);
  ASSERT_GT(a.page_count(), 1u);
  for (const auto& order : {reverse, interleaved}) {
    const SdfAtlas b = packed_after(order);
    EXPECT_EQ(b.height, a.height);
    EXPECT_EQ(b.page_count(), a.page_count());
    for (std::uint32_t page = 0; page < std::min(a.page_count(), b.page_count()); ++page)
      EXPECT_TRUE(a.page_pixels(page) == b.page_pixels(page)) << "page " << page;
    EXPECT_EQ(b.glyph_cache.size(), a.glyph_cache.size());
    for (const auto& [key, entry] : a.glyph_cache) {
      ASSERT_TRUE(b.glyph_cache.contains(key));
      EXPECT_EQ(b.glyph_cache.at(key), entry) << key.font_name << " " << key.code_point << " " << key.bold;
    }
  }
  // The places follow the keys: each glyph lies after the one before it on its page.
  std::vector<SdfGlyphKey> sorted = keys;
  std::sort(sorted.begin(), sorted.end(), glyph_key_less);
  std::optional<SdfGlyph> previous;
  for (const SdfGlyphKey& key : sorted) {
    const std::optional<SdfGlyph>& entry = a.glyph_cache.at(key);
    if (!entry) continue;
    if (previous && previous->page == entry->page) {
      const bool later = entry->texels[1] > previous->texels[1] ||
                         (entry->texels[1] == previous->texels[1] && entry->texels[0] > previous->texels[0]);
      EXPECT_TRUE(later) << key.font_name << " " << key.code_point;
    }
    previous = entry;
  }
  // The fields moved with their glyphs: a glyph's texels hold the field the atlas made for it.
  const SdfGlyph& w = *a.glyph_cache.at({"romant", 'W', false});
  const GlyphRef geometry = font_glyph(resolve_font("romant"), 'W');
  ASSERT_TRUE(geometry);
  const auto raster = rasterize_glyph_sdf(*geometry, false);
  ASSERT_TRUE(raster);
  ASSERT_EQ(w.texels[2], raster->width);
  ASSERT_EQ(w.texels[3], raster->height);
  for (std::uint32_t row = 0; row < raster->height; ++row)
    for (std::uint32_t col = 0; col < raster->width; ++col)
      ASSERT_EQ(a.page_pixels(w.page)[(w.texels[1] + row) * a.width + w.texels[0] + col], at(*raster, col, row));
  EXPECT_FLOAT_EQ(w.uv[1], static_cast<float>(w.texels[1]) / static_cast<float>(a.height));
}

// Quads laid out before the packing, moved with their glyphs, are the quads laid out after it:
// glyphs of several pages, and underlines and overlines on the solid block.
TEST(SdfAtlas, QuadsMovedWithTheirGlyphsAreTheQuadsLaidOutAfresh) {
  SdfAtlas a = SdfAtlas::create(512, 64);
  a.max_height = 128;
  a.max_pages = 8;
  const auto lay_out = [&] {
    std::vector<TextVertex> vertices;
    for (const char* text : {"%%uZebra quartz%%u", "jumping FOX 0123456789", "the lazy dog", "%%oABCDEFGHIJKLMN"})
      for (const char* font : {"romant", "DejaVu Sans"})
        push_glyph_quads(vertices, place_glyph_run(a, 2.5f, 0.3f, 1.0f, 0.0f, 0.0f, font, false, text), {1.0, 2.0, 0.0},
                         1.0, {1, 1, 1, 1}, 0.0f);
    return vertices;
  };
  std::vector<TextVertex> before = lay_out();
  ASSERT_GT(a.page_count(), 1u);
  const std::optional<GlyphMoves> moves = a.pack_in_key_order();
  ASSERT_TRUE(moves);
  const std::vector<TextVertex> fresh = lay_out();
  ASSERT_EQ(before.size(), fresh.size());
  EXPECT_FALSE(before == fresh) << "no glyph moved";
  move_glyph_quads(before, *moves);
  for (std::size_t i = 0; i < fresh.size(); ++i) ASSERT_EQ(before[i].uv, fresh[i].uv) << "vertex " << i;
}

}  // namespace
}  // namespace vorn::text
