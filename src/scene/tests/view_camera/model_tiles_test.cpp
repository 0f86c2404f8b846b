/*
 * Checks the tiles that split the model view, both as a plain grid and as a mosaic whose cells
 * look at neighbouring parts of the plane. The active tile is driven by the live camera in
 * ViewState, while the other tiles keep theirs in saved_view, so switching, syncing, maximising
 * and restoring all move cameras between the two. Calls that name the layout "Layout1" show that
 * the tiles matter only in "Model".
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::scene {
namespace {

// The grid is built first so that the active index names an existing tile. Tiles are numbered row
// by row from the top left: in a 3 by 3 grid, 4 is the centre.
ViewState mosaic_state(std::uint32_t rows, std::uint32_t cols, std::size_t active) {
  ViewState v;
  v.camera.distance = 10.0f;
  v.window_size = {1200.0f, 900.0f};
  v.aspect = 1200.0f / 900.0f;
  set_mosaic_grid(v, rows, cols);
  v.mosaic_on = true;
  v.active_viewport = active;
  return v;
}

TEST(MosaicGrid, ClampsRowsAndColumns) {
  struct Case {
    std::uint32_t rows, cols, want_rows, want_cols;
  };
  // Each count is held between 1 and 16 on its own: 0 by 20 becomes 1 by 16, giving sixteen tiles,
  // each 1/16 of the width.
  for (const Case c : {Case{0, 20, 1, 16}, Case{3, 2, 3, 2}, Case{17, 0, 16, 1}}) {
    ViewState v;
    v.model_viewports.front().render_mode = 4;
    const std::uint64_t before = v.viewport_generation;
    set_mosaic_grid(v, c.rows, c.cols);
    EXPECT_EQ(v.mosaic_rows, c.want_rows);
    EXPECT_EQ(v.mosaic_cols, c.want_cols);
    ASSERT_EQ(v.model_viewports.size(), c.want_rows * c.want_cols);
    EXPECT_FLOAT_EQ(v.model_viewports.back().rect[2], 1.0f / static_cast<float>(c.want_cols));
    EXPECT_EQ(v.model_viewports.back().render_mode, 4);  // the active tile's mode
    EXPECT_EQ(v.active_viewport, 0u);
    EXPECT_GT(v.viewport_generation, before);
  }
}

TEST(MosaicSync, CornerCellLooksOneStepLeftAndUp) {
  ViewState v = mosaic_state(3, 3, 4);
  v.mosaic_gap_x = 2.0;
  v.mosaic_gap_y = 3.0;
  v.camera.target = {100.0, 50.0, 0.0};
  sync_mosaic_views(v);
  const std::optional<std::array<double, 2>> cell = mosaic_cell_extent(v);
  ASSERT_TRUE(cell);
  const ViewCamera& corner = v.model_viewports[0].saved_view;
  // Tile 4 is the active centre and keeps the camera's own target. Tile 0 is one column left and
  // one row up, so its target moves by one cell plus the gap on each axis, with y growing upwards.
  EXPECT_NEAR(corner.target.x, 100.0 - ((*cell)[0] + 2.0), 1e-4);
  EXPECT_NEAR(corner.target.y, 50.0 + ((*cell)[1] + 3.0), 1e-4);
  EXPECT_EQ(v.model_viewports[4].saved_view.target, v.camera.target);
}

TEST(MosaicSync, NothingWithoutTheMosaic) {
  ViewState v = mosaic_state(2, 2, 0);
  v.mosaic_on = false;
  v.camera.target = {5.0, 5.0, 0.0};
  const std::uint64_t generation = v.viewport_generation;
  sync_mosaic_views(v);
  // An unchanged generation shows that the call returned without touching the view.
  EXPECT_EQ(v.viewport_generation, generation);
  EXPECT_FALSE(mosaic_cell_extent(v));
}

TEST(ActiveTile, ActivatingSavesAndLoadsCameras) {
  ViewState v;
  set_mosaic_grid(v, 1, 2);
  v.fit_stamp = 7;
  EXPECT_FALSE(set_active_model_viewport(v, "Model", 0));  // already active
  EXPECT_EQ(v.fit_stamp, 7u);
  EXPECT_FALSE(set_active_model_viewport(v, "Model", 2));  // past the end
  EXPECT_FALSE(set_active_model_viewport(v, "Layout1", 1));
  v.camera.distance = 33.0f;
  v.model_viewports[1].saved_view.distance = 44.0f;
  EXPECT_TRUE(set_active_model_viewport(v, "Model", 1));
  // The live camera has to be stored in the old tile before the new tile's is loaded, or the 33
  // would be lost. A successful switch also clears the fit stamp, which the refused call above
  // left at 7.
  EXPECT_EQ(v.model_viewports[0].saved_view.distance, 33.0f);
  EXPECT_EQ(v.camera.distance, 44.0f);
  EXPECT_FALSE(v.fit_stamp);
}

TEST(TileHits, EdgesBelongToTheTileThatStartsThere) {
  ViewState v;
  set_mosaic_grid(v, 1, 2);
  struct Case {
    float x, y;
    std::optional<std::size_t> want;
  };
  // At a width of 1000 each tile takes 500 pixels and owns its left edge but not its right: 499 is
  // in tile 0, 500 in tile 1, and 1000 in none.
  for (const Case c : {Case{0.0f, 0.0f, 0}, Case{499.0f, 10.0f, 0}, Case{500.0f, 10.0f, 1}, Case{999.0f, 10.0f, 1},
                       Case{1000.0f, 10.0f, std::nullopt}, Case{NAN, 10.0f, std::nullopt}}) {
    EXPECT_EQ(model_viewport_at(v, "Model", c.x, c.y, 1000.0f, 400.0f), c.want) << c.x;
  }
  // In "Model" x 900 would fall in tile 1; here the answer is 0.
  EXPECT_EQ(model_viewport_at(v, "Layout1", 900.0f, 10.0f, 1000.0f, 400.0f), 0u);
  EXPECT_FALSE(model_viewport_at(v, "Model", 10.0f, 10.0f, 0.0f, 400.0f));
  const std::optional<ViewportPlacement> hit = view_at_point(v, "Model", 600.0f, 10.0f, 1000.0f, 400.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->index, 1u);
  EXPECT_EQ(hit->rect, (std::array<float, 4>{500.0f, 0.0f, 500.0f, 400.0f}));
}

TEST(ShiftAndDistance, LeaveTheActiveTileAlone) {
  ViewState v;
  set_mosaic_grid(v, 2, 2);
  v.active_viewport = 3;
  shift_model_viewport_views(v, {1.0, 2.0, 0.0});
  EXPECT_EQ(v.model_viewports[0].saved_view.target.x, 1.0);
  // The active tile's saved view stays put because the live camera stands for it.
  EXPECT_EQ(v.model_viewports[3].saved_view.target.x, 0.0);
  // One NaN component cancels the whole shift, so the targets keep their earlier values.
  shift_model_viewport_views(v, {NAN, 2.0, 0.0});
  EXPECT_EQ(v.model_viewports[0].saved_view.target.x, 1.0);
  set_model_viewport_view_value(v, 9.0f);
  EXPECT_EQ(v.model_viewports[2].saved_view.distance, 9.0f);
  EXPECT_NE(v.model_viewports[3].saved_view.distance, 9.0f);
}

TEST(Maximise, DoublesTheDistanceOfAHalfHeightTileAndRestoresIt) {
  ViewState v;
  set_mosaic_grid(v, 2, 1);
  v.camera.distance = 20.0f;
  const std::optional<MaximizedLayout> m = maximize_model_viewport(v, "Model", 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(v.model_viewports.size(), 1u);
  // The tile had half the window's height, so filling the window doubles the distance, 20 / 0.5 =
  // 40, and things keep their size on screen.
  EXPECT_FLOAT_EQ(v.camera.distance, 40.0f);
  EXPECT_EQ(restore_maximized(*m, v), 0u);
  EXPECT_EQ(v.model_viewports.size(), 2u);
  EXPECT_EQ(v.camera.distance, 20.0f);  // untouched: exactly as before
}

TEST(Maximise, RestoreAfterZoomScalesTheNewDistanceBack) {
  ViewState v;
  set_mosaic_grid(v, 2, 1);
  v.camera.distance = 20.0f;
  const std::optional<MaximizedLayout> m = maximize_model_viewport(v, "Model", 1);
  ASSERT_TRUE(m);
  v.camera.distance = 10.0f;
  EXPECT_EQ(restore_maximized(*m, v), 1u);
  // The distance changed while maximised, so the new one is scaled by the tile's height: 10 * 0.5
  // = 5.
  EXPECT_FLOAT_EQ(v.camera.distance, 5.0f);
  EXPECT_EQ(v.active_viewport, 1u);
}

TEST(Maximise, MosaicComesBackAsItWasAfterPanning) {
  ViewState v = mosaic_state(2, 2, 1);
  v.camera.target = {3.0, 4.0, 0.0};
  sync_mosaic_views(v);
  const ViewState before = v;
  const std::optional<MaximizedLayout> m = maximize_model_viewport(v, "Model", 2);
  ASSERT_TRUE(m);
  EXPECT_FALSE(v.mosaic_on);
  v.camera.target = {1000.0, 1000.0, 0.0};
  // Tile 2 was maximised, but the mosaic returns to tile 1, which was active before. The pan made
  // meanwhile is discarded, unlike the zoom in the plain grid above.
  EXPECT_EQ(restore_maximized(*m, v), 1u);
  EXPECT_TRUE(v.mosaic_on);
  EXPECT_EQ(v.camera.target, before.camera.target);
  EXPECT_EQ(v.model_viewports, before.model_viewports);
}

TEST(Maximise, NothingToMaximise) {
  ViewState v;
  EXPECT_FALSE(maximize_model_viewport(v, "Model", 0));  // one tile
  set_mosaic_grid(v, 1, 2);
  EXPECT_FALSE(maximize_model_viewport(v, "Layout1", 0));
  EXPECT_FALSE(maximize_model_viewport(v, "Model", 5));
}

TEST(AspectRatio, TheActiveTileOrTheStoredOne) {
  ViewState v;
  set_mosaic_grid(v, 1, 2);
  v.window_size = {1000.0f, 500.0f};
  // The active tile is half of 1000 by 500, which makes it square.
  EXPECT_FLOAT_EQ(view_aspect_ratio(v, "Model"), 1.0f);
  v.aspect = NAN;
  // "Layout1" uses the stored aspect, and a NaN there becomes the lower limit of 0.01.
  EXPECT_FLOAT_EQ(view_aspect_ratio(v, "Layout1"), 0.01f);
  // A tile without height has no ratio of its own, so the stored 2.5 is used.
  v.model_viewports[0].rect[3] = 0.0f;
  v.aspect = 2.5f;
  EXPECT_FLOAT_EQ(view_aspect_ratio(v, "Model"), 2.5f);
}

TEST(ZoomMosaic, KeepsThePointUnderTheCursorInAnotherCell) {
  ViewState v = mosaic_state(1, 2, 0);
  v.mosaic_gap_x = 5.0;
  v.camera.target = {0.0, 0.0, 0.0};
  // Fills tile 1's saved view, which is read below before the zoom.
  sync_mosaic_views(v);
  const float w = 1200.0f, h = 900.0f;
  // The world point under (900, 300): in cell 1 (its own camera).
  const ViewportRect cell{0.0f, 0.0f, 600.0f, 900.0f};
  // Cells are 600 wide, so window x 900 is 900 - 600 = 300 inside cell 1, and the rectangle starts
  // at zero to match. The same pixel must show the same world point after the zoom, although tile
  // 0 stays active.
  const zaruziru::Vector3 before = v.model_viewports[1].saved_view.screen_to_plane(300.0f, 300.0f, cell);
  ASSERT_TRUE(zoom_mosaic_at(v, "Model", 900.0f, 300.0f, w, h, 2.0f));
  EXPECT_EQ(v.active_viewport, 0u);
  const zaruziru::Vector3 after = v.model_viewports[1].saved_view.screen_to_plane(300.0f, 300.0f, cell);
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
  EXPECT_FLOAT_EQ(v.camera.distance, 8.0f);
}

}  // namespace
}  // namespace vorn::scene
