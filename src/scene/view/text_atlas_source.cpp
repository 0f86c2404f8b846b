#include "scene/view/text_atlas_source.hpp"

#include "scene/text/sdf_atlas.hpp"

namespace vorn::scene {

pipeline::TextAtlasSource glyph_atlas_source() {
  pipeline::TextAtlasSource source;
  source.generation = [] { return text::atlas_content_generation(); };
  source.layout_epoch = [] { return text::atlas_layout_generation(); };
  source.read_locked = [](const std::function<void(const pipeline::TextAtlasPixels&, std::uint64_t)>& read) {
    const text::LockedSdfAtlas atlas = text::lock_sdf_atlas();
    pipeline::TextAtlasPixels pixels;
    pixels.width = atlas->width;
    pixels.height = atlas->height;
    for (std::uint32_t page = 0; page < atlas->page_count(); ++page) pixels.pages.emplace_back(atlas->page_pixels(page));
    // Read under the lock, so that the pixels and their generation belong together.
    read(pixels, text::atlas_content_generation());
    return true;
  };
  return source;
}

}  // namespace vorn::scene
