/*
 * Turns glyphs into distance fields and packs them on shelves in one process-wide texture, which
 * is reached through a lock. A request first looks in the glyph cache, then among fields prepared
 * without the lock, and rasterises under the lock when both lack the glyph. Placing, growing and
 * repacking move two global counters that tell readers when pixels or coordinates went stale. Once
 * a build has asked for its glyphs, settling packs the fields again in key order, copying pixels
 * rather than rasterising.
 */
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

// Starts at 1, so a reader whose last seen value is 0 finds a change at once.
std::atomic<std::uint64_t> g_content_generation{1};
std::atomic<std::uint64_t> g_layout_generation{0};

// Touches no atlas state, which is why prepare_sdf_glyphs can run it on several threads without
// the lock. The raster stays empty both for a glyph the font lacks and for one without points;
// glyph() remembers either as none.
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

// The solid block takes the start of the first shelf, so the cursor begins right of it. For 2048 x
// 512 the block is 4 x 4 and solid_uv is (2/2048, 2/512), its centre, where the neighbouring
// texels are 255 as well.
SdfAtlas SdfAtlas::create(std::uint32_t width, std::uint32_t height) {
  SdfAtlas a;
  a.width = width;
  a.height = height;
  a.initial_height = height;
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

namespace {

// Packs a field of w x h texels, rows `stride` bytes apart, at the shelf cursor: page 0 grows by
// doubling up to its tallest (the v of every glyph on it scales), then further pages take the
// glyphs. None when the field fits no page.
std::optional<SdfGlyph> place_field(SdfAtlas& a, const std::uint8_t* field, std::size_t stride, std::uint32_t w,
                                    std::uint32_t h, const std::array<float, 4>& rect, float advance) {
  // The shelf is closed when the field does not fit in the rest of the row; the next one starts
  // below the tallest field of this one.
  if (a.cursor_x + w > a.width) {
    a.shelf_y += a.shelf_height;
    a.cursor_x = 0;
    a.shelf_height = 0;
  }
  if (w > a.width) return std::nullopt;
  // With height 512, shelf_y 500 and a field 40 high, 540 rows are needed and the page grows to
  // 1024. A glyph edge at row 256 then goes from v 0.5 to 0.25.
  while (a.height < a.shelf_y + h && a.height < a.max_height) {
    // Only page 0 ever grows: later pages start at the full height.
    const std::uint32_t grown = std::min(2 * a.height, a.max_height);
    // Rows are stored one after another at a fixed width, so enlarging the vector keeps the placed
    // texels where they are and adds zero rows below.
    a.pixels.resize(static_cast<std::size_t>(a.width) * grown, 0);
    const float ratio = static_cast<float>(a.height) / static_cast<float>(grown);
    for (auto& [k, entry] : a.glyph_cache)
      if (entry && entry->page == 0) {
        entry->uv[1] *= ratio;
        entry->uv[3] *= ratio;
      }
    a.solid_uv[1] *= ratio;
    a.height = grown;
    a.dirty = true;
    g_content_generation.fetch_add(1, std::memory_order_acq_rel);
    g_layout_generation.fetch_add(1, std::memory_order_acq_rel);
  }
  if (a.height < a.shelf_y + h) {
    // The page is full: the next page takes the glyph, unless the pages are used up too.
    if (h > a.height || a.page_count() >= a.max_pages) return std::nullopt;
    // Coordinates on the earlier pages stay as they are, so just the content generation moves
    // here, unlike when page 0 grows.
    a.extra_pages.emplace_back(static_cast<std::size_t>(a.width) * a.height, std::uint8_t{0});
    a.current_page = a.page_count() - 1;
    a.cursor_x = 0;
    a.shelf_y = 0;
    a.shelf_height = 0;
    a.dirty = true;
    g_content_generation.fetch_add(1, std::memory_order_acq_rel);
  }

  std::vector<std::uint8_t>& page = a.current_page == 0 ? a.pixels : a.extra_pages[a.current_page - 1];
  for (std::uint32_t r = 0; r < h; ++r)
    std::memcpy(page.data() + static_cast<std::size_t>(a.shelf_y + r) * a.width + a.cursor_x, field + r * stride, w);
  SdfGlyph entry;
  entry.uv = {static_cast<float>(a.cursor_x) / static_cast<float>(a.width),
              static_cast<float>(a.shelf_y) / static_cast<float>(a.height),
              static_cast<float>(a.cursor_x + w) / static_cast<float>(a.width),
              static_cast<float>(a.shelf_y + h) / static_cast<float>(a.height)};
  entry.rect = rect;
  entry.advance = advance;
  entry.page = a.current_page;
  // The whole-texel position lets pack_in_key_order copy the field out again without rasterising
  // the glyph.
  entry.texels = {a.cursor_x, a.shelf_y, w, h};
  a.cursor_x += w;
  a.shelf_height = std::max(a.shelf_height, h);
  a.dirty = true;
  g_content_generation.fetch_add(1, std::memory_order_acq_rel);
  return entry;
}

// Adds the page offset, so that equal places on two pages give different keys in the move table: u
// 0.25 on page 1 becomes 2.25.
GlyphRect quad_rect(const SdfGlyph& g) {
  const float du = page_u_offset(g.page);
  return {g.uv[0] + du, g.uv[1], g.uv[2] + du, g.uv[3]};
}

}  // namespace

// Two different keys never compare as equal, so sorting the cache by it gives one order whatever
// the hash map's iteration order was.
bool glyph_key_less(const SdfGlyphKey& a, const SdfGlyphKey& b) {
  if (const int c = a.font_name.compare(b.font_name); c != 0) return c < 0;
  if (a.code_point != b.code_point) return a.code_point < b.code_point;
  return !a.bold && b.bold;
}

std::optional<SdfGlyph> SdfAtlas::glyph(std::string_view font_name, std::uint32_t code_point, bool bold) noexcept {
  SdfGlyphKey key{std::string(font_name), code_point, bold};
  if (auto it = glyph_cache.find(key); it != glyph_cache.end()) return it->second;

  // Moves the key into the cache, so it may run once per call and after the last use of `key`. A
  // none is stored too, which spares later requests the rasterising.
  auto remember = [&](std::optional<SdfGlyph> entry) {
    glyph_cache.emplace(std::move(key), entry);
    return entry;
  };

  PreparedSdfGlyph made;
  if (auto it = prepared.find(key); it != prepared.end()) {
    // The prepared field is taken out and erased, since from here on the glyph cache answers for
    // this key.
    made = std::move(it->second);
    prepared.erase(it);
  } else {
    made = make_sdf_glyph(font_name, code_point, bold);
  }
  if (!made.raster) return remember(std::nullopt);
  const SdfRaster& raster = *made.raster;
  std::optional<SdfGlyph> entry =
      place_field(*this, raster.pixels.data(), raster.width, raster.width, raster.height, raster.rect, made.advance);
  // Marks that the layout now depends on request order; without it pack_in_key_order would return
  // at once.
  if (entry) placed_out_of_order = true;
  return remember(entry);
}

// Packs into a separate atlas while the old pixels and cache stay untouched, because `order`
// points into that cache and the fields are copied from those pages. The results are moved over
// after the loop.
std::optional<GlyphMoves> SdfAtlas::pack_in_key_order() noexcept {
  if (!placed_out_of_order) return std::nullopt;
  std::vector<const std::pair<const SdfGlyphKey, std::optional<SdfGlyph>>*> order;
  order.reserve(glyph_cache.size());
  for (const auto& entry : glyph_cache) order.push_back(&entry);
  std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return glyph_key_less(a->first, b->first); });

  GlyphMoves moves;
  moves.rects.reserve(glyph_cache.size());
  moves.solid_before = solid_uv;
  SdfAtlas packed = create(width, initial_height);
  packed.max_height = max_height;
  packed.max_pages = max_pages;
  packed.glyph_cache.reserve(glyph_cache.size());
  for (const auto* entry : order) {
    std::optional<SdfGlyph> placed;
    if (const std::optional<SdfGlyph>& g = entry->second) {
      const std::uint8_t* field = page_pixels(g->page).data() + static_cast<std::size_t>(g->texels[1]) * width + g->texels[0];
      placed = place_field(packed, field, width, g->texels[2], g->texels[3], g->rect, g->advance);
    }
    // A move is recorded for glyphs that had a place before and have one now. Entries without a
    // place stay in the new cache as none.
    if (entry->second && placed) moves.rects.emplace(quad_rect(*entry->second), quad_rect(*placed));
    packed.glyph_cache.emplace(entry->first, placed);
  }
  // Members are taken over one by one: `prepared` and `in_preparation` must survive, as other
  // threads may be making glyphs listed there.
  pixels = std::move(packed.pixels);
  extra_pages = std::move(packed.extra_pages);
  glyph_cache = std::move(packed.glyph_cache);
  solid_uv = packed.solid_uv;
  moves.solid_after = solid_uv;
  height = packed.height;
  cursor_x = packed.cursor_x;
  shelf_y = packed.shelf_y;
  shelf_height = packed.shelf_height;
  current_page = packed.current_page;
  dirty = true;
  placed_out_of_order = false;
  g_content_generation.fetch_add(1, std::memory_order_acq_rel);
  // Moved even when the new atlas never grew, since glyphs can change places at an unchanged
  // height.
  g_layout_generation.fetch_add(1, std::memory_order_acq_rel);
  return moves;
}

// The atlas is never freed, and its creation needs no guard of its own because it happens under
// the mutex.
LockedSdfAtlas lock_sdf_atlas() {
  static std::mutex mutex;
  static SdfAtlas* atlas = nullptr;
  std::unique_lock lock(mutex);
  // A drawing with little text keeps a small texture; heights grow by doubling, which keeps every
  // placed glyph's coordinates exact.
  if (!atlas) atlas = new SdfAtlas(SdfAtlas::create(2048, 512));
  return LockedSdfAtlas(std::move(lock), *atlas);
}

// Works in three steps: claim the lacking glyphs under the lock, rasterise them without it, then
// store the fields under it. A glyph claimed by another thread is not waited for; if glyph() needs
// it first, it makes the field itself.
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
      // Claiming at once also drops repeats within the text: "AAB" leaves A and B in `wanted`.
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
      // Each task writes its own slot of a vector that is already full size, so the tasks need no
      // lock among themselves.
      made[i] = make_sdf_glyph(wanted[i].font_name, wanted[i].code_point, wanted[i].bold);
    });
  });
  // The first lock was released at the end of its block; the mutex is not recursive, so holding it
  // until here would deadlock.
  LockedSdfAtlas atlas = lock_sdf_atlas();
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // The claim is removed before the key is moved from on the line that stores the field.
    atlas->in_preparation.erase(wanted[i]);
    // A run laid out meanwhile made the glyph itself.
    if (!atlas->glyph_cache.contains(wanted[i])) atlas->prepared.emplace(std::move(wanted[i]), std::move(made[i]));
  }
}

SettledSdfAtlas settle_sdf_atlas(std::uint64_t built_against) {
  LockedSdfAtlas atlas = lock_sdf_atlas();
  // Has to be read before packing, which moves the generation itself. If the layout had already
  // changed, the move table would not match the caller's quads, so it is withheld while the new
  // generation is still reported.
  const bool current = atlas_layout_generation() == built_against;
  SettledSdfAtlas out;
  std::optional<GlyphMoves> moves = atlas->pack_in_key_order();
  if (current && moves) out.moves = std::move(moves);
  out.layout_generation = atlas_layout_generation();
  return out;
}

std::uint64_t atlas_content_generation() { return g_content_generation.load(std::memory_order_acquire); }
std::uint64_t atlas_layout_generation() { return g_layout_generation.load(std::memory_order_acquire); }

}  // namespace vorn::text
