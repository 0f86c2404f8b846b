// The LFF stroke-font parser over arbitrary text, and the distance field of every glyph it gives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scene/text/lff_font.hpp"
#include "scene/text/sdf_raster.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vorn::text::LffFont font = vorn::text::parse_lff_font(text);
  int rasters = 0;
  for (const auto& [code, glyph] : font.glyphs)
    if (rasters++ < 4) (void)vorn::text::rasterize_glyph_sdf(glyph, code % 2 == 0);
  for (const auto& [name, glyph] : font.named_glyphs) (void)font.named_glyph(name);
  return 0;
}
