// A viewport marked for refresh is built afresh once, by the next frame that shows it.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/frame_builder.hpp"
#include "scene/view/viewport_build.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {
namespace {

TEST(ViewportCacheEntry, AMarkIsConsumedByItsOwnViewportOnly) {
  Scene scene;
  DrawingViews views;
  ViewportRequest tile;
  tile.tile = 0;
  tile.rect = {0.0f, 0.0f, 120.0f, 80.0f};
  tile.active = true;
  ViewportRequest paper_viewport;
  paper_viewport.viewport = zaruziru::Handle{0x2F};
  EXPECT_EQ(viewport_key(tile), kModelTileKey);
  EXPECT_EQ(viewport_key(paper_viewport), kPaperViewportKey | 0x2F);
  scene.viewport_refresh_marks = {kModelTileKey, kPaperSheetKey, kPaperViewportKey | 0x2F};

  const ViewportBuildInputs inputs{120.0f, 80.0f, std::nullopt, false, false};
  const std::optional<ViewportData> first = scene.viewport_cache_entry(views, tile, inputs);
  EXPECT_EQ(scene.viewport_refresh_marks, (std::set<std::uint64_t>{kPaperSheetKey, kPaperViewportKey | 0x2F}));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->force_rasterize);
  const std::optional<ViewportData> second = scene.viewport_cache_entry(views, tile, inputs);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->force_rasterize);
}

// The frames take the marks from the Scene alone: a marked viewport is forced once, by the first
// frame that shows it, and the marks of other viewports wait.
TEST(ViewportCacheEntry, FramesConsumeTheScenesMarks) {
  Scene scene;
  DrawingViews views;
  scene.viewport_refresh_marks = {kModelTileKey, kPaperSheetKey};
  const std::array<float, 2> size{120.0f, 80.0f};
  std::vector<bool> forced;
  for (int frame = 0; frame < 2; ++frame) {
    const Primitive p = build_layout_primitive(scene, views, size, {});
    ASSERT_EQ(p.viewports.size(), 1u);
    forced.push_back(p.viewports[0].force_rasterize);
  }
  EXPECT_EQ(forced, (std::vector<bool>{true, false}));
  EXPECT_EQ(scene.viewport_refresh_marks, std::set<std::uint64_t>{kPaperSheetKey});
}

}  // namespace
}  // namespace vorn::scene
