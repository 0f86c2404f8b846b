#pragma once

// Where the glyphs went when the atlas was packed afresh: the texture rectangle of every placed
// glyph before and after, and the solid block's point, so that text quads made before the packing
// can be moved to the new places instead of being laid out again.

#include <array>
#include <cstddef>
#include <span>
#include <unordered_map>

#include "vorn_core/geometry/wire_model.hpp"

namespace vorn::text {

// u0, v0, u1, v1 as a text quad carries them (u with its page's offset).
using GlyphRect = std::array<float, 4>;

struct GlyphRectHash {
  std::size_t operator()(const GlyphRect& r) const noexcept;
};

struct GlyphMoves {
  std::unordered_map<GlyphRect, GlyphRect, GlyphRectHash> rects;  // before -> after
  std::array<float, 2> solid_before{};
  std::array<float, 2> solid_after{};
};

// Moves the quads of a text vertex list (six vertices a quad, as push_glyph_quads makes them) to
// the glyphs' new rectangles; a quad of none of the moved glyphs is left as it is.
void move_glyph_quads(std::span<TextVertex> vertices, const GlyphMoves& moves);

}  // namespace vorn::text
