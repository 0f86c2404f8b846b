// The paper-space viewports a paper layout shows, and the views a frame of it draws.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/viewport_build.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

class PaperViewports : public ::testing::Test {
 protected:
  void SetUp() override { scene_.layout_name = "Layout1"; }

  Handle add_viewport(std::int16_t status, zaruziru::Vector3 centre) {
    zaruziru::Viewport vp;
    vp.status = status;
    vp.center = centre;
    vp.width = 40.0;
    vp.height = 30.0;
    const auto added = scene_.document.add_entity_to_layout(std::make_shared<zaruziru::Viewport>(vp), "Layout1");
    EXPECT_TRUE(added.has_value());
    // The document names the first viewport of a layout its own; these layouts name none.
    for (auto& [handle, object] : scene_.document.objects)
      if (object && object->get_if<zaruziru::Layout>())
        if (auto* layout = scene_.document.get_object_as_mut<zaruziru::Layout>(handle)) layout->last_active_viewport = {};
    scene_.mark_document_changed();
    return *added;
  }
  zaruziru::Viewport& viewport(Handle h) { return *scene_.document.get_entity_mut(h)->get_if<zaruziru::Viewport>(); }

  Scene scene_;
  DrawingViews views_;
};

TEST_F(PaperViewports, TheLayoutsOwnViewportIsLeftOutByStatusAndPlace) {
  add_viewport(0, {0.2, 0.3, 0});  // at the origin without a status: the layout's own
  const Handle far = add_viewport(0, {5, 5, 0});
  add_viewport(1, {100, 100, 0});  // status 1: the layout's own
  const Handle second = add_viewport(2, {0, 0, 0});
  EXPECT_EQ(paper_layout_viewports(scene_), (std::vector<Handle>{far, second}));
}

TEST_F(PaperViewports, SwitchedOffViewportsAreNotDrawnZoomLockedOnesAre) {
  const Handle locked = add_viewport(2, {50, 50, 0});
  const Handle off = add_viewport(3, {150, 50, 0});
  viewport(locked).status_flags[15] = true;  // zoom locking (16384)
  viewport(off).status_flags[0] = false;     // not enabled (32768)
  scene_.mark_document_changed();
  const std::vector<ViewportRequest> requests = layout_viewport_requests(scene_, views_, 800.0f, 600.0f, 0);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].paper_sheet);
  EXPECT_EQ(requests[1].viewport, locked);
}

TEST_F(PaperViewports, TheListIsKeptUntilTheDrawingChanges) {
  const Handle first = add_viewport(2, {50, 50, 0});
  const auto kept = cached_paper_layout_viewports(scene_, views_.caches);
  EXPECT_EQ(*kept, (std::vector<Handle>{first}));
  EXPECT_EQ(cached_paper_layout_viewports(scene_, views_.caches), kept);
  const Handle second = add_viewport(2, {150, 50, 0});
  EXPECT_EQ(*cached_paper_layout_viewports(scene_, views_.caches), (std::vector<Handle>{first, second}));
  scene_.layout_name = "Model";
  EXPECT_TRUE(cached_paper_layout_viewports(scene_, views_.caches)->empty());
}

TEST_F(PaperViewports, NoSheetNoSizeAndABadCameraStillGiveAFrame) {
  // The layout has no usable limits or extents: no sheet.
  for (auto& [handle, object] : scene_.document.objects)
    if (object && object->get_if<zaruziru::Layout>())
      if (auto* layout = scene_.document.get_object_as_mut<zaruziru::Layout>(handle); layout && layout->name == "Layout1") {
        layout->limits_min = {10, 10};
        layout->limits_max = {0, 0};
        layout->extents_min.x = std::numeric_limits<double>::quiet_NaN();
      }
  const Handle flat = add_viewport(2, {50, 50, 0});
  const Handle inverted = add_viewport(3, {150, 50, 0});
  viewport(flat).width = 0.0;
  viewport(inverted).height = -30.0;
  scene_.mark_document_changed();
  views_.view.camera.target.x = std::numeric_limits<double>::quiet_NaN();
  views_.view.camera.distance = 0.0f;
  for (const Handle h : {flat, inverted}) {
    // A viewport without size keeps a rectangle of at least one pixel.
    const auto rect = paper_viewport_pixel_rect(scene_, sheet_camera_of(usable_camera(views_.view.camera)), h, 800, 600);
    ASSERT_TRUE(rect);
    EXPECT_GE((*rect)[2], 1.0f);
    EXPECT_GE((*rect)[3], 1.0f);
  }
  const Primitive frame = build_layout_primitive(scene_, views_, {800.0f, 600.0f}, {});
  ASSERT_FALSE(frame.viewports.empty());
  for (const ViewportData& vd : frame.viewports) {
    for (const auto& column : vd.uniforms.view_rot)
      for (const float v : column) EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(vd.uniforms.world_per_pixel, 0.0f);
  }
  // The sheet's view: the surround colour and no sheet fill.
  const ViewportData& sheet = frame.viewports.front();
  EXPECT_EQ(sheet.instance_id, kPaperSheetKey);
  EXPECT_TRUE(sheet.hatches->empty());
  EXPECT_EQ(sheet.uniforms.viewport_background[0], kPaperSurroundColor[0]);
}

// With PSLTSCALE on, a viewport's linetypes are scaled by its paper-to-model factor: from its view
// height when it has one, else from its stored scale.
TEST_F(PaperViewports, LinetypesScaleByTheViewHeightElseTheStoredScale) {
  scene_.document.header.psltscale = true;
  const Handle vh = add_viewport(2, {50, 50, 0});
  views_.view.camera.target = {50, 50, 0};
  const auto linetype_scale = [&] {
    scene_.mark_document_changed();
    const Primitive frame = build_layout_primitive(scene_, views_, {800.0f, 600.0f}, {});
    for (const ViewportData& vd : frame.viewports)
      if (vd.instance_id != kPaperSheetKey) return vd.uniforms.linetype_scale;
    ADD_FAILURE() << "no viewport view";
    return 0.0f;
  };
  viewport(vh).view_height = 1500.0;  // 30 paper units show 1500: 1:50
  EXPECT_FLOAT_EQ(linetype_scale(), 50.0f);
  viewport(vh).view_height = 0.0;
  viewport(vh).further_scale = 0.04;  // 1:25
  EXPECT_FLOAT_EQ(linetype_scale(), 25.0f);
  viewport(vh).further_scale = 0.0;
  EXPECT_FLOAT_EQ(linetype_scale(), 1.0f);
}

TEST_F(PaperViewports, AClipEntityBoundsTheViewportsClipOutline) {
  const Handle vh = add_viewport(2, {50, 50, 0});
  views_.view.camera.target = {50, 50, 0};  // the sheet's view looks at the viewport
  auto boundary_of_viewport = [&]() {
    const Primitive frame = build_layout_primitive(scene_, views_, {800.0f, 600.0f}, {});
    EXPECT_EQ(frame.viewports.size(), 2u);
    return frame.viewports.size() == 2 ? *frame.viewports[1].clip_boundary_ndc : std::vector<std::array<float, 2>>{};
  };
  const std::vector<std::array<float, 2>> rectangle = boundary_of_viewport();
  ASSERT_EQ(rectangle.size(), 4u);

  // A triangle over the viewport's lower edge with its apex in the middle of the upper one.
  zaruziru::LwPolyline triangle;
  triangle.closed = true;
  triangle.add_vertex(30, 35);
  triangle.add_vertex(70, 35);
  triangle.add_vertex(50, 65);
  const auto clip = scene_.document.add_entity_to_layout(std::make_shared<zaruziru::LwPolyline>(triangle), "Layout1");
  ASSERT_TRUE(clip);
  viewport(vh).clip_entity = *clip;
  scene_.mark_document_changed();
  const std::vector<std::array<float, 2>> clipped = boundary_of_viewport();
  ASSERT_EQ(clipped.size(), 3u);
  EXPECT_FLOAT_EQ(clipped[0][0], rectangle[0][0]);
  EXPECT_FLOAT_EQ(clipped[0][1], rectangle[0][1]);
  EXPECT_FLOAT_EQ(clipped[1][0], rectangle[1][0]);
  EXPECT_FLOAT_EQ(clipped[2][0], (rectangle[0][0] + rectangle[1][0]) / 2);
  EXPECT_FLOAT_EQ(clipped[2][1], rectangle[2][1]);

  // A clip entity without an outline leaves the viewport without a boundary.
  viewport(vh).clip_entity = Handle{0xFFFFF};
  scene_.mark_document_changed();
  EXPECT_TRUE(boundary_of_viewport().empty());
}

TEST_F(PaperViewports, AViewportsOwnBackgroundFillsIt) {
  const Handle vh = add_viewport(2, {50, 50, 0});
  views_.view.camera.target = {50, 50, 0};  // the sheet's view looks at the viewport
  auto viewport_data = [&]() {
    const Primitive frame = build_layout_primitive(scene_, views_, {800.0f, 600.0f}, {});
    EXPECT_EQ(frame.viewports.size(), 2u);
    return frame.viewports.size() == 2 ? frame.viewports[1] : ViewportData{};
  };
  EXPECT_TRUE(viewport_data().skip_background);  // drawn on the sheet without clearing

  zaruziru::MiscObjectRecord solid;
  solid.handle = scene_.document.allocate_handle();
  solid.value.kind = zaruziru::MiscObjectKind::SolidBackground;
  solid.value.data = zaruziru::RenderViewRepDataBox(zaruziru::RenderViewRepData{zaruziru::SolidBackground{1, 0x00336699}});
  scene_.document.insert_object(std::make_shared<zaruziru::MiscObjectRecord>(solid));
  viewport(vh).background = solid.handle;
  scene_.mark_document_changed();
  const ViewportData filled = viewport_data();
  EXPECT_FALSE(filled.skip_background);
  EXPECT_EQ(filled.uniforms.viewport_background,
            (std::array<float, 4>{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f}));
  EXPECT_EQ(filled.clip_boundary_ndc->size(), 4u);

  // A handle that names no background object leaves the viewport as it was.
  viewport(vh).background = Handle{0xFFFFF};
  scene_.mark_document_changed();
  EXPECT_TRUE(viewport_data().skip_background);
}

}  // namespace
}  // namespace vorn::scene
