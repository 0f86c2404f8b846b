/*
 * Holds a packed list to the behaviour of std::vector by running the same edit on both and
 * comparing the results. A table of edits feeds one loop, which then also checks a copy, equality
 * and the trim to exact capacity on the edited list. The remaining tests cover what that
 * comparison cannot show: a null data pointer when nothing is held, an empty list after a move,
 * and the size of the records.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "vorn_core/geometry/packed_list.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn {
namespace {

using Point = std::array<float, 3>;

// Gives the three coordinates different values, so a shifted or swapped float shows up: at(2) is
// {2, 2.5, -2}.
Point at(float v) { return {v, v + 0.5f, -v}; }

// The fatal size check leaves this helper before the loop could index past the shorter sequence.
// It does not end the calling test, which goes on with its next step.
void expect_same(const PackedList<Point>& list, const std::vector<Point>& reference) {
  ASSERT_EQ(list.size(), reference.size());
  EXPECT_EQ(list.empty(), reference.empty());
  EXPECT_GE(list.capacity(), list.size());
  for (std::size_t i = 0; i < reference.size(); ++i) EXPECT_EQ(list[i], reference[i]) << "at " << i;
  const std::span<const Point> view(list);
  EXPECT_EQ(view.size(), reference.size());
}

// One edit written twice. Both functions must describe the same change, since the vector's result
// is taken as the right one.
struct EditCase {
  const char* name;
  std::function<void(PackedList<Point>&)> on_list;
  std::function<void(std::vector<Point>&)> on_vector;
};

// Every edit starts from the same five points, on a packed list and on a vector, and must end equal.
TEST(PackedList, EditsMatchAVectorsEdits) {
  // The rows that use the list's own elements pass references into storage that growth may have to
  // replace, and the old values must still arrive. The vector side copies those elements first;
  // the standard does not allow inserting a vector's own range into itself.
  const std::vector<EditCase> cases = {
      {"push past the room", [](auto& l) { for (int i = 0; i < 40; ++i) l.push_back(at(float(i))); },
       [](auto& v) { for (int i = 0; i < 40; ++i) v.push_back(at(float(i))); }},
      {"push an element of its own", [](auto& l) { for (int i = 0; i < 9; ++i) l.push_back(l[0]); },
       [](auto& v) { for (int i = 0; i < 9; ++i) v.push_back(Point(v[0])); }},
      {"grow with a value", [](auto& l) { l.resize(12, at(7)); }, [](auto& v) { v.resize(12, at(7)); }},
      {"grow with an element of its own", [](auto& l) { l.resize(30, l[1]); },
       [](auto& v) { v.resize(30, Point(v[1])); }},
      {"cut", [](auto& l) { l.resize(2); }, [](auto& v) { v.resize(2); }},
      {"clear then push", [](auto& l) { l.clear(); l.push_back(at(3)); },
       [](auto& v) { v.clear(); v.push_back(at(3)); }},
      {"insert in the middle", [](auto& l) { const Point p[3] = {at(10), at(11), at(12)}; l.insert(l.begin() + 2, p, p + 3); },
       [](auto& v) { const Point p[3] = {at(10), at(11), at(12)}; v.insert(v.begin() + 2, p, p + 3); }},
      {"insert its own elements past the room",
       [](auto& l) { l.shrink_to_fit(); l.insert(l.end(), l.begin(), l.end()); },
       [](auto& v) { const std::vector<Point> copy(v.begin(), v.end()); v.insert(v.end(), copy.begin(), copy.end()); }},
      {"erase a range", [](auto& l) { l.erase(l.begin() + 1, l.begin() + 3); },
       [](auto& v) { v.erase(v.begin() + 1, v.begin() + 3); }},
      {"erase where", [](auto& l) { erase_if(l, [](const Point& p) { return p[0] == 1.0f || p[0] == 4.0f; }); },
       [](auto& v) { std::erase_if(v, [](const Point& p) { return p[0] == 1.0f || p[0] == 4.0f; }); }},
      {"assign from a vector", [](auto& l) { l = std::vector<Point>{at(20), at(21)}; },
       [](auto& v) { v = std::vector<Point>{at(20), at(21)}; }},
      {"assign nothing", [](auto& l) { l = std::vector<Point>{}; }, [](auto& v) { v = std::vector<Point>{}; }},
      {"pop", [](auto& l) { l.pop_back(); l.pop_back(); }, [](auto& v) { v.pop_back(); v.pop_back(); }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point> reference;
    for (int i = 0; i < 5; ++i) reference.push_back(at(float(i)));
    // Built before either edit runs, because on_vector turns reference into the expected result.
    PackedList<Point> list(reference);
    c.on_list(list);
    c.on_vector(reference);
    expect_same(list, reference);
    const PackedList<Point> copy = list;
    expect_same(copy, reference);
    EXPECT_TRUE(copy == list);
    list.shrink_to_fit();
    // The trim must leave no spare room: five points and forty pushes end at a capacity of exactly
    // 45, and assigning nothing ends at 0.
    EXPECT_EQ(list.capacity(), reference.size());
    expect_same(list, reference);
  }
}

TEST(PackedList, AnEmptyListHoldsNoBlockAndMovesLeaveNone) {
  PackedList<Point> list;
  EXPECT_EQ(list.data(), nullptr);
  EXPECT_EQ(list.begin(), list.end());
  list.reserve(10);
  EXPECT_EQ(list.capacity(), 10u);
  list.shrink_to_fit();
  EXPECT_EQ(list.capacity(), 0u);
  EXPECT_EQ(list.data(), nullptr);
  list.push_back(at(1));
  // The list owns a block again here, so the move has something to take over.
  PackedList<Point> moved = std::move(list);
  EXPECT_TRUE(list.empty());  // NOLINT: a moved-from list is empty by contract
  EXPECT_EQ(list.data(), nullptr);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], at(1));
  moved = PackedList<Point>{};
  EXPECT_TRUE(moved.empty());
  EXPECT_FALSE(PackedList<Point>{at(1)} == PackedList<Point>{at(2)});
  // An equal first element is not enough: lists of different lengths differ.
  EXPECT_FALSE(PackedList<Point>{at(1)} == (PackedList<Point>{at(1), at(1)}));
}

// The record is held once per wire: its size is part of what a large drawing costs.
TEST(PackedList, KeepsTheWireRecordSmall) {
  // Eight bytes is the width of one 64-bit pointer, so a separate size or capacity member in the
  // list would fail here.
  EXPECT_EQ(sizeof(PackedList<TextVertex>), 8u);
  EXPECT_LE(sizeof(WireModel), 192u);
}

}  // namespace
}  // namespace vorn
