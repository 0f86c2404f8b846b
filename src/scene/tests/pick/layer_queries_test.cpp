#include "scene/pick/layer_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "pick_test_support.hpp"
#include "scene/pick/sort_unique.hpp"

namespace vorn::pick {
namespace {

InteractionItem pair_item(Box3 box, std::uint32_t wire, std::uint32_t part) { return {box, pack_wire_part(wire, part)}; }

InteractionLayer queried_layer() {
  std::vector<InteractionItem> items{
      pair_item({0, 0, 0, 10, 10, 0}, 2, 0),    pair_item({20, 20, 0, 30, 30, 0}, 1, 5),
      pair_item({5, 5, 0, 5, 5, 0}, 3, 7),      pair_item({-100, -100, 0, 100, 100, 0}, 4, 0),
      pair_item({40, 0, 0, 41, 1, 0}, 2, 1),
  };
  // Many small items make the grid fine, so that the big one lives in the plan tree.
  for (std::uint32_t i = 0; i < 4000; ++i) {
    const double x = -100.0 + (i % 63) * (195.0 / 62), y = -100.0 + (i / 63) * (195.0 / 62);
    items.push_back(pair_item({x, y, 0, x + 0.5, y + 0.5, 0}, 100 + i, 0));
  }
  return test::layer_of_items(items);
}

TEST(LayerQueries, WorldRectanglesAreClosedAndSorted) {
  const InteractionLayer layer = queried_layer();
  ASSERT_FALSE(layer.nodes.empty());
  struct Case {
    WorldRect rect;
    std::vector<WirePart> expected;
  };
  const Case cases[] = {
      // Touching an edge or a corner finds the item.
      {{10, 10, 15, 15}, {{2, 0}, {4, 0}}},
      {{30, 30, 35, 35}, {{1, 5}, {4, 0}}},
      // A point item on the border.
      {{5, 5, 6, 6}, {{2, 0}, {3, 7}, {4, 0}}},
      // Ordered by wire, then part: (1, 5) before (2, 0).
      {{9, 9, 21, 21}, {{1, 5}, {2, 0}, {4, 0}}},
      {{200, 200, 300, 300}, {}},
  };
  for (const auto& c : cases) {
    std::vector<WirePart> found = query_rect_pairs(layer, c.rect);
    std::erase_if(found, [](const WirePart& p) { return p.wire >= 100; });
    EXPECT_EQ(found, c.expected) << c.rect[0] << " " << c.rect[1];
  }
}

// Items keep their boxes in single precision, each bound rounded outwards: the stored box holds the
// double box, tightly, and a rectangle that touches the double box still finds the item, also far
// from the origin where a float steps by a whole unit.
TEST(LayerQueries, SinglePrecisionBoxesHoldTheDoubleBox) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0, -0.0, 0.1, -0.1, 3.0, 1e7 + 0.3, -1e7 - 0.3, 123456789.123, 1e300, -1e300, inf, -inf};
  for (const double v : values) {
    const float below = float_at_or_below(v), above = float_at_or_above(v);
    EXPECT_LE(static_cast<double>(below), v) << v;
    EXPECT_GE(static_cast<double>(above), v) << v;
    // The nearest floats on each side: the next one inwards would leave a finite v out.
    if (!std::isfinite(v)) continue;
    if (std::isfinite(below) && static_cast<double>(below) != v)
      EXPECT_GT(static_cast<double>(std::nextafter(below, std::numeric_limits<float>::infinity())), v) << v;
    if (std::isfinite(above) && static_cast<double>(above) != v)
      EXPECT_LT(static_cast<double>(std::nextafter(above, -std::numeric_limits<float>::infinity())), v) << v;
  }
  struct Case {
    Box3 box;
    WorldRect touching;  // meets the box at one edge only
  };
  const Case cases[] = {
      {{0.1, 0.1, 0, 0.3, 0.3, 0}, {0.3, 0.3, 1.0, 1.0}},
      {{0.1, 0.1, 0, 0.3, 0.3, 0}, {-1.0, -1.0, 0.1, 0.1}},
      {{1e7 + 0.3, 5e6 + 0.7, 0, 1e7 + 2.3, 5e6 + 1.7, 0}, {1e7 + 2.3, 5e6 + 1.7, 1e7 + 9.0, 5e6 + 9.0}},
      {{-1e7 - 2.3, -5e6 - 1.7, 0, -1e7 - 0.3, -5e6 - 0.7, 0}, {-1e7 - 0.3, -5e6 - 0.7, -1e7 + 9.0, -5e6 + 9.0}},
  };
  for (const Case& c : cases) {
    const InteractionItem item = pair_item(c.box, 1, 2);
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(static_cast<double>(item.box[k]), c.box[k]);
      EXPECT_GE(static_cast<double>(item.box[k + 3]), c.box[k + 3]);
    }
    const InteractionLayer layer = test::layer_of_items({item});
    EXPECT_EQ(query_rect_pairs(layer, c.touching), (std::vector<WirePart>{{1, 2}})) << c.box[0];
  }
}

TEST(LayerQueries, InfiniteRectangleFindsAllAndNaNNothing) {
  const InteractionLayer layer = queried_layer();
  constexpr double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(query_rect_pairs(layer, {-inf, -inf, inf, inf}).size(), layer.item_count());
  EXPECT_TRUE(query_rect_pairs(layer, {std::numeric_limits<double>::quiet_NaN(), 0, 10, 10}).empty());
  // An item spread over many cells is reported once.
  const auto wires = query_cells(layer, {-inf, -inf, inf, inf});
  EXPECT_TRUE(std::is_sorted(wires.begin(), wires.end()));
  EXPECT_EQ(std::adjacent_find(wires.begin(), wires.end()), wires.end());
}

// Long diagonal pieces whose boxes cover most of the drawing, among short ones: answers long
// enough to be sorted by bytes, from tree leaves holding thousands of large items, each the same
// as a test of every item.
TEST(LayerQueries, LongPiecesAnswerAsATestOfEveryItem) {
  std::mt19937 random(23);
  std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
  std::vector<InteractionItem> items;
  for (std::uint32_t wire = 0; wire < 6000; ++wire) {
    const double x0 = coordinate(random), y0 = coordinate(random);
    const bool long_piece = wire % 3 == 0;
    const double x1 = long_piece ? coordinate(random) : x0 + 0.5, y1 = long_piece ? coordinate(random) : y0 + 0.5;
    for (std::uint32_t part = 0; part < 1 + wire % 2; ++part) {
      items.push_back(pair_item({std::min(x0, x1), std::min(y0, y1), 0, std::max(x0, x1), std::max(y0, y1), 0}, wire,
                                part * 70000));
    }
  }
  const InteractionLayer layer = test::layer_of_items(items);
  ASSERT_GT(layer.large_items.size(), 1000u);
  std::size_t longest = 0;
  for (int k = 0; k < 60; ++k) {
    const double x = coordinate(random), y = coordinate(random), half = k % 4 == 0 ? 40.0 : 3.0;
    const WorldRect rect{x - half, y - half, x + half, y + half};
    std::vector<WirePart> expected;
    for (const InteractionItem& item : items) {
      const ItemBox& b = item.box;
      if (b[3] >= rect[0] && rect[2] >= b[0] && b[4] >= rect[1] && rect[3] >= b[1]) {
        expected.push_back(unpack_wire_part(item.payload));
      }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(query_rect_pairs(layer, rect), expected) << x << " " << y;
    std::vector<std::uint32_t> wires;
    for (const WirePart& p : expected) {
      if (wires.empty() || wires.back() != p.wire) wires.push_back(p.wire);
    }
    EXPECT_EQ(query_cells(layer, rect), wires) << x << " " << y;
    longest = std::max(longest, expected.size());
  }
  EXPECT_GT(longest, 1000u) << "some answers are long enough to be sorted by bytes";
}

// A layer whose items share one z range keeps them without it; one whose items do not keeps them
// whole. Either way every item reads back as it was made, and every query answers as a test of
// every item.
TEST(LayerQueries, ItemsSharingOneZRangeAnswerAsWholeItems) {
  struct Case {
    const char* what;
    double z0, z1;        // the z range of every item ...
    double odd0, odd1;    // ... but the last
    bool flat;
  };
  const Case cases[] = {
      {"all at zero", 0, 0, 0, 0, true},
      {"all in one slab", 2, 5, 2, 5, true},
      {"one lower", 2, 5, 1, 5, false},
      {"one taller", 2, 5, 2, 6, false},
      {"one at negative zero", 0, 0, -0.0, 0, false},
  };
  std::mt19937 random(31);
  std::uniform_real_distribution<double> coordinate(0.0, 100.0);
  for (const Case& c : cases) {
    std::vector<InteractionItem> items;
    for (std::uint32_t wire = 0; wire < 3000; ++wire) {
      const double x = coordinate(random), y = coordinate(random);
      const double w = wire % 50 == 0 ? 100.0 : 0.4;  // some large enough for the plan tree
      const bool last = wire == 2999;
      items.push_back(pair_item({x, y, last ? c.odd0 : c.z0, x + w, y + 0.75 * w, last ? c.odd1 : c.z1}, wire, wire % 7));
    }
    const InteractionLayer layer = test::layer_of_items(items);
    EXPECT_EQ(!layer.plan_boxes.empty(), c.flat) << c.what;
    EXPECT_EQ(layer.boxes.empty(), c.flat) << c.what;
    ASSERT_FALSE(layer.large_items.empty()) << c.what;
    EXPECT_TRUE(test::items_of(layer) == items) << c.what;
    const PickView plan = test::plan_view(400, 400, 4, {50, 50, 0});
    const PickView eye = test::perspective_view(400, 400, {50, 50, 120});
    for (int k = 0; k < 40; ++k) {
      const double x = coordinate(random), y = coordinate(random), half = k % 5 == 0 ? 20.0 : 2.0;
      const WorldRect rect{x - half, y - half, x + half, y + half};
      std::vector<WirePart> expected;
      for (const InteractionItem& item : items) {
        const ItemBox& b = item.box;
        if (b[3] >= rect[0] && rect[2] >= b[0] && b[4] >= rect[1] && rect[3] >= b[1]) {
          expected.push_back(unpack_wire_part(item.payload));
        }
      }
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(query_rect_pairs(layer, rect), expected) << c.what << " " << k;
      const auto wx = static_cast<float>(coordinate(random) * 4), wy = static_cast<float>(coordinate(random) * 4);
      const WindowRect window{wx - 6, wy - 6, wx + 6, wy + 6};
      for (const PickView* view : {&plan, &eye}) {
        const WindowQuery q = view->window_query();
        std::vector<WirePart> seen;
        for (const InteractionItem& item : items) {
          if (box_overlaps_window(widened_box(item.box), window, q)) seen.push_back(unpack_wire_part(item.payload));
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(query_window_pairs(layer, window, q), seen) << c.what << " " << k;
      }
    }
  }
}

TEST(LayerQueries, SortUniqueAsAComparisonSort) {
  std::mt19937_64 random(5);
  for (const std::size_t n : {0u, 1u, 255u, 256u, 3000u}) {
    for (const std::uint64_t mask : {0xffull, 0xffff00000000ull, ~0ull}) {
      std::vector<std::uint64_t> values(n);
      for (auto& v : values) v = random() & mask;
      std::vector<std::uint64_t> expected = values;
      std::sort(expected.begin(), expected.end());
      expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
      sort_unique(values);
      EXPECT_EQ(values, expected) << n << " " << mask;
    }
  }
}

TEST(LayerQueries, EmptyLayerAnswersNothing) {
  const InteractionLayer layer = test::layer_of_items({});
  EXPECT_TRUE(query_rect_pairs(layer, {-1, -1, 1, 1}).empty());
  const PickView view = test::plan_view(100, 100, 1);
  EXPECT_TRUE(query_window_pairs(layer, {0, 0, 100, 100}, view.window_query()).empty());
}

TEST(LayerQueries, HandleLayersSortAsUnsignedNumbers) {
  const KeyedBox records[] = {{0xffffffffffffffffull, {0, 0, 0, 1, 1, 0}}, {3, {0, 0, 0, 1, 1, 0}}, {3, {0, 0, 0, 2, 2, 0}}};
  const InteractionLayer layer = build_bvh(records);
  EXPECT_EQ(query_rect(layer, {0, 0, 1, 1}), (std::vector<std::uint64_t>{3, 0xffffffffffffffffull}));
}

TEST(LayerQueries, WindowQueriesProjectBoxes) {
  const InteractionLayer layer = queried_layer();
  // 1 px a unit, the origin at the window's centre (50, 50).
  const PickView view = test::plan_view(100, 100, 1);
  const WindowQuery q = view.window_query();
  // Window (50..60, 40..50) is world (0..10, 0..10).
  std::vector<WirePart> found = query_window_pairs(layer, {50, 40, 60, 50}, q);
  std::erase_if(found, [](const WirePart& p) { return p.wire >= 100; });
  EXPECT_EQ(found, (std::vector<WirePart>{{2, 0}, {3, 7}, {4, 0}}));
  EXPECT_TRUE(layer.has_tree3d());
  // Twice the same answer; the tree stays the one built first.
  const Bvh3d* tree = &layer.tree3d();
  std::vector<WirePart> again = query_window_pairs(layer, {50, 40, 60, 50}, q);
  std::erase_if(again, [](const WirePart& p) { return p.wire >= 100; });
  EXPECT_EQ(again, found);
  EXPECT_EQ(tree, &layer.tree3d());
  // A point item exactly on the window rectangle's corner.
  EXPECT_TRUE(box_overlaps_window({5, 5, 0, 5, 5, 0}, {55, 45, 56, 46}, q));
  EXPECT_FALSE(box_overlaps_window({5, 5, 0, 5, 5, 0}, {55.5f, 45, 56, 46}, q));
}

TEST(LayerQueries, BoxesReachingBehindTheEyeAreAlwaysKept) {
  const PickView view = test::perspective_view(100, 100, {0, 0, 10});
  const WindowQuery q = view.window_query();
  // In front of the eye and far off to the side: not in a small window at the centre.
  EXPECT_FALSE(box_overlaps_window({50, 50, 0, 51, 51, 0}, {45, 45, 55, 55}, q));
  // One corner behind the eye (z above 10): kept whatever the rectangle.
  EXPECT_TRUE(box_overlaps_window({50, 50, 0, 51, 51, 20}, {45, 45, 55, 55}, q));
  EXPECT_TRUE(box_overlaps_window({50, 50, 0, 51, 51, 20}, {-1000, -1000, -999, -999}, q));
  const InteractionLayer layer = test::layer_of_items({pair_item({50, 50, 0, 51, 51, 20}, 9, 0)});
  EXPECT_EQ(query_window_pairs(layer, {0, 0, 1, 1}, q), (std::vector<WirePart>{{9, 0}}));
}

}  // namespace
}  // namespace vorn::pick
