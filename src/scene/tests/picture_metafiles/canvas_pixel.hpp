#pragma once

// A metafile canvas's pixel as drawn, read from its runs or pixels, for the canvas tests.
#include <cstdint>
#include <cstring>

#include "scene/model/gdi/raster.hpp"

namespace vorn::scene::gdi {

inline std::uint32_t canvas_pixel(const MetafileCanvas& c, int x, int y) {
  const CanvasRow& row = c.rows[static_cast<std::size_t>(y)];
  std::uint32_t v = kOpaqueWhite;
  if (!row.pixels.empty()) {
    std::memcpy(&v, row.pixels.data() + static_cast<std::size_t>(x) * 4, 4);
    return v;
  }
  std::uint32_t begin = 0;
  for (const ColourRun& run : row.runs) {
    if (static_cast<std::uint32_t>(x) >= begin && static_cast<std::uint32_t>(x) < run.end) v = run.colour;
    begin = run.end;
  }
  return v;
}

}  // namespace vorn::scene::gdi
