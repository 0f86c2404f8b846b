// The draw-depth index: keys spread evenly per block, the block's sort table, and patches after edits.

#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;
using zaruziru::Line;

Handle add_line(Scene& scene) {
  auto h = scene.document.add_entity(Line({0, 0, 0}, {1, 0, 0}));
  return *h;
}

float depth_of(const Scene& scene, Handle h) { return scene.draw_depth_index()->at(h).depth; }

TEST(DrawDepthIndex, ThreeEntitiesSpreadOverTheRange) {
  Scene scene;
  const Handle a = add_line(scene), b = add_line(scene), c = add_line(scene);
  auto index = scene.draw_depth_index();
  EXPECT_FLOAT_EQ(index->at(a).depth, -0.37252903f);
  EXPECT_FLOAT_EQ(index->at(b).depth, 0.0f);
  EXPECT_FLOAT_EQ(index->at(c).depth, 0.37252903f);
  EXPECT_FLOAT_EQ(index->at(a).span, static_cast<float>(200'000'000.0 / 1073741824.0));
  EXPECT_EQ(scene.draw_depth_index(), index);
}

TEST(DrawDepthIndex, SortTableMovesAnEntityLast) {
  Scene scene;
  const Handle a = add_line(scene), b = add_line(scene), c = add_line(scene);
  zaruziru::SortEntitiesTable table;
  table.handle = scene.document.allocate_handle();
  table.block_owner = *scene.model_space_block_handle();
  table.set_sort_handle(a, Handle{c.value + 100});
  scene.document.insert_object(std::move(table));
  EXPECT_LT(depth_of(scene, b), depth_of(scene, c));
  EXPECT_LT(depth_of(scene, c), depth_of(scene, a));
}

TEST(DrawDepthIndex, AddedEntitiesPatchUntilTheRangeEnds) {
  Scene scene;
  const Handle a = add_line(scene), b = add_line(scene), c = add_line(scene);
  auto first = scene.draw_depth_index();
  scene.document.remove_entity(a);
  scene.invalidate_handles({{a, ChangeKind::Removed}});
  auto after_delete = scene.draw_depth_index();
  EXPECT_FALSE(after_delete->contains(a));
  EXPECT_FLOAT_EQ(after_delete->at(b).depth, 0.0f);
  EXPECT_EQ(first->size(), 3u);  // the holder of the old index keeps it
  // Keys now 0 and 400,000,000: the next entity gets 800,000,000 with span 200,000,000.
  const Handle d = add_line(scene);
  scene.invalidate_handles({{d, ChangeKind::Added}});
  auto patched = scene.draw_depth_index();
  EXPECT_FLOAT_EQ(patched->at(d).depth, static_cast<float>(800'000'000.0 / 1073741824.0));
  EXPECT_FLOAT_EQ(patched->at(d).span, static_cast<float>(200'000'000.0 / 1073741824.0));
  EXPECT_FLOAT_EQ(patched->at(c).depth, 0.37252903f);
  // Another one would pass 1,000,000,000: the index is built again, evenly.
  const Handle e = add_line(scene);
  scene.invalidate_handles({{e, ChangeKind::Added}});
  auto rebuilt = scene.draw_depth_index();
  EXPECT_FLOAT_EQ(rebuilt->at(b).depth, static_cast<float>(-480'000'000.0 / 1073741824.0));
  EXPECT_LT(rebuilt->at(d).depth, rebuilt->at(e).depth);
}

TEST(DrawDepthIndex, ModifiedOnlyKeepsTheIndexAndMeshesHaveNoDepth) {
  Scene scene;
  const Handle a = add_line(scene);
  const Handle mesh = *scene.document.add_entity(zaruziru::Mesh());
  auto index = scene.draw_depth_index();
  EXPECT_FALSE(index->contains(mesh));
  scene.invalidate_handles({{a, ChangeKind::Modified}});
  EXPECT_EQ(scene.draw_depth_index(), index);
}

// One record of a block sits at key 0 with span 400,000,000: an entity after it steps by 1, one
// before it by twice the span.
TEST(DrawDepthIndex, OneRecordListsStepByOneAfterAndTwiceTheSpanBefore) {
  for (const bool before : {false, true}) {
    Scene scene;
    zaruziru::BlockRecord record("B");
    record.handle = scene.document.allocate_handle();
    (void)scene.document.block_records.add(record);
    Line line({0, 0, 0}, {1, 0, 0});
    line.common.owner_handle = record.handle;
    line.common.handle = Handle{0x5000};
    const Handle only = *scene.document.add_entity(line);
    EXPECT_FLOAT_EQ(scene.draw_depth_index()->at(only).depth, 0.0f);
    line.common.handle = Handle{before ? 0x4000u : 0x6000u};
    const Handle added = *scene.document.add_entity(line);
    scene.invalidate_handles({{added, ChangeKind::Added}});
    const double key = before ? -800'000'000.0 : 1.0;
    EXPECT_FLOAT_EQ(scene.draw_depth_index()->at(added).depth, static_cast<float>(key / 1073741824.0)) << before;
  }
}

// Drawings of some ten thousand entities, so that the build splits them over the pool, with the
// entities of model space, paper space and blocks interleaved, handles out of document order, sort
// tables, and meshes (which get no depth) among them.
struct Mixed {
  int blocks = 0;            // entities go round model space and these blocks in turn
  bool paper = false;        // every fifth entity in paper space
  bool sort_model = false;   // a sort table moving every seventh model-space entity
  bool sort_blocks = false;  // sort tables reversing the even blocks
  bool meshes = false;       // every eleventh entity a mesh
  bool handles_down = false; // handles falling through the document
};

Handle place_line(zaruziru::Document& doc, int i, std::string_view block, std::uint64_t handle) {
  auto line = std::make_shared<Line>(zaruziru::Vector3{0, double(i), 0}, zaruziru::Vector3{1, double(i), 0});
  line->common.handle = Handle{handle};
  return *doc.add_entity_to_block(std::move(line), block);
}

zaruziru::Document mixed_drawing(const Mixed& form, int count) {
  zaruziru::Document doc;
  std::vector<std::string> names;
  std::vector<Handle> records;
  for (int b = 0; b < form.blocks; ++b) {
    zaruziru::BlockRecord record("B" + std::to_string(b));
    record.handle = Handle{0x100000u + static_cast<std::uint64_t>(form.blocks - b)};  // owners out of document order
    records.push_back(record.handle);
    names.push_back(record.name);
    (void)doc.block_records.add(std::move(record));
  }
  std::vector<Handle> model, even_blocks;
  std::vector<std::vector<Handle>> by_block(static_cast<std::size_t>(form.blocks));
  for (int i = 0; i < count; ++i) {
    const std::uint64_t handle = form.handles_down ? 0x80000u - static_cast<std::uint64_t>(i) : 0x1000u + static_cast<std::uint64_t>(i);
    if (form.meshes && i % 11 == 5) {
      zaruziru::Mesh mesh;
      mesh.common.handle = Handle{handle};
      (void)doc.add_entity(std::move(mesh));
      continue;
    }
    if (form.paper && i % 5 == 3) {
      (void)place_line(doc, i, "*Paper_Space", handle);
      continue;
    }
    const int slot = form.blocks > 0 ? i % (form.blocks + 1) : 0;
    if (slot == 0) {
      model.push_back(place_line(doc, i, "*Model_Space", handle));
    } else {
      by_block[static_cast<std::size_t>(slot - 1)].push_back(place_line(doc, i, names[static_cast<std::size_t>(slot - 1)], handle));
    }
  }
  const auto add_table = [&](Handle owner, const std::function<void(zaruziru::SortEntitiesTable&)>& fill) {
    zaruziru::SortEntitiesTable table;
    table.handle = doc.allocate_handle();
    table.block_owner = owner;
    fill(table);
    doc.insert_object(std::move(table));
  };
  if (form.sort_model)
    add_table(doc.block_records.get("*Model_Space")->handle, [&](zaruziru::SortEntitiesTable& table) {
      for (std::size_t k = 0; k < model.size(); k += 7) table.set_sort_handle(model[k], Handle{0x900000u + model.size() - k});
    });
  if (form.sort_blocks)
    for (int b = 0; b < form.blocks; b += 2)
      add_table(records[static_cast<std::size_t>(b)], [&](zaruziru::SortEntitiesTable& table) {
        const auto& members = by_block[static_cast<std::size_t>(b)];
        for (std::size_t k = 0; k < members.size(); ++k) table.set_sort_handle(members[k], Handle{0x800000u - k});
      });
  return doc;
}

// The index's entries in its own order, each value bit for bit: equal lists are equal tables.
std::vector<std::tuple<std::uint64_t, std::uint32_t, std::uint32_t>> table_of(const DrawDepthIndex& index) {
  std::vector<std::tuple<std::uint64_t, std::uint32_t, std::uint32_t>> out;
  for (const auto& [h, depth] : index)
    out.emplace_back(h.value, std::bit_cast<std::uint32_t>(depth.depth), std::bit_cast<std::uint32_t>(depth.span));
  return out;
}

// The entities of each owner in the order their depths give.
std::vector<std::pair<std::uint64_t, std::uint64_t>> draw_order_of(const Scene& scene, const DrawDepthIndex& index) {
  std::vector<std::tuple<std::uint64_t, float, std::uint64_t>> ranked;
  const Handle model = *scene.model_space_block_handle();
  for (const auto& e : scene.document.entities)
    if (const auto at = index.find(e->handle()); at != index.end()) {
      const Handle owner = e->common.owner_handle.value == 0 ? model : e->common.owner_handle;
      ranked.emplace_back(owner.value, at->second.depth, e->handle().value);
    }
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  for (const auto& [owner, depth, h] : ranked) out.emplace_back(owner, h);
  return out;
}

// An edit after the build: lines added to model space, to a block the index orders and to a new
// block, and a few removed.
void edit_after_build(Scene& scene) {
  std::vector<EntityChange> changes;
  const std::vector<zaruziru::EntityPtr> entities = scene.document.entities;
  for (std::size_t k = 3; k < entities.size(); k += 997) {
    const Handle gone = entities[k]->handle();
    (void)scene.document.remove_entity(gone);
    changes.emplace_back(gone, ChangeKind::Removed);
  }
  zaruziru::BlockRecord fresh("FRESH");
  fresh.handle = Handle{0x200000};
  (void)scene.document.block_records.add(std::move(fresh));
  const bool has_block = scene.document.block_records.get("B1") != nullptr;
  for (int i = 0; i < 30; ++i) {
    const std::string_view block = i % 3 == 0 ? "*Model_Space" : i % 3 == 1 && has_block ? "B1" : "FRESH";
    changes.emplace_back(place_line(scene.document, i, block, 0x300000u + static_cast<std::uint64_t>(i)), ChangeKind::Added);
  }
  scene.invalidate_handles(changes);
}

TEST(DrawDepthIndex, TheBuildIsTheSameTableOnOneThreadAndOnSeveral) {
  struct Case {
    const char* name;
    Mixed form;
  };
  const Case cases[] = {
      {"model space alone", {}},
      {"model space with a sort table", {.sort_model = true}},
      {"handles falling through the document", {.sort_model = true, .handles_down = true}},
      {"300 blocks between model-space entities", {.blocks = 300}},
      {"blocks with sort tables", {.blocks = 300, .sort_model = true, .sort_blocks = true}},
      {"paper space and meshes among them", {.blocks = 40, .paper = true, .meshes = true, .handles_down = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto build = [&](int threads, bool edit) {
      auto scene = std::make_unique<Scene>();
      scene->document = mixed_drawing(c.form, 12'000);
      tbb::task_arena arena(threads);
      std::optional<tbb::global_control> one;
      if (threads == 1) one.emplace(tbb::global_control::max_allowed_parallelism, 1);
      arena.execute([&] {
        (void)scene->draw_depth_index();
        if (edit) {
          edit_after_build(*scene);
          (void)scene->draw_depth_index();
        }
      });
      return scene;
    };
    for (const bool edit : {false, true}) {
      SCOPED_TRACE(edit ? "after an edit" : "as built");
      const auto alone = build(1, edit);
      const auto several = build(8, edit);
      const auto alone_table = table_of(*alone->draw_depth_index());
      ASSERT_GT(alone_table.size(), 10'000u);
      EXPECT_TRUE(alone_table == table_of(*several->draw_depth_index()));
      // A build from scratch of the edited drawing draws in the same order as the edited index.
      Scene scratch;
      scratch.document = alone->document;
      EXPECT_TRUE(draw_order_of(scratch, *scratch.draw_depth_index()) == draw_order_of(*alone, *alone->draw_depth_index()));
    }
  }
}

}  // namespace
}  // namespace vorn::scene
