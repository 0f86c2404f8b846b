#pragma once

// The one glyph atlas of the process: every glyph of every source rasterised once into a signed
// distance field and packed in shelves into a single-channel texture of fixed width. The texture
// grows in height by doubling (up to 8192 rows), which changes the v of every glyph placed before; when
// 8192 rows are full it grows by pages: a further layer of the same size, glyphs already placed
// keep their coordinates. The GPU keeps the pages as the layers of one texture array.
//
// Threads ask for glyphs in an order that changes from run to run. After a build the atlas is packed
// afresh in glyph-key order (settle_sdf_atlas), so that where a glyph lands, and with it every text
// pixel, depends only on which glyphs the drawings asked for.
//
// For the text pass: a text vertex's u carries its page as an offset of 2 per page: the layer is
// floor(u / 2) and the coordinate inside the layer u - 2 * layer (page 0 has plain coordinates).
//
// Readers: the uploader takes the lock, reads `pixels` and `extra_pages` with `width` and
// `height`, clears `dirty`; it uploads again whenever atlas_content_generation() has moved. The
// scene rebuilds its text quads whenever text_atlas_generation() (the layout generation) moved.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scene/text/glyph_moves.hpp"
#include "scene/text/sdf_raster.hpp"

namespace vorn::text {

struct SdfGlyph {
  // u0, v0 (top-left texel corner), u1, v1 (bottom-right), inside the glyph's page.
  std::array<float, 4> uv{};
  // Left, bottom, right, top of the raster in glyph units from the glyph origin (the glyph's
  // bounds widened by 1.5 units); v0 belongs to the top edge.
  std::array<float, 4> rect{};
  float advance = 0.0f;
  std::uint32_t page = 0;
  // Left, top, width and height of the field on its page, in texels.
  std::array<std::uint32_t, 4> texels{};

  bool operator==(const SdfGlyph&) const = default;
};

struct SdfGlyphKey {
  std::string font_name;  // as the caller gave it
  std::uint32_t code_point = 0;
  bool bold = false;
  bool operator==(const SdfGlyphKey&) const = default;
};

struct SdfGlyphKeyHash {
  std::size_t operator()(const SdfGlyphKey& k) const noexcept;
};

// The packing order: by font name (bytes), then code point, regular before bold.
bool glyph_key_less(const SdfGlyphKey& a, const SdfGlyphKey& b);

// The offset in u that places a coordinate on a page.
inline float page_u_offset(std::uint32_t page) { return 2.0f * static_cast<float>(page); }

// A glyph's field made outside the atlas lock, waiting to be packed: none when the glyph has
// nothing to draw.
struct PreparedSdfGlyph {
  std::optional<SdfRaster> raster;
  float advance = 0.0f;
};

struct SdfAtlas {
  std::vector<std::uint8_t> pixels;  // page 0: width x height, row 0 at the top
  std::vector<std::vector<std::uint8_t>> extra_pages;  // pages 1, 2, ...: width x height each
  std::unordered_map<SdfGlyphKey, std::optional<SdfGlyph>, SdfGlyphKeyHash> glyph_cache;
  // Fields that prepare_sdf_glyphs made and glyph() has not packed yet, and the glyphs some thread
  // is making now.
  std::unordered_map<SdfGlyphKey, PreparedSdfGlyph, SdfGlyphKeyHash> prepared;
  std::unordered_set<SdfGlyphKey, SdfGlyphKeyHash> in_preparation;
  std::array<float, 2> solid_uv{};  // centre of the solid block at the top-left of page 0
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t initial_height = 0;  // page 0's height before it grew
  std::uint32_t cursor_x = 0;
  std::uint32_t shelf_y = 0;
  std::uint32_t shelf_height = 0;
  bool dirty = false;
  // Glyphs were placed in the order they were asked for since the atlas was last packed in key order.
  bool placed_out_of_order = false;
  // The page shelves are packed into; the tallest a page grows; how many pages there may be.
  std::uint32_t current_page = 0;
  std::uint32_t max_height = 8192;
  std::uint32_t max_pages = 32;

  static SdfAtlas create(std::uint32_t width, std::uint32_t height);

  // The entry of a glyph, rasterised and packed on first request; none for a glyph with nothing
  // to draw (remembered). Call with the atlas lock held; like every section under a font lock it
  // cannot throw (running out of memory ends the process rather than leaving the atlas half
  // changed).
  std::optional<SdfGlyph> glyph(std::string_view font_name, std::uint32_t code_point, bool bold) noexcept;

  // When glyphs were placed since the last time, packs every glyph afresh in key order, from page
  // 0 at its first height, moves both generations and tells where the glyphs went; none when there
  // was nothing to do. Call with the atlas lock held; cannot throw, like glyph().
  std::optional<GlyphMoves> pack_in_key_order() noexcept;

  std::uint32_t page_count() const { return 1 + static_cast<std::uint32_t>(extra_pages.size()); }
  const std::vector<std::uint8_t>& page_pixels(std::uint32_t page) const {
    return page == 0 ? pixels : extra_pages[page - 1];
  }
};

// The process's atlas under its lock. Text converters hold it for a whole run of text.
class LockedSdfAtlas {
 public:
  LockedSdfAtlas(std::unique_lock<std::mutex> lock, SdfAtlas& atlas) : lock_(std::move(lock)), atlas_(&atlas) {}
  SdfAtlas& operator*() const { return *atlas_; }
  SdfAtlas* operator->() const { return atlas_; }

 private:
  std::unique_lock<std::mutex> lock_;
  SdfAtlas* atlas_;
};

// The process's atlas (2048 x 512 at first use), locked.
LockedSdfAtlas lock_sdf_atlas();

// Makes the distance fields of the characters of `text` (text codes decoded as a glyph run decodes
// them) that the atlas lacks, without holding its lock and side by side, so that laying the run out
// under the lock only packs them. The fields are those glyph() would make; a glyph another thread is
// making is left to it.
void prepare_sdf_glyphs(std::string_view font_name, bool bold, std::string_view text);

// The process's atlas packed in key order when glyphs were placed since the last time. `moves` tells
// where the glyphs went when the layout before was `built_against`: quads made against it are then
// moved with move_glyph_quads rather than made again.
struct SettledSdfAtlas {
  std::uint64_t layout_generation = 0;
  std::optional<GlyphMoves> moves;
};
SettledSdfAtlas settle_sdf_atlas(std::uint64_t built_against);

// Moves whenever the pixels change (a glyph placed, the texture grown, a page added).
std::uint64_t atlas_content_generation();
// Moves whenever texture coordinates of placed glyphs change (the texture grew in height).
std::uint64_t atlas_layout_generation();
// What the scene keys its text caches on: the layout generation.
inline std::uint64_t text_atlas_generation() { return atlas_layout_generation(); }

}  // namespace vorn::text
