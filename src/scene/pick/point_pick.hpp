#pragma once

// The entity under the pointer, one family of primitives at a time: wires (segments, fill and pick
// triangles, glyph quads), hatch fills by entity, the annotation context's fills, and meshes. The
// pointer handler runs them as a cascade and stops at the first that finds something.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vorn_core/geometry/hatch_model.hpp"
#include "scene/pick/hit_test.hpp"
#include "scene/pick/interaction_overlay.hpp"

namespace vorn::pick {

using HatchByHandle = std::unordered_map<std::uint64_t, HatchModel>;
using HatchListByHandle = std::unordered_map<std::uint64_t, std::vector<HatchModel>>;

// The wires a search walks: those of the overlay's list 0 in order, or every wire; a position past
// the end of the wire list ends the walk.
std::vector<std::uint32_t> walk_list(const InteractionOverlay& overlay);

// The name of the winning wire, pointing into the overlay's wire list (valid while the overlay
// lives): the nearest segment within the pick radius, else the nearest fill triangle in depth, else
// the nearest pick triangle, else the smallest glyph quad.
const std::string* pick_at_point(WindowPoint p, const InteractionOverlay& overlay, const PickView& view,
                                 bool line_weights, float tolerance);

// The hatch containing the point; when several do, the lowest handle wins.
std::optional<std::uint64_t> point_hits_any(WindowPoint p, const HatchByHandle& hatches, const PickView& view,
                                            const HandleSet* candidates);
std::optional<std::uint64_t> pick_fill_at_point(WindowPoint p, const HatchListByHandle& hatches, const PickView& view,
                                                const HandleSet* candidates);

// One mesh set that may be picked: its entity and its first and last levels of detail.
struct MeshCandidate {
  std::uint64_t handle = 0;
  MeshView first;
  MeshView last;
};
// The mesh nearest in depth whose triangles contain the point; equal depths go to the lowest handle.
std::optional<std::uint64_t> pick_handles_at_point(WindowPoint p, const PickView& view,
                                                   std::span<const MeshCandidate> candidates, bool last_level);

}  // namespace vorn::pick
