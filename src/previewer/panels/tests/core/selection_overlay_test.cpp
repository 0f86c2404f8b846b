// The selection and snap layer of the drawing area: which pick's window is drawn, when it is a
// crossing window, and that the layer is left out when there is nothing to show.
#include <gtest/gtest.h>

#include "previewer/selection_overlay.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {
namespace {

// Checks how selection_overlay_state turns the app's pick switches, window corners, bands, pointer
// and snap hit into the layer that is drawn. Most tests fill those fields directly:
// arm_every_window gives all five windows a corner and a band, and switch_on then decides which of
// them is in force. The last test reaches the same state through update, with pointer moves and
// presses. A band is an origin followed by a size, and it comes out as the four numbers of
// drag_box in that order.
enum class Mode { None, MediaMarkers, Text, Branch, Sleeve };

// Switches add up: nothing is cleared, so calling this for two modes leaves both on, which the
// precedence cases rely on. The marker pick has no flag here and is switched on by a media URL
// being set.
void switch_on(PreviewerApp& app, Mode mode) {
  switch (mode) {
    case Mode::None: break;
    case Mode::MediaMarkers: app.media_pick_url = "https://example.org/clip"; break;
    case Mode::Text: app.text_pick_active = true; break;
    case Mode::Branch: app.branch_pick_active = true; break;
    case Mode::Sleeve: app.batch_pick_active = true; break;
  }
}

// Every window holds a band of its own width, so the drawn one tells whose it is.
void arm_every_window(PreviewerApp& app, float corner_x) {
  // Widths 1 to 4 stand for the marker, text, branch and sleeve windows and 5 for the plain
  // selection, so two windows must not share a width.
  const auto band = [](float width) { return std::array<Size2, 2>{Size2{10.0f, 20.0f}, Size2{width, 40.0f}}; };
  app.marker_window = {Size2{corner_x, 20.0f}, band(1.0f)};
  app.text_window = {Size2{corner_x, 20.0f}, band(2.0f)};
  app.branch_window = {Size2{corner_x, 20.0f}, band(3.0f)};
  app.batch_window = {Size2{corner_x, 20.0f}, band(4.0f)};
  app.selection_corner = Size2{corner_x, 20.0f};
  app.selection_band = band(5.0f);
}

TEST(SelectionOverlay, TheWindowOfThePickInForceIsDrawn) {
  struct Case {
    const char* name;
    std::vector<Mode> modes;
    float width;
  };
  // The order of precedence is marker, text, branch, sleeve. Each pair switches the weaker mode on
  // first, so a result that followed the latest or the first switch would show in one of the cases
  // or in the code's own order of checks.
  const Case cases[] = {
      {"no pick mode: the plain selection", {}, 5.0f},
      {"the media marker pick", {Mode::MediaMarkers}, 1.0f},
      {"the text pick", {Mode::Text}, 2.0f},
      {"the branch pick", {Mode::Branch}, 3.0f},
      {"the sleeve pick", {Mode::Sleeve}, 4.0f},
      {"the marker pick comes before the text pick", {Mode::Text, Mode::MediaMarkers}, 1.0f},
      {"the text pick comes before the branch pick", {Mode::Branch, Mode::Text}, 2.0f},
      {"the branch pick comes before the sleeve pick", {Mode::Sleeve, Mode::Branch}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewerApp app;
    // The pointer at x 200 lies right of the corners at x 10, which is why crossing is expected to
    // be false below.
    app.canvas_cursor = Size2{200.0f, 60.0f};
    arm_every_window(app, 10.0f);
    for (Mode m : c.modes) switch_on(app, m);
    const std::optional<snap::SnapOverlayState> state = selection_overlay_state(app);
    ASSERT_TRUE(state.has_value());
    ASSERT_TRUE(state->drag_box.has_value());
    EXPECT_EQ(*state->drag_box, (std::array<float, 4>{10.0f, 20.0f, c.width, 40.0f}));
    EXPECT_FALSE(state->crossing);
    EXPECT_FALSE(state->snap.has_value());
  }
}

// Crossing compares the x of the corner with the x of the pointer, strictly: 300 against 200
// crosses, 200 against 200 does not, and without a pointer the answer is false. The band is the
// same in each case and has no part in it.
TEST(SelectionOverlay, AWindowDrawnFromRightToLeftIsACrossingWindow) {
  struct Case {
    const char* name;
    float corner_x;
    std::optional<Size2> cursor;
    bool crossing;
  };
  const Case cases[] = {
      {"corner left of the pointer", 10.0f, Size2{200.0f, 60.0f}, false},
      {"corner right of the pointer", 300.0f, Size2{200.0f, 60.0f}, true},
      {"corner straight above the pointer", 200.0f, Size2{200.0f, 60.0f}, false},
      {"pointer not known", 300.0f, std::nullopt, false},
  };
  for (Mode mode : {Mode::None, Mode::MediaMarkers, Mode::Text, Mode::Branch, Mode::Sleeve}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(static_cast<int>(mode));
      PreviewerApp app;
      app.canvas_cursor = c.cursor;
      arm_every_window(app, c.corner_x);
      switch_on(app, mode);
      const std::optional<snap::SnapOverlayState> state = selection_overlay_state(app);
      ASSERT_TRUE(state.has_value());
      EXPECT_EQ(state->crossing, c.crossing);
    }
  }
}

TEST(SelectionOverlay, TheLayerShowsWhileABandOrASnapExistsOnly) {
  PreviewerApp app;
  app.canvas_cursor = Size2{200.0f, 60.0f};
  EXPECT_FALSE(selection_overlay_state(app).has_value()) << "nothing to show";

  // A corner waiting for the first move shows no band yet.
  app.selection_corner = Size2{10.0f, 10.0f};
  EXPECT_FALSE(selection_overlay_state(app).has_value());

  // Another pick's band is not drawn while the plain selection is in force.
  app.selection_corner.reset();
  // The text window has a complete band, but text_pick_active is off, so the plain selection stays
  // in force and it has none.
  app.text_window = {Size2{10.0f, 10.0f}, std::array<Size2, 2>{Size2{10.0f, 10.0f}, Size2{5.0f, 5.0f}}};
  EXPECT_FALSE(selection_overlay_state(app).has_value());

  snap::SnapResult snap;
  snap.mode = snap::SnapMode::Midpoint;
  snap.screen = {120.0f, 80.0f};
  app.snap_hit = snap;
  const std::optional<snap::SnapOverlayState> state = selection_overlay_state(app);
  ASSERT_TRUE(state.has_value());
  EXPECT_FALSE(state->drag_box.has_value()) << "a snap alone shows the marker only";
  ASSERT_TRUE(state->snap.has_value());
  EXPECT_EQ(state->snap->screen, (std::array<float, 2>{120.0f, 80.0f}));
}

TEST(SelectionOverlay, APressOnNothingAndAMoveDrawTheBandToThePointer) {
  PreviewerApp app;
  app.update(message::WindowEvent{WindowEvent{WindowEventKind::Resized, {400.0f, 300.0f}, {}, {}}, app.main_window});
  // The press below carries no position, so the pointer has to be moved first; its place becomes
  // the corner.
  app.update(message::CursorMoved{app.main_window, {300.0f, 200.0f}});
  app.update(message::CanvasEvent{});
  ASSERT_TRUE(app.selection_corner.has_value()) << "a press on nothing starts a window";
  app.update(message::CursorMoved{app.main_window, {100.0f, 50.0f}});
  std::optional<snap::SnapOverlayState> state = selection_overlay_state(app);
  ASSERT_TRUE(state && state->drag_box);
  // The corner is (300, 200) and the pointer (100, 50): the origin takes the smaller values, 100
  // and 50, and the size is 300 - 100 = 200 by 200 - 50 = 150.
  EXPECT_EQ(*state->drag_box, (std::array<float, 4>{100.0f, 50.0f, 200.0f, 150.0f}));
  EXPECT_TRUE(state->crossing) << "dragged from right to left";
  app.update(message::CanvasEvent{});
  EXPECT_FALSE(selection_overlay_state(app).has_value()) << "the second press ends the window and its band";
}

}  // namespace
}  // namespace vorn::previewer::panels
