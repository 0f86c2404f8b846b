#include "scene/pick/interaction_layer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include "scene/pick/layer_queries.hpp"
#include "pick_test_support.hpp"

namespace vorn::pick {
namespace {

InteractionItem flat_item(double x0, double y0, double x1, double y1, std::uint64_t payload) {
  return {{x0, y0, 0.0, x1, y1, 0.0}, payload};
}

// The layer of the items built with at most the given number of threads.
InteractionLayer layer_on_threads(const std::vector<InteractionItem>& items, std::size_t threads) {
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  return test::layer_of_items(items);
}

TEST(InteractionLayer, EmptyLayerHasTheDefaultGrid) {
  const InteractionLayer layer = test::layer_of_items({});
  EXPECT_EQ(layer.origin_x, 0.0);
  EXPECT_EQ(layer.origin_y, 0.0);
  EXPECT_EQ(layer.cell_size, 1.0);
  EXPECT_EQ(layer.cols, 1u);
  EXPECT_EQ(layer.rows, 1u);
  EXPECT_EQ(layer.cell_start, (std::vector<std::uint32_t>{0, 0}));
  EXPECT_TRUE(layer.cell_items.empty());
  EXPECT_TRUE(layer.large_items.empty());
  EXPECT_TRUE(layer.nodes.empty());
  EXPECT_TRUE(layer.tree3d().nodes.empty());
  EXPECT_TRUE(layer.tree3d().order.empty());
}

TEST(InteractionLayer, GridIsSizedFromTheItems) {
  // One item: its plan area's square root.
  const InteractionLayer one = test::layer_of_items({flat_item(0, 0, 4, 9, 0)});
  EXPECT_EQ(one.cell_size, 6.0);
  EXPECT_EQ(one.cols, 2u);  // ceil(4 / 6) + 1
  EXPECT_EQ(one.rows, 3u);  // ceil(9 / 6) + 1

  // All items at one point: both extents 1e-9, a 2 x 2 grid.
  std::vector<InteractionItem> same(5, flat_item(3, 3, 3, 3, 0));
  const InteractionLayer point = test::layer_of_items(same);
  EXPECT_EQ(point.cell_size, 1e-9);
  EXPECT_EQ(point.cols, 2u);
  EXPECT_EQ(point.rows, 2u);

  // Long and thin: at most 8192 columns.
  std::vector<InteractionItem> thin;
  for (int i = 0; i < 2000; ++i) thin.push_back(flat_item(i * 1e6, 0, i * 1e6, 0, static_cast<std::uint64_t>(i)));
  const InteractionLayer line = test::layer_of_items(thin);
  EXPECT_LE(line.cols, 8192u);
  EXPECT_GE(line.cell_size, (1999 * 1e6) / 8191);
}

// Items along a line get no more cells along it than the layer is meant to have in all (at least
// 64): before, 10 items over a long thin extent were given 8192 x 2 cells.
TEST(InteractionLayer, ItemsAlongALineGetFewCells) {
  struct Case {
    int items;
    double length;
    std::uint32_t most_cols;
  };
  const Case cases[] = {{10, 1e6, 65}, {10, 1e-3, 65}, {2000, 1e9, 251}, {80000, 1e9, 8192}};
  for (const Case& c : cases) {
    std::vector<InteractionItem> items;
    for (int i = 0; i < c.items; ++i) {
      const double x = c.length * i / (c.items - 1);
      items.push_back(flat_item(x, 0, x, 0, static_cast<std::uint64_t>(i)));
    }
    const InteractionLayer layer = test::layer_of_items(items);
    EXPECT_LE(layer.cols, c.most_cols) << c.items << " over " << c.length;
    EXPECT_EQ(layer.rows, 2u) << c.items << " over " << c.length;
    // Every item is still found where it lies.
    for (int i : {0, c.items / 2, c.items - 1}) {
      const double x = c.length * i / (c.items - 1);
      const std::vector<std::uint64_t> found = query_rect(layer, {x, -1, x, 1});
      EXPECT_NE(std::find(found.begin(), found.end(), static_cast<std::uint64_t>(i)), found.end()) << i;
    }
  }
}

TEST(InteractionLayer, ItemsOfMoreThan64CellsGoToThePlanTree) {
  struct Case {
    double width, height;
    bool large;
  };
  // 8 x 8 cells stay in the grid, 5 x 13 do not.
  const Case cases[] = {{7.5, 7.5, false}, {4.5, 12.5, true}, {0.5, 15.5, false}, {7.5, 8.5, true}};
  for (const auto& c : cases) {
    // 3199 points over (0, 0)-(20, 20) and the item under test: 3200 items, 400 a cell, unit cells.
    std::vector<InteractionItem> items;
    for (int i = 0; i < 3199; ++i) {
      const double x = (i % 57) * 20.0 / 56, y = (i / 57) * 20.0 / 56;
      items.push_back(flat_item(x, y, x, y, 0));
    }
    items.push_back(flat_item(0.25, 0.25, 0.25 + c.width, 0.25 + c.height, 99));
    const InteractionLayer layer = test::layer_of_items(items);
    ASSERT_EQ(layer.cell_size, 1.0);
    const bool large = std::find(layer.large_items.begin(), layer.large_items.end(), 3199u) != layer.large_items.end();
    EXPECT_EQ(large, c.large) << c.width << " x " << c.height;
  }
}

// Enough items for the grid to be filled in several runs on several threads, one in 97 too wide for
// the grid: every cell lists exactly the small items whose cells it is among, ascending, and one
// thread, three and all cores build the same layer.
TEST(InteractionLayer, EveryCellListsItsItemsAscending) {
  std::vector<InteractionItem> items;
  for (int i = 0; i < 40000; ++i) {
    const double x = (i * 7919) % 1000, y = (i * 104729) % 1000;
    const bool wide = i % 97 == 0;
    items.push_back(flat_item(x, y, x + (wide ? 300 : i % 13), y + (wide ? 200 : i % 7), static_cast<std::uint64_t>(i)));
  }
  const InteractionLayer layer = test::layer_of_items(items);
  ASSERT_FALSE(layer.large_items.empty());
  std::vector<std::vector<std::uint32_t>> expected(std::size_t{layer.cols} * layer.rows);
  std::vector<std::uint32_t> expected_large;
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const ItemBox& b = items[i].box;
    const CellRange r = cell_range(layer, b[0], b[1], b[3], b[4]);
    if (r.cell_count() > kMaxGridCellsPerItem) {
      expected_large.push_back(i);
      continue;
    }
    for (std::uint32_t row = r.r0; row <= r.r1; ++row) {
      for (std::uint32_t col = r.c0; col <= r.c1; ++col) expected[std::size_t{row} * layer.cols + col].push_back(i);
    }
  }
  ASSERT_EQ(layer.cell_start.size(), expected.size() + 1);
  for (std::size_t c = 0; c < expected.size(); ++c) {
    const std::vector<std::uint32_t> listed(layer.cell_items.begin() + layer.cell_start[c],
                                            layer.cell_items.begin() + layer.cell_start[c + 1]);
    EXPECT_EQ(listed, expected[c]) << "cell " << c;
  }
  std::vector<std::uint32_t> large = layer.large_items;
  std::sort(large.begin(), large.end());
  EXPECT_EQ(large, expected_large);
  for (const std::size_t threads : {1, 3}) {
    const InteractionLayer fewer = layer_on_threads(items, threads);
    EXPECT_EQ(fewer.cell_items, layer.cell_items) << threads;
    EXPECT_EQ(fewer.cell_start, layer.cell_start) << threads;
    EXPECT_EQ(fewer.large_items, layer.large_items) << threads;
    EXPECT_EQ(fewer.large_records, layer.large_records) << threads;
    EXPECT_EQ(fewer.nodes, layer.nodes) << threads;
  }
}

// Every run of the fill writes into the cell where half of the items lie on one spot; the cell still
// lists them ascending, on any number of threads.
TEST(InteractionLayer, ACellThatEveryRunFillsListsItsItemsAscending) {
  std::vector<InteractionItem> items;
  for (int i = 0; i < 70000; ++i) {
    const bool piled = i % 2 == 0;
    const double x = piled ? 500.25 : (i * 7919) % 1000, y = piled ? 500.25 : (i * 104729) % 1000;
    items.push_back(flat_item(x, y, x + (piled ? 0.5 : 2.0), y + 1.0, static_cast<std::uint64_t>(i)));
  }
  for (const std::size_t threads : {1, 4, 16}) {
    const InteractionLayer layer = layer_on_threads(items, threads);
    const ItemBox& pile = items[0].box;
    const CellRange r = cell_range(layer, pile[0], pile[1], pile[3], pile[4]);
    ASSERT_EQ(r.cell_count(), 1u);
    const std::size_t cell = std::size_t{r.r0} * layer.cols + r.c0;
    const std::vector<std::uint32_t> listed(layer.cell_items.begin() + layer.cell_start[cell],
                                            layer.cell_items.begin() + layer.cell_start[cell + 1]);
    ASSERT_GE(listed.size(), 35000u) << threads;
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << threads;
    EXPECT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end()) << threads;
    for (std::uint32_t k = 0; k < 35000; ++k) ASSERT_TRUE(std::binary_search(listed.begin(), listed.end(), 2 * k)) << k;
    for (std::size_t c = 0; c + 1 < layer.cell_start.size(); ++c)
      ASSERT_TRUE(std::is_sorted(layer.cell_items.begin() + layer.cell_start[c], layer.cell_items.begin() + layer.cell_start[c + 1]));
  }
}

TEST(InteractionLayer, PlanTreeSplitsAtSeventeenLargeItemsAlongTheWiderAxis) {
  auto large_items = [](int count, double height) {
    // Small items first, so that the grid is fine enough for the big ones to cover many cells.
    std::vector<InteractionItem> items;
    for (int i = 0; i < 3200; ++i) {
      const double x = (i % 57) * 1000.0 / 56, y = (i / 57) * 1000.0 / 56;
      items.push_back(flat_item(x, y, x, y, 0));
    }
    for (int i = 0; i < count; ++i) items.push_back(flat_item(i, 0, i + 1000, height, static_cast<std::uint64_t>(i)));
    return items;
  };
  const InteractionLayer sixteen = test::layer_of_items(large_items(16, 1000));
  ASSERT_EQ(sixteen.nodes.size(), 1u);
  EXPECT_EQ(sixteen.nodes[0].left, -1);
  EXPECT_EQ(sixteen.nodes[0].count, 16u);

  const InteractionLayer seventeen = test::layer_of_items(large_items(17, 1016));
  ASSERT_EQ(seventeen.large_items.size(), 17u);
  ASSERT_EQ(seventeen.nodes.size(), 3u);
  EXPECT_EQ(seventeen.nodes[1].count, 8u);
  EXPECT_EQ(seventeen.nodes[2].count, 9u);
  EXPECT_EQ(seventeen.nodes[0].left, 1);
  EXPECT_EQ(seventeen.nodes[0].right, 2);
  // Box 0..1016 square: the split is along x, so the left half holds the eight smallest x.
  for (std::uint32_t k = 0; k < 8; ++k) EXPECT_LT(seventeen.item_box(seventeen.large_items[k])[0], 8.0);
}

TEST(InteractionLayer, PlanTreeOfManyLargeItemsIsThePreOrderTreeOnAnyNumberOfThreads) {
  std::vector<InteractionItem> items;
  for (int i = 0; i < 20000; ++i) {
    const double x = (i * 7919) % 1000, y = (i * 104729) % 1000;
    items.push_back(flat_item(x, y, x, y, static_cast<std::uint64_t>(i)));
  }
  for (int i = 0; i < 6000; ++i) {
    const double x = (i * 37) % 900, y = (i * 61) % 900;
    items.push_back(flat_item(x, y, x + 300 + i % 50, y + 300 + i % 70, static_cast<std::uint64_t>(20000 + i)));
  }
  const InteractionLayer layer = test::layer_of_items(items);
  ASSERT_EQ(layer.large_items.size(), 6000u);
  ASSERT_EQ(layer.large_records.size(), 6000u);
  for (std::size_t k = 0; k < layer.large_items.size(); ++k) {
    const ItemBox& b = items[layer.large_items[k]].box;
    EXPECT_EQ(layer.large_records[k], (LargeItem{b[0], b[1], b[3], b[4], items[layer.large_items[k]].payload}));
  }
  // Numbered in pre-order, each node over its run, an inner node's run split at its half along the
  // wider side of its box, the node's box the union of its run.
  std::vector<std::int32_t> stack{0};
  std::int32_t next = 0;
  while (!stack.empty()) {
    const std::int32_t at = stack.back();
    stack.pop_back();
    ASSERT_EQ(at, next++);
    const BvhNode2d& node = layer.nodes[static_cast<std::size_t>(at)];
    LargeItem all{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 0};
    for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
      const LargeItem& r = layer.large_records[k];
      all = {std::min(all.min_x, r.min_x), std::min(all.min_y, r.min_y), std::max(all.max_x, r.max_x),
             std::max(all.max_y, r.max_y), 0};
    }
    const std::array<double, 4> box{node.min_x, node.min_y, node.max_x, node.max_y};
    const std::array<double, 4> union_of_run{all.min_x, all.min_y, all.max_x, all.max_y};
    EXPECT_EQ(box, union_of_run);
    if (node.left < 0) {
      EXPECT_EQ(node.right, -1);
      EXPECT_LE(node.count, kBvhLeafSize);
      continue;
    }
    EXPECT_GT(node.count, kBvhLeafSize);
    const BvhNode2d& left = layer.nodes[static_cast<std::size_t>(node.left)];
    const BvhNode2d& right = layer.nodes[static_cast<std::size_t>(node.right)];
    EXPECT_EQ(left.first, node.first);
    EXPECT_EQ(left.count, node.count / 2);
    EXPECT_EQ(right.first, node.first + left.count);
    EXPECT_EQ(right.count, node.count - left.count);
    const bool along_y = node.max_y - node.min_y > node.max_x - node.min_x;
    auto key = [&](std::uint32_t k) {
      const LargeItem& r = layer.large_records[k];
      return along_y ? r.min_y + r.max_y : r.min_x + r.max_x;
    };
    double left_most = -std::numeric_limits<double>::infinity();
    for (std::uint32_t k = left.first; k < left.first + left.count; ++k) left_most = std::max(left_most, key(k));
    for (std::uint32_t k = right.first; k < right.first + right.count; ++k) EXPECT_LE(left_most, key(k));
    stack.push_back(node.right);
    stack.push_back(node.left);
  }
  EXPECT_EQ(static_cast<std::size_t>(next), layer.nodes.size());
  for (const std::size_t threads : {1, 3}) {
    const InteractionLayer fewer = layer_on_threads(items, threads);
    EXPECT_EQ(fewer.nodes, layer.nodes) << threads;
    EXPECT_EQ(fewer.large_items, layer.large_items) << threads;
    EXPECT_EQ(fewer.large_records, layer.large_records) << threads;
  }
}

TEST(InteractionLayer, BuildBvhDropsUnusableRecords) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const KeyedBox records[] = {
      {1, {0, 0, 0, 1, 1, 1}}, {2, {2, 0, 0, 1, 1, 1}}, {3, {nan, 0, 0, 1, 1, 1}},
      {4, {0, 0, 0, inf, 1, 1}}, {5, {3, 3, 3, 3, 3, 3}}, {6, {0, 0, 0, 4, 4, 0}},
  };
  const InteractionLayer layer = build_bvh(records);
  ASSERT_EQ(layer.item_count(), 3u);
  EXPECT_EQ(layer.item_payload(0), 1u);
  EXPECT_EQ(layer.item_payload(1), 5u);
  EXPECT_EQ(layer.item_payload(2), 6u);
}

TEST(InteractionLayer, ThreeDimensionalTreeIsBuiltOnceOnFirstUse) {
  std::vector<InteractionItem> items;
  for (int i = 0; i < 160; ++i) items.push_back({{0, 0, double(i), 1, 1, double(i) + 0.5}, static_cast<std::uint64_t>(i)});
  const InteractionLayer layer = test::layer_of_items(items);
  EXPECT_FALSE(layer.has_tree3d());
  const Bvh3d& tree = layer.tree3d();
  EXPECT_TRUE(layer.has_tree3d());
  EXPECT_EQ(&tree, &layer.tree3d());
  ASSERT_GE(tree.nodes.size(), 3u);
  // Tall along z: the root splits along z, the eighty lowest go left.
  EXPECT_EQ(tree.nodes[1].count, 80u);
  for (std::uint32_t k = 0; k < tree.nodes[1].count; ++k) EXPECT_LT(items[tree.order[k]].box[2], 80.0);
  std::vector<std::uint32_t> order = tree.order;
  std::sort(order.begin(), order.end());
  for (std::uint32_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

// The tree's node list is made to its size at once (no spare room), and each node's box is the
// union of its items' boxes, exactly.
TEST(InteractionLayer, ThreeDimensionalTreeHoldsNoSpareNodesAndExactBoxes) {
  for (const int n : {1, 16, 17, 33, 64, 65, 100, 129, 1000, 4099}) {
    std::vector<InteractionItem> items;
    for (int i = 0; i < n; ++i) {
      const double x = 0.1 * ((i * 37) % 101), y = 0.3 * ((i * 11) % 23), z = 1e-3 * i;
      items.push_back({{x, y, z, x + 0.7, y + 0.01, z + 1e5}, static_cast<std::uint64_t>(i)});
    }
    const InteractionLayer layer = test::layer_of_items(items);
    const Bvh3d& tree = layer.tree3d();
    if (layer.boxes.empty()) {
      // One item shares its z range with itself: the tree over the grid's cells holds it.
      ASSERT_EQ(n, 1);
      ASSERT_FALSE(tree.cell_nodes.empty());
      for (const BvhNode3d& node : tree.cell_nodes) EXPECT_EQ(node.box, layer.item_box(0));
      EXPECT_TRUE(tree.nodes.empty());
      continue;
    }
    EXPECT_EQ(tree.nodes.size(), bvh3d_node_count(static_cast<std::uint32_t>(n))) << n;
    EXPECT_EQ(tree.nodes.capacity(), tree.nodes.size()) << n;
    for (const BvhNode3d& node : tree.nodes) {
      // Leaves of at most kBvh3dLeafSize items; every larger run split in halves.
      EXPECT_EQ(node.left < 0, node.count <= kBvh3dLeafSize) << n;
      if (node.left >= 0) {
        EXPECT_EQ(tree.nodes[static_cast<std::size_t>(node.left)].count, node.count / 2) << n;
        EXPECT_EQ(tree.nodes[static_cast<std::size_t>(node.right)].count, node.count - node.count / 2) << n;
      }
      ItemBox expected{};
      for (int a = 0; a < 3; ++a) {
        expected[a] = std::numeric_limits<float>::infinity();
        expected[a + 3] = -std::numeric_limits<float>::infinity();
      }
      for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
        const ItemBox b = layer.item_box(tree.order[k]);
        for (int a = 0; a < 3; ++a) {
          expected[a] = std::min(expected[a], b[a]);
          expected[a + 3] = std::max(expected[a + 3], b[a + 3]);
        }
      }
      EXPECT_EQ(node.box, expected) << n;
    }
  }
}

// A layer whose items share one z range keeps one tree over the grid's listing cells, each once, and
// one over its large items only; every node's box is the union of the boxes of the items under it.
TEST(InteractionLayer, AFlatLayersTreesCoverItsListingCellsAndItsLargeItems) {
  std::vector<InteractionItem> items;
  for (int i = 0; i < 5000; ++i) {
    const double x = 0.37 * ((i * 37) % 997), y = 0.29 * ((i * 11) % 883);
    const double w = i % 97 == 0 ? 300.0 : 0.4 + 0.01 * (i % 13);
    items.push_back({{x, y, 2, x + w, y + 0.5 * w, 3}, static_cast<std::uint64_t>(i)});
  }
  const InteractionLayer layer = test::layer_of_items(items);
  ASSERT_FALSE(layer.plan_boxes.empty());
  ASSERT_FALSE(layer.large_items.empty());
  const Bvh3d& tree = layer.tree3d();
  std::vector<std::uint32_t> listing;
  for (std::uint32_t c = 0; c + 1 < layer.cell_start.size(); ++c) {
    if (layer.cell_start[c + 1] > layer.cell_start[c]) listing.push_back(c);
  }
  std::vector<std::uint32_t> cells = tree.cells;
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(cells, listing);
  EXPECT_EQ(tree.cell_nodes.size(), bvh3d_node_count(static_cast<std::uint32_t>(listing.size()), kBvh3dCellLeafSize));
  EXPECT_EQ(tree.cell_nodes.capacity(), tree.cell_nodes.size());
  std::vector<std::uint32_t> order = tree.order;
  std::sort(order.begin(), order.end());
  std::vector<std::uint32_t> large = layer.large_items;
  std::sort(large.begin(), large.end());
  EXPECT_EQ(order, large);
  EXPECT_EQ(tree.nodes.size(), bvh3d_node_count(static_cast<std::uint32_t>(large.size())));
  auto union_of = [&](auto&& each) {
    ItemBox box{};
    for (int a = 0; a < 3; ++a) {
      box[a] = std::numeric_limits<float>::infinity();
      box[a + 3] = -std::numeric_limits<float>::infinity();
    }
    each([&](std::uint32_t item) {
      const ItemBox b = layer.item_box(item);
      for (int a = 0; a < 3; ++a) {
        box[a] = std::min(box[a], b[a]);
        box[a + 3] = std::max(box[a + 3], b[a + 3]);
      }
    });
    return box;
  };
  for (const BvhNode3d& node : tree.cell_nodes) {
    EXPECT_EQ(node.left < 0, node.count <= kBvh3dCellLeafSize);
    EXPECT_EQ(node.box, union_of([&](auto&& add) {
      for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
        for (std::uint32_t e = layer.cell_start[tree.cells[k]]; e < layer.cell_start[tree.cells[k] + 1]; ++e)
          add(layer.cell_items[e]);
      }
    }));
  }
  for (const BvhNode3d& node : tree.nodes) {
    EXPECT_EQ(node.box, union_of([&](auto&& add) {
      for (std::uint32_t k = node.first; k < node.first + node.count; ++k) add(tree.order[k]);
    }));
  }
}

// Nodes numbered in pre-order, left before right, each over its run: the tree a build on one thread
// makes.
void expect_pre_order(const std::vector<BvhNode3d>& nodes) {
  if (nodes.empty()) return;
  std::vector<std::int32_t> stack{0};
  std::int32_t next = 0;
  while (!stack.empty()) {
    const std::int32_t at = stack.back();
    stack.pop_back();
    ASSERT_EQ(at, next++);
    const BvhNode3d& node = nodes[static_cast<std::size_t>(at)];
    if (node.left < 0) continue;
    EXPECT_EQ(nodes[static_cast<std::size_t>(node.left)].first, node.first);
    EXPECT_EQ(nodes[static_cast<std::size_t>(node.right)].first, node.first + node.count / 2);
    stack.push_back(node.right);
    stack.push_back(node.left);
  }
  EXPECT_EQ(static_cast<std::size_t>(next), nodes.size());
}

// The 3-D trees, whose long runs split their halves over the pool, come out the same on one thread
// and on several: over a layer of items at many heights, and over the thousands of cells and of
// large items of a flat one.
TEST(InteractionLayer, ThreeDimensionalTreesAreTheSameOnAnyNumberOfThreads) {
  std::vector<InteractionItem> tall, flat;
  for (int i = 0; i < 60000; ++i) {
    const double x = 0.37 * ((i * 7919) % 2003), y = 0.29 * ((i * 104729) % 1999), z = 0.01 * ((i * 31) % 977);
    tall.push_back({{x, y, z, x + 0.5, y + 0.5, z + 1}, static_cast<std::uint64_t>(i)});
    const double w = i % 11 == 0 ? 300.0 : 0.4;
    flat.push_back({{x, y, 2, x + w, y + w, 3}, static_cast<std::uint64_t>(i)});
  }
  for (const std::vector<InteractionItem>* items : {&tall, &flat}) {
    const InteractionLayer all = test::layer_of_items(*items);
    const Bvh3d& expected = all.tree3d();
    if (items == &tall) {
      ASSERT_EQ(expected.order.size(), items->size());
    } else {
      ASSERT_GT(expected.cells.size(), 4096u);
      ASSERT_GT(expected.order.size(), 4096u);
    }
    expect_pre_order(expected.nodes);
    expect_pre_order(expected.cell_nodes);
    for (const std::size_t threads : {1, 3}) {
      const InteractionLayer fewer = test::layer_of_items(*items);
      {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        fewer.tree3d();
      }
      EXPECT_TRUE(fewer.tree3d() == expected) << threads;
    }
  }
}

// A build's tables are freed while the index is still being made: emptied by an assignment of `{}`
// a list would keep its room to the end of the build.
TEST(InteractionLayer, FreedBuildTablesKeepNoRoom) {
  ReturnedList<std::uint32_t> large(std::size_t{1} << 20, 7u);
  large[12345] = 9;
  EXPECT_EQ(large[12345], 9u);
  EXPECT_EQ(large[(std::size_t{1} << 20) - 1], 7u);
  ReturnedList<std::uint32_t> small(10, 3u);
  std::vector<std::uint32_t> plain(1000, 1u);
  plain = {};
  EXPECT_GT(plain.capacity(), 0u) << "the assignment of {} that the build does not use";
  free_list(large);
  free_list(small);
  free_list(plain);
  EXPECT_EQ(large.capacity(), 0u);
  EXPECT_EQ(small.capacity(), 0u);
  EXPECT_EQ(plain.capacity(), 0u);
}

TEST(InteractionLayer, TotalOrderPutsNegativeZeroFirst) {
  EXPECT_LT(total_order_key(-0.0), total_order_key(0.0));
  EXPECT_LT(total_order_key(-2.0), total_order_key(-1.0));
  EXPECT_LT(total_order_key(-1.0), total_order_key(-0.0));
  EXPECT_LT(total_order_key(1.0), total_order_key(2.0));
}

}  // namespace
}  // namespace vorn::pick
