/*
 * Checks how tiles, given as fractions of a drawing area, become pixel rectangles with a camera,
 * and where a monitor preset is anchored. The Placements tests feed the same tiles to
 * model_viewport_placements and model_viewport_entries, which agree on a plain tile but part on
 * degenerate sizes. The PresetAnchor tests pass monitor rectangles to apply_preset_to_viewports,
 * which returns the anchor and also sets the active viewport of the ViewState it is given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene/view/model_viewport_entries.hpp"
#include "scene/viewport_navigation/preset_anchor.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"
#include "scene/viewport_navigation/viewport_placements.hpp"

namespace vorn::scene {
namespace {

TEST(Placements, OneTileCoveringAOnePixelArea) {
  std::vector<ViewportPlacement> placements;
  const std::vector<ModelTile> tiles{ModelTile{}};
  model_viewport_placements(tiles, 1.0f, 1.0f, 0, ViewCamera{}, placements);
  ASSERT_EQ(placements.size(), 1u);
  EXPECT_EQ(placements[0].rect, (std::array<float, 4>{0, 0, 1, 1}));
  std::vector<ViewportRequest> entries;
  model_viewport_entries(tiles, 1.0f, 1.0f, 0, ViewCamera{}, 3, entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].rect, (std::array<float, 4>{0, 0, 1, 1}));
}

TEST(Placements, NarrowTileIsOnePixelWideButItsEntryIsNot) {
  std::vector<ModelTile> tiles(1);
  // 0.0001 of 1000 pixels is 0.1 pixel: the placement is raised to 1, while the entry keeps the
  // 0.1.
  tiles[0].rect = {0.0f, 0.0f, 0.0001f, 1.0f};
  std::vector<ViewportPlacement> placements;
  model_viewport_placements(tiles, 1000.0f, 10.0f, 0, ViewCamera{}, placements);
  EXPECT_FLOAT_EQ(placements[0].rect[2], 1.0f);
  std::vector<ViewportRequest> entries;
  model_viewport_entries(tiles, 1000.0f, 10.0f, 0, ViewCamera{}, 0, entries);
  EXPECT_NEAR(entries[0].rect[2], 0.1f, 1e-6);

  // A fraction that is not a number gives a placement of one pixel, and the entry keeps it as it is.
  tiles[0].rect = {0.5f, 0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  placements.clear();
  // The area has no height here, so the infinite fraction times 0 is not a number either and also
  // ends at one pixel. The left edge is still 0.5 * 1000 = 500.
  model_viewport_placements(tiles, 1000.0f, 0.0f, 0, ViewCamera{}, placements);
  EXPECT_EQ(placements[0].rect, (std::array<float, 4>{500.0f, 0.0f, 1.0f, 1.0f}));
  entries.clear();
  model_viewport_entries(tiles, 1000.0f, 0.0f, 0, ViewCamera{}, 0, entries);
  EXPECT_TRUE(std::isnan(entries[0].rect[2]));
}

// Tile 1 is active, so it shows the live distance 7 instead of its saved 6, and its entry takes
// the passed mode 6 instead of its own 1. Tile 0 keeps what was saved with it.
TEST(Placements, TheActiveTileCarriesTheLiveCamera) {
  std::vector<ModelTile> tiles(2);
  tiles[0].saved_view.distance = 5.0f;
  tiles[0].render_mode = 2;
  tiles[0].grid = 1;
  tiles[1].saved_view.distance = 6.0f;
  tiles[1].render_mode = 1;
  ViewCamera live;
  live.distance = 7.0f;
  std::vector<ViewportPlacement> placements;
  model_viewport_placements(tiles, 100.0f, 100.0f, 1, live, placements);
  EXPECT_EQ(placements[0].view.distance, 5.0f);
  EXPECT_EQ(placements[1].view.distance, 7.0f);
  std::vector<ViewportRequest> entries;
  model_viewport_entries(tiles, 100.0f, 100.0f, 1, live, 6, entries);
  EXPECT_FALSE(entries[0].active);
  EXPECT_EQ(entries[0].render_mode, 2);
  EXPECT_EQ(entries[0].grid, 1);
  EXPECT_TRUE(entries[1].active);
  EXPECT_EQ(entries[1].render_mode, 6);  // the caller's byte
  EXPECT_EQ(entries[1].camera.distance, 7.0f);
  EXPECT_EQ(entries[1].viewport.value, 0u);
  EXPECT_FALSE(entries[1].paper_sheet);
  std::vector<ViewportRequest> none;
  model_viewport_entries({}, 100.0f, 100.0f, 0, live, 0, none);
  EXPECT_TRUE(none.empty());
}

TEST(PresetAnchor, TwoMonitorsSideBySide) {
  ViewState v;
  // Each monitor is left, top, right, bottom and number, with y growing downwards. Together they
  // span 4480 x 1440, exactly the area, so the leftmost monitor's bottom-left corner (0, 1080) is
  // the anchor unscaled.
  const std::vector<PresetMonitor> monitors{{0, 0, 1920, 1080, 1}, {1920, 0, 4480, 1440, 2}};
  const PresetViewportAnchor a = apply_preset_to_viewports(v, "Model", monitors, 4480.0f, 1440.0f);
  EXPECT_EQ(a.anchor_x, 0.0f);
  EXPECT_EQ(a.anchor_y, 1080.0f);
  EXPECT_EQ(a.width, 4480.0f);
}

TEST(PresetAnchor, ReferenceMonitorOrder) {
  struct Case {
    std::vector<PresetMonitor> monitors;
    float want_y;
  };
  const Case cases[] = {
      // Same left edge, one above the other: the lower one.
      {{{0, 0, 100, 100, 1}, {0, 100, 100, 200, 2}}, 200.0f},
      // Equal left and bottom: the smaller number.
      {{{0, 50, 100, 100, 2}, {0, 0, 100, 100, 1}}, 200.0f},
  };
  for (const Case& c : cases) {
    ViewState v;
    const PresetViewportAnchor a = apply_preset_to_viewports(v, "Model", c.monitors, 100.0f, 200.0f);
    EXPECT_EQ(a.anchor_y, c.want_y);
  }
}

TEST(PresetAnchor, MosaicCellOfTheCornerBecomesActive) {
  ViewState v;
  set_mosaic_grid(v, 2, 2);
  v.mosaic_on = true;
  const std::vector<PresetMonitor> monitors{{0, 0, 1920, 1080, 1}, {1920, 0, 4480, 1440, 2}};
  // Each cell is 2240 x 720. The corner (0, 1080) falls into the lower left one, index 2 counted
  // row by row, and the anchor is relative to that cell: 1080 - 720 = 360.
  const PresetViewportAnchor a = apply_preset_to_viewports(v, "Model", monitors, 4480.0f, 1440.0f);
  EXPECT_EQ(v.active_viewport, 2u);
  EXPECT_EQ(a.origin_y, 720.0f);
  EXPECT_EQ(a.anchor_x, 0.0f);
  EXPECT_EQ(a.anchor_y, 360.0f);
}

TEST(PresetAnchor, NoMonitorsFallsBackToTheBottomLeftCorner) {
  ViewState v;
  set_mosaic_grid(v, 2, 2);
  v.mosaic_on = true;
  const PresetViewportAnchor a = apply_preset_to_viewports(v, "Model", {}, 800.0f, 600.0f);
  EXPECT_EQ(v.active_viewport, 2u);
  EXPECT_EQ(a.anchor_x, 0.0f);
  EXPECT_EQ(a.anchor_y, 300.0f);  // the cell's bottom-left corner
  ViewState single;
  // With no grid set, the active viewport stays 0 even though the mosaic is on.
  single.mosaic_on = true;
  apply_preset_to_viewports(single, "Model", {}, 800.0f, 600.0f);
  EXPECT_EQ(single.active_viewport, 0u);
  ViewState empty;
  empty.model_viewports.clear();
  // An area of 0.5 x 0 with no viewports at all still reports a size of at least one pixel each
  // way.
  const PresetViewportAnchor e = apply_preset_to_viewports(empty, "Model", {}, 0.5f, 0.0f);
  EXPECT_EQ(e.width, 1.0f);
  EXPECT_EQ(e.height, 1.0f);
}

}  // namespace
}  // namespace vorn::scene
