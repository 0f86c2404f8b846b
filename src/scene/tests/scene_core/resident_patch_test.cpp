// A model-space build patched after edits equals a build made from scratch at the same state.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_preparation.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Vector3;

bool is_blank(const WireModel& w) { return w.points.empty() && w.fill_tris.empty() && w.text_verts.empty(); }

// Point lists compared with the NaN that separates runs equal to itself.
::testing::AssertionResult same_points(const WirePointList& a, const WirePointList& b) {
  const auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " points against " << b.size();
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int k = 0; k < 3; ++k)
      if (!same(a[i][k], b[i][k])) return ::testing::AssertionFailure() << "point " << i << " differs";
  return ::testing::AssertionSuccess();
}

// The wires of each handle, in their order. A patch keeps unchanged wires where they were and
// leaves blank wires in the slots of deleted entities, while a fresh build follows the document's
// list; what each entity draws must agree.
std::map<std::string, std::vector<const WireModel*>> wires_by_name(const WireList& wires) {
  std::map<std::string, std::vector<const WireModel*>> out;
  for (const auto& w : wires)
    if (!is_blank(w)) out[w.name].push_back(&w);
  return out;
}

void expect_same_wires(const WireList& patched, const WireList& fresh, int step) {
  const auto a = wires_by_name(patched);
  const auto b = wires_by_name(fresh);
  ASSERT_EQ(a.size(), b.size()) << "edit " << step;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    ASSERT_EQ(ia->first, ib->first) << "edit " << step;
    ASSERT_EQ(ia->second.size(), ib->second.size()) << "edit " << step << " handle " << ia->first;
    for (std::size_t i = 0; i < ia->second.size(); ++i) {
      const WireModel& x = *ia->second[i];
      const WireModel& y = *ib->second[i];
      const std::string where = "edit " + std::to_string(step) + " handle " + ia->first;
      EXPECT_TRUE(same_points(x.points, y.points)) << where;
      EXPECT_TRUE(same_points(x.points_low, y.points_low)) << where;
      EXPECT_EQ(x.color, y.color) << where;
      EXPECT_EQ(x.dash->pattern, y.dash->pattern) << where;
      EXPECT_EQ(x.line_weight_px, y.line_weight_px) << where;
      EXPECT_EQ(x.aabb, y.aabb) << where;
      EXPECT_EQ(x.fill_tris, y.fill_tris) << where;
      EXPECT_EQ(x.key_vertices, y.key_vertices) << where;
      EXPECT_EQ(x.depth_override, y.depth_override) << where;
    }
  }
}

TEST(ResidentPatch, PatchedBuildAfterRandomEditsEqualsAFreshBuild) {
  Scene scene;
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
  const auto random_line = [&] {
    return std::make_shared<zaruziru::Line>(Vector3{coordinate(random), coordinate(random), 0},
                                            Vector3{coordinate(random), coordinate(random), 0});
  };
  for (int i = 0; i < 40; ++i) (void)scene.document.add_entity(random_line());
  (void)scene.document.add_entity(zaruziru::Circle({5, 5, 0}, 2));
  scene.mark_document_changed();
  (void)scene.current_space_build(nullptr);

  std::vector<Handle> live;
  for (const auto& e : scene.document.entities) live.push_back(e->handle());
  const std::uint64_t patches_before = scene.patch_count;
  for (int step = 0; step < 30; ++step) {
    switch (random() % 3) {
      case 0:
        live.push_back(scene.add_entity(random_line()).value());
        break;
      case 1: {
        auto moved = random_line();
        moved->common.handle = live[random() % live.size()];
        moved->common.color = zaruziru::Color::index(static_cast<std::uint8_t>(1 + random() % 7));
        ASSERT_TRUE(scene.replace_entity(moved));
        break;
      }
      default: {
        const std::size_t k = random() % live.size();
        scene.delete_entities({live[k]});
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    }
    const WireList patched = *scene.current_space_build(nullptr);
    scene.resident_memo.clear();
    scene.mark_document_changed();
    const WireList fresh = *scene.current_space_build(nullptr);
    expect_same_wires(patched, fresh, step);
  }
  EXPECT_GT(scene.patch_count, patches_before);
}

}  // namespace
}  // namespace vorn::scene

namespace vorn::scene {
namespace {

TEST(ResidentPatch, MemoPathEqualsDirectPath) {
  const auto fill = [](Scene& scene) {
    for (int i = 0; i < 30; ++i)
      (void)scene.document.add_entity(zaruziru::Line({double(i), 0, 0}, {double(i), 10.0 + i, 0}));
    (void)scene.document.add_entity(zaruziru::Circle({5, 5, 0}, 2));
    (void)scene.document.add_entity(zaruziru::Arc({1, 2, 0}, 3, 0.5, 2.5));
    scene.mark_document_changed();
  };
  Scene memo_scene;
  fill(memo_scene);
  memo_scene.resident_memo_allowed = true;
  Scene direct_scene;
  fill(direct_scene);
  direct_scene.resident_memo_allowed = false;
  const WireList memo = *memo_scene.current_space_build(nullptr);
  const WireList direct = *direct_scene.current_space_build(nullptr);
  ASSERT_EQ(memo.size(), direct.size());
  for (std::size_t i = 0; i < memo.size(); ++i) {
    EXPECT_EQ(memo[i].name, direct[i].name) << i;
    EXPECT_EQ(memo[i].points, direct[i].points) << i;
    EXPECT_EQ(memo[i].color, direct[i].color) << i;
    EXPECT_EQ(memo[i].aabb, direct[i].aabb) << i;
    // The direct path trims a scene's lists as the memo path's copies are: the loading worker takes
    // the direct path, and the analysis report counts reserved room.
    EXPECT_EQ(memo[i].name.capacity(), direct[i].name.capacity()) << i;
    EXPECT_EQ(memo[i].points.capacity(), direct[i].points.capacity()) << i;
    EXPECT_EQ(memo[i].points_low.capacity(), direct[i].points_low.capacity()) << i;
    EXPECT_EQ(memo[i].key_vertices.capacity(), direct[i].key_vertices.capacity()) << i;
    EXPECT_EQ(memo[i].snap_pts.capacity(), direct[i].snap_pts.capacity()) << i;
  }
  // After an edit the memo path reuses the unchanged entities' wires and puts the converted one after
  // them; what each entity draws still agrees with the direct path.
  auto moved = std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{50, 50, 0});
  moved->common.handle = memo_scene.document.entities.front()->handle();
  ASSERT_TRUE(memo_scene.replace_entity(moved));
  ASSERT_TRUE(direct_scene.replace_entity(std::make_shared<zaruziru::Line>(*moved)));
  memo_scene.resident_memo.clear();
  direct_scene.resident_memo.clear();
  expect_same_wires(*memo_scene.current_space_build(nullptr), *direct_scene.current_space_build(nullptr), 1);
}

// A build the loading worker made and the viewer installed is patched by the first edit, as one the
// viewer made itself would be, instead of being built again.
TEST(ResidentPatch, TheFirstEditAfterAnInstallPatchesTheInstalledBuild) {
  zaruziru::Document document;
  for (int i = 0; i < 20; ++i) (void)document.add_entity(zaruziru::Line({double(i), 0, 0}, {double(i), 5.0 + i, 0}));
  (void)document.add_entity(zaruziru::Circle({5, 5, 0}, 2));
  PreparedScene prepared = prepare_scene_for_document(std::move(document), DocumentPayload{}, kModelBackground, false, false, nullptr);
  Scene scene;
  scene.document = std::move(prepared.document);
  scene.mark_document_changed();
  install_resident(scene, std::move(prepared));

  auto moved = std::make_shared<zaruziru::Line>(Vector3{0, 0, 0}, Vector3{40, 40, 0});
  moved->common.handle = scene.document.entities[3]->handle();
  ASSERT_TRUE(scene.replace_entity(moved));
  const std::uint64_t patches = scene.patch_count;
  const WireList patched = *scene.current_space_build(nullptr);
  EXPECT_EQ(scene.patch_count, patches + 1);
  scene.resident_memo.clear();
  scene.mark_document_changed();
  expect_same_wires(patched, *scene.current_space_build(nullptr), 1);
}

// An entity of a block definition is drawn by every reference of the block: moving, adding or
// deleting one redraws the references, as a build from scratch draws them.
TEST(ResidentPatch, AnEditInsideABlockRedrawsItsReferences) {
  Scene scene;
  zaruziru::BlockRecord record("PART");
  record.handle = scene.document.allocate_handle();
  const Handle block = record.handle;
  ASSERT_TRUE(scene.document.block_records.add(std::move(record)));
  const Handle line =
      *scene.document.add_entity_to_block(std::make_shared<zaruziru::Line>(Vector3{0, 0, 0}, Vector3{1, 0, 0}), "PART");
  (void)scene.document.add_entity(zaruziru::Insert("PART", {10, 0, 0}));
  (void)scene.document.add_entity(zaruziru::Insert("PART", {20, 5, 0}));
  (void)scene.document.add_entity(zaruziru::Line({0, 0, 0}, {0, 9, 0}));
  scene.mark_document_changed();
  (void)scene.current_space_build(nullptr);

  std::optional<Handle> added;
  const std::vector<std::function<void()>> edits{
      [&] {
        auto moved = std::make_shared<zaruziru::Line>(Vector3{0, 0, 0}, Vector3{0, 3, 0});
        moved->common.handle = line;
        ASSERT_TRUE(scene.replace_entity(moved));
      },
      [&] {
        auto circle = std::make_shared<zaruziru::Circle>(Vector3{0, 0, 0}, 0.5);
        circle->common.owner_handle = block;
        added = scene.add_entity(circle);
        ASSERT_TRUE(added.has_value());
      },
      [&] { scene.delete_entities({line}); },
      [&] { scene.delete_entities({*added}); },
  };
  for (std::size_t step = 0; step < edits.size(); ++step) {
    const WireList before = *scene.current_space_build(nullptr);
    edits[step]();
    const WireList patched = *scene.current_space_build(nullptr);
    scene.resident_memo.clear();
    scene.mark_document_changed();
    const WireList fresh = *scene.current_space_build(nullptr);
    expect_same_wires(patched, fresh, static_cast<int>(step));
    // The references do draw the block's new content.
    const auto all_points = [](const WireList& wires) {
      std::vector<std::array<float, 3>> out;
      for (const auto& w : wires)
        for (const auto& p : w.points)
          if (std::isfinite(p[0])) out.push_back({p[0], p[1], p[2]});
      return out;
    };
    EXPECT_NE(all_points(before), all_points(patched)) << "edit " << step;
  }
}

}  // namespace
}  // namespace vorn::scene
