#include <gtest/gtest.h>

#include "entities/records.hpp"
#include "objects/basic_objects.hpp"
#include "objects/dictionary_objects.hpp"
#include "objects/family_objects.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/annotation_context_wires.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {
namespace {

using namespace zaruziru;

// A text of model space with representations at 1:1, 1:50 and 1:100, 1:50 being current.
class AnnotativeText : public ::testing::Test {
 protected:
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
      data.insertion_point = {10.0 * n, 0.0};
      context.data = data;
      document.insert_object(context);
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

}  // namespace
}  // namespace vorn::scene
