// The resident build: its memo, its key, the wire index, the markers and the draw-order sort.

#include <gtest/gtest.h>

#include <cmath>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/location_markers.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_loops.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

TEST(WireHandleNames, ParseTable) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> handle;
  };
  // One leading plus is accepted, then digits alone up to the end; a minus, a space or a trailing
  // letter spoils the whole name. The largest 64-bit value still reads, and one more is refused
  // instead of wrapping round to 0.
  const Case cases[] = {{"42", 42},       {"+12", 12},         {"-12", std::nullopt}, {"12a", std::nullopt},
                        {"", std::nullopt}, {"+", std::nullopt}, {"18446744073709551615", ~std::uint64_t{0}},
                        {"18446744073709551616", std::nullopt},  {" 1", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(parse_wire_handle(c.name), c.handle) << c.name;
}

TEST(DrawOrderKeys, SortHandleOrOwnHandleOrLast) {
  // Handle 42 is to be drawn as if it were 5. A handle without an entry, such as 7, sorts by its
  // own value, and a name that is no handle gets the largest key and so comes last.
  HandleMap<Handle> table{{Handle{42}, Handle{5}}};
  const auto key = [&](const char* name) {
    WireModel w;
    w.name = name;
    return wire_draw_order_key(w, table);
  };
  EXPECT_EQ(key("42"), 5u);
  EXPECT_EQ(key("+7"), 7u);
  EXPECT_EQ(key("-1"), ~std::uint64_t{0});
  EXPECT_EQ(key(""), ~std::uint64_t{0});
  EXPECT_EQ(key("12a"), ~std::uint64_t{0});
}

TEST(DrawOrderKeys, RadixSortIsStableAndPutsNamelessWiresLast) {
  // With 3 mapped to 1, the keys of the wires below are 9, largest, 1, 5, 9, 2, which sorts them
  // as 3, 2, 5, 9, 9, marker.
  HandleMap<Handle> table{{Handle{3}, Handle{1}}};
  WireList wires;
  for (const char* name : {"9", "marker", "3", "5", "9", "2"}) {
    WireModel w;
    w.name = name;
    // The colour index serves as a tag for the place in the input, so that the two wires named "9"
    // can be told apart after sorting.
    w.aci = static_cast<std::uint8_t>(wires.size());
    wires.push_back(w);
  }
  sort_wires_by_draw_order(wires, table);
  std::vector<std::string> names;
  std::vector<int> positions;
  for (const auto& w : wires) {
    names.push_back(w.name);
    positions.push_back(w.aci);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"3", "2", "5", "9", "9", "marker"}));
  // Input places 0 and 4 are the two equal keys; 0 staying ahead of 4 is what shows that the sort
  // is stable.
  EXPECT_EQ(positions, (std::vector<int>{2, 5, 3, 0, 4, 1}));
}

TEST(Markers, ShapesHaveTheirPointCounts) {
  const auto geo = geographic_marker_shape({1, 2, 3}, {0, 0}, 3.0);
  EXPECT_EQ(geo.size(), 82u);
  EXPECT_DOUBLE_EQ(geo.back().x, 1.0);
  EXPECT_DOUBLE_EQ(geo.back().y, 2.0 + 4.8);
  EXPECT_DOUBLE_EQ(geo.back().z, 3.0);
  const auto camera = camera_marker_shape({0, 0, 0}, {0, 0, -1}, 3.0);
  EXPECT_EQ(camera.size(), 65u);
  // A NaN in x marks a break between two runs of points, so only the other points need a finite y.
  for (const auto& p : camera) EXPECT_TRUE(std::isnan(p.x) || std::isfinite(p.y));
}

TEST(Markers, OnlyPerspectiveViewsGetACamera) {
  zaruziru::Document doc;
  zaruziru::View plain;
  plain.name = "PLAIN";
  plain.handle = doc.allocate_handle();
  (void)doc.views.add(plain);
  zaruziru::View persp;
  persp.name = "PERSP";
  persp.perspective = true;
  // A direction of zero length cannot be normalised; the view must get its marker all the same.
  persp.direction = {0, 0, 0};
  persp.handle = doc.allocate_handle();
  (void)doc.views.add(persp);
  WireList wires;
  append_location_and_camera_markers(doc, wires);
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(wires[0].name, "camera-" + std::to_string(persp.handle.value));
  // The prefix keeps the name from reading as a handle, so the marker is not taken for an entity
  // and sorts behind the entities' wires.
  EXPECT_FALSE(parse_wire_handle(wires[0].name).has_value());
}

TEST(ResidentBuild, SameSpaceTwiceIsTheSameBuildAndAnotherBackgroundAnother) {
  Scene scene;
  zaruziru::GeoData geo;
  geo.handle = scene.document.allocate_handle();
  scene.document.insert_object(std::move(geo));
  const ResidentBuild first = scene.current_space_build(nullptr);
  EXPECT_EQ(scene.current_space_build(nullptr), first);
  scene.model_background = {1, 1, 1, 1};
  const ResidentBuild white = scene.current_space_build(nullptr);
  EXPECT_NE(white, first);
  scene.model_background = kModelBackground;
  // Going back to the first background returns the first build itself, so the memo must hold
  // builds for more than one key at a time.
  EXPECT_EQ(scene.current_space_build(nullptr), first);
}

// A build of thousands of wires joins them into one list of its own: each entity's wire lands at its
// place, whole, in entity order, however the pool split the conversion.
TEST(ResidentBuild, ALargeSpaceJoinsItsWiresInEntityOrder) {
  Scene scene;
  scene.resident_memo_allowed = false;
  std::vector<Handle> lines;
  // Each line has its own x, and its height runs through 1 to 7, so a wire at the wrong place or
  // with another's points would be noticed.
  for (int i = 0; i < 5000; ++i)
    lines.push_back(*scene.document.add_entity(zaruziru::Line({double(i), 0, 0}, {double(i), double(1 + i % 7), 0})));
  const ResidentBuild build = scene.current_space_build(nullptr);
  ASSERT_TRUE(build);
  ASSERT_EQ(build->size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const WireModel& wire = (*build)[i];
    ASSERT_EQ(parse_wire_handle(wire.name), lines[i].value) << i;
    ASSERT_EQ(wire.points.size(), 2u) << i;
    // Exact comparison is right here: whole numbers below 5000 have an exact float value.
    EXPECT_EQ(wire.points[0][0], static_cast<float>(i)) << i;
    EXPECT_EQ(wire.points[1][1], static_cast<float>(1 + i % 7)) << i;
  }
}

TEST(ResidentBuild, KeyDependsOnTheFrozenSetNotItsOrder) {
  HandleSet a{Handle{1}, Handle{2}, Handle{3}};
  HandleSet b{Handle{3}, Handle{1}, Handle{2}};
  // All arguments but the frozen set are fixed, so any difference between two keys comes from the
  // set.
  const auto key = [](const HandleSet* set) {
    return Scene::build_key(Handle{9}, kModelBackground, std::nullopt, std::nullopt, true, std::nullopt, set);
  };
  EXPECT_EQ(key(&a), key(&b));
  EXPECT_NE(key(&a), key(nullptr));
  HandleSet empty;
  // An empty set and no set at all are different keys, although neither freezes a layer.
  EXPECT_NE(key(&empty), key(nullptr));
}

TEST(ResidentBuild, EntityFilters) {
  Scene scene;
  zaruziru::Layer off("OFF");
  off.off = true;
  off.handle = scene.document.allocate_handle();
  (void)scene.document.layers.add(off);
  const Handle block = *scene.model_space_block_handle();
  zaruziru::Line on_off({0, 0, 0}, {1, 0, 0});
  // The layer is spelt "OFF" in the table, so the filter has to find it without regard to case.
  on_off.common.layer = "off";
  zaruziru::Line hidden({0, 0, 0}, {1, 0, 0});
  hidden.common.invisible = true;
  zaruziru::Line plain({0, 0, 0}, {1, 0, 0});
  const Handle a = *scene.document.add_entity(on_off);
  const Handle b = *scene.document.add_entity(hidden);
  const Handle c = *scene.document.add_entity(plain);
  const auto passes = [&](Handle h) {
    return scene.entity_passes_filters(*scene.document.get_entity(h), block, nullptr, std::nullopt, true);
  };
  EXPECT_FALSE(passes(a));
  EXPECT_FALSE(passes(b));
  EXPECT_TRUE(passes(c));
  // Nothing about the entity itself changes; being listed among the skipped handles is enough to
  // filter it out.
  scene.skipped_handles[1].insert(c);
  EXPECT_FALSE(passes(c));
  // With default-made handles the block test accepts the entity, and it does not look at the
  // skipped handles.
  EXPECT_TRUE(scene.is_entity_in_block(c, Handle{}, Handle{}));
}

}  // namespace
}  // namespace vorn::scene
