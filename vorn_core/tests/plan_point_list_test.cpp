/*
 * Checks a point list with two storage forms: an ordinary one, and a packed one for points whose z
 * is +0.0 throughout. shrink_to_fit() or packed() picks the form, plan() reports it, and reads
 * through a const list give the same bits from either. Pushing, or writing through a non-const
 * element, brings back the ordinary form until a later trim. The helpers compare bits, since ==
 * cannot tell the two zeros apart and finds a NaN unequal to itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"

namespace vorn {
namespace {

using Key = std::array<double, 3>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bit for bit (a snap point's padding aside).
bool same_bits(const SnapPoint& a, const SnapPoint& b) {
  return std::memcmp(&a.position, &b.position, sizeof(a.position)) == 0 && a.kind == b.kind;
}
// An array of three doubles has no padding, so one memcmp covers the whole key.
bool same_bits(const Key& a, const Key& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Takes the list as const, so indexing only reads and a packed list stays packed.
template <class T>
bool same_bytes(const PlanPointList<T>& list, const std::vector<T>& reference) {
  if (list.size() != reference.size()) return false;
  for (std::size_t i = 0; i < reference.size(); ++i)
    if (!same_bits(list[i], reference[i])) return false;
  return true;
}

// packs is the form expected after the trim, not after the pushes.
struct SnapCase {
  std::string name;
  std::vector<SnapPoint> points;
  bool packs;
};

// Lists of snap points as conversions make them: packed when every z is +0.0, read back bit for bit
// in either form (a z of -0.0 or another height keeps the ordinary form).
TEST(PlanPointList, SnapPointsPackWhenFlatAndReadBackBitForBit) {
  // Only z decides: a NaN, -0.0 or 1e300 in x or y still packs, while a single raised point keeps
  // its whole list ordinary. The empty list reports false.
  const std::vector<SnapCase> cases{
      {"circle", {{{5.0, 7.0, 0.0}, SnapPointKind::Center}, {{9.0, 7.0, 0.0}, SnapPointKind::Quadrant},
                  {{5.0, 11.0, 0.0}, SnapPointKind::Quadrant}, {{1.0, 7.0, 0.0}, SnapPointKind::Quadrant},
                  {{5.0, 3.0, 0.0}, SnapPointKind::Quadrant}}, true},
      {"one insertion", {{{7772.28774980807, 4656.01865839674, 0.0}, SnapPointKind::Insertion}}, true},
      {"odd values", {{{kNaN, -0.0, 0.0}, SnapPointKind::Node}, {{1e300, -1e-300, 0.0}, SnapPointKind::Midpoint}}, true},
      {"negative zero", {{{1.0, 2.0, -0.0}, SnapPointKind::Node}}, false},
      {"raised", {{{1.0, 2.0, 0.0}, SnapPointKind::Node}, {{3.0, 4.0, 2.5}, SnapPointKind::Endpoint}}, false},
      {"empty", {}, false},
  };
  for (const SnapCase& c : cases) {
    PlanPointList<SnapPoint> list;
    for (const SnapPoint& p : c.points) list.push_back(p);
    list.shrink_to_fit();
    EXPECT_EQ(list.plan(), c.packs) << c.name;
    EXPECT_TRUE(same_bytes(list, c.points)) << c.name;
    const PlanPointList<SnapPoint>& read = list;
    std::size_t i = 0;
    for (const SnapPoint& p : read) EXPECT_TRUE(same_bits(p, c.points[i++])) << c.name;
    // A packed list must take less than the same points stored whole with 8 bytes on top.
    if (c.packs) EXPECT_LT(list.allocated_bytes(), 8 + c.points.size() * sizeof(SnapPoint)) << c.name;
    // A copy keeps the form; a write through a non-const element first writes the ordinary list.
    PlanPointList<SnapPoint> copy = list;
    EXPECT_EQ(copy.plan(), c.packs) << c.name;
    EXPECT_TRUE(same_bytes(copy, c.points)) << c.name;
    if (c.points.empty()) continue;
    // The copy is non-const, so this loop unpacks it before z becomes 1. Checking list afterwards
    // shows that the write did not reach the list it was copied from.
    for (auto& p : copy) p.position[2] = 1.0;
    EXPECT_FALSE(copy.plan()) << c.name;
    EXPECT_TRUE(same_bytes(list, c.points)) << c.name;
    std::vector<SnapPoint> moved = c.points;
    for (auto& p : moved) p.position[2] = 1.0;
    EXPECT_TRUE(same_bytes(copy, moved)) << c.name;
  }
}

TEST(PlanPointList, KeyVerticesPackAndEditAsAnOrdinaryList) {
  std::vector<Key> keys{{0.1, 0.2, 0.0}, {-3.0, 1e9, 0.0}, {kNaN, kNaN, 0.0}};
  PlanPointList<Key> list(keys);
  list.shrink_to_fit();
  ASSERT_TRUE(list.plan());
  EXPECT_TRUE(same_bytes(list, keys));
  // Two doubles a key and 8 bytes on top: 8 + 3 * 16 = 56, where three whole keys alone would take
  // 72.
  EXPECT_EQ(list.allocated_bytes(), 8 + keys.size() * 16);
  const PlanPointList<Key>& read = list;
  EXPECT_TRUE(std::isnan(read.back()[1]));
  EXPECT_EQ(read.front(), (Key{0.1, 0.2, 0.0}));
  // Push, erase and set all work on the ordinary list written out first.
  list.push_back({5.0, 6.0, 7.0});
  keys.push_back({5.0, 6.0, 7.0});
  EXPECT_FALSE(list.plan());
  EXPECT_TRUE(same_bytes(list, keys));
  // Only the key at index 2 has a NaN x, so one element goes and the vector drops the same index.
  EXPECT_EQ(erase_if(list, [](const Key& k) { return std::isnan(k[0]); }), 1u);
  keys.erase(keys.begin() + 2);
  EXPECT_TRUE(same_bytes(list, keys));
  list.shrink_to_fit();
  EXPECT_FALSE(list.plan());  // a z of 7 stays
  // Replacing the one non-zero z makes the list flat again; the form is checked after the trim,
  // the step that packs.
  list.set(2, {5.0, 6.0, 0.0});
  keys[2] = {5.0, 6.0, 0.0};
  list.shrink_to_fit();
  EXPECT_TRUE(list.plan());
  EXPECT_TRUE(same_bytes(list, keys));
  EXPECT_TRUE(list == PlanPointList<Key>(keys));
}

TEST(PlanPointList, APackedListIsTheListItsTrimWouldLeave) {
  const std::vector<std::vector<Key>> cases{{}, {{1.0, 2.0, 0.0}}, {{1.0, 2.0, 0.0}, {3.0, 4.0, -0.0}}, {{kNaN, 1.0, 0.0}, {2.0, 3.0, 0.0}}};
  for (const auto& keys : cases) {
    // packed() must choose the form that filling and trimming would, down to the bytes allocated:
    // the case with a z of -0.0 stays ordinary, the one with a NaN x packs.
    const auto packed = PlanPointList<Key>::packed(keys.begin(), keys.end());
    PlanPointList<Key> trimmed(keys);
    trimmed.shrink_to_fit();
    EXPECT_EQ(packed.plan(), trimmed.plan());
    EXPECT_EQ(packed.allocated_bytes(), trimmed.allocated_bytes());
    EXPECT_TRUE(same_bytes(packed, keys));
  }
}

// A finished wire packs both lists.
TEST(PlanPointList, AFinishedPlanWirePacksItsSnapPointsAndKeyVertices) {
  WireModel wire;
  wire.snap_pts.push_back({{1.0, 2.0, 0.0}, SnapPointKind::Endpoint});
  wire.key_vertices.push_back({1.0, 2.0, 0.0});
  wire.key_vertices.push_back({3.0, 4.0, 0.0});
  // This one call trims both lists. The element reads below go through a const reference, so they
  // cannot unpack them.
  wire.shrink_buffers();
  EXPECT_TRUE(wire.snap_pts.plan());
  EXPECT_TRUE(wire.key_vertices.plan());
  const WireModel& read = wire;
  EXPECT_EQ(read.snap_pts[0].kind, SnapPointKind::Endpoint);
  EXPECT_EQ(read.key_vertices[1], (Key{3.0, 4.0, 0.0}));
}

}  // namespace
}  // namespace vorn
