#pragma once

// The grip a press takes hold of: one of the grips the drawing area shows over the selection.

#include <array>
#include <cstdint>
#include <optional>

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

// The shown grip within 8 px of the cursor (the nearest; the earlier of equally near ones), taken
// from the drawing area's grip markers for the canvas size: only grips inside a viewport, and none
// while the selection is too large to show its grips. None when its entity is gone or on a locked
// layer.
std::optional<ScreenGrip> hit_grip(PreviewerApp& app, Size2 cursor, Size2 canvas);

}  // namespace vorn::previewer
