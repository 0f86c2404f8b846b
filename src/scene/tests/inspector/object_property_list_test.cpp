/*
 * Builds small documents, runs object_property_list on them and compares the handle lists in the
 * record it returns. Light handles stay in the order they are met, while the sun, geo data,
 * dynamic block and associative lists come out sorted. The SharedHandleSet tests cover the type
 * behind the light list, which edits in place by value but leaves earlier snapshots and copies
 * alone.
 */
#include <gtest/gtest.h>

#include "scene/inspector/object_property_list.hpp"
#include "inspector_fixtures.hpp"

namespace vorn::scene {
namespace {

using namespace zaruziru;
using test_support::add_light_entity;
using test_support::empty_document;
using test_support::insert_object;
using test_support::insert_render_object;

std::vector<Handle> handles(std::initializer_list<std::uint64_t> values) {
  std::vector<Handle> out;
  for (auto v : values) out.emplace_back(v);
  return out;
}

LightList light_list(std::initializer_list<std::uint64_t> values) {
  LightList list;
  for (auto v : values) list.lights.push_back({Handle{v}, "light"});
  return list;
}

TEST(ObjectPropertyList, AnEmptyDrawingListsOnlyItsLightEntities) {
  Document document = empty_document();
  add_light_entity(document, 0x90);
  add_light_entity(document, 0x80);
  const DocumentObjectData data = object_property_list(document);
  EXPECT_TRUE(data.dynamic_block_handles->empty());
  EXPECT_TRUE(data.assoc_handles->empty());
  EXPECT_TRUE(data.sun_handles->empty());
  EXPECT_TRUE(data.geo_data_handles->empty());
  // 0x90 stays ahead of 0x80, so a sorted light list would fail here.
  EXPECT_EQ(data.light_handles.handles(), handles({0x90, 0x80}));
  ASSERT_FALSE(data.property_groups->empty());
  EXPECT_EQ(data.property_groups->front().title, "Drawing");
}

TEST(ObjectPropertyList, ListsEachLightOnceWhereFirstMet) {
  Document document = empty_document();
  insert_render_object(document, 0x10, light_list({0x50, 0x0, 0x51, 0x50}));
  add_light_entity(document, 0x52);
  add_light_entity(document, 0x51);
  const DocumentObjectData data = object_property_list(document);
  // The second 0x50 is dropped, the null handle is kept like any other, and the entity 0x51 adds
  // nothing because the light list already named it.
  EXPECT_EQ(data.light_handles.handles(), handles({0x50, 0x0, 0x51, 0x52}));
}

TEST(ObjectPropertyList, SortsTheOtherListsByHandle) {
  Document document = empty_document();
  // Each pair goes in with the higher handle first, so a list left in insertion order fails.
  insert_render_object(document, 0x2A0, Sun{});
  insert_render_object(document, 0x1F, Sun{});
  insert_object(document, 0x300, GeoData{});
  insert_object(document, 0x30, GeoData{});
  insert_object(document, 0x70, DynamicBlockObject{});
  insert_object(document, 0x60, DynamicBlockObject{});
  insert_object(document, 0x81, AssociativeObject{});
  insert_object(document, 0x80, AssociativeObject{});
  // The visibility parameter at 0x90 must show up in none of the four lists.
  insert_object(document, 0x90, BlockVisibilityParameter{});
  const DocumentObjectData data = object_property_list(document);
  EXPECT_EQ(*data.sun_handles, handles({0x1F, 0x2A0}));
  EXPECT_EQ(*data.geo_data_handles, handles({0x30, 0x300}));
  EXPECT_EQ(*data.dynamic_block_handles, handles({0x60, 0x70}));
  EXPECT_EQ(*data.assoc_handles, handles({0x80, 0x81}));
}

TEST(ObjectPropertyList, ANewRecordHoldsSixEmptyLists) {
  // A default record already has lists behind its pointers, so readers can dereference them
  // without a null check.
  const DocumentObjectData data;
  EXPECT_TRUE(data.property_groups->empty());
  EXPECT_TRUE(data.light_handles.handles().empty());
  EXPECT_TRUE(data.sun_handles->empty());
}

TEST(SharedHandleSet, AppendsPresentHandlesOnceAndRemovesAbsentOnes) {
  SharedHandleSet set(handles({1, 2, 3, 2}));
  set.insert(Handle{4}, true);
  set.insert(Handle{1}, true);
  EXPECT_EQ(set.handles(), handles({1, 2, 3, 2, 4}));
  // Removal takes out both 2s, at positions one and three, not just the first.
  set.insert(Handle{2}, false);
  EXPECT_EQ(set.handles(), handles({1, 3, 4}));
  set.insert(Handle{9}, false);
  EXPECT_EQ(set.handles(), handles({1, 3, 4}));
}

TEST(SharedHandleSet, ChangesACopyWhenTheListIsShared) {
  SharedHandleSet set(handles({1, 2}));
  // The snapshot and the copy are taken before the insert, so both must still read 1, 2
  // afterwards.
  const auto snapshot = set.snapshot();
  const SharedHandleSet copy = set;
  set.insert(Handle{3}, true);
  EXPECT_EQ(*snapshot, handles({1, 2}));
  EXPECT_EQ(copy.handles(), handles({1, 2}));
  EXPECT_EQ(set.handles(), handles({1, 2, 3}));
}

}  // namespace
}  // namespace vorn::scene
