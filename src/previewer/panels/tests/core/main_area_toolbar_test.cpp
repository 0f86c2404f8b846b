// The drawing area's toolbar: its five buttons as the state makes them, and how the pointer shows
// and hides it.
#include <gtest/gtest.h>

#include "panels_test_support.hpp"
#include "previewer/main_area_toolbar.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {
namespace {

// Checks the toolbar from two sides: the buttons derived from the application state, and the
// placement derived from the pointer. This helper tells whether a button carries a given message
// type; a button without a message, which is how a disabled one looks, gives false. The placement
// tests begin with the pure function toolbar_after_pointer, then go through
// follow_pointer_with_toolbar, which writes the result into the application state, and end with
// the window and monitor sources replaced by test ones.
template <class Message>
bool sends(const ToolbarButton& button) {
  return button.message && std::holds_alternative<Message>(*button.message);
}

TEST(MainAreaToolbar, FiveButtonsWithNoDrawingOpen) {
  PreviewerApp app;
  const std::vector<ToolbarButton> buttons = toolbar_buttons(app);
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_EQ(buttons[0].label_key, "toolbar.open");
  EXPECT_TRUE(sends<message::Open>(buttons[0]));
  EXPECT_EQ(buttons[1].label_key, "viewport.fitActive");
  EXPECT_TRUE(sends<message::ZoomExtents>(buttons[1]));
  EXPECT_EQ(buttons[2].label_key, "viewport.focus");
  EXPECT_FALSE(buttons[2].message) << "one view: nothing to expand";
  EXPECT_EQ(buttons[2].icon_variant(), IconVariant::Disabled);
  EXPECT_EQ(buttons[3].label_key, "toolbar.oneToOne");
  EXPECT_TRUE(sends<message::OpenOneToOneWindow>(buttons[3]));
  EXPECT_EQ(buttons[4].label_key, "toolbar.exit");
  EXPECT_TRUE(sends<message::CloseRequested>(buttons[4]));
  EXPECT_EQ(buttons[4].icon_variant(), IconVariant::Danger);
  EXPECT_EQ(buttons[0].icon_variant(), IconVariant::Normal);
}

TEST(MainAreaToolbar, ButtonsFollowTheMosaicTheOneToOneWindowAndTheModes) {
  PreviewerApp app;
  // The mosaic flag together with two viewports is what turns the second button into a mosaic fit
  // and gives the third one something to expand.
  app.views.view.mosaic_on = true;
  app.views.view.model_viewports.resize(2);
  std::vector<ToolbarButton> buttons = toolbar_buttons(app);
  EXPECT_EQ(buttons[1].label_key, "viewport.fitMosaic");
  EXPECT_EQ(buttons[2].label_key, "viewport.focus");
  EXPECT_TRUE(sends<message::FocusViewport>(buttons[2]));

  // A remembered layout takes over: even with a single viewport left, the third button stays
  // active and now restores the mosaic.
  app.panels.expanded_mosaic = scene::MaximizedLayout{};
  app.views.view.model_viewports.resize(1);
  buttons = toolbar_buttons(app);
  EXPECT_EQ(buttons[2].label_key, "viewport.restoreLayout");
  EXPECT_TRUE(sends<message::FocusViewport>(buttons[2]));
  EXPECT_NE(buttons[2].icon_svg, toolbar_buttons(PreviewerApp{})[2].icon_svg);

  app.grip_drag = GripDrag{};
  EXPECT_FALSE(toolbar_buttons(app)[2].message) << "no expand or restore while a grip is dragged";
  // Cleared before the next mode is switched on, so that each of the two blocks the button by
  // itself.
  app.grip_drag.reset();
  app.path_drawing = true;
  EXPECT_FALSE(toolbar_buttons(app)[2].message) << "nor while a mode waits for the pointer";
  app.path_drawing = false;

  // The label stays the same while the window is open; the message is what changes, from opening
  // to closing.
  app.one_to_one_window = WindowId{7};
  buttons = toolbar_buttons(app);
  EXPECT_EQ(buttons[3].label_key, "toolbar.oneToOne");
  EXPECT_TRUE(sends<message::CloseOneToOne>(buttons[3]));
}

TEST(MainAreaToolbar, IconTints) {
  ThemeRoles theme;
  theme.background_base.text = {0.2f, 0.4f, 0.6f, 1.0f};
  // The variant sets the opacity, and the normal tint keeps the theme's text colour.
  EXPECT_FLOAT_EQ(icon_tint(theme, IconVariant::Disabled).a, 0.42f);
  EXPECT_FLOAT_EQ(icon_tint(theme, IconVariant::Normal).a, 0.72f);
  EXPECT_FLOAT_EQ(icon_tint(theme, IconVariant::Danger).a, 1.0f);
  EXPECT_FLOAT_EQ(icon_tint(theme, IconVariant::Normal).g, 0.4f);
}

TEST(MainAreaToolbar, PointerShowsAndHidesTheToolbar) {
  struct Case {
    const char* name;
    ToolbarPlacement before;
    float window_width;
    Size2 pointer;
    ToolbarPlacement after;
  };
  // The toolbar is 300 wide and a new one is centred on the pointer, then kept inside the window:
  // 500 - 150 = 350, 20 - 150 gives 0, and 990 - 150 = 840 is cut to 1000 - 300 = 700. It appears
  // at y up to 6 but stays until y passes 52, so it does not flicker at the edge. Both ends, 350
  // and 650, count as on it. A stored x of 900 is drawn at 700, so the pointer at 710 is on it,
  // and the stored value is left alone.
  const Case cases[] = {
      {"hidden, pointer below the band", {false, 0}, 1000, {500, 7}, {false, 0}},
      {"hidden, pointer at the top edge: centred on it", {false, 0}, 1000, {500, 6}, {true, 350}},
      {"hidden, near the left edge", {false, 0}, 1000, {20, 0}, {true, 0}},
      {"hidden, near the right edge", {false, 0}, 1000, {990, 3}, {true, 700}},
      {"hidden, narrow window taken as 300 wide", {false, 0}, 120, {100, 2}, {true, 0}},
      {"shown, pointer on it", {true, 350}, 1000, {400, 52}, {true, 350}},
      {"shown, pointer at both ends", {true, 350}, 1000, {650, 10}, {true, 350}},
      {"shown, pointer more than 52 down", {true, 350}, 1000, {400, 52.5f}, {false, 350}},
      {"shown, pointer left of it", {true, 350}, 1000, {349, 10}, {false, 350}},
      {"shown, pointer right of it", {true, 350}, 1000, {651, 10}, {false, 350}},
      {"shown beyond the right edge: judged where it is drawn", {true, 900}, 1000, {710, 10}, {true, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolbarPlacement after = toolbar_after_pointer(c.before, c.window_width, c.pointer);
    EXPECT_EQ(after.visible, c.after.visible);
    EXPECT_FLOAT_EQ(after.x, c.after.x);
  }
}

TEST(MainAreaToolbar, ANewlyShownToolbarStaysOnThePointersMonitor) {
  // A window across two monitors of 1000 pixels; the pointer near the seam on the right one.
  std::vector<MonitorInfo> monitors(2);
  monitors[0].right = 1000;
  monitors[0].bottom = 1000;
  monitors[1].left = 1000;
  monitors[1].right = 2000;
  monitors[1].bottom = 1000;
  ToolbarDesktop desktop;
  desktop.window = PixelRect{0, 0, 2000, 1000};
  desktop.pointer = std::array<std::int32_t, 2>{1010, 2};
  desktop.monitors = monitors;
  // Centring alone would give 1010 - 150 = 860, across the seam at 1000, so the left edge is moved
  // to the seam.
  const ToolbarPlacement after = toolbar_after_pointer({false, 0}, 2000, {1010, 2}, desktop);
  EXPECT_TRUE(after.visible);
  EXPECT_FLOAT_EQ(after.x, 1000);
}

TEST(MainAreaToolbar, TheStateFollowsThePointer) {
  PreviewerApp app;
  app.canvas_size = {800, 600};
  // 400 - 150 = 250 is the expected left edge; the second call, at y = 200, is far below the
  // toolbar and hides it.
  follow_pointer_with_toolbar(app, {400, 3});
  EXPECT_TRUE(app.panels.toolbar_visible);
  EXPECT_FLOAT_EQ(app.panels.toolbar_x, 250);
  follow_pointer_with_toolbar(app, {400, 200});
  EXPECT_FALSE(app.panels.toolbar_visible);
}

TEST(MainAreaToolbar, TheWindowSystemKeepsANewToolbarOnThePointersMonitor) {
  // A window of 2000 x 1000 logical units over two monitors of 1000 pixels at twice the density:
  // the window's pixels are 4000 wide, and the seam lies at x = 1000 in the window's units.
  testing::RecordedWindows windows;
  // 4000 pixels over a canvas of 2000 units makes two pixels per unit, which is how the seam at
  // pixel 2000 becomes 1000 in units.
  windows.program_rect = PixelRect{0, 0, 4000, 2000};
  // Both sources are global to the process and this one points at a local object, so they are
  // cleared at the end of the test. The checks in between are EXPECTs, which do not return early
  // and skip that step.
  set_window_placement_system(&windows);
  set_monitor_source([] {
    return std::vector<MonitorInfo>{MonitorInfo{"LEFT", 0, 0, 0, 2000, 2000, true},
                                    MonitorInfo{"RIGHT", 0, 2000, 0, 4000, 2000, false}};
  });
  struct Case {
    const char* name;
    std::optional<std::array<std::int32_t, 2>> pointer_pixels;
    float x;  // the pointer in the window's units
    float toolbar_x;
  };
  // Centred positions would be 860, 840, 1350 and 860. The first two cross the seam and move to
  // 1000 and to 1000 - 300 = 700; the third lies on one monitor already; the last has no pointer
  // pixels to choose a monitor by.
  const Case cases[] = {
      {"right of the seam: the toolbar starts at it", std::array<std::int32_t, 2>{2020, 4}, 1010, 1000},
      {"left of the seam: the toolbar ends at it", std::array<std::int32_t, 2>{1980, 4}, 990, 700},
      {"far from the seam: centred on the pointer", std::array<std::int32_t, 2>{3000, 4}, 1500, 1350},
      {"the pointer unknown: kept inside the window only", std::nullopt, 1010, 860},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windows.pointer = c.pointer_pixels;
    // A new application for each case, so no toolbar shown by the case before keeps its place.
    PreviewerApp app;
    app.canvas_size = {2000, 1000};
    follow_pointer_with_toolbar(app, {c.x, 2});
    EXPECT_TRUE(app.panels.toolbar_visible);
    EXPECT_FLOAT_EQ(app.panels.toolbar_x, c.toolbar_x);
    // A shown toolbar keeps its place while the pointer moves along it.
    follow_pointer_with_toolbar(app, {c.toolbar_x + 10, 2});
    // Centring again would move the toolbar 140 to the left or to the window's edge; the unchanged
    // value shows that placement happens when it appears.
    EXPECT_FLOAT_EQ(app.panels.toolbar_x, c.toolbar_x);
  }
  set_monitor_source({});
  set_window_placement_system(nullptr);
}

}  // namespace
}  // namespace vorn::previewer::panels
