#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "vorn_core/geometry/wire_point_list.hpp"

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

// Placed points read as the points placed in double precision and split into a high part and the
// rest would; a break reads as NaN high, zero rest. Copies share the points, outlive the list they
// came from, and every edit of a placed list gives what the same edit of the split points gives.
TEST(WirePointList, PlacedPointsReadAndEditAsTheSplitPoints) {
  const std::vector<std::array<float, 2>> plane{{0.1f, 0.2f}, {1.7f, -0.3f}, {kListNaN, kListNaN}, {2.5f, 9.0f},
                                                {-3.25f, 4.0f}};
  const double scale = 1.37, x = 123456.789, y = -98765.4321, z = 0.1;
  std::vector<Point3f> high, low;
  for (const auto& q : plane) {
    if (std::isnan(q[0])) {
      high.push_back(kListBreak);
      low.push_back({0.0f, 0.0f, 0.0f});
      continue;
    }
    const double p[3] = {static_cast<double>(q[0]) * scale + x, static_cast<double>(q[1]) * scale + y, z};
    Point3f h, l;
    for (int k = 0; k < 3; ++k) {
      h[k] = static_cast<float>(p[k]);
      l[k] = static_cast<float>(p[k] - static_cast<double>(h[k]));
    }
    high.push_back(h);
    low.push_back(l);
  }
  ASSERT_NE(low[0][2], 0.0f);  // the rest of z counts too
  {
    auto [placed_high, placed_low] = WirePointList::placed_split(plane, scale, x, y, z);
    EXPECT_TRUE(placed_high.placed() && placed_low.placed());
    expect_same_points(placed_high, high);
    expect_same_points(placed_low, low);
    WirePointList kept = placed_high;
    { const auto dropped = std::move(placed_high); }
    expect_same_points(kept, high);
    EXPECT_TRUE(kept.placed());
  }
  EXPECT_TRUE(WirePointList::placed_split({}, scale, x, y, z).first.empty());
  struct PlacedListEdit {
    const char* name;
    std::function<void(WirePointList&)> on_list;
    std::function<void(std::vector<Point3f>&)> on_vector;
    bool stays_placed;
  };
  const std::vector<PlacedListEdit> cases = {
      {"push", [](auto& l) { l.push_back(plan_point(3)); }, [](auto& v) { v.push_back(plan_point(3)); }, false},
      {"replace", [](auto& l) { l.set(1, plan_point(8)); }, [](auto& v) { v[1] = plan_point(8); }, false},
      {"grow", [](auto& l) { l.resize(8, plan_point(7)); }, [](auto& v) { v.resize(8, plan_point(7)); }, false},
      {"cut", [](auto& l) { l.resize(2); }, [](auto& v) { v.resize(2); }, false},
      {"reserve", [](auto& l) { l.reserve(50); }, [](auto&) {}, false},
      {"shrink", [](auto& l) { l.shrink_to_fit(); }, [](auto&) {}, true},
      {"clear", [](auto& l) { l.clear(); }, [](auto& v) { v.clear(); }, false},
      {"erase", [](auto& l) { l.erase(l.begin(), l.begin() + 2); }, [](auto& v) { v.erase(v.begin(), v.begin() + 2); }, false},
      {"insert", [](auto& l) { l.insert(l.begin() + 1, plan_point(5)); }, [](auto& v) { v.insert(v.begin() + 1, plan_point(5)); },
       false},
      {"pop", [](auto& l) { l.pop_back(); }, [](auto& v) { v.pop_back(); }, false},
      {"assign", [](auto& l) { l = std::vector<Point3f>{plan_point(1)}; }, [](auto& v) { v = {plan_point(1)}; }, false},
  };
  for (const PlacedListEdit& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool which_high : {true, false}) {
      auto pair = WirePointList::placed_split(plane, scale, x, y, z);
      WirePointList& list = which_high ? pair.first : pair.second;
      const WirePointList other_copy = which_high ? pair.second : pair.first;
      std::vector<Point3f> reference = which_high ? high : low;
      c.on_list(list);
      c.on_vector(reference);
      expect_same_points(list, reference);
      EXPECT_EQ(list.placed(), c.stays_placed);
      expect_same_points(other_copy, which_high ? low : high);
    }
  }
}

// A pair placed from another pair's plane keeps its own placement and reads the other's points: each
// reads exactly what a pair of its own points would, the points stay while any pair reads them, and
// an edit of one writes that list out without changing the others.
TEST(WirePointList, PairsPlacedFromOnePlaneReadTheirOwnPlacesOfTheSamePoints) {
  const std::vector<std::array<float, 2>> plane{{0.1f, 0.2f}, {1.7f, -0.3f}, {kListNaN, kListNaN}, {2.5f, 9.0f}};
  struct Placement {
    double scale, x, y, z;
  };
  const Placement first{1.37, 123456.789, -98765.4321, 0.1}, second{2.0, -5.5, 7.25, -3.3};
  auto alone = [&](const Placement& at) { return WirePointList::placed_split(plane, at.scale, at.x, at.y, at.z); };
  auto reads = [](const WirePointList& list) { return list.to_vector(); };
  const auto first_alone = alone(first), second_alone = alone(second);

  auto a = alone(first);
  const WirePointList::Plane points = a.first.plane();
  EXPECT_EQ(points.size(), plane.size());
  EXPECT_TRUE(points.same_points(plane.data(), plane.size()));
  auto b = WirePointList::placed_split_sharing(points, second.scale, second.x, second.y, second.z);
  EXPECT_TRUE(b.first.placed() && b.second.placed());
  EXPECT_EQ(b.first.address_of(0), a.first.address_of(0));
  EXPECT_EQ(b.second.address_of(3), a.second.address_of(3));
  EXPECT_NE(second_alone.first.address_of(0), a.first.address_of(0));
  expect_same_points(a.first, reads(first_alone.first));
  expect_same_points(a.second, reads(first_alone.second));
  expect_same_points(b.first, reads(second_alone.first));
  expect_same_points(b.second, reads(second_alone.second));
  // The pair reading another's points counts its placement and where the points are.
  EXPECT_LT(b.first.allocated_bytes() + b.second.allocated_bytes(), a.first.allocated_bytes() + a.second.allocated_bytes());
  EXPECT_EQ(b.first.allocated_bytes() + b.second.allocated_bytes(),
            a.first.allocated_bytes() + a.second.allocated_bytes() - plane.size() * 2 * sizeof(float) + sizeof(void*));

  // A plane taken from the pair that reads another's points is the same points again.
  auto c = WirePointList::placed_split_sharing(b.second.plane(), first.scale, first.x, first.y, first.z);
  EXPECT_EQ(c.first.address_of(0), a.first.address_of(0));
  expect_same_points(c.first, reads(first_alone.first));

  // Edits, copies and moves of one list leave the others as they were.
  b.first.set(1, plan_point(8));
  EXPECT_FALSE(b.first.placed());
  std::vector<Point3f> edited = reads(second_alone.first);
  edited[1] = plan_point(8);
  expect_same_points(b.first, edited);
  expect_same_points(b.second, reads(second_alone.second));
  expect_same_points(a.first, reads(first_alone.first));
  expect_same_points(c.first, reads(first_alone.first));
  WirePointList copied = c.second;
  WirePointList moved = std::move(c.first);
  EXPECT_TRUE(copied.placed() && moved.placed());
  expect_same_points(copied, reads(first_alone.second));
  expect_same_points(moved, reads(first_alone.first));
  a.second.push_back(plan_point(3));
  EXPECT_FALSE(a.second.placed());
  expect_same_points(copied, reads(first_alone.second));

  // The points outlive the pair that made them.
  { const auto dropped = std::move(a); }
  expect_same_points(b.second, reads(second_alone.second));
  expect_same_points(moved, reads(first_alone.first));
  EXPECT_TRUE(points.same_points(plane.data(), plane.size()));

  // Only points equal bit for bit are the same points; a list that is not placed has none.
  std::vector<std::array<float, 2>> other = plane;
  other[0][0] = -other[0][0];
  EXPECT_FALSE(points.same_points(other.data(), other.size()));
  EXPECT_FALSE(points.same_points(plane.data(), plane.size() - 1));
  const WirePointList plain{plan_point(1), plan_point(2)};
  EXPECT_EQ(plain.plane().size(), 0u);
  EXPECT_TRUE(WirePointList::placed_split_sharing(plain.plane(), 1.0, 0.0, 0.0, 0.0).first.empty());
}

}  // namespace
}  // namespace vorn
