#pragma once

// The records in which pictures travel: the picture primitive the scene keeps per picture entity and
// hands to the image pass, its vertex, and the two forms of a decoded picture (shared as the loaders
// return it, owned as the bitmap decoder and the metafile players return it).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::scene {

using PixelBuffer = std::shared_ptr<const std::vector<std::uint8_t>>;

// A decoded picture: RGBA8, rows top to bottom, exactly 4 × width × height bytes. Copies share the
// pixels.
struct DecodedImage {
  PixelBuffer pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// An owned RGBA8 picture, rows top to bottom.
struct RgbaRaster {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One vertex of a picture triangle: 32 bytes as uploaded (pos at 0, uv at 12, pos_low at 20).
struct ImageQuadVertex {
  std::array<float, 3> pos{};      // high part of the world position
  std::array<float, 2> uv{};       // u from the left edge, v from the top edge, both 0..1
  std::array<float, 3> pos_low{};  // low part
};
static_assert(sizeof(ImageQuadVertex) == 32);

// A textured, possibly clipped, planar patch in the world.
struct ImageModel {
  std::string file_path;  // the picture's path or address, the PDF's path, or "OLE2FRAME"
  PixelBuffer pixels;     // shared with the decoded picture, never copied
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float opacity = 1.0f;  // 1 − fade / 100
  // The unclipped picture's corners: origin, origin + width side, opposite, origin + height side.
  std::array<std::array<float, 3>, 4> corners{};
  std::array<std::array<float, 3>, 4> corners_low{};
  float draw_depth = 0.0f;
  std::vector<ImageQuadVertex> verts;  // three per triangle, covering the visible part
};

// A world point split for the GPU (vorn::split_high_low per coordinate), so that positions far
// from the origin keep their precision once the eye is subtracted.
inline std::pair<std::array<float, 3>, std::array<float, 3>> split_point(double x, double y, double z) {
  const SplitCoordinate sx = vorn::split_high_low(x), sy = vorn::split_high_low(y), sz = vorn::split_high_low(z);
  return {{sx.high, sy.high, sz.high}, {sx.low, sy.low, sz.low}};
}

}  // namespace vorn::scene
