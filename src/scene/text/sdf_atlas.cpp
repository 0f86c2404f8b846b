#include "scene/text/sdf_atlas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "scene/text/font_source.hpp"
#include "scene/text/sdf_raster.hpp"
#include "scene/text/text_codes.hpp"

namespace vorn::text {

namespace {

std::atomic<std::uint64_t> g_content_generation{1};
std::atomic<std::uint64_t> g_layout_generation{0};

PreparedSdfGlyph make_sdf_glyph(std::string_view font_name, std::uint32_t code_point, bool bold) {
  PreparedSdfGlyph out;
  const GlyphRef geometry = font_glyph(resolve_font(font_name), code_point);
  if (!geometry) return out;
  out.raster = rasterize_glyph_sdf(*geometry, bold);
  out.advance = geometry->advance;
  return out;
}

}  // namespace

std::size_t SdfGlyphKeyHash::operator()(const SdfGlyphKey& k) const noexcept {
  return std::hash<std::string_view>{}(k.font_name) ^ (static_cast<std::size_t>(k.code_point) * 0x9E3779B97F4A7C15ull) ^
         (k.bold ? 0x5bd1e995u : 0u);
}

SdfAtlas SdfAtlas::create(std::uint32_t width, std::uint32_t height) {
  SdfAtlas a;
  a.width = width;
  a.height = height;
  a.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  const std::uint32_t k = std::min({width, height, 4u});
  for (std::uint32_t r = 0; r < k; ++r)
    for (std::uint32_t c = 0; c < k; ++c) a.pixels[static_cast<std::size_t>(r) * width + c] = 255;
  a.solid_uv = {static_cast<float>(k) / 2.0f / static_cast<float>(width),
                static_cast<float>(k) / 2.0f / static_cast<float>(height)};
  a.cursor_x = k;
  a.shelf_y = 0;
  a.shelf_height = k;
  a.dirty = true;
  return a;
}

std::optional<SdfGlyph> SdfAtlas::glyph(std::string_view font_name, std::uint32_t code_point, bool bold) noexcept {
  SdfGlyphKey key{std::string(font_name), code_point, bold};
  if (auto it = glyph_cache.find(key); it != glyph_cache.end()) return it->second;

  auto remember = [&](std::optional<SdfGlyph> entry) {
    glyph_cache.emplace(std::move(key), entry);
    return entry;
  };

  PreparedSdfGlyph made;
  if (auto it = prepared.find(key); it != prepared.end()) {
    made = std::move(it->second);
    prepared.erase(it);
  } else {
    made = make_sdf_glyph(font_name, code_point, bold);
  }
  if (!made.raster) return remember(std::nullopt);
  const SdfRaster* raster = &*made.raster;
  const std::uint32_t w = raster->width, h = raster->height;

  if (cursor_x + w > width) {
    shelf_y += shelf_height;
    cursor_x = 0;
    shelf_height = 0;
  }
  if (w > width) return remember(std::nullopt);
  while (height < shelf_y + h && height < max_height) {
    // Only page 0 ever grows: later pages start at the full height.
    const std::uint32_t grown = std::min(2 * height, max_height);
    pixels.resize(static_cast<std::size_t>(width) * grown, 0);
    const float ratio = static_cast<float>(height) / static_cast<float>(grown);
    for (auto& [k, entry] : glyph_cache)
      if (entry && entry->page == 0) {
        entry->uv[1] *= ratio;
        entry->uv[3] *= ratio;
      }
    solid_uv[1] *= ratio;
    height = grown;
    dirty = true;
    g_content_generation.fetch_add(1, std::memory_order_acq_rel);
    g_layout_generation.fetch_add(1, std::memory_order_acq_rel);
  }
  if (height < shelf_y + h) {
    // The page is full: the next page takes the glyph, unless the pages are used up too.
    if (h > height || page_count() >= max_pages) return remember(std::nullopt);
    extra_pages.emplace_back(static_cast<std::size_t>(width) * height, std::uint8_t{0});
    current_page = page_count() - 1;
    cursor_x = 0;
    shelf_y = 0;
    shelf_height = 0;
    dirty = true;
    g_content_generation.fetch_add(1, std::memory_order_acq_rel);
  }

  std::vector<std::uint8_t>& page = current_page == 0 ? pixels : extra_pages[current_page - 1];
  for (std::uint32_t r = 0; r < h; ++r)
    std::memcpy(page.data() + static_cast<std::size_t>(shelf_y + r) * width + cursor_x,
                raster->pixels.data() + static_cast<std::size_t>(r) * w, w);
  SdfGlyph entry;
  entry.uv = {static_cast<float>(cursor_x) / static_cast<float>(width), static_cast<float>(shelf_y) / static_cast<float>(height),
              static_cast<float>(cursor_x + w) / static_cast<float>(width),
              static_cast<float>(shelf_y + h) / static_cast<float>(height)};
  entry.rect = raster->rect;
  entry.advance = made.advance;
  entry.page = current_page;
  cursor_x += w;
  shelf_height = std::max(shelf_height, h);
  dirty = true;
  g_content_generation.fetch_add(1, std::memory_order_acq_rel);
  return remember(entry);
}

LockedSdfAtlas lock_sdf_atlas() {
  static std::mutex mutex;
  static SdfAtlas* atlas = nullptr;
  std::unique_lock lock(mutex);
  // A drawing with little text keeps a small texture; heights grow by doubling, which keeps every
  // placed glyph's coordinates exact.
  if (!atlas) atlas = new SdfAtlas(SdfAtlas::create(2048, 512));
  return LockedSdfAtlas(std::move(lock), *atlas);
}

void prepare_sdf_glyphs(std::string_view font_name, bool bold, std::string_view text) {
  std::vector<SdfGlyphKey> wanted;
  {
    LockedSdfAtlas atlas = lock_sdf_atlas();
    for (const TextToken& token : decode_text_codes(text)) {
      const auto* ch = std::get_if<text_token::Char>(&token);
      if (!ch) continue;
      SdfGlyphKey key{std::string(font_name), ch->code_point, bold};
      if (atlas->glyph_cache.contains(key) || atlas->prepared.contains(key) || atlas->in_preparation.contains(key))
        continue;
      atlas->in_preparation.insert(key);
      wanted.push_back(std::move(key));
    }
  }
  if (wanted.empty()) return;
  std::vector<PreparedSdfGlyph> made(wanted.size());
  // Each field depends on its glyph alone, so the split over threads changes nothing in them. The
  // work is isolated: a thread waiting here takes up no other text, which could wait for the lock.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(std::size_t{0}, wanted.size(), [&](std::size_t i) {
      made[i] = make_sdf_glyph(wanted[i].font_name, wanted[i].code_point, wanted[i].bold);
    });
  });
  LockedSdfAtlas atlas = lock_sdf_atlas();
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    atlas->in_preparation.erase(wanted[i]);
    // A run laid out meanwhile made the glyph itself.
    if (!atlas->glyph_cache.contains(wanted[i])) atlas->prepared.emplace(std::move(wanted[i]), std::move(made[i]));
  }
}

std::uint64_t atlas_content_generation() { return g_content_generation.load(std::memory_order_acquire); }
std::uint64_t atlas_layout_generation() { return g_layout_generation.load(std::memory_order_acquire); }

}  // namespace vorn::text
