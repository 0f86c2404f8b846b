// The annotation scales the Scene finds in a drawing and the annotation state of a layout.

#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

Handle add_scale(Scene& scene, const char* name, double paper, double drawing, bool ignored = false) {
  zaruziru::Scale scale(name, paper, drawing);
  scale.second_flag = ignored;
  scale.handle = scene.document.allocate_handle();
  // Copied before the scale is moved into the document, since the moved-from object should not be
  // read afterwards.
  const Handle h = scale.handle;
  scene.document.insert_object(std::move(scale));
  return h;
}

// Clears whatever scales a new scene's document starts with, so that a test sees just those it
// adds itself.
void remove_all_scales(Scene& scene) {
  std::erase_if(scene.document.objects, [](const auto& o) { return o.second->template get_if<zaruziru::Scale>() != nullptr; });
}

TEST(AnnotationScales, NoScalesGiveNoneEverywhere) {
  Scene scene;
  remove_all_scales(scene);
  EXPECT_FALSE(scene.default_annotation_scale().has_value());
  EXPECT_FALSE(scene.active_annotation_scale().has_value());
  scene.layout_name = "Layout1";
  EXPECT_FALSE(scene.active_annotation_scale().has_value());
}

TEST(AnnotationScales, DefaultByNameBeforeTheUnitScale) {
  Scene scene;
  remove_all_scales(scene);
  // Name and ratio disagree on purpose: this one is called 1:2 but has ratio 1. The default must
  // therefore come from the name 1:1, while the unit scale is the first one whose ratio is 1.
  const Handle unit = add_scale(scene, "1:2", 1.0, 1.0);
  const Handle one = add_scale(scene, "1:1", 1.0, 1.0);
  EXPECT_EQ(scene.default_annotation_scale(), one);
  EXPECT_EQ(scene.annotation_scales()->unit_scale, unit);
  EXPECT_EQ(scene.annotation_scale_by_name("1:2"), unit);
}

TEST(AnnotationScales, NamesDifferingInCaseKeepTheFirstAndIgnoredScalesAreNeverFound) {
  Scene scene;
  remove_all_scales(scene);
  const Handle first = add_scale(scene, "Big", 1.0, 10.0);
  add_scale(scene, "BIG", 1.0, 20.0);
  add_scale(scene, "hidden", 1.0, 1.0, true);
  EXPECT_EQ(scene.annotation_scale_by_name("big"), first);
  EXPECT_FALSE(scene.annotation_scale_by_name("hidden").has_value());
  // The hidden scale is the sole one with ratio 1, so being ignored it leaves no unit scale
  // either.
  EXPECT_FALSE(scene.annotation_scales()->unit_scale.has_value());
}

TEST(AnnotationScales, ViewportWithoutHeightsTakesTheScaleNearestOne) {
  Scene scene;
  remove_all_scales(scene);
  add_scale(scene, "1:4", 1.0, 4.0);
  // Its ratio is 1 / 1.1, about 0.91, against 0.25 for the other. With both viewport values zero
  // there is no ratio of heights to match, so closeness to 1 decides.
  const Handle near_one = add_scale(scene, "1:1", 1.0, 1.1);
  zaruziru::Viewport vp;
  vp.view_height = 0.0;
  vp.further_scale = 0.0;
  const Handle v = *scene.document.add_entity(vp);
  EXPECT_EQ(scene.viewport_annotation_scale(v), near_one);
}

TEST(AnnotationScales, LayoutMatchedIgnoringCaseAndItsStateReadFromTheFirstBoolean) {
  Scene scene;
  scene.layout_name = "model";
  const auto table = scene.annotation_scales();
  ASSERT_TRUE(table->layout_object.has_value());
  // No state is stored yet, and without one everything is shown.
  EXPECT_TRUE(scene.annotation_show_all());
  // The annotation state: an integer 290 first, then a boolean false, which decides.
  zaruziru::XRecord record;
  record.handle = scene.document.allocate_handle();
  record.values.push_back(zaruziru::GroupValue{290, std::int16_t{1}});
  record.values.push_back(zaruziru::GroupValue{290, false});
  zaruziru::Dictionary dict;
  dict.handle = scene.document.allocate_handle();
  dict.add_entry("QUORVANE_ANNOTATION_STATE", record.handle);
  // The layout has to refer to the dictionary after it has been moved into the document, so its
  // handle is kept here.
  const Handle dict_handle = dict.handle;
  scene.document.insert_object(std::move(record));
  scene.document.insert_object(std::move(dict));
  scene.document.get_object_mut(*table->layout_object)->xdictionary_handle = dict_handle;
  // The scene has already answered from this document above; it must be told of the direct edits
  // before it is asked again.
  scene.mark_document_changed();
  EXPECT_FALSE(scene.annotation_show_all());
}

TEST(AnnotationScales, SelectedViewportDoesNotChangeTheModelScale) {
  Scene scene;
  const Handle v = *scene.document.add_entity(zaruziru::Viewport());
  scene.selected_handles.insert(v);
  // The selection is the same in both checks; just the layout name changes, and in model space a
  // selected viewport does not count.
  EXPECT_FALSE(scene.active_viewport_handle().has_value());
  scene.layout_name = "Layout1";
  EXPECT_EQ(scene.active_viewport_handle(), v);
}

}  // namespace
}  // namespace vorn::scene
