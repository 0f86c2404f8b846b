/*
 * Exercises rectangle selection of wires and annotation fills, plus the gathering of candidate
 * handles that can narrow such a search. The order of the two drag corners decides between window
 * selection, which needs an object wholly inside, and crossing, which accepts a touch. Wire
 * selections run with or without an index, while fills are chosen by handle with an optional
 * candidate set.
 */
#include "scene/pick/rect_select.hpp"

#include <gtest/gtest.h>

#include "pick_test_support.hpp"

namespace vorn::pick {
namespace {

// 1 px a unit: window = (512 + x, 512 - y).
PickView select_view() { return test::plan_view(1024, 1024, 1); }

// Copies the strings so results compare by value and outlive the wires they came from. Order and
// duplicates are kept, because the tests check both.
std::vector<std::string> names_of(const std::vector<const std::string*>& names) {
  std::vector<std::string> out;
  for (const auto* n : names) out.push_back(*n);
  return out;
}

// Each wire covers one situation: a repeated name, a line with one end outside the small test
// rectangle, a single point, and a triangle so large that its corners and edges all lie beyond
// that rectangle.
std::vector<WireModel> selection_wires() {
  WireModel point = test::polyline("point", {{5, 5, 0}});
  WireModel cover;
  cover.name = "cover";
  test::add_triangle(cover.fill_tris, {-500, -500, 0}, {500, -500, 0}, {0, 500, 0});
  test::set_box(cover);
  return {test::polyline("inside", {{0, 0, 0}, {10, 10, 0}}), test::polyline("half", {{0, 0, 0}, {100, 0, 0}}),
          point, cover, test::polyline("inside", {{1, 1, 0}, {2, 2, 0}})};
}

std::vector<std::string> selected(WindowPoint a, WindowPoint b, bool through_index) {
  const auto wires = std::make_shared<const std::vector<WireModel>>(selection_wires());
  const PickView view = select_view();
  InteractionOverlay overlay = InteractionOverlay::all_absent(wires);
  if (through_index) {
    const InteractionIndex index = InteractionIndex::build(*wires);
    const WindowRect r = rect_from_corners(a, b);
    // Window y grows downwards and world y upwards, so the bottom edge r[3] gives the lowest world
    // y. Window (502, 492)-(532, 522) becomes world (-10, -10)-(20, 20).
    overlay = overlay_query(index, wires, {r[0] - 512.0, 512.0 - r[3], r[2] - 512.0, 512.0 - r[1]});
  }
  return names_of(select_handles_in_screen_rect(a, b, is_crossing_drag(a, b), overlay, view));
}

TEST(RectSelect, WindowAndCrossingByDragDirection) {
  // World (-10..20, -10..20): "inside" twice in walk order, one "half" end outside.
  const WindowPoint left{502, 522}, right{532, 492};
  EXPECT_FALSE(is_crossing_drag(left, right));
  EXPECT_TRUE(is_crossing_drag(right, left));
  // With equal x the drag is vertical and counts as a window selection; only a move to the left
  // makes it crossing.
  EXPECT_FALSE(is_crossing_drag({500, 100}, {500, 700}));
  // A window selection does not merge equal names, so both wires called "inside" are reported. The
  // line ending at x = 100 and the large triangle are left out because they extend beyond the
  // rectangle.
  EXPECT_EQ(selected(left, right, false), (std::vector<std::string>{"inside", "point", "inside"}));
  EXPECT_EQ(selected(left, right, true), (std::vector<std::string>{"inside", "point", "inside"}));
  // Crossing through the candidate lists: each name once; the fill covering the whole rectangle
  // is found by a corner of the rectangle inside its triangle.
  EXPECT_EQ(selected(right, left, true), (std::vector<std::string>{"inside", "half", "cover", "point"}));
}

TEST(RectSelect, ThinRectanglesAndTheViewportEdge) {
  EXPECT_TRUE(selected({10, 10}, {10.8f, 200}, false).empty());
  // The second corner beyond the viewport is cut at its edge; "half" still reaches x = 612 only.
  EXPECT_EQ(selected({502, 522}, {5000, -5000}, false), (std::vector<std::string>{"inside", "half", "point", "inside"}));
}

TEST(RectSelect, AnnotationFillsByWindowAndCrossing) {
  const PickView view = select_view();
  // The outline starts at (0, 0) and the world origin places it, so each square is positioned
  // without changing its boundary points.
  auto square = [](float x, float y, float side) {
    HatchModel h;
    h.world_origin = {x, y};
    h.boundary = std::make_shared<std::vector<std::array<float, 2>>>(
        std::vector<std::array<float, 2>>{{0, 0}, {side, 0}, {side, side}, {0, side}});
    return h;
  };
  HatchListByHandle hatches;
  hatches[5] = {square(0, 0, 10)};
  hatches[3] = {square(0, 0, 10), square(200, 200, 10)};  // one inside, one outside
  hatches[9] = {};
  const WindowPoint a{500, 530}, b{530, 500};  // world -12..18 x -18..12
  // Every hatch of a handle must lie inside for a window selection, so the outlying square at 200
  // rules out handle 3. Handle 9 has no hatches and is not selected by default.
  EXPECT_EQ(select_handles_in_rect(a, b, false, hatches, view, nullptr), (std::vector<std::uint64_t>{5}));
  // One touching hatch is enough for crossing, which brings handle 3 back. Handles come out in
  // ascending order, not in the order they were added.
  EXPECT_EQ(select_handles_in_rect(a, b, true, hatches, view, nullptr), (std::vector<std::uint64_t>{3, 5}));
  // An empty candidate set excludes everything, while null leaves the search unrestricted.
  const HandleSet empty;
  EXPECT_TRUE(select_handles_in_rect(a, b, true, hatches, view, &empty).empty());
  const HandleSet three{3};
  EXPECT_EQ(select_handles_in_rect(a, b, true, hatches, view, &three), (std::vector<std::uint64_t>{3}));

  HatchByHandle fills{{7, square(0, 0, 10)}, {8, square(300, 300, 1)}};
  EXPECT_EQ(hatch_entries_in_rect(fills, nullptr, a, b, false, view), (std::vector<std::uint64_t>{7}));
  // Only handle 8 may be chosen, and its square at 300 is outside the rectangle, so nothing
  // remains even though 7 would fit.
  const HandleSet eight{8};
  EXPECT_TRUE(hatch_entries_in_rect(fills, &eight, a, b, false, view).empty());
}

TEST(RectSelect, CandidateHandlesFromTheOverlay) {
  // Wire names become handles only when they read as numbers: "+11" gives 11, while "x"
  // contributes nothing even where it is hit.
  const auto wires = std::make_shared<const std::vector<WireModel>>(std::vector<WireModel>{
      test::polyline("10", {{0, 0, 0}, {1, 1, 0}}), test::polyline("x", {{0, 0, 0}, {1, 1, 0}}),
      test::polyline("+11", {{50, 50, 0}, {51, 51, 0}})});
  const InteractionIndex index = InteractionIndex::build(*wires);

  // No query and no list 0: nothing restricts the searches.
  EXPECT_FALSE(candidate_handles_in_rect(InteractionOverlay::all_absent(wires), nullptr, nullptr));

  Quadtree boxes({-100, -100, 100, 100});
  boxes.insert(20, {2, 2, 3, 3});
  boxes.insert(21, {90, 90, 95, 95});
  const KeyedBox annotation_records[] = {{30, {0, 0, 0, 4, 4, 0}}, {31, {60, 60, 0, 70, 70, 0}}};
  const InteractionLayer annotation = build_bvh(annotation_records);
  // Three sources are merged for a world query: wire 10, box 20 from the tree and record 30 from
  // the annotation layer. Items 11, 21 and 31 lie beyond (5, 5).
  const auto world = candidate_handles_in_rect(overlay_query(index, wires, {-1, -1, 5, 5}), &boxes, &annotation);
  ASSERT_TRUE(world);
  EXPECT_EQ(*world, (HandleSet{10, 20, 30}));

  const PickView view = select_view();
  // This window rectangle covers world x from -12 to 88 and y from -8 to 72. Handle 20 lies within
  // it but is not expected, so the tree's boxes add nothing to a window query, while the
  // annotation layer still does.
  const auto window = candidate_handles_in_rect(hits_by_kind(index, wires, {500, 440, 600, 520}, view), &boxes, &annotation);
  ASSERT_TRUE(window);
  EXPECT_EQ(*window, (HandleSet{10, 30, 31, 11}));

  InteractionOverlay listed = InteractionOverlay::all_absent(wires);
  // Index 7 is beyond the three wires and must be skipped. An explicit wire list without a query
  // rectangle yields only the listed wires' handles, so neither the tree nor the annotation layer
  // adds any.
  listed.wires = std::vector<std::uint32_t>{2, 7};
  EXPECT_EQ(candidate_handles_in_rect(listed, &boxes, &annotation), (HandleSet{11}));
}

}  // namespace
}  // namespace vorn::pick
