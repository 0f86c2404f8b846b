/*
 * Checks two ways of turning a list of entities into a block of a scene's drawing:
 * make_block_from_entities, which returns the new entity handles or the reason for a refusal, and
 * define_block_if_missing, whose effect is seen only in the drawing. Results are read back through
 * the block record, which leads by handle to the Block, the BlockEnd and the owned entities. Where
 * exact handles are expected, the document is seeded with a known next handle first, so those
 * tests also fix the order in which handles are given out.
 */
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "previewer/templates/block_from_entities.hpp"

namespace vorn::previewer::templates {
namespace {

using zaruziru::EntityPtr;
using zaruziru::Handle;
using zaruziru::Vector3;

EntityPtr line_from(Vector3 a, Vector3 b) { return std::make_shared<zaruziru::Line>(a, b); }

// Both counters move together, so that the next handles are value, value + 1 and so on, and the
// header agrees with the document.
void set_both_seeds(zaruziru::Document& document, std::uint64_t value) {
  document.next_handle = document.header.handseed = Handle{value};
}

TEST(MakeBlockFromEntities, RefusesBadNamesAndEmptyListsWithoutChangingTheDrawing) {
  struct Case {
    const char* name;
    std::size_t entities;
    const char* message;
  };
  // DOOR is defined before each case, so "door" shows that the duplicate check ignores letter
  // case. Three blanks count as an empty name. " Window " passes the name checks and fails only on
  // its empty list.
  const Case cases[] = {
      {"   ", 1, "Block name cannot be empty."},
      {"*U2", 1, "Block name cannot start with '*'."},
      {"door", 1, "Block \"door\" already exists."},
      {" Window ", 0, "Nothing to make into a block."},
  };
  for (const Case& c : cases) {
    scene::Scene scene;
    (void)make_block_from_entities(scene, {line_from({0, 0, 0}, {1, 0, 0})}, "DOOR", {});
    // Counted after DOOR is in place, so that a difference below can come only from the refused
    // call.
    const std::size_t records = scene.document.block_records.size();
    const std::size_t entities = scene.document.iter_entities().size();
    std::vector<EntityPtr> list;
    for (std::size_t i = 0; i < c.entities; ++i) list.push_back(line_from({0, 0, 0}, {1, 0, 0}));
    auto made = make_block_from_entities(scene, std::move(list), c.name, {});
    ASSERT_FALSE(made) << c.name;
    EXPECT_EQ(made.error(), c.message);
    EXPECT_EQ(scene.document.block_records.size(), records);
    EXPECT_EQ(scene.document.iter_entities().size(), entities);
  }
}

TEST(MakeBlockFromEntities, TakesRecordBlockEndAndEntityHandlesFromTheSeedAndMovesByTheBase) {
  scene::Scene scene;
  set_both_seeds(scene.document, 0x200);
  // With the base (10, 5, 0) the line is stored from (1, 2, 0) to (2, 2, 0). The Block's own base
  // point stays at the origin, as the shift is already in the coordinates; storing it there too
  // would apply it twice.
  auto made = make_block_from_entities(scene, {line_from({11, 7, 0}, {12, 7, 0})}, "  Mark ", {10, 5, 0});
  ASSERT_TRUE(made);
  const auto* record = scene.document.block_records.get("MARK");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->name, "Mark");
  // The handles run on from the seed: record 0x200, Block 0x201, BlockEnd 0x202, first entity
  // 0x203.
  EXPECT_EQ(record->handle, Handle{0x200});
  EXPECT_EQ(record->block_entity_handle, Handle{0x201});
  EXPECT_EQ(record->end_block_handle, Handle{0x202});
  ASSERT_EQ(made->size(), 1u);
  EXPECT_EQ((*made)[0], Handle{0x203});
  const auto* block = scene.document.get_entity_as<zaruziru::Block>(Handle{0x201});
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->base_point, (Vector3{0, 0, 0}));
  const auto* line = scene.document.get_entity_as<zaruziru::Line>(Handle{0x203});
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->start, (Vector3{1, 2, 0}));
  EXPECT_EQ(line->end, (Vector3{2, 2, 0}));
  EXPECT_EQ(line->common.owner_handle, Handle{0x200});
  EXPECT_EQ(record->entity_handles, (std::vector<Handle>{Handle{0x203}}));
  ASSERT_NE(scene.document.get_entity_as<zaruziru::BlockEnd>(Handle{0x202}), nullptr);
}

TEST(MakeBlockFromEntities, AnInsertsAttributesTakeConsecutiveHandlesBelowTheInsert) {
  scene::Scene scene;
  set_both_seeds(scene.document, 0x300);
  auto insert = std::make_shared<zaruziru::Insert>("Inner", Vector3{0, 0, 0});
  for (int i = 0; i < 3; ++i) insert->attributes.emplace_back("T", "v");
  auto made = make_block_from_entities(scene, {insert}, "Outer", {});
  ASSERT_TRUE(made);
  const auto* placed = scene.document.get_entity_as<zaruziru::Insert>((*made)[0]);
  ASSERT_NE(placed, nullptr);
  ASSERT_EQ(placed->attributes.size(), 3u);
  // The record, Block and BlockEnd take 0x300 to 0x302, so the attributes begin at 0x303 and the
  // insert follows them with 0x306.
  EXPECT_EQ(placed->attributes[0].common.handle, Handle{0x303});
  EXPECT_EQ(placed->attributes[1].common.handle, Handle{0x304});
  EXPECT_EQ(placed->attributes[2].common.handle, Handle{0x305});
  EXPECT_EQ(placed->handle(), Handle{0x306});
  for (const auto& attribute : placed->attributes) EXPECT_EQ(attribute.common.owner_handle, placed->handle());
}

TEST(DefineBlockIfMissing, KeepsEntitiesInPlaceStoresTheBaseAndAcceptsAnonymousNames) {
  scene::Scene scene;
  // Here the line keeps its coordinates and the base goes into the Block entity, the reverse of
  // make_block_from_entities, which would also refuse the name "*U5".
  define_block_if_missing(scene, "*U5", {3, 4, 0}, {line_from({5, 5, 0}, {6, 5, 0})});
  const auto* record = scene.document.block_records.get("*U5");
  ASSERT_NE(record, nullptr);
  const auto* block = scene.document.get_entity_as<zaruziru::Block>(record->block_entity_handle);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->base_point, (Vector3{3, 4, 0}));
  ASSERT_EQ(record->entity_handles.size(), 1u);
  EXPECT_EQ(scene.document.get_entity_as<zaruziru::Line>(record->entity_handles[0])->start, (Vector3{5, 5, 0}));

  // An empty list is no error here: it gives a block without contents.
  define_block_if_missing(scene, "empty", {}, {});
  ASSERT_NE(scene.document.block_records.get("EMPTY"), nullptr);
  EXPECT_TRUE(scene.document.block_records.get("EMPTY")->entity_handles.empty());

  // Neither an empty name nor "*u5", which matches the existing "*U5", may add a record.
  const std::size_t records = scene.document.block_records.size();
  define_block_if_missing(scene, "", {}, {line_from({0, 0, 0}, {1, 0, 0})});
  define_block_if_missing(scene, "*u5", {}, {line_from({0, 0, 0}, {1, 0, 0})});
  EXPECT_EQ(scene.document.block_records.size(), records);
}

}  // namespace
}  // namespace vorn::previewer::templates
