/*
 * Checks the steps that turn a viewport request into data to draw: the display switches, clipping
 * to the window, the camera block, the repair of unusable cameras, linetype scale and the paper
 * sheet. The later tests cover the caches in DrawingViews, first that a reset empties them and
 * then that a build patched after an edit equals one made from nothing. For the latter, frame()
 * runs build_viewport_data with the caches the caller passes, so the same scene can be drawn with
 * warm or with empty caches and the results compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "scene/view/space_contents.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/material_textures.hpp"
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
  // nullopt stands for a viewport without a visual style, so the mode number alone decides. The
  // switches are compared as a whole, and a failure prints the mode.
  for (const Case& c : cases) EXPECT_EQ(display_switches(c.mode, std::nullopt), c.want) << int(c.mode);
}

TEST(DisplaySwitches, VisualStyleDecidesTheShadedModesOnly) {
  DecodedVisualStyle style;
  style.face_lighting_model = 0;  // invisible faces
  style.face_color_mode = 1;
  style.edge_model = 0;
  style.face_lighting_quality = 1;
  // Without a style, mode 4 fills meshes and draws no wireframe. Lighting model 0 turns both
  // round, so a mesh with invisible faces still shows as wires.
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
  // A rectangle is x, y, width, height. Half a pixel of width counts as nothing, and x = -200 with
  // width 100 ends at -100, left of the window. x = -50 with the same width still reaches 50 and
  // is visible.
  const Case cases[] = {
      {{0, 0, 0.5f, 100}, false},   {{-200, 0, 100, 100}, false}, {{0, 0, 0, 100}, false},
      {{0, 0, -5, 100}, false},     {{1000, 0, 100, 100}, false}, {{-50, 0, 100, 100}, true},
      {{10, 10, 100, 100}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(visible_part(c.rect, 800, 600).has_value(), c.visible) << c.rect[0];
}

TEST(VisiblePart, ViewportHalfLeftOfTheAreaKeepsItsScale) {
  const std::array<float, 4> rect{-100, 0, 200, 100};
  // The rectangle spans x from -100 to 100; cutting at the window edge leaves 0 to 100, half of
  // its width and all of its height.
  const std::optional<VisiblePart> v = visible_part(rect, 800, 600);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->lo, (std::array<float, 2>{0, 0}));
  EXPECT_EQ(v->size, (std::array<float, 2>{100, 100}));
  const VisibleTransform t = visible_transform(rect, *v);
  // The right half of the device square [0, 1] maps onto [-1, 1]: x' = 2x - 1.
  EXPECT_FLOAT_EQ(t.scale_x, 2.0f);
  EXPECT_FLOAT_EQ(t.translate_x, -1.0f);
  // The full height is visible, so y passes through unchanged.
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
  // The view is 2 * 100 = 200 world units high over 400 pixels, which gives 0.5 units per pixel.
  EXPECT_FLOAT_EQ(out.uniforms.world_per_pixel, 0.5f);
  // The rectangle as fractions of the whole target: 640 / 1280 and 400 / 800.
  EXPECT_EQ(out.screen_rect, (std::array<float, 4>{0, 0, 0.5f, 0.5f}));
  // in.camera points at this object, so the next call sees the change. A view of no height yields
  // 0.
  camera.distance = 0.0f;
  EXPECT_EQ(viewport_camera_block(in).uniforms.world_per_pixel, 0.0f);
}

TEST(UsableCamera, BadNumbersFallBackToTheDefaultView) {
  struct Case {
    const char* what;
    // Ruins one field of an otherwise default camera. The lambdas capture nothing, which lets them
    // convert to plain function pointers.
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
    // The reason has to name the field that was bad, so each row is known to fail for its own
    // cause and not for another.
    EXPECT_NE(reason.find(c.what), std::string::npos) << c.what;
    CameraInputs in;
    in.camera = &fixed;
    in.rect = {0, 0, 100, 100};
    in.visible = {{0, 0}, {100, 100}};
    in.width = 100;
    in.height = 100;
    // The repaired camera is run through the real camera block, since one NaN or infinity in the
    // rotation would spread to everything drawn with it.
    const Uniforms u = viewport_camera_block(in).uniforms;
    for (const auto& column : u.view_rot)
      for (const float v : column) EXPECT_TRUE(std::isfinite(v)) << c.what;
    EXPECT_GT(u.world_per_pixel, 0.0f) << c.what;
  }
  std::string reason;
  // A usable camera comes back unchanged and leaves the reason empty, so an empty reason means
  // that nothing was replaced.
  EXPECT_EQ(usable_camera(ViewCamera{}, &reason), ViewCamera{});
  EXPECT_TRUE(reason.empty());
}

TEST(ViewDirection, DefaultAndDegenerateRotations) {
  EXPECT_EQ(view_direction(Quat{}), (std::array<float, 3>{0, 0, -1}));
  // A zero quaternion has no length to normalise by and must give the same direction as no
  // rotation.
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
  // A view height above zero gives view / paper, 500 / 10 = 50. With a view height of 0 the stored
  // scale is inverted, 1 / 0.5 = 2, and if that is 0 too the result is 1. A negative view height
  // gives no scale at all.
  const Case cases[] = {
      {500, 10, 0, 50.0f}, {0, 10, 0.5, 2.0f}, {0, 10, 0, 1.0f}, {-500, 10, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(paper_linetype_scale(c.view_height, c.paper_height, c.stored), c.want);
}

TEST(SheetFill, ClosedRectangleBehindEverything) {
  const HatchModel fill = sheet_fill({0, 0, 420, 297}, {1, 1, 1, 1});
  EXPECT_EQ(fill.name, "SOLID");
  ASSERT_TRUE(fill.boundary);
  // Four corners and the first one again, which closes the ring; index 2 is the corner opposite
  // the origin.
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
  // The caches are filled by hand, so the test needs no build. The byte count of 100 is set
  // alongside the entry, because both have to go back to zero together.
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
  // The generation must move on to a new value; whatever remembers the old one can then tell that
  // the viewports are no longer the same.
  EXPECT_NE(views.view.viewport_generation, generation);
  // This count comes from a free function and not from views, so the reset has to reach beyond the
  // object it is called on.
  EXPECT_EQ(material_texture_cache_count(), 0u);
}

}  // namespace
}  // namespace vorn::scene

namespace vorn::scene {
namespace {

using zaruziru::Vector3;

// A model tile of a drawing of lines: each edit is patched into the build, and the face pass is told
// which wires are 3DFACE entities.
class FaceSplitOfPatchedBuilds : public ::testing::Test {
 protected:
  void SetUp() override {
    // Twenty upright lines at x = 0 to 19, from y = 0 to 5. Their handles are kept in order, so
    // lines_[i] is the line at x = i.
    for (int i = 0; i < 20; ++i)
      lines_.push_back(*scene_.add_entity(std::make_shared<zaruziru::Line>(Vector3{double(i), 0, 0}, Vector3{double(i), 5, 0})));
  }

  // Builds one frame of the model tile. The caches live in the views passed in: views_ carries
  // them from frame to frame, a new DrawingViews forces a full build.
  ViewportData frame(DrawingViews& views) {
    ViewportRequest request;
    request.tile = 0;
    request.camera.target = {10.0, 2.5, 0.0};
    request.camera.distance = 40.0f;
    request.rect = {0, 0, 800, 600};
    request.active = true;
    ViewportBuildInputs inputs;
    inputs.width = 800;
    inputs.height = 600;
    std::optional<ViewportData> vd = build_viewport_data(scene_, views, request, inputs);
    EXPECT_TRUE(vd);
    // EXPECT_TRUE does not leave the function, so a failed build is returned as an empty value
    // instead of being dereferenced.
    return vd ? std::move(*vd) : ViewportData{};
  }

  void move_line(std::size_t i, double dx) {
    auto moved = std::make_shared<zaruziru::Line>(Vector3{dx, 0, 0}, Vector3{dx, 9, 0});
    // Keeping the handle makes this a replacement of the same entity, whose wire keeps its name; a
    // new handle would name another entity.
    moved->common.handle = lines_[i];
    ASSERT_TRUE(scene_.replace_entity(moved));
  }

  // The wires and the 3DFACE wires the frame hands on are those of a frame built without any cache.
  void expect_as_built_afresh(const ViewportData& vd) {
    DrawingViews fresh;
    const ViewportData afresh = frame(fresh);
    // A build with empty caches has to look through the wires exactly once.
    EXPECT_EQ(fresh.caches.face_split_scans, 1u);
    // The frame only refers to its wires and has to lock them. fresh stays in scope until the end,
    // so the caches behind the second frame live through the comparison.
    const auto wires = vd.wires.lock(), fresh_wires = afresh.wires.lock();
    ASSERT_TRUE(wires && fresh_wires);
    ASSERT_EQ(wires->size(), fresh_wires->size());
    // Compared index by index, so a patched build must also keep the wires in the order of a full
    // one. Names and point counts are compared, not coordinates.
    for (std::size_t i = 0; i < wires->size(); ++i) {
      EXPECT_EQ((*wires)[i].name, (*fresh_wires)[i].name) << i;
      EXPECT_EQ((*wires)[i].points.size(), (*fresh_wires)[i].points.size()) << i;
    }
    ASSERT_TRUE(vd.face3d_wires && afresh.face3d_wires);
    ASSERT_EQ(vd.face3d_wires->size(), afresh.face3d_wires->size());
    for (std::size_t i = 0; i < vd.face3d_wires->size(); ++i)
      EXPECT_EQ((*vd.face3d_wires)[i].name, (*afresh.face3d_wires)[i].name);
  }

  Scene scene_;
  DrawingViews views_;
  std::vector<zaruziru::Handle> lines_;
};

TEST_F(FaceSplitOfPatchedBuilds, AnEditThatBringsNo3DFaceKeepsTheSplitWithoutLookingThroughTheWires) {
  const ViewportData first = frame(views_);
  EXPECT_EQ(views_.caches.face_split_scans, 1u);
  EXPECT_TRUE(first.face3d_wires->empty());

  move_line(3, 40.0);
  const ViewportData patched = frame(views_);
  ASSERT_TRUE(patched.wire_patch) << "the edit is patched into the build";
  // The content id has to change with the patch, or the frame would pass for the one before the
  // edit.
  EXPECT_NE(patched.wire_content_id, first.wire_content_id);
  EXPECT_EQ(views_.caches.face_split_scans, 1u) << "the patch brought no 3DFACE: nothing was looked through";
  EXPECT_TRUE(patched.face3d_wires->empty());
  expect_as_built_afresh(patched);
  // The frame shows the moved line where it went.
  bool moved = false;
  // A wire is named after its entity's handle in decimal. The comparison here and in the helper
  // would miss wrong coordinates, so the new x of 40 is looked for directly.
  for (const WireModel& w : *patched.wires.lock())
    if (w.name == std::to_string(lines_[3].value))
      for (const auto& p : w.points) moved = moved || p[0] == 40.0f;
  EXPECT_TRUE(moved);
}

TEST_F(FaceSplitOfPatchedBuilds, AnEditThatBringsA3DFaceOrABuildHoldingOneIsLookedThrough) {
  (void)frame(views_);
  auto face = std::make_shared<zaruziru::Face3D>();
  face->corners = {Vector3{0, 0, 0}, Vector3{4, 0, 0}, Vector3{4, 4, 0}, Vector3{0, 4, 0}};
  const zaruziru::Handle added = *scene_.add_entity(face);
  const ViewportData with_face = frame(views_);
  // One scan for the first frame and one more because the patch brought a 3DFACE.
  EXPECT_EQ(views_.caches.face_split_scans, 2u);
  ASSERT_EQ(with_face.face3d_wires->size(), 1u);
  EXPECT_EQ((*with_face.face3d_wires)[0].name, std::to_string(added.value));
  expect_as_built_afresh(with_face);

  // The build holds a 3DFACE: an edit of a line is looked through again.
  move_line(5, -30.0);
  const ViewportData after = frame(views_);
  // Only a line moved, yet the count goes up: skipping the scan needs both a patch and a build
  // without any 3DFACE.
  EXPECT_EQ(views_.caches.face_split_scans, 3u);
  EXPECT_EQ(after.face3d_wires->size(), 1u);
  expect_as_built_afresh(after);
}

}  // namespace
}  // namespace vorn::scene
