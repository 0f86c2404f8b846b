/*
 * Checks the zoom commands that fit a drawing's extents or chosen entities into a view. Each test
 * adds what it needs to the fixture's one line, calls a zoom function on the Scene and its
 * DrawingViews, and reads back where the fit went. With no active paper viewport that is the live
 * camera, and the tiles' saved views where there are several. With one it is the Viewport entity
 * in the document, unless its zoom is locked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/camera_ops/zoom_variants.hpp"
#include "scene/mod/scene.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

// A model space of one line from (0, 0) to (40, 20), viewed through a 1200 x 900 drawing area.
class ZoomVariants : public ::testing::Test {
 protected:
  void SetUp() override {
    line_ = *scene_.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{40, 20, 0}));
    // No window exists here, so the size and aspect the fits rely on are set by hand.
    views_.view.window_size = {1200.0f, 900.0f};
    views_.view.aspect = 1200.0f / 900.0f;
  }

  Scene scene_;
  DrawingViews views_;
  Handle line_;
};

TEST_F(ZoomVariants, MosaicPutsTheActiveCellOneColumnLeftAndHalfARowUp) {
  ViewState& v = views_.view;
  set_mosaic_grid(v, 2, 3);
  v.mosaic_on = true;
  v.mosaic_gap_x = 4.0;
  v.mosaic_gap_y = 6.0;
  v.active_viewport = 0;
  zoom_extents_mosaic(scene_, views_);
  ASSERT_TRUE(v.camera.fitted_box);
  const FittedBox& box = *v.camera.fitted_box;
  const double cx = (box.min[0] + box.max[0]) / 2.0, cy = (box.min[1] + box.max[1]) / 2.0;
  const std::optional<std::array<double, 2>> cell = mosaic_cell_extent(v);
  ASSERT_TRUE(cell);
  // Cell 0 is the top left of two rows and three columns, while the box's centre belongs in the
  // middle column, between the rows. Its camera therefore sits one cell and gap to the left and
  // half of one up.
  EXPECT_NEAR(v.camera.target.x, cx - ((*cell)[0] + 4.0), 1e-3);
  EXPECT_NEAR(v.camera.target.y, cy + 0.5 * ((*cell)[1] + 6.0), 1e-3);
  // The three columns of cells together span the box's width (with the fit's margin).
  EXPECT_GE(3.0 * (*cell)[0], 40.0);
  // The other cells follow the live camera.
  EXPECT_NEAR(v.model_viewports[5].saved_view.target.x, v.camera.target.x + 2.0 * ((*cell)[0] + 4.0), 1e-3);
}

TEST_F(ZoomVariants, MosaicOffIsZoomExtents) {
  ViewState& v = views_.view;
  const std::uint64_t before = v.viewport_generation;
  zoom_extents_mosaic(scene_, views_);
  EXPECT_NE(v.viewport_generation, before);
  EXPECT_NEAR(v.camera.target.x, 20.0, 1e-4);
  EXPECT_NEAR(v.camera.target.y, 10.0, 1e-4);
}

TEST_F(ZoomVariants, AllTilesFitTheSameBoxAndATileWithoutHeightUsesTheStoredAspect) {
  ViewState& v = views_.view;
  ModelTile left{{0.0f, 0.0f, 0.5f, 1.0f}, v.camera, 0, 0, 0};
  // A tile of no height has no aspect of its own, since its width would be divided by zero.
  ModelTile flat{{0.5f, 0.0f, 0.5f, 0.0f}, v.camera, 0, 0, 0};
  v.model_viewports = {left, flat};
  v.active_viewport = 0;
  zoom_extents_all_viewports(scene_, views_);
  ASSERT_TRUE(v.camera.fitted_box);
  EXPECT_EQ(v.model_viewports[0].saved_view, v.camera);
  ViewCamera want = flat.saved_view;
  // The aspect is written out because the call replaces v.aspect: afterwards it is that of the
  // active left tile, 600 / 900, and no longer the 1200 / 900 the flat tile was fitted with.
  want.fit_box(v.camera.fitted_box->min, v.camera.fitted_box->max, 1200.0f / 900.0f);
  EXPECT_EQ(v.model_viewports[1].saved_view, want);
  EXPECT_FLOAT_EQ(v.aspect, 600.0f / 900.0f);
}

TEST_F(ZoomVariants, ZoomToHandlesFramesTheEntities) {
  // A handle that names no entity gives no box, so nothing is fitted and the call reports false.
  EXPECT_FALSE(zoom_to_handles(scene_, views_, {Handle{0xFFFFFF}}));
  const std::uint64_t before = views_.view.viewport_generation;
  EXPECT_TRUE(zoom_to_handles(scene_, views_, {line_}));
  EXPECT_NE(views_.view.viewport_generation, before);
  ASSERT_TRUE(views_.view.camera.fitted_box);
  EXPECT_FLOAT_EQ(views_.view.camera.fitted_box->max[0], 40.0f);
  EXPECT_NEAR(views_.view.camera.target.x, 20.0, 1e-4);
  // The stamp ties the fit to the document's present state.
  EXPECT_EQ(views_.view.fit_stamp, scene_.document_stamp);
}

TEST_F(ZoomVariants, ZoomLockedPaperViewportRefusesEveryFit) {
  auto vp = std::make_shared<zaruziru::Viewport>();
  vp->status_flags[15] = true;  // zoom locked
  const Handle h = *scene_.add_entity(vp);
  views_.active_paper_viewport = h;
  const ViewCamera before = views_.view.camera;
  EXPECT_FALSE(zoom_to_handles(scene_, views_, {line_}));
  // Both ways of fitting must refuse, and the live camera must not take the fit in the locked
  // viewport's place.
  EXPECT_FALSE(zoom_extents(scene_, views_));
  EXPECT_EQ(views_.view.camera, before);
}

TEST_F(ZoomVariants, ActivePaperViewportTakesTheFitIntoItsEntity) {
  auto vp = std::make_shared<zaruziru::Viewport>();
  vp->width = 200.0;
  vp->height = 100.0;
  // An offset far from the line: the fit must clear it, as the view would otherwise be centred 500
  // units away from the new target.
  vp->view_center = {500.0, 500.0};
  const Handle h = *scene_.add_entity(vp);
  views_.active_paper_viewport = h;
  const std::uint64_t before = views_.view.viewport_generation;
  EXPECT_TRUE(zoom_to_handles(scene_, views_, {line_}));
  EXPECT_NE(views_.view.viewport_generation, before);
  const auto* fitted = scene_.document.get_entity_as<zaruziru::Viewport>(h);
  ASSERT_TRUE(fitted);
  EXPECT_NEAR(fitted->view_target.x, 20.0, 1e-4);
  EXPECT_NEAR(fitted->view_target.y, 10.0, 1e-4);
  EXPECT_EQ(fitted->view_center.x, 0.0);
  EXPECT_EQ(fitted->view_center.y, 0.0);
  // The 40 x 20 line in a 2:1 viewport, with the fit's margin.
  EXPECT_GT(fitted->view_height, 20.0);
  // The viewport's 2:1 shape matches the line's box, so the height is 20 plus the margin.
  EXPECT_LT(fitted->view_height, 30.0);
}

// The fit stores the scale the viewport then shows, paper height per view height; the viewport then
// has the same annotation scale by that stored scale as by its view, should its view height be gone.
TEST_F(ZoomVariants, TheFitOfAPaperViewportStoresItsScale) {
  for (const auto& [name, paper] : {std::pair{"1:1", 1.0}, {"2:1", 2.0}, {"10:1", 10.0}}) {
    zaruziru::Scale scale(name, paper, 1.0);
    // The scale is given its handle before it is inserted, so that the lookup below can find it by
    // that handle.
    scale.handle = scene_.document.allocate_handle();
    scene_.document.insert_object(scale);
  }
  auto vp = std::make_shared<zaruziru::Viewport>();
  vp->width = 200.0;
  vp->height = 100.0;
  vp->further_scale = 0.0;
  const Handle h = *scene_.add_entity(vp);
  views_.active_paper_viewport = h;
  ASSERT_TRUE(zoom_to_handles(scene_, views_, {line_}));
  const auto* fitted = scene_.document.get_entity_as<zaruziru::Viewport>(h);
  ASSERT_TRUE(fitted);
  // Paper height over view height: with about 22 units shown, 100 / 22 is about 4.5, for which 2:1
  // is expected among the scales 1, 2 and 10.
  EXPECT_DOUBLE_EQ(fitted->further_scale, 100.0 / fitted->view_height);
  const std::optional<Handle> shown = scene_.viewport_annotation_scale(h);
  ASSERT_TRUE(shown);
  EXPECT_EQ(scene_.document.get_object_as<zaruziru::Scale>(*shown)->name, "2:1");  // 100 units show about 22

  // The entity is read through a const pointer, so each change is made on a clone that then
  // replaces it in the scene. Without a view height, only the stored scale is left to tell the
  // annotation scale.
  auto without_view = std::static_pointer_cast<zaruziru::Viewport>(fitted->clone());
  without_view->view_height = 0.0;
  ASSERT_TRUE(scene_.replace_entity(without_view));
  EXPECT_EQ(scene_.viewport_annotation_scale(h), shown);

  // A further fit stores the scale it leaves.
  without_view = std::static_pointer_cast<zaruziru::Viewport>(without_view->clone());
  without_view->view_height = 22.0;
  ASSERT_TRUE(scene_.replace_entity(without_view));
  // The extents grow to 400 x 200, so the view must show more than 200 units in 100 of paper, a
  // scale below 0.5.
  ASSERT_TRUE(scene_.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{400, 200, 0})));
  EXPECT_TRUE(zoom_extents(scene_, views_));
  // Fetched again, because the entity has been replaced since the pointer was taken.
  fitted = scene_.document.get_entity_as<zaruziru::Viewport>(h);
  EXPECT_DOUBLE_EQ(fitted->further_scale, 100.0 / fitted->view_height);
  EXPECT_LT(fitted->further_scale, 0.5);
}

}  // namespace
}  // namespace vorn::scene
