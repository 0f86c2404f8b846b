#pragma once

// Which items of a layer may lie under a rectangle: a world rectangle in plan views (the grid and
// the plan tree answer), a window rectangle in any other view (the three-dimensional tree answers,
// each box projected through the view). Results are sorted and free of duplicates; they are
// candidates, the exact hit tests run on them afterwards.

#include <array>
#include <compare>
#include <cstdint>
#include <vector>

#include "scene/pick/interaction_layer.hpp"

namespace vorn::pick {

// min x, min y, max x, max y in drawing units.
using WorldRect = std::array<double, 4>;
// min x, min y, max x, max y in window pixels, y growing downwards.
using WindowRect = std::array<float, 4>;
// Sixteen values in four columns: clip = c0 x + c1 y + c2 z + c3.
using ViewMatrix = std::array<float, 16>;

// A piece of a wire: the wire's position in its list and the position of the piece's first element
// in the wire's own array.
struct WirePart {
  std::uint32_t wire = 0;
  std::uint32_t part = 0;

  auto operator<=>(const WirePart&) const = default;
};

inline std::uint64_t pack_wire_part(std::uint32_t wire, std::uint32_t part) {
  return (std::uint64_t{wire} << 32) | part;
}
inline WirePart unpack_wire_part(std::uint64_t payload) {
  return {static_cast<std::uint32_t>(payload >> 32), static_cast<std::uint32_t>(payload)};
}

// The window query's view: matrix, the origin subtracted in double precision before it, and the
// viewport's width and height in pixels.
struct WindowQuery {
  ViewMatrix matrix{};
  std::array<double, 3> origin{};
  float width = 0.0f;
  float height = 0.0f;
};

// World queries (never build the three-dimensional tree).
std::vector<std::uint32_t> query_cells(const InteractionLayer& wires_layer, const WorldRect& rect);
std::vector<WirePart> query_rect_pairs(const InteractionLayer& layer, const WorldRect& rect);
std::vector<std::uint64_t> query_rect(const InteractionLayer& handle_layer, const WorldRect& rect);

// Window queries (build the layer's three-dimensional tree on first use).
std::vector<std::uint32_t> interaction_query_instance(const InteractionLayer& wires_layer, const WindowRect& rect,
                                                      const WindowQuery& view);
std::vector<WirePart> query_window_pairs(const InteractionLayer& layer, const WindowRect& rect,
                                         const WindowQuery& view);
std::vector<std::uint64_t> query_window_handles(const InteractionLayer& handle_layer, const WindowRect& rect,
                                                const WindowQuery& view);

// Whether a box may show inside the window rectangle: true at once when a corner cannot be
// projected (clip values not finite, or w at or below 1e-6), else the window box of the eight
// projected corners must meet the rectangle (touching counts).
bool box_overlaps_window(const Box3& box, const WindowRect& rect, const WindowQuery& view);

}  // namespace vorn::pick
