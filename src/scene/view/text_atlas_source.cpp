/*
 * Hands out callbacks over the process-wide glyph atlas: two report its counters, the third lends
 * its pixels to a reader under the lock.
 */
#include "scene/view/text_atlas_source.hpp"

#include "scene/text/sdf_atlas.hpp"

namespace vorn::text {

pipeline::TextAtlasSource process_text_atlas_source() {
  pipeline::TextAtlasSource source;
  source.generation = [] { return atlas_content_generation(); };
  source.layout_epoch = [] { return atlas_layout_generation(); };
  // The atlas's locked sections cannot fail half way, so the pixels are always whole.
  source.read_locked = [](const std::function<void(const pipeline::TextAtlasPixels&, std::uint64_t)>& read) {
    // The lock object lives until the lambda returns, so the reader runs and the dirty flag is
    // cleared while it is held.
    LockedSdfAtlas atlas = lock_sdf_atlas();
    pipeline::TextAtlasPixels pixels;
    pixels.width = atlas->width;
    pixels.height = atlas->height;
    for (std::uint32_t page = 0; page < atlas->page_count(); ++page) pixels.pages.emplace_back(atlas->page_pixels(page));
    read(pixels, atlas_content_generation());
    atlas->dirty = false;
    return true;
  };
  return source;
}

}  // namespace vorn::text
