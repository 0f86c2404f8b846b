/*
 * Checks that a text with one representation per annotation scale draws the right one in the right
 * place. The first fixture builds a model-space text with three scales and asks for the wires that
 * show its representations while it is selected or focused. The second puts a paper-space viewport
 * over the same text and reads the glyph vertices out of the built layout frame. Both keep one
 * scene and one set of views for the whole test, so a later call can reuse what an earlier one
 * cached, and the tests compare such results with the earlier list or with fresh views.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/annotation_context_wires.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/viewport_build.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {
namespace {

using namespace zaruziru;

// A text of model space with representations at 1:1, 1:50 and 1:100, 1:50 being current.
class AnnotativeText : public ::testing::Test {
 protected:
  // The text reaches its representations through a chain of handles: its extension dictionary, the
  // context data manager, the dictionary of annotation scales, then one context object per scale.
  // The chain is built from the far end, because each dictionary entry needs the handle of the
  // object it names.
  void SetUp() override {
    Document& document = scene_.document;
    Dictionary scales;
    scales.handle = document.allocate_handle();
    int n = 0;
    for (const auto& [name, drawing] : {std::pair{"1:1", 1.0}, {"1:50", 50.0}, {"1:100", 100.0}}) {
      Scale scale(name, 1.0, drawing);
      scale.handle = document.allocate_handle();
      scale_handles_.push_back(scale.handle);
      document.insert_object(scale);
      ObjectContextData context;
      context.handle = document.allocate_handle();
      context.scale_handle = scale.handle;
      context.is_default = n == 0;
      TextContextData data;
      // The insertion points lie 10 units apart so that a position tells which representation was
      // drawn: 1:1 at x = 0, 1:50 at x = 10, 1:100 at x = 20.
      data.insertion_point = {10.0 * n, 0.0};
      context.data = data;
      document.insert_object(context);
      // The increment comes last in the pass, so the default flag and the insertion point above
      // still use the count from 0, while the entries are named *A1, *A2 and *A3.
      scales.add_entry("*A" + std::to_string(++n), context.handle);
    }
    document.insert_object(scales);
    Dictionary manager;
    manager.handle = document.allocate_handle();
    manager.add_entry("ACDB_ANNOTATIONSCALES", scales.handle);
    document.insert_object(manager);
    Dictionary xdict;
    xdict.handle = document.allocate_handle();
    xdict.add_entry("AcDbContextDataManager", manager.handle);
    document.insert_object(xdict);
    auto text = std::make_shared<Text>();
    text->value = "AB";
    text->height = 2.5;
    text->common.extra_mut().xdictionary_handle = xdict.handle;
    text_ = *scene_.add_entity(text);
    // The current scale is set apart from the default flag, which the 1:1 context carries.
    document.header.cannoscale = "1:50";
    request_.tile = 0;
    request_.active = true;
  }

  std::shared_ptr<const WireList> wires() {
    return annotation_context_wires(scene_, views_, annotation_view(scene_, request_, nullptr));
  }

  Scene scene_;
  DrawingViews views_;
  ViewportRequest request_;
  std::vector<Handle> scale_handles_;
  Handle text_;
};

// Compares pointers: with nothing to show, the shared empty list itself must come back, not a new
// list without wires.
TEST_F(AnnotativeText, NothingSelectedOrFocusedDrawsNothing) { EXPECT_EQ(wires(), empty_wires()); }

TEST_F(AnnotativeText, SelectedTextShowsTheOtherScalesInTheSelectionColour) {
  scene_.select_handle(text_, true);
  const std::shared_ptr<const WireList> list = wires();
  ASSERT_FALSE(list->empty());
  for (const WireModel& w : *list) {
    EXPECT_EQ(w.color, (std::array<float, 4>{0.15f, 0.55f, 1.0f, 1.0f}));
    EXPECT_TRUE(w.selected);
    for (const TextVertex& v : w.text_verts) {
      EXPECT_EQ(v.color[0], 0.15f);
      EXPECT_EQ(v.color[2], 1.0f);
    }
  }
  // Both sides are shared pointers, so this holds only if the second call returns the same list
  // object, not an equal copy.
  EXPECT_EQ(wires(), list) << "an unchanged selection shares the cached list";
}

TEST_F(AnnotativeText, FocusedTextShowsThemInTheFocusColour) {
  scene_.set_focus_handle(text_);
  const std::shared_ptr<const WireList> list = wires();
  ASSERT_FALSE(list->empty());
  for (const WireModel& w : *list) {
    EXPECT_EQ(w.color, (std::array<float, 4>{0.95f, 0.55f, 0.1f, 1.0f}));
    EXPECT_FALSE(w.selected);
  }
}

// The same text seen through a paper-space viewport of a layout: the viewport's scale picks the
// representation drawn.
class AnnotativeTextInAViewport : public AnnotativeText {
 protected:
  void SetUp() override {
    AnnotativeText::SetUp();
    // In a TrueType font, so that the text is drawn as glyphs.
    TextStyle style("LABEL");
    style.font_file = "DejaVuSans.ttf";
    (void)scene_.document.text_styles.add(style);
    scene_.document.get_entity_mut(text_)->get_if<Text>()->style = "LABEL";
    scene_.layout_name = "Layout1";
    Viewport vp;
    vp.status = 2;
    vp.center = {50, 50, 0};
    vp.width = 40.0;
    vp.height = 30.0;
    // A height of 1500 model units shown in 30 paper units gives 1500 / 30 = 50, the 1:50 scale.
    vp.view_height = 30.0 * 50.0;  // 1:50
    // The view is centred on the insertion point of the 1:50 representation.
    vp.view_target = {10, 0, 0};
    const auto added = scene_.document.add_entity_to_layout(std::make_shared<Viewport>(vp), "Layout1");
    ASSERT_TRUE(added.has_value());
    viewport_ = *added;
    // The document names the first viewport of a layout its own; this layout names none.
    for (auto& [handle, object] : scene_.document.objects)
      if (object && object->get_if<Layout>())
        if (auto* layout = scene_.document.get_object_as_mut<Layout>(handle)) layout->last_active_viewport = {};
    // The edits above went straight to the document, not through the scene's own editing calls, so
    // the scene is told of them here.
    scene_.mark_document_changed();
    views_.view.camera.target = {50, 50, 0};
  }

  // The glyph vertices the viewport's view draws, by frames of these views.
  std::vector<TextVertex> viewport_text(DrawingViews& views) {
    const Primitive frame = build_layout_primitive(scene_, views, {800.0f, 600.0f}, {});
    // The paper sheet has an entry of its own among the frame's viewports; the first entry with
    // another key is taken as the viewport under test.
    for (const ViewportData& vd : frame.viewports)
      if (vd.instance_id != kPaperSheetKey) return *vd.text_verts;
    ADD_FAILURE() << "no view of the viewport";
    return {};
  }

  void set_view_height(double view_height) {
    // The edit is made on a clone and handed to the scene, so the change passes through
    // replace_entity and the stored entity is not altered behind the scene's back.
    auto edited = std::static_pointer_cast<Viewport>(scene_.document.get_entity(viewport_)->clone());
    edited->view_height = view_height;
    ASSERT_TRUE(scene_.replace_entity(std::move(edited)));
  }

  Handle viewport_;
};

// Gives infinity for an empty list, so the test checks that its lists hold vertices before
// comparing.
float leftmost(const std::vector<TextVertex>& verts) {
  float x = std::numeric_limits<float>::infinity();
  for (const TextVertex& v : verts) x = std::min(x, v.pos[0]);
  return x;
}

TEST_F(AnnotativeTextInAViewport, AViewportGivenAnotherScaleDrawsTheTextAtThatScale) {
  const std::vector<TextVertex> at_50 = viewport_text(views_);
  ASSERT_FALSE(at_50.empty());

  // 1:100: the edit names only the VIEWPORT.
  set_view_height(30.0 * 100.0);
  const std::vector<TextVertex> at_100 = viewport_text(views_);
  // Views that have drawn nothing yet give the reference result; they copy only the view state, so
  // the camera matches and any difference comes from what views_ kept.
  DrawingViews fresh;
  fresh.view = views_.view;
  const std::vector<TextVertex> uncached = viewport_text(fresh);
  ASSERT_FALSE(uncached.empty());
  EXPECT_NE(leftmost(uncached), leftmost(at_50)) << "the representation of 1:100 lies elsewhere";
  ASSERT_EQ(at_100.size(), uncached.size());
  for (std::size_t i = 0; i < at_100.size(); ++i) {
    EXPECT_EQ(at_100[i].pos, uncached[i].pos) << i;
    EXPECT_EQ(at_100[i].pos_low, uncached[i].pos_low) << i;
  }

  // An edit that touches no text keeps the list of the viewport's scale.
  (void)scene_.add_entity(std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
  const std::vector<TextVertex> kept = viewport_text(views_);
  ASSERT_EQ(kept.size(), uncached.size());
  EXPECT_EQ(leftmost(kept), leftmost(uncached));
}

}  // namespace
}  // namespace vorn::scene
