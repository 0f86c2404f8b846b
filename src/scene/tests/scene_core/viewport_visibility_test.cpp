// Whether the Model layout still shows anything in its viewports after the grid changed.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/viewport_visibility.hpp"
#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

// The square is 2 by 2 with (x, y) as its lower left corner, so at (0, 0) it spans 0 to 2 on both
// axes.
zaruziru::EntityPtr square_hatch_at(double x, double y) {
  auto hatch = std::make_shared<zaruziru::Hatch>();
  zaruziru::HatchBoundaryPath outer;
  const zaruziru::Vector2 corners[] = {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
  // The modulo closes the loop: edge 3 runs from corner 3 back to corner 0, so the path has no
  // gap.
  for (int i = 0; i < 4; ++i) outer.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  hatch->boundary_paths = {outer};
  hatch->solid_fill = true;
  return hatch;
}

TEST(ViewportVisibility, BoxesOverlapWhenFiniteOrderedAndTouching) {
  ViewportWorldRect rect;
  rect.min = {0, 0};
  rect.max = {10, 10};
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    PlaneBox box;
    bool overlaps;
  };
  // A box reads min x, min y, max x, max y. The reversed box has its corners inside the rect and
  // the unbounded one encloses it, so both are refused for their form and not for their place.
  const Case cases[] = {
      {"inside", {2, 2, 3, 3}, true},
      {"touching the right edge", {10, 5, 12, 6}, true},
      {"just right of it", {10.5, 5, 12, 6}, false},
      {"above", {2, 11, 3, 12}, false},
      {"around it", {-5, -5, 15, 15}, true},
      {"reversed", {3, 3, 2, 2}, false},
      {"unbounded", {-inf, -inf, inf, inf}, false},
      {"not a number", {nan, 2, 3, 3}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(box_overlaps(c.box, rect), c.overlaps) << c.what;
  // The box of the first case overlapped while the rect was finite; a NaN in the rect itself now
  // refuses it.
  rect.max = {nan, 10};
  EXPECT_FALSE(box_overlaps({2, 2, 3, 3}, rect));
}

TEST(ViewportVisibility, PicturesOverlapByTheBoxOfTheirFiniteCorners) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ImageModel picture;
  picture.corners = {{{100, 100, 0}, {110, 100, 0}, {110, 105, 0}, {100, 105, 0}}};
  // The low part is added to the corners: x spans 100.5 to 110.5. The rect starting at 110.25 is
  // therefore met, though the high part alone ends at 110, and the one starting at 111 is missed.
  picture.corners_low = {{{0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0}}};
  const std::vector<PlaneBox> near{{110.25, 0, 200, 200}};
  const std::vector<PlaneBox> beside{{111, 0, 200, 200}};
  EXPECT_TRUE(images_overlap_rects({picture}, near));
  EXPECT_FALSE(images_overlap_rects({picture}, beside));
  EXPECT_FALSE(images_overlap_rects({picture}, {}));
  EXPECT_FALSE(images_overlap_rects({}, near));
  ImageModel lost = picture;
  // With x lost in each of the four corners no finite corner is left to make a box. Such a picture
  // must not hide a good one later in the list.
  for (auto& c : lost.corners) c[0] = nan;
  EXPECT_FALSE(images_overlap_rects({lost, lost}, near));
  EXPECT_TRUE(images_overlap_rects({lost, picture}, near));
  EXPECT_FALSE(images_overlap_rects({picture}, {{200, 0, 110.25, 200}}));
}

TEST(ViewportVisibility, TheWorldRectOfTheDefaultViewIsCentredOnItsTarget) {
  ViewportPlacement placement;
  placement.rect = {0, 0, 200, 100};
  const auto rect = viewport_world_rect(placement);
  ASSERT_TRUE(rect);
  const double half_height = placement.view.view_half_height();
  EXPECT_NEAR(rect->min[1], -half_height, 1e-3);
  EXPECT_NEAR(rect->max[1], half_height, 1e-3);
  // The rect is twice as wide as it is high (200 by 100), so its right edge lies two half heights
  // from the target.
  EXPECT_NEAR(rect->max[0], 2 * half_height, 1e-3);
  // A rect without width or with an infinite extent gives no world rect, so a caller has to test
  // the result before using it.
  placement.rect = {0, 0, 0, 100};
  EXPECT_FALSE(viewport_world_rect(placement));
  placement.rect = {0, 0, 200, std::numeric_limits<float>::infinity()};
  EXPECT_FALSE(viewport_world_rect(placement));
}

TEST(ViewportVisibility, AHatchInViewIsSeenAndContentFarAwayIsNot) {
  Scene scene;
  ViewState view;
  EXPECT_FALSE(scene.content_visible_in_viewports(view, 800, 600));
  (void)scene.add_entity(square_hatch_at(0, 0));
  EXPECT_TRUE(scene.content_visible_in_viewports(view, 800, 600));

  Scene far;
  (void)far.add_entity(square_hatch_at(1e6, 1e6));
  (void)far.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Vector3{1e6, 1e6, 0}, zaruziru::Vector3{1e6 + 1, 1e6, 0}));
  EXPECT_FALSE(far.content_visible_in_viewports(view, 800, 600));
  // Moving the target to the content makes the same scene visible, so the refusal before came from
  // the distance and not from the kind of content.
  view.camera.target = {1e6, 1e6, 0};
  EXPECT_TRUE(far.content_visible_in_viewports(view, 800, 600));
}

TEST(ViewportVisibility, NoWindowOrAPaperLayoutSeesNothing) {
  Scene scene;
  (void)scene.add_entity(square_hatch_at(0, 0));
  const ViewState view;
  EXPECT_FALSE(scene.content_visible_in_viewports(view, 800, 0));
  EXPECT_FALSE(scene.content_visible_in_viewports(view, -800, 600));
  EXPECT_FALSE(scene.content_visible_in_viewports(view, std::numeric_limits<float>::quiet_NaN(), 600));
  // The refused sizes must return before any hatch is built: the cache is still empty although the
  // scene holds one. A call with a usable size placed above this line could fill it.
  EXPECT_TRUE(scene.layout_hatch_cache.empty());
  scene.layout_name = "Layout1";
  EXPECT_FALSE(scene.content_visible_in_viewports(view, 800, 600));
}

}  // namespace
}  // namespace vorn::scene
