#pragma once

// One run of single-line text as textured quads of the distance-field text pass: a quad for every
// character the atlas holds and one for every stretch of underline, overline or strike-through.
// Quads are relative to the start of the run's baseline, rotated, not moved.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "scene/text/sdf_atlas.hpp"

namespace vorn::text {

struct GlyphQuad {
  // Bottom-left, bottom-right, top-right, top-left, drawing units from the run origin.
  std::array<std::array<float, 2>, 4> corners{};
  // u0, v0, u1, v1 as the text pass samples them (u carries the page, see sdf_atlas.hpp); v0 is
  // the row of the top edge.
  std::array<float, 4> uv{};

  bool operator==(const GlyphQuad&) const = default;
};

// Lays a run out; the caller holds the atlas lock. Never fails: what cannot be drawn is left out.
std::vector<GlyphQuad> place_glyph_run(SdfAtlas& atlas, float height, float rotation, float width_factor,
                                       float oblique_angle, float tracking, std::string_view font_name, bool bold,
                                       std::string_view text);

// Appends six text vertices a quad (two triangles: bottom-left, bottom-right, top-right and
// bottom-left, top-right, top-left) at origin + corner * scale, in high and low parts.
void push_glyph_quads(std::vector<TextVertex>& out, const std::vector<GlyphQuad>& quads,
                      const std::array<double, 3>& origin, double scale, const std::array<float, 4>& color,
                      float draw_depth);

}  // namespace vorn::text
