/*
 * Checks wheel zooming over model tiles and the centre of the active viewport. zoom_tile_at_cursor
 * picks a tile from the cursor, or takes the held one, makes it active unless the mosaic is on,
 * and zooms its camera about the cursor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/viewport_navigation/model_tiles.hpp"
#include "scene/viewport_navigation/wheel_zoom.hpp"

namespace vorn::scene {
namespace {

ViewState two_tiles() {
  ViewState v;
  v.camera.distance = 10.0f;
  set_mosaic_grid(v, 1, 2);
  return v;
}

TEST(WheelZoom, RefusesBadInputWithoutChange) {
  struct Case {
    float x, y, w, h, steps;
    std::optional<std::size_t> held;
  };
  // In order: no steps, no width, a negative height, steps that are not a number, a held index
  // past the two tiles, and a cursor right of the area with no tile held.
  for (const Case c : {Case{10, 10, 1000, 500, 0, std::nullopt}, Case{10, 10, 0, 500, 1, std::nullopt},
                       Case{10, 10, 1000, -1, 1, std::nullopt}, Case{10, 10, 1000, 500, NAN, std::nullopt},
                       Case{10, 10, 1000, 500, 1, 7}, Case{1200, 10, 1000, 500, 1, std::nullopt}}) {
    ViewState v = two_tiles();
    const ViewState before = v;
    EXPECT_FALSE(zoom_tile_at_cursor(v, "Model", c.x, c.y, c.w, c.h, c.steps, c.held).handled);
    EXPECT_EQ(v.camera, before.camera);
    EXPECT_EQ(v.viewport_generation, before.viewport_generation);
  }
}

TEST(WheelZoom, KeepsTheDrawingPointUnderTheCursor) {
  ViewState v = two_tiles();
  // The first tile's pixels, the left half of the 1000 x 500 area; the drawing point must be
  // measured in the tile's own rectangle.
  const ViewportRect rect{0.0f, 0.0f, 500.0f, 500.0f};
  const zaruziru::Vector3 before = v.camera.screen_to_plane(120.0f, 80.0f, rect);
  const WheelZoomResult r = zoom_tile_at_cursor(v, "Model", 120.0f, 80.0f, 1000.0f, 500.0f, 2.0f, std::nullopt);
  ASSERT_TRUE(r.handled);
  EXPECT_EQ(r.index, 0u);
  const zaruziru::Vector3 after = v.camera.screen_to_plane(120.0f, 80.0f, rect);
  EXPECT_NEAR(after.x, before.x, 1e-4);
  EXPECT_NEAR(after.y, before.y, 1e-4);
  // Two steps in take a fifth off the distance, 10 to 8, and the view no longer counts as a fit.
  EXPECT_FLOAT_EQ(v.camera.distance, 8.0f);
  EXPECT_FALSE(v.fit_stamp);
}

TEST(WheelZoom, ActivatesTheTileUnderTheCursor) {
  ViewState v = two_tiles();
  v.camera.distance = 12.0f;  // the first tile's live camera
  const WheelZoomResult r = zoom_tile_at_cursor(v, "Model", 500.0f, 10.0f, 1000.0f, 500.0f, 1.0f, std::nullopt);
  ASSERT_TRUE(r.handled);
  EXPECT_EQ(r.index, 1u);  // the boundary belongs to the tile that starts there
  EXPECT_EQ(v.active_viewport, 1u);
  // The live camera is stored back into the tile that was active before the other takes over, so
  // its zoom is not lost.
  EXPECT_EQ(v.model_viewports[0].saved_view.distance, 12.0f);
}

TEST(WheelZoom, HeldTileClampsTheCursorToItsEdge) {
  ViewState v = two_tiles();
  const WheelZoomResult r = zoom_tile_at_cursor(v, "Model", 900.0f, 10.0f, 1000.0f, 500.0f, 1.0f, 0);
  ASSERT_TRUE(r.handled);
  EXPECT_EQ(r.index, 0u);
  EXPECT_EQ(v.active_viewport, 0u);
}

TEST(WheelZoom, MosaicZoomsAsOnePicture) {
  ViewState v;
  v.camera.distance = 10.0f;
  set_mosaic_grid(v, 2, 2);
  v.mosaic_on = true;
  const WheelZoomResult r = zoom_tile_at_cursor(v, "Model", 900.0f, 400.0f, 1000.0f, 500.0f, 1.0f, std::nullopt);
  EXPECT_TRUE(r.handled);
  EXPECT_EQ(r.index, 3u);
  EXPECT_EQ(v.active_viewport, 0u);  // the mosaic does not follow the pointer
}

TEST(ActiveCentre, EmptyListAndPaperLayout) {
  ViewState v;
  v.model_viewports.clear();
  // In the model a width of 0.5 counts as one pixel, giving 0.5; a paper layout halves it as it
  // is, giving 0.25.
  EXPECT_EQ(active_viewport_center(v, "Model", 0.5f, 10.0f), (std::array<float, 2>{0.5f, 5.0f}));
  EXPECT_EQ(active_viewport_center(v, "Layout1", 0.5f, 10.0f), (std::array<float, 2>{0.25f, 5.0f}));
  ViewState tiles = two_tiles();
  tiles.active_viewport = 1;
  EXPECT_EQ(active_viewport_center(tiles, "Model", 1000.0f, 500.0f), (std::array<float, 2>{750.0f, 250.0f}));
}

}  // namespace
}  // namespace vorn::scene
