/*
 * Places the circuit row menu beside the pointer, each axis flipping on its own before both are
 * clamped inside the padding.
 */
#include "previewer/panel_geometry.hpp"

#include <algorithm>

#include "previewer/panel_tabs.hpp"

namespace vorn::previewer::panels {

Size2 row_menu_position(Size2 pointer, float content_height) {
  const float window_height = panel_window_height(content_height);
  const float right_limit = kPanelWindowWidth - kPanelPadding;
  float x = pointer[0] + 3.0f;
  // With the limit at 412, a pointer at 300 gives 303 + 205 = 508, so x becomes 300 - 208 = 92.
  if (x + kRowMenuWidth > right_limit) x = pointer[0] - (kRowMenuWidth + 3.0f);
  float y = pointer[1] + 3.0f;
  if (y + kRowMenuHeight > window_height - kPanelPadding) y = pointer[1] - (kRowMenuHeight + 3.0f);
  x = std::min(std::max(x, kPanelPadding), right_limit - kRowMenuWidth);
  y = std::min(std::max(y, kPanelPadding), std::max(window_height - 130.0f, kPanelPadding));
  return {x, y};
}

}  // namespace vorn::previewer::panels
