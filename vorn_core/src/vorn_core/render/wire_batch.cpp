/*
 * Expands a highlighted wire into glow copies plus a core, and divides the drawing area into equal
 * tiles. The glow copies are appended widest first and the core last, so the output order runs
 * from the faintest layer to the full colour.
 */
#include "vorn_core/render/wire_batch.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace vorn {

namespace {

struct GlowLayer {
  float width_factor;
  float alpha;
};
constexpr std::array<GlowLayer, 3> kGlowLayers{{{2.8f, 0.10f}, {2.1f, 0.18f}, {1.5f, 0.32f}}};

}  // namespace

void batch_path_wires(std::vector<WireModel>& out, WireModel&& wire, const std::array<float, 4>& color, float width) {
  const float w = (width > 0.0f && std::isfinite(width)) ? width : 1.0f;
  for (std::size_t i = 0; i < kGlowLayers.size(); ++i) {
    const GlowLayer& layer = kGlowLayers[i];
    // World-space widths grow by 35% of the extra pixel factor: the 2.8 layer gives 1 + 0.35 * 1.8
    // = 1.63.
    const float band = 1.0f + 0.35f * (layer.width_factor - 1.0f);
    WireModel copy = wire;
    copy.name = wire.name + "-glow-" + std::to_string(i);
    copy.color = {color[0], color[1], color[2], layer.alpha};
    copy.line_weight_px = layer.width_factor * w;
    for (float& t : copy.taper_widths) t *= band;
    if (copy.world_width > 0.0f) copy.world_width *= band;
    // Text stays on the core alone, so it is not repeated per layer.
    copy.text_verts.clear();
    out.push_back(std::move(copy));
  }
  wire.name += "-core";
  wire.color = color;
  wire.line_weight_px = w;
  out.push_back(std::move(wire));
}

std::vector<std::array<float, 4>> mosaic_tiles(unsigned rows, unsigned columns) {
  // A count of 0 becomes 1, which keeps the divisions below defined; 20 becomes 16.
  rows = std::clamp(rows, 1u, 16u);
  columns = std::clamp(columns, 1u, 16u);
  std::vector<std::array<float, 4>> tiles;
  tiles.reserve(rows * columns);
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned c = 0; c < columns; ++c)
      tiles.push_back({static_cast<float>(c) / static_cast<float>(columns), static_cast<float>(r) / static_cast<float>(rows),
                       1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows)});
  return tiles;
}

}  // namespace vorn
