/*
 * Works out the geometry of the drawing area's overlays from the sizes passed in; the functions do
 * not depend on one another and keep no state.
 */
#include "previewer/panels/main_area/main_area_layout.hpp"

#include <algorithm>

namespace vorn::previewer::panels {

float toolbar_left(float area_width, float toolbar_x) {
  // An area 800 wide limits the edge to 500; one narrower than the toolbar gives 0.
  return std::min(std::max(area_width - kToolbarWidth, 0.0f), std::max(toolbar_x, 0.0f));
}

std::vector<Segment> mosaic_separators(std::uint32_t rows, std::uint32_t cols, float width, float height) {
  std::vector<Segment> out;
  if (rows < 2 && cols < 2) return out;
  // Starting at 1 leaves out the area's own border: 3 columns over 600 give x = 200 and 400.
  for (std::uint32_t i = 1; i < cols; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(cols) * width;
    out.push_back({x, 0.0f, x, height});
  }
  for (std::uint32_t j = 1; j < rows; ++j) {
    const float y = static_cast<float>(j) / static_cast<float>(rows) * height;
    out.push_back({0.0f, y, width, y});
  }
  return out;
}

Box active_cell_outline(const std::array<float, 4>& f, float width, float height) {
  return {f[0] * width + 2.0f, f[1] * height + 2.0f, std::max(std::max(f[2] * width, 1.0f) - 4.0f, 0.0f),
          std::max(std::max(f[3] * height, 1.0f) - 4.0f, 0.0f)};
}

DrawnCursor drawn_cursor(float x, float y, float width, float height, bool pick_box_only) {
  DrawnCursor c;
  if (!pick_box_only) {
    // At 1000 x 600 the arms end 30 from the point; below a shorter side of 240 the minimum of 12
    // holds.
    const float e = std::max(0.05f * std::min(width, height), 12.0f);
    c.arms = {{x - e, y, x - 5.0f, y}, {x + 5.0f, y, x + e, y}, {x, y - e, x, y - 5.0f}, {x, y + 5.0f, x, y + e}};
  }
  c.pick_box = {x - 3.0f, y - 3.0f, 6.0f, 6.0f};
  return c;
}

GripShape grip_shape(std::uint8_t role) {
  if (role <= 1) return GripShape::Square;
  if (role == 2) return GripShape::Triangle;
  return GripShape::Circle;
}

}  // namespace vorn::previewer::panels
