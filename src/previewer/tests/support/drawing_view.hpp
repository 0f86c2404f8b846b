#pragma once

// The application of the previewer's tests with a drawing on show: booted without a fullscreen
// start, a drawing area of known size, the scene's drawing fitted into it, and the screen point of
// a drawing point, where the tests move the pointer and press.

#include <gtest/gtest.h>

#include <filesystem>

#include "previewer/previewer_app.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/view/drawing_views.hpp"

namespace vorn::previewer::test_support {

inline constexpr Size2 kDrawingArea{800.0f, 600.0f};

// The application as the settings give it, never going fullscreen at start.
inline PreviewerApp booted_app(DisplayCalibration settings = {}) {
  settings.start_fullscreen = false;
  return PreviewerApp::boot_with(settings, std::nullopt).first;
}

// The drawing area the pointer moves in and the views draw into.
inline void size_drawing_area(PreviewerApp& app, Size2 area = kDrawingArea) {
  app.canvas_size = area;
  app.views.view.window_size = {area[0], area[1]};
  app.views.view.aspect = area[0] / area[1];
}

// What the scene holds counts as the drawing opened from `path`, fitted whole into the area.
inline void show_opened_drawing(PreviewerApp& app, const std::filesystem::path& path, Size2 area = kDrawingArea) {
  app.load_status = load_status::Loaded{path};
  size_drawing_area(app, area);
  EXPECT_TRUE(scene::zoom_extents(*app.scene, app.views));
}

// Where a drawing point shows in the drawing area.
inline Size2 screen_point(PreviewerApp& app, const zaruziru::Vector3& world, Size2 area = kDrawingArea) {
  const auto screen = app.views.view.camera.world_to_screen(world, ViewportRect{0.0f, 0.0f, area[0], area[1]});
  EXPECT_TRUE(screen.has_value());
  return screen ? Size2{(*screen)[0], (*screen)[1]} : Size2{};
}

inline void move_to(PreviewerApp& app, Size2 point) { app.update(message::CursorMoved{app.main_window, point}); }

// The pointer moves to the point and the primary button goes down there.
inline void press_at(PreviewerApp& app, Size2 point) {
  move_to(app, point);
  app.update(message::CanvasEvent{});
}

// The primary button clicked at the point: pressed and let go without a move.
inline void click_at(PreviewerApp& app, Size2 point) {
  press_at(app, point);
  app.update(message::CanvasReleased{});
}

}  // namespace vorn::previewer::test_support
