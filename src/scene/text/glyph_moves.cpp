/*
 * Rewrites the texture coordinates of finished text quads after a repacking, leaving positions and
 * colours alone. Each group of six vertices is reduced to its uv rectangle, which is the key into
 * the table of moves; a rectangle shrunk to a point is compared with the solid block instead.
 */
#include "scene/text/glyph_moves.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace vorn::text {

std::size_t GlyphRectHash::operator()(const GlyphRect& r) const noexcept {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const float f : r) h = (h ^ std::bit_cast<std::uint32_t>(f)) * 0x100000001b3ull;
  return static_cast<std::size_t>(h);
}

void move_glyph_quads(std::span<TextVertex> vertices, const GlyphMoves& moves) {
  for (std::size_t first = 0; first + 6 <= vertices.size(); first += 6) {
    const std::span<TextVertex> quad = vertices.subspan(first, 6);
    GlyphRect before{quad[0].uv[0], quad[0].uv[1], quad[0].uv[0], quad[0].uv[1]};
    for (const TextVertex& v : quad) {
      before[0] = std::min(before[0], v.uv[0]);
      before[1] = std::min(before[1], v.uv[1]);
      before[2] = std::max(before[2], v.uv[0]);
      before[3] = std::max(before[3], v.uv[1]);
    }
    if (before[0] == before[2] && before[1] == before[3]) {
      // An underline, overline or strike-through samples the solid block at one point.
      if (before[0] == moves.solid_before[0] && before[1] == moves.solid_before[1])
        for (TextVertex& v : quad) v.uv = moves.solid_after;
      continue;
    }
    const auto found = moves.rects.find(before);
    if (found == moves.rects.end()) continue;
    const GlyphRect& after = found->second;
    // The rectangle was taken from all six vertices before any is changed, so plain equality tells
    // whether a vertex lies on the low or the high side.
    for (TextVertex& v : quad) v.uv = {v.uv[0] == before[0] ? after[0] : after[2], v.uv[1] == before[1] ? after[1] : after[3]};
  }
}

}  // namespace vorn::text
