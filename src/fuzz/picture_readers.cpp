// Fuzzes the picture readers written here (BMP, Netpbm, farbfeld, icons, DDS): the first byte picks
// the reader, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "scene/model/raster_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  vorn::scene::PictureResult r;
  switch (data[0] % 5) {
    case 0: r = vorn::scene::decode_bmp(bytes); break;
    case 1: r = vorn::scene::decode_pnm(bytes); break;
    case 2: r = vorn::scene::decode_farbfeld(bytes); break;
    case 3: r = vorn::scene::decode_ico(bytes); break;
    default: r = vorn::scene::decode_dds(bytes); break;
  }
  if (r && r->pixels.size() != std::size_t{r->width} * r->height * 4) __builtin_trap();
  return 0;
}
