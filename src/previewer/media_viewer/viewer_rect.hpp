#pragma once

// Viewer window rectangles in physical screen pixels, fitted into the viewport they belong to.

#include <cstdint>
#include <optional>
#include <span>

namespace vorn::previewer::media {

inline constexpr std::int32_t kMinViewerWidth = 240;
inline constexpr std::int32_t kMinViewerHeight = 160;

struct ViewerRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ViewerRect&) const = default;
};

// Shrinks the window (keeping its aspect) to at most 90 % of the viewport; none when the window is
// below the minimum size, the viewport is too small, or the window does not reach into it.
std::optional<ViewerRect> fit_viewer_rect(float x, float y, float width, float height, float left, float top,
                                          float right, float bottom);

// The screen of `screens` that shows the point, else the one nearest to it; none without screens.
std::optional<ViewerRect> screen_showing(std::span<const ViewerRect> screens, double x, double y);

// The window moved onto the screen, shrunk first (keeping its aspect, not below the minimum size)
// when it is larger than the screen.
ViewerRect kept_on_screen(const ViewerRect& window, const ViewerRect& screen);

// A viewport's rectangle in logical pixels of the drawing area.
struct ViewportBox {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};
// The index of the viewport nearest to the point (0 inside); ties keep the earlier one.
std::size_t nearest_viewport(std::span<const ViewportBox> viewports, float px, float py);

}  // namespace vorn::previewer::media
