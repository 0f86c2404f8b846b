#include "scene/pick/quadtree.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace vorn::pick {
namespace {

TEST(Quadtree, BoxesBeyondTheRootGoOutside) {
  Quadtree tree({0, 0, 100, 100});
  tree.insert(1, {0, 0, 100, 100});
  tree.insert(2, {0, 0, 100.001, 50});
  tree.insert(3, {std::numeric_limits<double>::quiet_NaN(), 0, 1, 1});
  EXPECT_EQ(tree.nodes()[0].items.size(), 1u);
  EXPECT_EQ(tree.outside().size(), 2u);
  // Outside ids first; the NaN box is never returned.
  EXPECT_EQ(tree.query_rect({-1000, -1000, 1000, 1000}), (std::vector<std::uint64_t>{2, 1}));
  // A rectangle that misses the root still finds the outside box it meets.
  EXPECT_EQ(tree.query_rect({100.0005, 10, 200, 20}), (std::vector<std::uint64_t>{2}));
  // Touching an edge counts.
  EXPECT_EQ(tree.query_rect({100, 100, 120, 120}), (std::vector<std::uint64_t>{1}));
  EXPECT_TRUE(tree.remove(2));
  EXPECT_FALSE(tree.remove(2));
  EXPECT_FALSE(tree.remove(77));
}

TEST(Quadtree, TheThirtyThirdInsertSplitsOneLevel) {
  Quadtree tree({0, 0, 64, 64});
  for (std::uint64_t i = 0; i < 31; ++i) tree.insert(i, {1.0 + i * 0.5, 1, 1.2 + i * 0.5, 2});
  tree.insert(31, {31, 1, 33, 2});  // crosses the midline x = 32
  EXPECT_EQ(tree.nodes().size(), 1u);
  tree.insert(32, {40, 40, 41, 41});
  ASSERT_EQ(tree.nodes().size(), 5u);
  EXPECT_EQ(tree.nodes()[1].depth, 1);
  // Child order: low x high y, high x high y, low x low y, high x low y.
  EXPECT_EQ(tree.nodes()[1].bounds, (QuadBox{0, 32, 32, 64}));
  EXPECT_EQ(tree.nodes()[4].bounds, (QuadBox{32, 0, 64, 32}));
  EXPECT_EQ(tree.nodes()[2].items.size(), 1u);  // (40, 40)
  // The box spanning x = 32 stays in the root.
  std::vector<std::uint64_t> root_ids;
  for (const auto& item : tree.nodes()[0].items) root_ids.push_back(item.id);
  EXPECT_EQ(root_ids, (std::vector<std::uint64_t>{31}));
  // Depth-first: root, then children 0 to 3.
  const auto all = tree.query_rect({0, 0, 64, 64});
  EXPECT_EQ(all.front(), 31u);
  EXPECT_EQ(all[1], 32u);
}

TEST(Quadtree, ACentrePointGoesToChildZero) {
  Quadtree tree({0, 0, 64, 64});
  for (std::uint64_t i = 0; i < 33; ++i) tree.insert(i, {1, 1, 2, 2});
  ASSERT_EQ(tree.nodes().size(), 5u);
  // All 33 went to child 2 and it does not split until the next insert lands in it.
  EXPECT_EQ(tree.nodes()[3].items.size(), 33u);
  tree.insert(100, {32, 32, 32, 32});
  EXPECT_EQ(tree.nodes()[1].items.size(), 1u);
  tree.insert(101, {1, 1, 2, 2});
  EXPECT_EQ(tree.nodes().size(), 9u);
}

TEST(Quadtree, LeavesAtDepthSixteenNeverSplit) {
  Quadtree tree({0, 0, 1, 1});
  for (std::uint64_t i = 0; i < 2000; ++i) tree.insert(i, {0, 0, 0, 0});
  std::uint8_t deepest = 0;
  for (const auto& node : tree.nodes()) deepest = std::max(deepest, node.depth);
  EXPECT_EQ(deepest, 16);
  EXPECT_EQ(tree.nodes().size(), 1u + 16u * 4u);
  EXPECT_EQ(tree.query_rect({0, 0, 0, 0}).size(), 2000u);
}

TEST(Quadtree, SwapRemovalKeepsTheMovedIdFindable) {
  Quadtree tree({0, 0, 10, 10});
  for (std::uint64_t i = 0; i < 5; ++i) tree.insert(i, {1, 1, 2, 2});
  EXPECT_TRUE(tree.remove(1));  // item 4 moves into slot 1
  EXPECT_EQ(tree.nodes()[0].items[1].id, 4u);
  EXPECT_TRUE(tree.remove(4));
  EXPECT_EQ(tree.query_rect({0, 0, 10, 10}), (std::vector<std::uint64_t>{0, 3, 2}));
}

}  // namespace
}  // namespace vorn::pick
