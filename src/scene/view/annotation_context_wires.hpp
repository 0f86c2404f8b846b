#pragma once

// The other annotation scales of the selected and focused annotative entities: each such entity is
// drawn again at every scale it has a representation for besides the viewport's own, in the
// selection colour (selected) or the focus colour (related to the focused entity), so that the user
// sees where the entity stands at the other scales. The list is cached by everything that can change
// it; any edit or selection change makes a new key.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/mod/handle_hash.hpp"
#include "scene/view/frame_data.hpp"

namespace vorn::scene {

class Scene;
struct DrawingViews;
struct ViewportRequest;

// The lists made so far, by key.
struct AnnotationContextCache {
  std::map<std::uint64_t, std::shared_ptr<const WireList>> lists;
};

// The block, scale and factor whose other representations a viewport shows.
struct AnnotationView {
  zaruziru::Handle block;
  std::optional<zaruziru::Handle> scale;
  float factor = 1.0f;
  std::optional<zaruziru::Handle> viewport;  // a paper-space viewport, with its frozen layers
  const HandleSet* frozen_layers = nullptr;
};
AnnotationView annotation_view(const Scene& scene, const ViewportRequest& request, const HandleSet* frozen_layers);

// The recoloured wires of the other representations; the shared empty list when nothing is selected
// or focused.
std::shared_ptr<const WireList> annotation_context_wires(Scene& scene, DrawingViews& views, const AnnotationView& view);

// At most this many lists are kept; the cache is emptied before a new one would pass it.
inline constexpr std::size_t kAnnotationContextEntries = 16;

}  // namespace vorn::scene
