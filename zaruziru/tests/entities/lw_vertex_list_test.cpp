/*
 * Checks that LwVertexList stores plain x, y vertices compactly, switches form once a vertex
 * carries more, and reads back the same in either form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zaruziru/entities/records/lw_vertex_list.hpp"

namespace zaruziru {
namespace {

// Copies through the iterators, so comparisons on the result check iteration and don't rely on the
// list's own equality.
std::vector<LwVertex> as_vector(const LwVertexList& list) { return {list.begin(), list.end()}; }

TEST(LwVertexList, PlainVerticesKeepNoExtrasUntilOneHasThem) {
  LwVertexList list;
  list.push_back({1, 2});
  list.push_back({3, 4});
  EXPECT_FALSE(list.has_extras());

  list.push_back({5, 6, 0.5, 1, 2, 7});
  ASSERT_TRUE(list.has_extras());
  EXPECT_EQ(as_vector(list), (std::vector<LwVertex>{{1, 2}, {3, 4}, {5, 6, 0.5, 1, 2, 7}}));

  list.push_back({7, 8});
  list.pop_back();
  // The size is back to 3 after pop_back, so this appends one zero vertex and leaves the vertex
  // with id 7 in place.
  list.resize(4);
  EXPECT_EQ(list.back(), (LwVertex{0, 0}));
  EXPECT_EQ(list[2].id, 7);
}

TEST(LwVertexList, SetAndUpdateChangeOneVertex) {
  LwVertexList list{{0, 0}, {1, 0}, {2, 0}};
  list.update(1, [](LwVertex& v) { v.bulge = -1; });
  EXPECT_EQ(as_vector(list), (std::vector<LwVertex>{{0, 0}, {1, 0, -1}, {2, 0}}));
  list.set(2, {9, 9, 0, 0.25, 0.5, 3});
  EXPECT_EQ(list[2], (LwVertex{9, 9, 0, 0.25, 0.5, 3}));
  EXPECT_EQ(list[0], (LwVertex{0, 0}));
}

// A negative zero is written back as it was read, so it must survive the compact form.
TEST(LwVertexList, NegativeZeroIsKept) {
  LwVertexList list;
  list.push_back({1, 1, -0.0});
  ASSERT_TRUE(list.has_extras());
  // Comparing with == would not do, as -0.0 equals 0.0.
  EXPECT_TRUE(std::signbit(list[0].bulge));
}

TEST(LwVertexList, EqualityComparesVerticesWhateverTheirForm) {
  LwVertexList compact{{1, 2}, {3, 4}};
  LwVertexList full{{1, 2, 1}, {3, 4}};
  // Clearing the last extra value does not return the list to the compact form.
  full.update(0, [](LwVertex& v) { v.bulge = 0; });
  ASSERT_TRUE(full.has_extras());
  EXPECT_EQ(compact, full);
  full.update(1, [](LwVertex& v) { v.id = 1; });
  EXPECT_NE(compact, full);
  EXPECT_NE(compact, (LwVertexList{{1, 2}}));
}

}  // namespace
}  // namespace zaruziru
