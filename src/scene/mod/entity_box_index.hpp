#pragma once

// The plan index of the boxes of the document's entities, for builds limited to a region and for
// rectangle picking: built once per document, then patched from the change history after edits.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zaruziru/entities/any_entity.hpp"
#include "scene/pick/quadtree.hpp"

namespace vorn::scene {

struct EntityBoxIndex {
  std::uint64_t stamp = 0;
  std::optional<pick::Quadtree> tree;
  // Entities without a usable box, reachable only through this list.
  std::vector<zaruziru::Handle> unboxed;
};

// The plan extent (min x, min y, max x, max y) of the entity's bounding box; none for a point-sized
// box or one with a coordinate that is not finite.
std::optional<pick::QuadBox> entity_box_2d(const zaruziru::AnyEntity& entity);

// Kinds whose extent depends on block content or on the paper layout: never in the index.
bool is_kept_out_of_box_index(const zaruziru::AnyEntity& entity);

}  // namespace vorn::scene
