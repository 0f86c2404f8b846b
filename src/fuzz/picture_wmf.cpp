// Fuzzes WMF playback: any bytes end in rows of a picture of at most 1600 pixels a side, or in none.
#include <cstddef>
#include <cstdint>
#include <span>

#include "scene/model/gdi/wmf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = vorn::scene::gdi::play_wmf_rows(std::span<const std::uint8_t>(data, size));
  if (!picture) return 0;
  if (picture->width > 1600 || picture->height > 1600 || picture->rows.size() != picture->height) __builtin_trap();
  for (const auto& row : picture->rows)
    if (!row.empty() && row.size() != std::size_t{picture->width} * 4) __builtin_trap();
  return 0;
}
