// Fuzzes WMF playback: any bytes end in a raster of at most 1600 pixels a side, or in none.
#include <cstddef>
#include <cstdint>
#include <span>

#include "scene/model/gdi/wmf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto raster = vorn::scene::gdi::play_wmf(std::span<const std::uint8_t>(data, size));
  if (raster && (raster->width > 1600 || raster->height > 1600 ||
                 raster->pixels.size() != std::size_t{raster->width} * raster->height * 4))
    __builtin_trap();
  return 0;
}
