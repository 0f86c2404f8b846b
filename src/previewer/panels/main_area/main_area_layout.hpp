#pragma once

// Where the drawing area's overlays stand: the toolbar's left edge, the mosaic's cell separators
// and the focused cell's outline, the drawn cursor, and the grip marker shapes.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "previewer/panels/styles/panel_styles.hpp"

namespace vorn::previewer::panels {

inline constexpr float kToolbarWidth = 300.0f;

inline constexpr Rgba kViewcubeText{0.88f, 0.90f, 0.94f, 1.0f};
inline constexpr Rgba kCursorColour{232.0f / 255.0f, 235.0f / 255.0f, 239.0f / 255.0f, 1.0f};
inline constexpr Rgba kMosaicSeparator{1.0f, 96.0f / 255.0f, 40.0f / 255.0f, 0.95f};
inline constexpr Rgba kActiveCellOutline{76.0f / 255.0f, 194.0f / 255.0f, 1.0f, 0.8f};
inline constexpr Rgba kGripFill{25.0f / 255.0f, 31.0f / 255.0f, 38.0f / 255.0f, 0.88f};
inline constexpr Rgba kHotGripFill{230.0f / 255.0f, 48.0f / 255.0f, 48.0f / 255.0f, 1.0f};
inline constexpr Rgba kGripOutline{38.0f / 255.0f, 137.0f / 255.0f, 1.0f, 1.0f};
inline constexpr float kGripOutlineWidth = 1.5f;

struct Segment {
  float x0, y0, x1, y1;
  bool operator==(const Segment&) const = default;
};

struct Box {
  float x, y, width, height;
  bool operator==(const Box&) const = default;
};

// The toolbar's left edge: flush right when it would leave the area, never left of it.
float toolbar_left(float area_width, float toolbar_x);

// The separators between the cells of a rows x cols mosaic over an area of W x H.
std::vector<Segment> mosaic_separators(std::uint32_t rows, std::uint32_t cols, float width, float height);
// The focused cell's outline, 2 pixels inside the cell given as fractions of the area.
Box active_cell_outline(const std::array<float, 4>& cell_fraction, float width, float height);

// The drawn cursor at (x, y): four cross-hair arms (left out for the pick box alone), each from 5
// pixels off the point to max(5 % of the shorter side, 12), and the 6 x 6 pick box.
struct DrawnCursor {
  std::vector<Segment> arms;
  Box pick_box;
};
DrawnCursor drawn_cursor(float x, float y, float width, float height, bool pick_box_only);

// A grip marker's shape by role: 0 and 1 a 10 x 10 square, 2 a triangle pointing up, 3 and above
// a circle of radius 5.
enum class GripShape : std::uint8_t { Square, Triangle, Circle };
GripShape grip_shape(std::uint8_t role);

}  // namespace vorn::previewer::panels
