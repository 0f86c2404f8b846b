#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "geometry/wire_point_list.hpp"

namespace vorn {
namespace {

constexpr float kListNaN = std::numeric_limits<float>::quiet_NaN();

Point3f plan_point(float v) { return {v, v + 0.5f, 0.0f}; }
Point3f raised_point(float v) { return {v, -v, 2.5f}; }
const Point3f kListBreak{kListNaN, kListNaN, kListNaN};

bool same_point_bits(const Point3f& a, const Point3f& b) {
  for (int k = 0; k < 3; ++k)
    if (std::bit_cast<std::uint32_t>(a[k]) != std::bit_cast<std::uint32_t>(b[k])) return false;
  return true;
}

void expect_same_points(const WirePointList& list, const std::vector<Point3f>& reference) {
  ASSERT_EQ(list.size(), reference.size());
  EXPECT_EQ(list.empty(), reference.empty());
  EXPECT_GE(list.capacity(), list.size());
  for (std::size_t i = 0; i < reference.size(); ++i) EXPECT_TRUE(same_point_bits(list[i], reference[i])) << "at " << i;
  std::size_t i = 0;
  for (const Point3f p : list) EXPECT_TRUE(same_point_bits(p, reference[i++])) << "walked at " << i;
}

struct PointListEdit {
  const char* name;
  std::function<void(WirePointList&)> on_list;
  std::function<void(std::vector<Point3f>&)> on_vector;
  bool stays_flat;
};

// Every edit starts from the same flat points with a break among them, on a point list and on a
// vector, and must end with the same values bit for bit, flat while every z is the list's.
TEST(WirePointList, EditsMatchAVectorsEditsAndKeepTheListFlatWhileTheyMay) {
  const std::vector<PointListEdit> cases = {
      {"push past the room", [](auto& l) { for (int i = 0; i < 40; ++i) l.push_back(plan_point(float(i))); },
       [](auto& v) { for (int i = 0; i < 40; ++i) v.push_back(plan_point(float(i))); }, true},
      {"push a point of another z", [](auto& l) { l.push_back(raised_point(3)); l.push_back(plan_point(4)); },
       [](auto& v) { v.push_back(raised_point(3)); v.push_back(plan_point(4)); }, false},
      {"push an element of its own", [](auto& l) { for (int i = 0; i < 9; ++i) l.push_back(l[0]); },
       [](auto& v) { for (int i = 0; i < 9; ++i) v.push_back(Point3f(v[0])); }, true},
      {"replace a point by one of another z", [](auto& l) { l.set(1, raised_point(8)); },
       [](auto& v) { v[1] = raised_point(8); }, false},
      {"replace a point by one of its z", [](auto& l) { l.set(3, plan_point(9)); }, [](auto& v) { v[3] = plan_point(9); }, true},
      {"grow with a value", [](auto& l) { l.resize(12, plan_point(7)); }, [](auto& v) { v.resize(12, plan_point(7)); }, true},
      {"grow with a value of another z", [](auto& l) { l.resize(12, raised_point(7)); },
       [](auto& v) { v.resize(12, raised_point(7)); }, false},
      {"cut", [](auto& l) { l.resize(2); }, [](auto& v) { v.resize(2); }, true},
      {"clear then push another z", [](auto& l) { l.push_back(raised_point(1)); l.clear(); l.push_back(raised_point(3)); },
       [](auto& v) { v.clear(); v.push_back(raised_point(3)); }, true},
      {"insert in the middle", [](auto& l) { l.insert(l.begin() + 2, {plan_point(10), plan_point(11)}); },
       [](auto& v) { v.insert(v.begin() + 2, {plan_point(10), plan_point(11)}); }, true},
      {"insert its own points", [](auto& l) { l.insert(l.begin() + 1, l.begin(), l.end()); },
       [](auto& v) { const std::vector<Point3f> copy(v); v.insert(v.begin() + 1, copy.begin(), copy.end()); }, true},
      {"erase a stretch", [](auto& l) { l.erase(l.begin() + 1, l.begin() + 3); },
       [](auto& v) { v.erase(v.begin() + 1, v.begin() + 3); }, true},
      {"pop", [](auto& l) { l.pop_back(); }, [](auto& v) { v.pop_back(); }, true},
      {"a break of another z", [](auto& l) { l.push_back({kListNaN, kListNaN, 0.0f}); }, [](auto& v) { v.push_back({kListNaN, kListNaN, 0.0f}); },
       false},
      {"a z of minus zero", [](auto& l) { l.push_back({1, 2, -0.0f}); }, [](auto& v) { v.push_back({1, 2, -0.0f}); }, false},
      {"shrink", [](auto& l) { l.reserve(100); l.shrink_to_fit(); }, [](auto&) {}, true},
  };
  const std::vector<Point3f> start{plan_point(1), kListBreak, plan_point(2), plan_point(3), plan_point(4)};
  for (const PointListEdit& c : cases) {
    SCOPED_TRACE(c.name);
    WirePointList list(start);
    std::vector<Point3f> reference = start;
    ASSERT_TRUE(list.flat());
    c.on_list(list);
    c.on_vector(reference);
    expect_same_points(list, reference);
    EXPECT_EQ(list.flat(), c.stays_flat);
    const WirePointList copy = list;
    expect_same_points(copy, reference);
    EXPECT_EQ(copy.flat(), c.stays_flat);
  }
}

// A flat list keeps two coordinates a point: two thirds of the bytes of three.
TEST(WirePointList, AFlatListTakesTwoThirdsOfTheBytes) {
  WirePointList flat, raised;
  for (int i = 0; i < 3000; ++i) {
    flat.push_back({float(i), float(i), 4.0f});
    raised.push_back({float(i), float(i), float(i % 2)});
  }
  flat.shrink_to_fit();
  raised.shrink_to_fit();
  EXPECT_TRUE(flat.flat());
  EXPECT_FALSE(raised.flat());
  EXPECT_EQ(flat.flat_z(), 4.0f);
  EXPECT_LT(flat.allocated_bytes(), raised.allocated_bytes() * 2 / 3 + 64);
  EXPECT_EQ(sizeof(WirePointList), sizeof(void*));
}

// A list that starts with breaks takes its z from its first point of finite x; a z that reads back
// as a break's cannot be the list's.
TEST(WirePointList, TheFirstDrawnPointGivesTheZ) {
  WirePointList list{kListBreak, kListBreak, {1, 1, 7.0f}, kListBreak, {2, 2, 7.0f}};
  EXPECT_TRUE(list.flat());
  EXPECT_EQ(list.flat_z(), 7.0f);
  EXPECT_TRUE(same_point_bits(list[0], kListBreak));
  EXPECT_TRUE(same_point_bits(list[4], (Point3f{2, 2, 7.0f})));
  const WirePointList nan_z{{1, 1, kListNaN}, {2, 2, kListNaN}};
  EXPECT_FALSE(nan_z.flat());
  EXPECT_TRUE(same_point_bits(nan_z[1], (Point3f{2, 2, kListNaN})));
}

}  // namespace
}  // namespace vorn
