#pragma once

// Where the circuit row menu opens. (The tables' scrolling areas take circuit::list_area_height.)

#include <cstddef>

#include "previewer/previewer_message.hpp"

namespace vorn::previewer::panels {

// The menu's assumed size and its distance from the pointer.
inline constexpr float kRowMenuWidth = 205.0f;
inline constexpr float kRowMenuHeight = 122.0f;

// Where the circuit row menu opens for a press at `pointer` (1:1 window coordinates), with the
// panel's measured content height: beside the pointer, flipped to the other side where it would
// leave the window, and kept inside the padding.
Size2 row_menu_position(Size2 pointer, float content_height);

}  // namespace vorn::previewer::panels
