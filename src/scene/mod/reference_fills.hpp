#pragma once

// The hatches inside block references as the current view shows them, per reference.

#include "scene/mod/handle_hash.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

// The visible block references of the view's block, or only the given ones (walked even while the
// drawing leaves them out, as a dragged reference is).
NestedFills reference_fills(const Scene& scene, const HandleSet* only);

}  // namespace vorn::scene
