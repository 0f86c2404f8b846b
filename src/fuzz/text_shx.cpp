// The SHX shape-file parser and the shape decoder over arbitrary bytes: every shape is decoded,
// and the first few become distance fields as glyphs would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/text/sdf_raster.hpp"
#include "scene/text/shx_font.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto font = vorn::text::parse_shx_font(bytes);
  if (!font) return 0;
  int rasters = 0;
  for (const auto& [number, shape] : font->shapes) {
    const vorn::text::ShxStrokes strokes = vorn::text::shx_font_shape_strokes(*font, number);
    if (!strokes.polylines || rasters >= 4) continue;
    vorn::text::GlyphGeometry glyph;
    for (const auto& line : *strokes.polylines) {
      vorn::text::GlyphPolyline out;
      for (const auto& p : line) out.push_back({static_cast<float>(p[0]), static_cast<float>(p[1])});
      glyph.strokes.push_back(std::move(out));
    }
    (void)vorn::text::rasterize_glyph_sdf(glyph, false);
    ++rasters;
  }
  return 0;
}
