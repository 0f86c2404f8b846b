// Fuzzes the raster decoder that picks the format by content (downloads and OLE picture files).
#include <cstddef>
#include <cstdint>
#include <span>

#include "scene/model/raster_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto r = vorn::scene::decode_picture_by_content(std::span<const std::uint8_t>(data, size));
  if (r && r->pixels.size() != std::size_t{r->width} * r->height * 4) __builtin_trap();
  return 0;
}
