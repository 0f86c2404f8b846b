#pragma once

// The spatial index of every pickable piece of the wires of one build: whole wires, segments, snap
// points, key vertices, key edges, fill and pick triangles and glyph quads, one layer each. Wires are
// named by their position in the list the index was built from, so the index always travels with
// that list.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pick/interaction_layer.hpp"
#include "scene/pick/layer_queries.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace vorn::pick {

// The layers of pieces, in the index's order after the layer of whole wires.
enum class PieceKind : std::uint8_t { Segments, SnapPoints, KeyVertices, KeyEdges, FillTris, PickTris, TextQuads };
inline constexpr std::size_t kPieceKindCount = 7;

struct InteractionIndex {
  InteractionLayer wires;  // one item per wire with a box
  std::array<InteractionLayer, kPieceKindCount> pieces;
  std::vector<std::optional<std::uint64_t>> wire_handles;  // the wire's name read as a handle
  // How many earlier wires carry the same handle; with the handle it names a wire independently of
  // its position.
  std::vector<std::optional<std::uint32_t>> wire_ordinals;
  std::vector<std::uint32_t> unboxed_wires;  // wires whose box is not finite, ascending
  float max_half_width_px = 0.0f;
  // A wire of infinite line weight, whose half width max_half_width_px leaves out: drawn with line
  // weights it is hit from anywhere.
  bool unbounded_width = false;

  const InteractionLayer& layer(PieceKind kind) const { return pieces[static_cast<std::size_t>(kind)]; }

  // Reads the wires only. With the performance switch on, writes one timing line per build.
  // `progress`, when set, hears how far the build is, in ten-thousandths, from the pool's threads as
  // the wires are gone through, so that a caller showing it never stands still for long.
  static InteractionIndex build(std::span<const WireModel> wires);
  static InteractionIndex build(std::span<const WireModel> wires, const zaruziru::PerfTrace& trace,
                                const std::function<void(std::uint32_t)>& progress = {});
};

// Merges hit lists where an absent list places no restriction: absent stays absent, an absent new
// list changes nothing, otherwise the union, sorted and free of duplicates.
void merge_pair_hits(std::optional<std::vector<WirePart>>& accumulated, std::optional<std::vector<WirePart>> added);

// The world position of a wire vertex: the high part plus the low part in double precision, a
// missing low part counting as 0.
template <class High, class Low>
std::array<double, 3> wire_vertex(const High& high, const Low& low, std::size_t i) {
  const Point3f h = high[i];
  std::array<double, 3> p{h[0], h[1], h[2]};
  if (i < low.size()) {
    const Point3f l = low[i];
    for (int a = 0; a < 3; ++a) p[a] += static_cast<double>(l[a]);
  }
  return p;
}

}  // namespace vorn::pick
