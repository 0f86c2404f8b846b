#include "scene/pick/quadtree.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <tbb/global_control.h>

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

// A tree built in one pass answers as one built by inserts, before and after removals and inserts,
// and keeps the rules of a tree: each item in the deepest node that holds it (the first child of
// those that do), no leaf above the split depth holding more than the limit. Boxes of every size,
// some on the quadrants' middle lines, some outside the root.
TEST(Quadtree, BuiltInOnePassFindsWhatInsertsFind) {
  const auto sorted = [](std::vector<std::uint64_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  // A large tree's subtrees are built on the pool: the many-entries case takes that path.
  enum class Ids { Rising, OutOfOrder, Many };
  for (const Ids ids : {Ids::Rising, Ids::OutOfOrder, Ids::Many}) {
    SCOPED_TRACE(ids == Ids::OutOfOrder ? "out of order" : ids == Ids::Many ? "many" : "rising");
    const std::uint64_t count = ids == Ids::Many ? 120'000 : 3000;
    std::vector<QuadItem> entries;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t spread = ids == Ids::Many ? 99'991 : 1000;
      const double x = static_cast<double>((i * 37) % spread) / static_cast<double>(spread / 100) - 2.0;
      const double y = static_cast<double>((i * 91) % spread) / static_cast<double>(spread / 100) - 2.0;
      const double size = i % 50 == 0 ? 50.0 : i % 7 == 0 ? 0.0 : static_cast<double>(i % 5);
      const double on_middle = i % 11 == 0 ? 50.0 - x : 0.0;
      entries.push_back({{x + on_middle, y, x + on_middle + size, y + size}, i});
    }
    if (ids == Ids::OutOfOrder) std::swap(entries[10].id, entries[2500].id);
    const QuadBox root{0, 0, 100, 100};
    Quadtree inserted(root);
    for (const QuadItem& e : entries) inserted.insert(e.id, e.box);
    Quadtree built = Quadtree::build(root, entries);
    EXPECT_EQ(built.outside(), inserted.outside());
    const std::vector<QuadNode>& nodes = built.nodes();
    for (const QuadNode& n : nodes) {
      if (!n.has_children) {
        EXPECT_TRUE(n.items.size() <= Quadtree::kSplitAbove || n.depth > Quadtree::kMaxSplitDepth);
        continue;
      }
      for (const QuadItem& item : n.items) {
        EXPECT_TRUE(quad_contains(n.bounds, item.box));
        for (const std::uint32_t child : n.children) EXPECT_FALSE(quad_contains(nodes[child].bounds, item.box));
      }
      for (std::uint32_t k = 0; k < 4; ++k)
        for (const QuadItem& item : nodes[n.children[k]].items)
          for (std::uint32_t j = 0; j < k; ++j) EXPECT_FALSE(quad_contains(nodes[n.children[j]].bounds, item.box));
    }
    if (ids == Ids::Many) {
      // The same tree whatever the number of threads: the answers come in the same order.
      const tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
      const Quadtree alone = Quadtree::build(root, entries);
      for (const QuadBox& rect : std::vector<QuadBox>{{0, 0, 100, 100}, {20, 30, 47, 61}})
        EXPECT_EQ(alone.query_rect(rect), built.query_rect(rect));
    }
    const auto same_answers = [&] {
      for (const QuadBox& rect : std::vector<QuadBox>{{0, 0, 100, 100}, {-5, -5, 3, 3}, {49, 0, 51, 100},
                                                      {20, 30, 20, 30}, {60, 60, 75, 99}, {99, 99, 120, 120},
                                                      {-10, -10, -5, -5}})
        EXPECT_EQ(sorted(built.query_rect(rect)), sorted(inserted.query_rect(rect)))
            << rect[0] << "," << rect[1] << "," << rect[2] << "," << rect[3];
    };
    same_answers();
    for (std::uint64_t id = 0; id < 3000; id += 13) {
      EXPECT_EQ(built.remove(id), inserted.remove(id)) << id;
      if (id % 2 == 0) {
        built.insert(id, {10, 10, 11, 11});
        inserted.insert(id, {10, 10, 11, 11});
      }
    }
    same_answers();
  }
}

}  // namespace
}  // namespace vorn::pick
