// Fuzzes the packed-bitmap decoder, whole and split at every tenth of its bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "scene/model/gdi/dib.hpp"

namespace {
void check(const std::optional<vorn::scene::RgbaRaster>& r) {
  if (r && r->pixels.size() != std::size_t{r->width} * r->height * 4) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  check(vorn::scene::gdi::decode_dib(bytes));
  for (std::size_t cut = 0; cut <= size; cut += size / 10 + 1) check(vorn::scene::gdi::decode_dib_parts(bytes.first(cut), bytes.subspan(cut)));
  return 0;
}
