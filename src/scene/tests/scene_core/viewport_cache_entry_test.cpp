// A viewport marked for refresh is built afresh once, by the next frame that shows it.

#include <gtest/gtest.h>

#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"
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

}  // namespace
}  // namespace vorn::scene
