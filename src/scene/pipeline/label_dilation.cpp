/*
 * Spreads each non-zero pixel over its eight neighbours, reading the source and writing to a copy,
 * so that growth stops after one pixel.
 */
#include <algorithm>

#include "scene/pipeline/label_dilation.hpp"

namespace vorn::pipeline {

LabelImage dilate_label(const LabelImage& image) {
  LabelImage out = image;
  const auto w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t v = image.pixels[static_cast<std::size_t>(y * w + x)];
      if (v == 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          std::uint8_t& d = out.pixels[static_cast<std::size_t>(ny * w + nx)];
          // The maximum keeps the stronger coverage where neighbours overlap: 200 beside 90 stays
          // 200.
          d = std::max(d, v);
        }
    }
  return out;
}

}  // namespace vorn::pipeline
