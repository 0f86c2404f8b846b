// The block record that holds each layout's entities.

#include <gtest/gtest.h>

#include "objects/layout_objects.hpp"
#include "scene/layout/layout_blocks.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

TEST(LayoutBlocks, NamesByTabOrder) {
  struct Case {
    const char* layout;
    int tab_order;
    const char* name;
  };
  const Case cases[] = {
      {"Model", 0, "*Model_Space"},    {"Layout1", 0, "*Paper_Space"},  {"Layout1", 1, "*Paper_Space"},
      {"Layout2", 2, "*Paper_Space0"}, {"Layout3", 3, "*Paper_Space1"},
  };
  for (const Case& c : cases) EXPECT_EQ(layout_block_name(c.layout, c.tab_order), c.name) << c.layout << c.tab_order;
}

class LayoutDocument : public ::testing::Test {
 protected:
  // Without the standard spaces and layouts a new document starts with.
  void SetUp() override {
    document_.block_records.clear();
    std::erase_if(document_.objects,
                  [](const auto& entry) { return entry.second && entry.second->template get_if<zaruziru::Layout>(); });
  }
  void add_block(const char* name, std::uint64_t handle) {
    zaruziru::BlockRecord record(name);
    record.handle = Handle{handle};
    document_.block_records.insert(record);
  }
  void add_layout(const char* name, std::int16_t tab_order, std::uint64_t handle, Handle block = {}) {
    zaruziru::Layout layout(name);
    layout.handle = Handle{handle};
    layout.tab_order = tab_order;
    layout.block_record = block;
    document_.insert_object(layout);
  }
  zaruziru::Document document_;
};

TEST_F(LayoutDocument, TheLayoutsOwnBlockRecordWins) {
  add_block("*Paper_Space", 0x20);
  add_block("Sheet block", 0x21);
  add_layout("Sheet", 1, 0x30, Handle{0x21});
  EXPECT_EQ(layout_block_of(document_, "Sheet"), Handle{0x21});
  EXPECT_EQ(layout_block_of(document_, "Elsewhere"), std::nullopt);
}

TEST_F(LayoutDocument, BlocksByTabOrderAndOtherwiseByPlace) {
  add_block("*Paper_Space0", 0x22);
  add_block("*Paper_SpaceY", 0x24);
  add_block("*Paper_SpaceX", 0x23);
  // Tab order 2 finds its block by name.
  add_layout("Second", 2, 0x31);
  EXPECT_EQ(layout_block_of(document_, "Second"), Handle{0x22});
  // The others take the paper blocks in name order by their place among the paper layouts (tab
  // order, then name): "First" is first, "Third" third.
  add_layout("First", 1, 0x32);
  add_layout("Third", 3, 0x33);
  EXPECT_EQ(layout_block_of(document_, "First"), Handle{0x22});
  EXPECT_EQ(layout_block_of(document_, "Third"), Handle{0x24});
  // A fourth layout finds no fourth block.
  add_layout("Fourth", 4, 0x34);
  EXPECT_EQ(layout_block_of(document_, "Fourth"), std::nullopt);
}

TEST_F(LayoutDocument, BlockKindOfAWalk) {
  add_block("*Model_Space", 0x10);
  add_block("*Paper_Space", 0x20);
  add_block("Door", 0x40);
  // Without a LAYOUT "Model" the model space is the "*Model_Space" block record.
  EXPECT_EQ(block_kind(document_, std::nullopt, Handle{0x10}), BlockKind::ModelSpace);
  EXPECT_EQ(block_kind(document_, std::nullopt, Handle{0x20}), BlockKind::OtherBlock);
  // The shown block wins, even over the model space.
  EXPECT_EQ(block_kind(document_, Handle{0x40}, Handle{0x40}), BlockKind::ShownBlock);
  EXPECT_EQ(block_kind(document_, Handle{0x10}, Handle{0x10}), BlockKind::ShownBlock);
  EXPECT_EQ(block_kind(document_, Handle{0x40}, Handle{0x10}), BlockKind::ModelSpace);
  // The block record the LAYOUT "Model" names is the model space.
  add_block("Model body", 0x11);
  add_layout("Model", 0, 0x30, Handle{0x11});
  EXPECT_EQ(block_kind(document_, std::nullopt, Handle{0x11}), BlockKind::ModelSpace);
  EXPECT_EQ(block_kind(document_, std::nullopt, Handle{0x10}), BlockKind::OtherBlock);
  // A drawing with neither: every block is another block.
  document_.block_records.clear();
  std::erase_if(document_.objects,
                [](const auto& entry) { return entry.second && entry.second->template get_if<zaruziru::Layout>(); });
  EXPECT_EQ(block_kind(document_, std::nullopt, Handle{0x10}), BlockKind::OtherBlock);
}

}  // namespace
}  // namespace vorn::scene
