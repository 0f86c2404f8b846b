#pragma once

// The fills, wipeouts and pictures of one space as one viewport shows them: the drawing's own fills
// of the space (in handle order, in their display colours, the selected ones highlighted), the fills
// of hatches inside block references, the wipeouts in the space's background colour and the
// pictures moved into place by their block references. Lists are shared and cached per viewport key
// in the views' caches, valid while the document and the selection are unchanged.

#include <cstdint>
#include <optional>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"

namespace vorn::scene {

struct SpaceContentRequest {
  zaruziru::Handle block;                          // the block record walked
  std::optional<zaruziru::Handle> viewport;        // a paper-space viewport seen through
  std::optional<zaruziru::Handle> annotation_scale;
  const HandleSet* frozen_layers = nullptr;         // the viewport's frozen layers
  bool show_all_annotative = true;
  std::array<float, 4> background{0.0f, 0.0f, 0.0f, 1.0f};  // the colour of wipeouts
  // The sheet of a paper layout (min x, min y, max x, max y), filled first in the paper colour.
  std::optional<std::array<double, 4>> sheet;
};

// The fill of a paper sheet: a closed rectangle behind everything else.
HatchModel sheet_fill(const std::array<double, 4>& sheet, const std::array<float, 4>& color);

// The key of a request's contents in the cache (block, viewport, scale, frozen layers, switch).
std::uint64_t space_content_key(const SpaceContentRequest& request);

// The three lists, from the cache when still valid, else walked and stored.
SpaceContents space_contents(Scene& scene, ViewContentCaches& caches, const SpaceContentRequest& request);

// Walks the three lists without the cache.
SpaceContents walk_space_contents(Scene& scene, const SpaceContentRequest& request);

// The bytes a content entry holds, for the cache's budget.
std::size_t space_contents_bytes(const SpaceContents& contents);

}  // namespace vorn::scene
