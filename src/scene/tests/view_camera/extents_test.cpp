/*
 * Checks how a set of wires becomes one fitted box: which wires count, which far ones are dropped
 * and which points each wire contributes. Most tests build wires with line(), send them through
 * extents_of() to extents_parallel() and compare the corners of the FittedBox that comes back.
 * Others grow an ExtentsBox directly or through extend_extents(), or record what the progress
 * callback receives. The last one covers wire_models_extents(), which answers with a
 * double-precision Box3d.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cmath>
#include <mutex>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/extents.hpp"

namespace vorn::scene {
namespace {

// Both points lie at z 0. A test that needs the wire tied to a document entity passes that
// entity's handle in decimal as the name; the others pass an empty name.
WireModel line(std::string name, float x0, float y0, float x1, float y1) {
  WireModel w;
  w.name = std::move(name);
  w.points = {{x0, y0, 0.0f}, {x1, y1, 0.0f}};
  return w;
}

// The inputs hold only a view of the wires and a plain pointer to the document, so both must
// outlive the call. Progress is left unset.
std::optional<FittedBox> extents_of(std::span<const WireModel> wires, const zaruziru::Document* doc = nullptr) {
  ExtentsInputs in;
  in.wires = wires;
  in.document = doc;
  return extents_parallel(in);
}

// The box grows as std::fmin and std::fmax would grow it, to the bit: signed zeros in either order,
// NaN on either side, infinities, subnormals and the empty box's own limits.
TEST(Extents, TheBoxGrowsAsTheLibrarysMinimumAndMaximum) {
  // 1e-45f rounds to the smallest subnormal and 3.4028235e38f is the largest finite float. Each
  // value is paired with each other one and with itself, in both orders.
  const float values[] = {0.0f,  -0.0f, 1.0f, -1.0f, 1e-45f, -1e-45f, 3.4028235e38f, -3.4028235e38f,
                          INFINITY, -INFINITY, NAN, 2.5f};
  // Compared as bits because 0.0f == -0.0f is true, which would hide a wrong sign: the patterns
  // are 0x00000000 and 0x80000000.
  const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  for (const float a : values) {
    for (const float b : values) {
      ExtentsBox box;
      // Both corners start at a, so a single b exercises the minimum and the maximum at once,
      // through add() with a point and merge() with a box.
      box.min = {a, a, a};
      box.max = {a, a, a};
      ExtentsBox added = box;
      added.add({b, b, b});
      ExtentsBox merged = box;
      ExtentsBox other;
      other.min = {b, b, b};
      other.max = {b, b, b};
      merged.merge(other);
      // Through volatile operands: the library's own result, not the compiler's folding of the call.
      volatile float va = a, vb = b;
      const float lo = std::fmin(float{va}, float{vb}), hi = std::fmax(float{va}, float{vb});
      for (int k = 0; k < 3; ++k) {
        // fmin gives NaN only when both operands are NaN, and then fmax does too, so one flag
        // serves both. NaN payloads may differ, hence isnan instead of a bit comparison. With a
        // NaN and b 1, both results are 1.
        const bool nan = std::isnan(lo);
        EXPECT_TRUE(nan ? std::isnan(added.min[k]) : bits(added.min[k]) == bits(lo)) << a << " " << b;
        EXPECT_TRUE(nan ? std::isnan(added.max[k]) : bits(added.max[k]) == bits(hi)) << a << " " << b;
        EXPECT_TRUE(nan ? std::isnan(merged.min[k]) : bits(merged.min[k]) == bits(lo)) << a << " " << b;
        EXPECT_TRUE(nan ? std::isnan(merged.max[k]) : bits(merged.max[k]) == bits(hi)) << a << " " << b;
      }
    }
  }
}

TEST(Extents, NothingGivesNoneAfterReporting6000Once) {
  std::vector<std::uint16_t> seen;
  std::mutex lock;
  const ExtentsProgress progress = [&](std::uint16_t p) {
    const std::scoped_lock guard(lock);
    seen.push_back(p);
  };
  ExtentsInputs in;
  in.progress = &progress;
  EXPECT_FALSE(extents_parallel(in));
  // Comparing the whole list checks the count as well as the value: a second report, or a closing
  // 10000, would fail here.
  EXPECT_EQ(seen, std::vector<std::uint16_t>{6000});
}

TEST(Extents, SevenFarApartWiresAreAllKept) {
  std::vector<WireModel> wires;
  // The last wire runs from x 6000 to 6001, so the expected maximum shows that it was kept.
  for (int i = 0; i < 7; ++i) wires.push_back(line("", i * 1000.0f, 0.0f, i * 1000.0f + 1.0f, 1.0f));
  const std::optional<FittedBox> box = extents_of(wires);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->max[0], 6001.0f);
}

TEST(Extents, OneStrayWireAmongEightIsLeftOut) {
  std::vector<WireModel> wires;
  for (int i = 0; i < 8; ++i) wires.push_back(line("", i * 1.0f, 0.0f, i * 1.0f + 1.0f, 2.0f));
  // If this wire were kept, the maximum x would be 1000001 instead of the 7 + 1 = 8 of the last
  // small wire.
  wires.push_back(line("", 1e6f, 1e6f, 1e6f + 1.0f, 1e6f));
  const std::optional<FittedBox> box = extents_of(wires);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->max[0], 8.0f);
  EXPECT_EQ(box->max[1], 2.0f);
}

TEST(Extents, AWireReachingIntoTheDrawingIsKeptThoughItsPointsLieFarOnAverage) {
  // Small wires between y 0 and 2, and one wire of many points (a block reference) whose points lie
  // around y 30 on average but whose box starts at y 10, within the bounds.
  std::vector<WireModel> wires;
  for (int i = 0; i < 8; ++i) wires.push_back(line("", i * 1.0f, 0.0f, i * 1.0f + 1.0f, 2.0f));
  WireModel block = line("", 5.0f, 10.0f, 5.0f, 31.0f);
  // The mean y is (10 + 21 * 31) / 22, about 30.05, while the small wires all centre on y 1.
  // Judged by its mean alone the wire would be dropped and the top would be 2.
  for (int i = 0; i < 20; ++i) block.points.push_back({6.0f, 31.0f, 0.0f});
  wires.push_back(block);
  const std::optional<FittedBox> box = extents_of(wires);
  ASSERT_TRUE(box);
  // A kept wire counts in full, up to y 31, not just with the part that lies near the others.
  EXPECT_EQ(box->max[1], 31.0f);
}

// Many small wires low in the drawing and two texts at its top, farther than ten interquartile
// ranges from them: a stray line there is left out, the texts' glyph quads (TrueType) and strokes
// (a stroke-font MTEXT) are not, and the box holds the quads' corners, not an estimated box.
TEST(Extents, EveryTextCountsWithTheBoxItsGlyphsAreDrawnIn) {
  zaruziru::Document doc;
  zaruziru::MText stroke_text;
  // The stroke wire further down carries this handle as its name, which is how it is recognised as
  // the MTEXT's.
  const zaruziru::Handle stroke_handle = doc.add_entity(stroke_text).value();
  std::vector<WireModel> wires;
  for (int i = 0; i < 40; ++i) wires.push_back(line("", i * 10.0f, 0.0f, i * 10.0f + 5.0f, 20.0f));
  WireModel quads;
  quads.aabb = {100.0f, 7200.0f, 300.0f, 7300.0f};  // the estimate stops short of the glyphs
  // The glyph corners pass the estimate on the right (350 against 300) and at the top (7338
  // against 7300).
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{100, 7250}, {350, 7250}, {350, 7338}, {100, 7338}}) {
    TextVertex v;
    v.pos = {x, y, 0.0f};
    quads.text_verts.push_back(v);
  }
  wires.push_back(quads);
  wires.push_back(line(std::to_string(stroke_handle.value), 500.0f, 7100.0f, 600.0f, 7200.0f));
  wires.push_back(line("", 800.0f, 9000.0f, 801.0f, 9001.0f));  // stray
  const std::optional<FittedBox> box = extents_of(wires, &doc);
  ASSERT_TRUE(box);
  // 7300 here would mean the estimate was used, and 9001 that the stray was kept.
  EXPECT_EQ(box->max[1], 7338.0f);
  // This edge comes from the stroke text. Without it the maximum would be 395, the end of the last
  // small wire.
  EXPECT_EQ(box->max[0], 600.0f);
}

// Most points coincide, so the interquartile range is zero and a spread of 10 stands in for it.
// Around x 5 that reaches up to 15: 14 is inside and 25 is not.
TEST(Extents, IdenticalPointsKeepEverythingWithinTen) {
  std::vector<WireModel> wires;
  for (int i = 0; i < 9; ++i) wires.push_back(line("", 5.0f, 5.0f, 5.0f, 5.0f));
  wires.push_back(line("", 14.0f, 5.0f, 14.0f, 5.0f));  // 9 away: kept (spread 10)
  wires.push_back(line("", 25.0f, 5.0f, 25.0f, 5.0f));  // 20 away: dropped
  const std::optional<FittedBox> box = extents_of(wires);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->max[0], 14.0f);
}

// A box with no size on any axis grows by one at its maximum corner only, so the minimum stays on
// the point: 3 to 4, 4 to 5 and 0 to 1.
TEST(Extents, ASinglePointGrowsByOne) {
  const std::vector<WireModel> wires{line("", 3.0f, 4.0f, 3.0f, 4.0f)};
  const std::optional<FittedBox> box = extents_of(wires);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->min, (Vec3f{3.0f, 4.0f, 0.0f}));
  EXPECT_EQ(box->max, (Vec3f{4.0f, 5.0f, 1.0f}));
}

TEST(Extents, AabbStandsInForNonFinitePoints) {
  WireModel w;
  w.points = {{NAN, 0.0f, 0.0f}};
  // The order is minimum x, minimum y, maximum x, maximum y. It has no heights, so the box lies at
  // z 0 and, unlike the single point's, stays flat there.
  w.aabb = {1.0f, 2.0f, 3.0f, 4.0f};
  const std::vector<WireModel> wires{w};
  const std::optional<FittedBox> box = extents_of(wires);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->min, (Vec3f{1.0f, 2.0f, 0.0f}));
  EXPECT_EQ(box->max, (Vec3f{3.0f, 4.0f, 0.0f}));
}

// A document holding one XLINE, made anew for each test, with a wire that bears its handle as
// name. The wire's points reach 1e7 either way, while its key vertices span only a few units, so
// the result tells which of the two was used.
class ConstructionLines : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = *doc_.add_entity(zaruziru::XLine({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}));
  }
  WireModel xline_wire() const {
    WireModel w = line(std::to_string(handle_.value), -1e7f, 0.0f, 1e7f, 0.0f);
    w.key_vertices = {{-2.0, -3.0, 0.0}, {2.0, 3.0, 0.0}};
    return w;
  }
  zaruziru::Document doc_;
  zaruziru::Handle handle_;
};

TEST_F(ConstructionLines, OnlyTheXlineGivesItsKeyVertices) {
  const std::vector<WireModel> wires{xline_wire()};
  const std::optional<FittedBox> box = extents_of(wires, &doc_);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->min, (Vec3f{-2.0f, -3.0f, 0.0f}));
  EXPECT_EQ(box->max, (Vec3f{2.0f, 3.0f, 0.0f}));
}

// The key vertices serve only when nothing else gives a box. Counted here, they would pull the
// minimum to (-2, -3).
TEST_F(ConstructionLines, AnXlineBesideLinesDoesNotGrowTheBox) {
  const std::vector<WireModel> wires{xline_wire(), line("", 10.0f, 10.0f, 20.0f, 30.0f)};
  const std::optional<FittedBox> box = extents_of(wires, &doc_);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->min, (Vec3f{10.0f, 10.0f, 0.0f}));
  EXPECT_EQ(box->max, (Vec3f{20.0f, 30.0f, 0.0f}));
}

TEST(Extents, HatchPointsAreAddedToTheOriginInDoublePrecision) {
  HatchModel h;
  h.world_origin = {1e9, 0.0};
  // The NaN pair between the two real points must leave the box untouched.
  h.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{0.5f, 0.0f}, {NAN, NAN}, {64.0f, 1.0f}});
  ExtentsBox box;
  extend_extents(box, {}, std::span(&h, 1), {}, {});
  // Floats near 1e9 are 64 apart, so the expected values are 1000000000 and 1000000064.
  EXPECT_EQ(box.min[0], static_cast<float>(1e9 + 0.5));
  EXPECT_EQ(box.max[0], static_cast<float>(1e9 + 64.0));
}

TEST(Extents, ProgressFromEveryPass) {
  std::vector<WireModel> wires;
  for (int i = 0; i < 600; ++i) wires.push_back(line("", i * 1.0f, 0.0f, i + 1.0f, 1.0f));
  std::atomic<int> max_seen{0};
  std::atomic<int> calls{0};
  const ExtentsProgress progress = [&](std::uint16_t p) {
    int m = max_seen.load();
    // A failed exchange reloads m, so the loop ends once the stored maximum is at least p, even
    // when several threads report together.
    while (p > m && !max_seen.compare_exchange_weak(m, p)) {
    }
    ++calls;
  };
  ExtentsInputs in;
  in.wires = wires;
  in.progress = &progress;
  ASSERT_TRUE(extents_parallel(in));
  // Only the highest value and the number of calls are checked; the order of reports is left open.
  EXPECT_EQ(max_seen.load(), 10000);
  EXPECT_EQ(calls.load(), 2 + 2 + 2);  // 256 and 512 in both passes, 6000 and 10000
}

TEST(WireExtents, DoublePrecisionAndElevation) {
  WireModel w;
  w.points = {{1.0f, 2.0f, 3.0f}};
  // The low part is added to the point of the same index: 1.0 + 0.25 gives the minimum x of 1.25.
  // The snap point supplies x 10, y -1 and z 0.
  w.points_low = {{0.25f, 0.0f, 0.0f}};
  w.snap_pts = {{{10.0, -1.0, 0.0}, SnapPointKind::Endpoint}};
  const std::optional<Box3d> box = wire_models_extents(std::span(&w, 1), 0.0);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->min, (std::array<double, 3>{1.25, -1.0, 0.0}));
  EXPECT_EQ(box->max, (std::array<double, 3>{10.0, 2.0, 3.0}));
  WireModel bare;
  bare.aabb = {0.0f, 0.0f, 1.0f, 1.0f};
  // A wire with only a flat box has no height of its own. A NaN elevation therefore gives no box,
  // while 5.0 places it at z 5.
  EXPECT_FALSE(wire_models_extents(std::span(&bare, 1), NAN));
  const std::optional<Box3d> flat = wire_models_extents(std::span(&bare, 1), 5.0);
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->min[2], 5.0);
}

}  // namespace
}  // namespace vorn::scene
