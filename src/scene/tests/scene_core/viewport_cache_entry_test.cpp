// A viewport marked for refresh is built afresh once, by the next frame that shows it.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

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
  const std::optional<ViewportData> first = build_frame_viewport(scene, views, tile, inputs);
  EXPECT_EQ(scene.viewport_refresh_marks, (std::set<std::uint64_t>{kPaperSheetKey, kPaperViewportKey | 0x2F}));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->force_rasterize);
  const std::optional<ViewportData> second = build_frame_viewport(scene, views, tile, inputs);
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

// The glyphs of a space outlive edits of entities that carry no text: moving a LINE keeps the list a
// frame hands on, moving the TEXT makes a new one.
TEST(ViewportTexts, EditsOfPlainGeometryKeepTheSpacesGlyphs) {
  Scene scene;
  zaruziru::TextStyle style("LABEL");
  style.font_file = "DejaVuSans.ttf";
  (void)scene.document.text_styles.add(style);
  auto label = zaruziru::MText::from_text("Glyphs", {0, 0, 0});
  label.height = 2.5;
  label.style = "LABEL";
  const zaruziru::Handle text = *scene.document.add_entity(label);
  const zaruziru::Handle line = *scene.document.add_entity(zaruziru::Line({0, -5, 0}, {20, -5, 0}));
  scene.mark_document_changed();
  DrawingViews views;
  views.view.camera.target = {10, 0, 0};
  views.view.camera.distance = 60.0f;
  const std::array<float, 2> size{400.0f, 300.0f};
  const auto glyphs = [&] {
    const Primitive frame = build_layout_primitive(scene, views, size, {});
    EXPECT_EQ(frame.viewports.size(), 1u);
    return frame.viewports.empty() ? nullptr : frame.viewports[0].text_verts;
  };
  const auto moved = [&](zaruziru::Handle h) {
    zaruziru::EntityPtr copy = scene.document.get_entity(h)->clone();
    copy->apply_transform(zaruziru::Matrix4::translation({1, 1, 0}));
    ASSERT_TRUE(scene.replace_entity(std::move(copy)));
  };
  const auto first = glyphs();
  ASSERT_TRUE(first);
  ASSERT_FALSE(first->empty());
  moved(line);
  const auto after_line = glyphs();
  EXPECT_EQ(after_line, first) << "a LINE moved: the same list";
  moved(text);
  const auto after_text = glyphs();
  ASSERT_TRUE(after_text);
  EXPECT_NE(after_text, first) << "the TEXT moved: a new list";
  EXPECT_FALSE(after_text->empty());
}

}  // namespace
}  // namespace vorn::scene
