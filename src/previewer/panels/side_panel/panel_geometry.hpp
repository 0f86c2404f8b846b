#pragma once

// Sizes of the side panel's scrolling tables and where the circuit row menu opens.

#include <cstddef>

#include "previewer/previewer_message.hpp"

namespace vorn::previewer::panels {

// The menu's assumed size and its distance from the pointer.
inline constexpr float kRowMenuWidth = 205.0f;
inline constexpr float kRowMenuHeight = 122.0f;

// The height of the scrolling area of a table with `rows` rows below its header: 26 for the header
// and 22 per row, between 150 and 420.
float table_area_height(std::size_t rows);

// Where the circuit row menu opens for a press at `pointer` (1:1 window coordinates), with the
// panel's measured content height: beside the pointer, flipped to the other side where it would
// leave the window, and kept inside the padding.
Size2 row_menu_position(Size2 pointer, float content_height);

}  // namespace vorn::previewer::panels
