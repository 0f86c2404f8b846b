#pragma once

// What the fullscreen presets and the toolbar ask of the window system, behind one small interface
// so that they can be tested without windows: a window's normal placement, putting it frameless
// over a rectangle, putting back a saved placement, raising it, and where the program's window and
// the pointer are.

#include <array>
#include <cstdint>
#include <optional>

#include "previewer/panels/monitors/monitors.hpp"

namespace vorn::previewer {

// A window's restored rectangle in virtual-screen pixels with its window-system flags.
struct SavedWindowPlacement {
  PixelRect rect{};
  std::uint64_t flags = 0;
  std::uint64_t window = 0;
};

class WindowPlacementSystem {
 public:
  virtual ~WindowPlacementSystem() = default;
  // The window's normal (not maximised, not fullscreen) placement; none when no such window.
  virtual std::optional<SavedWindowPlacement> read_placement(std::uint64_t window) = 0;
  // The window without frame and title bar, shown over exactly the rectangle; false when refused.
  virtual bool place_frameless(std::uint64_t window, const PixelRect& rect) = 0;
  // The saved flags and rectangle put back on the saved window, shown normally; false when refused.
  virtual bool restore(const SavedWindowPlacement& placement) = 0;
  virtual bool is_maximized(std::uint64_t window) = 0;
  // Shows a minimised or maximised window normally.
  virtual void show_normal(std::uint64_t window) = 0;
  // Shows a minimised window again as it was before (maximised, fullscreen or normal).
  virtual void show_unminimized(std::uint64_t window) = 0;
  virtual void bring_to_front(std::uint64_t window) = 0;
  // Raises the window over the program's others, leaving the keyboard focus where it is.
  virtual void raise_over_others(std::uint64_t window) = 0;
  // The largest visible top-level window of this program, in virtual-screen pixels.
  virtual std::optional<PixelRect> program_window_rect() = 0;
  // The pointer in virtual-screen pixels; none when the window system does not say.
  virtual std::optional<std::array<std::int32_t, 2>> pointer_position() = 0;
};

// The toolkit's windows unless a test installed its own (none puts the toolkit's back).
WindowPlacementSystem& window_placement_system();
void set_window_placement_system(WindowPlacementSystem* system);

}  // namespace vorn::previewer
