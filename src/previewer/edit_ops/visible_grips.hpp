#pragma once

// The grips shown on the selected entities, where they stand on screen in the viewport under the
// pointer, and the grip a press takes hold of.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

struct ScreenGrip {
  Handle handle;
  std::uint64_t index = 0;
  std::array<double, 3> world{};
  Size2 screen{0.0f, 0.0f};
  // The grip moves its whole entity (a drag hands over displacements).
  bool moves_whole = false;
};

// The grips of the selected entities, by ascending handle and grip number, as seen in the viewport
// under `point`; kinds whose grips live in a tilted object plane are left out.
std::vector<ScreenGrip> visible_grips(PreviewerApp& app, Size2 point, Size2 canvas);

// The grip within 8 px of the cursor (the nearest; the earlier of equally near ones); none when its
// entity is gone or on a locked layer.
std::optional<ScreenGrip> hit_grip(PreviewerApp& app, Size2 cursor, Size2 canvas);

}  // namespace vorn::previewer
