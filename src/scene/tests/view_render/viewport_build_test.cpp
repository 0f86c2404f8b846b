#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scene/layout/space_contents.hpp"
#include "scene/view/material_textures.hpp"
#include "scene/view/viewport_build.hpp"

namespace vorn::scene {
namespace {

TEST(DisplaySwitches, RenderModesWithoutVisualStyle) {
  struct Case {
    std::uint8_t mode;
    DisplaySwitches want;
  };
  // mesh_fill, view_wireframe, show_2d_solid_fills, show_3d_edges, hidden_line, flat_shading
  const Case cases[] = {
      {0, {false, true, true, true, false, false}}, {1, {false, true, false, true, false, false}},
      {2, {true, false, true, true, true, false}},  {3, {true, false, true, false, false, true}},
      {4, {true, false, true, false, false, false}}, {5, {true, false, true, true, false, true}},
      {6, {true, false, true, true, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(display_switches(c.mode, std::nullopt), c.want) << int(c.mode);
}

TEST(DisplaySwitches, VisualStyleDecidesTheShadedModesOnly) {
  DecodedVisualStyle style;
  style.face_lighting_model = 0;  // invisible faces
  style.face_color_mode = 1;
  style.edge_model = 0;
  style.face_lighting_quality = 1;
  const DisplaySwitches shaded = display_switches(4, style);
  EXPECT_FALSE(shaded.mesh_fill);
  EXPECT_TRUE(shaded.view_wireframe);
  EXPECT_FALSE(shaded.show_3d_edges);
  EXPECT_TRUE(shaded.flat_shading);
  // Modes 0 and 1 never consult the style.
  EXPECT_EQ(display_switches(1, style), display_switches(1, std::nullopt));
}

TEST(VisiblePart, EmptyOrOutsideRectanglesShowNothing) {
  struct Case {
    std::array<float, 4> rect;
    bool visible;
  };
  const Case cases[] = {
      {{0, 0, 0.5f, 100}, false},   {{-200, 0, 100, 100}, false}, {{0, 0, 0, 100}, false},
      {{0, 0, -5, 100}, false},     {{1000, 0, 100, 100}, false}, {{-50, 0, 100, 100}, true},
      {{10, 10, 100, 100}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(visible_part(c.rect, 800, 600).has_value(), c.visible) << c.rect[0];
}

TEST(VisiblePart, ViewportHalfLeftOfTheAreaKeepsItsScale) {
  const std::array<float, 4> rect{-100, 0, 200, 100};
  const std::optional<VisiblePart> v = visible_part(rect, 800, 600);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->lo, (std::array<float, 2>{0, 0}));
  EXPECT_EQ(v->size, (std::array<float, 2>{100, 100}));
  const VisibleTransform t = visible_transform(rect, *v);
  // The right half of the device square [0, 1] maps onto [-1, 1]: x' = 2x - 1.
  EXPECT_FLOAT_EQ(t.scale_x, 2.0f);
  EXPECT_FLOAT_EQ(t.translate_x, -1.0f);
  EXPECT_FLOAT_EQ(t.scale_y, 1.0f);
  EXPECT_FLOAT_EQ(t.translate_y, 0.0f);
}

TEST(ViewportCameraBlock, WorldPerPixelAndScreenRect) {
  ViewCamera camera;
  camera.fov = 2.0f * std::atan(1.0f);  // tan(fov / 2) = 1
  camera.distance = 100.0f;             // half view height 100
  CameraInputs in;
  in.camera = &camera;
  in.rect = {0, 0, 640, 400};
  in.visible = {{0, 0}, {640, 400}};
  in.width = 1280;
  in.height = 800;
  const ViewportCamera out = viewport_camera_block(in);
  EXPECT_FLOAT_EQ(out.uniforms.world_per_pixel, 0.5f);
  EXPECT_EQ(out.screen_rect, (std::array<float, 4>{0, 0, 0.5f, 0.5f}));
  camera.distance = 0.0f;
  EXPECT_EQ(viewport_camera_block(in).uniforms.world_per_pixel, 0.0f);
}

TEST(UsableCamera, BadNumbersFallBackToTheDefaultView) {
  struct Case {
    const char* what;
    void (*spoil)(ViewCamera&);
  };
  const Case cases[] = {
      {"target", [](ViewCamera& c) { c.target.x = std::numeric_limits<double>::infinity(); }},
      {"distance", [](ViewCamera& c) { c.distance = 0.0f; }},
      {"distance", [](ViewCamera& c) { c.distance = std::numeric_limits<float>::quiet_NaN(); }},
      {"field-of-view", [](ViewCamera& c) { c.fov = -1.0f; }},
      {"rotation", [](ViewCamera& c) { c.rotation = Quat{0, 0, 0, 0}; }},
  };
  for (const Case& c : cases) {
    ViewCamera camera;
    c.spoil(camera);
    std::string reason;
    const ViewCamera fixed = usable_camera(camera, &reason);
    EXPECT_NE(reason.find(c.what), std::string::npos) << c.what;
    CameraInputs in;
    in.camera = &fixed;
    in.rect = {0, 0, 100, 100};
    in.visible = {{0, 0}, {100, 100}};
    in.width = 100;
    in.height = 100;
    const Uniforms u = viewport_camera_block(in).uniforms;
    for (const auto& column : u.view_rot)
      for (const float v : column) EXPECT_TRUE(std::isfinite(v)) << c.what;
    EXPECT_GT(u.world_per_pixel, 0.0f) << c.what;
  }
  std::string reason;
  EXPECT_EQ(usable_camera(ViewCamera{}, &reason), ViewCamera{});
  EXPECT_TRUE(reason.empty());
}

TEST(ViewDirection, DefaultAndDegenerateRotations) {
  EXPECT_EQ(view_direction(Quat{}), (std::array<float, 3>{0, 0, -1}));
  EXPECT_EQ(view_direction(Quat{0, 0, 0, 0}), (std::array<float, 3>{0, 0, -1}));
  // Half a turn about X looks up the Z axis.
  const std::array<float, 3> d = view_direction(Quat{1, 0, 0, 0});
  EXPECT_NEAR(d[2], 1.0f, 1e-6f);
}

TEST(PaperLinetypeScale, ScaleOfThePaperViewport) {
  struct Case {
    double view_height, paper_height, stored;
    std::optional<float> want;
  };
  const Case cases[] = {
      {500, 10, 0, 50.0f}, {0, 10, 0.5, 2.0f}, {0, 10, 0, 1.0f}, {-500, 10, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(paper_linetype_scale(c.view_height, c.paper_height, c.stored), c.want);
}

TEST(SheetFill, ClosedRectangleBehindEverything) {
  const HatchModel fill = sheet_fill({0, 0, 420, 297}, {1, 1, 1, 1});
  EXPECT_EQ(fill.name, "SOLID");
  ASSERT_TRUE(fill.boundary);
  ASSERT_EQ(fill.boundary->size(), 5u);
  EXPECT_EQ(fill.boundary->front(), fill.boundary->back());
  EXPECT_EQ((*fill.boundary)[2], (std::array<float, 2>{420, 297}));
  EXPECT_EQ(fill.draw_depth, -2.0f);
}

}  // namespace
}  // namespace vorn::scene

namespace vorn::scene {
namespace {

TEST(DrawingViewsReset, NothingOfThePreviousDrawingStaysCached) {
  DrawingViews views;
  views.caches.contents[7] = {1, 1, SpaceContents{empty_hatches(), empty_hatches(), empty_images(), 100}};
  views.caches.content_bytes = 100;
  views.caches.texts.push_back({3, 0, empty_text_verts()});
  views.hover_region = 4;
  views.view.extents_cache = std::make_pair(std::uint64_t{5}, FittedBox{});
  const std::uint64_t generation = views.view.viewport_generation;
  views.reset_for_new_drawing();
  EXPECT_TRUE(views.caches.contents.empty());
  EXPECT_EQ(views.caches.content_bytes, 0u);
  EXPECT_TRUE(views.caches.texts.empty());
  EXPECT_FALSE(views.hover_region);
  EXPECT_FALSE(views.view.extents_cache);
  EXPECT_NE(views.view.viewport_generation, generation);
  EXPECT_EQ(material_texture_cache_count(), 0u);
}

}  // namespace
}  // namespace vorn::scene
