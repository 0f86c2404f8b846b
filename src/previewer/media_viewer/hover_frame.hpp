#pragma once

// The host window's caption frame: shown while the pointer is over the window, so that the operator
// can move, size and close it, and kept while a move or resize is going on.

#include <optional>

namespace vorn::previewer::media {

// The host looks at the pointer every 100 ms.
inline constexpr int kHoverStepMilliseconds = 100;

// The frame wanted after one look at the pointer; none when the window stays as it is.
constexpr std::optional<bool> hover_frame_change(bool pointer_inside, bool framed, bool interacting) {
  if (pointer_inside) return framed ? std::nullopt : std::optional<bool>(true);
  if (interacting == framed) return std::nullopt;
  return interacting;
}

// Inside means left <= x < right and top <= y < bottom.
constexpr bool point_inside(int x, int y, int left, int top, int width, int height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

}  // namespace vorn::previewer::media
