// The block record that holds each layout's entities.

#include <gtest/gtest.h>

#include "zaruziru/objects/layout_objects.hpp"
#include "scene/mod/layout_blocks.hpp"
#include "scene/mod/scene.hpp"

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

// The model space of a walk: the block record the LAYOUT "Model" names, else "*Model_Space"; a block
// the Scene was told to show stands in for it as the current space.
TEST_F(LayoutDocument, ModelSpaceAndShownBlock) {
  add_block("*Model_Space", 0x10);
  add_block("*Paper_Space", 0x20);
  add_block("Door", 0x40);
  add_block("Model body", 0x11);
  {
    Scene scene;
    scene.document = std::move(document_);
    EXPECT_EQ(scene.model_space_block_handle(), Handle{0x10});
    EXPECT_EQ(scene.current_space_block_handle(), Handle{0x10});
    scene.space_block = Handle{0x40};
    EXPECT_EQ(scene.current_space_block_handle(), Handle{0x40});
    EXPECT_EQ(scene.model_space_block_handle(), Handle{0x10});
    document_ = std::move(scene.document);
  }
  add_layout("Model", 0, 0x30, Handle{0x11});
  {
    Scene scene;
    scene.document = std::move(document_);
    EXPECT_EQ(scene.model_space_block_handle(), Handle{0x11});
    document_ = std::move(scene.document);
  }
  // A drawing with neither has no model space.
  document_.block_records.clear();
  std::erase_if(document_.objects,
                [](const auto& entry) { return entry.second && entry.second->template get_if<zaruziru::Layout>(); });
  Scene scene;
  scene.document = std::move(document_);
  EXPECT_EQ(scene.model_space_block_handle(), std::nullopt);
}

}  // namespace
}  // namespace vorn::scene
