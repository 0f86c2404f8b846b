#pragma once

// The mesh sets of a build that a pick may test, as (handle, first level, last level). Written over
// any mesh-set type with `lods`, each level with `name`, `verts`, `verts_low` and `indices`.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "scene/pick/handle_name.hpp"
#include "scene/pick/hit_test.hpp"
#include "scene/pick/point_pick.hpp"

namespace vorn::pick {

// Whether the scene lets the entity be picked (shown, not frozen in the active viewport, in the
// current layout's block).
using PickablePredicate = std::function<bool(std::uint64_t handle)>;
// From an entity handle to the ascending positions of its mesh sets in the build's list.
using MeshPositions = std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>;

template <class Mesh>
MeshView mesh_view(const Mesh& mesh) {
  return {mesh.verts, mesh.verts_low, mesh.indices};
}

// Every set with a level whose first level's name reads as a handle the predicate accepts, in build
// order.
template <class MeshSet>
std::vector<MeshCandidate> pickable_mesh_sets(std::span<const MeshSet> sets, const PickablePredicate& is_pickable) {
  std::vector<MeshCandidate> out;
  for (const MeshSet& set : sets) {
    if (set.lods.empty()) continue;
    const auto handle = handle_from_name(set.lods.front().name);
    if (!handle || !is_pickable(*handle)) continue;
    out.push_back({*handle, mesh_view(set.lods.front()), mesh_view(set.lods.back())});
  }
  return out;
}

// The sets of the candidate handles (ascending) that the predicate accepts, each listed position in
// order; positions past the list and sets without levels are passed over. `Positions` maps a handle
// (or a key made from one) to the ascending positions of its sets, as `MeshPositions` does.
template <class MeshSet, class Positions = MeshPositions>
std::vector<MeshCandidate> candidate_mesh_sets(std::span<const MeshSet> sets, const Positions& positions,
                                               const HandleSet& candidates, const PickablePredicate& is_pickable) {
  std::vector<std::uint64_t> handles(candidates.begin(), candidates.end());
  std::sort(handles.begin(), handles.end());
  std::vector<MeshCandidate> out;
  for (const std::uint64_t handle : handles) {
    if (!is_pickable(handle)) continue;
    const auto found = positions.find(typename Positions::key_type{handle});
    if (found == positions.end()) continue;
    for (const std::uint32_t position : found->second) {
      if (position >= sets.size() || sets[position].lods.empty()) continue;
      out.push_back({handle, mesh_view(sets[position].lods.front()), mesh_view(sets[position].lods.back())});
    }
  }
  return out;
}

}  // namespace vorn::pick
