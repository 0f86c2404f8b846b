/*
 * Checks the steps that turn a WireModel into data for drawing: running distances along the
 * points, then one instance per drawable segment, either packed with everything in it or indexed
 * with the wire's constants held apart. Most cases are small wires whose expected values can be
 * worked out by hand. A point with a NaN coordinate ends a run, so both builders must skip the
 * segments on either side of it. Depth lookup, tombstones, glow layers and mosaic tiles are tested
 * on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "vorn_core/render/wire_batch.hpp"
#include "vorn_core/render/wire_gpu.hpp"

namespace vorn {
namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();

WireModel wire_of(std::vector<Point3f> points, std::string name = "") {
  WireModel w;
  w.name = std::move(name);
  w.points = std::move(points);
  w.color = {1, 1, 1, 1};
  return w;
}

// A name is a handle only if it is an optional single plus sign followed by digits that fit 64
// bits. Leading zeros are dropped, and a value one above UINT64_MAX gives no handle instead of
// wrapping to 0.
TEST(WireHandle, ReadsDecimalNamesOnly) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> handle;
  };
  const Case cases[] = {
      {"42", 42},   {"+42", 42},  {"0042", 42},       {"-5", std::nullopt}, {"12a", std::nullopt},
      {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt}, {" 1", std::nullopt}, {"++1", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto h = wire_handle(c.name);
    ASSERT_EQ(h.has_value(), c.handle.has_value()) << c.name;
    if (h) {
      EXPECT_EQ(h->value, *c.handle) << c.name;
    }
  }
}

// The separator's own entry repeats the length reached so far, 1. Without plinegen the next run
// restarts at 0; with it the run resumes at 1, and the jump from x = 1 to x = 5 adds nothing.
TEST(WireSegmentDistances, SeparatorsRestartUnlessThePatternRunsOn) {
  WireModel w = wire_of({{0, 0, 0}, {1, 0, 0}, {kNan, kNan, kNan}, {5, 0, 0}, {6, 0, 0}});
  w.plinegen = false;
  EXPECT_EQ(wire_segment_distances(w).distances, (std::vector<float>{0, 1, 1, 0, 1}));
  w.plinegen = true;
  EXPECT_EQ(wire_segment_distances(w).distances, (std::vector<float>{0, 1, 1, 1, 2}));
  const std::vector<WireInstance> instances = build_packed_wire_instances(w, w.color, 0.0f);
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_EQ(instances[0].pos_a[0], 0.0f);
  EXPECT_EQ(instances[1].pos_a[0], 5.0f);
  EXPECT_EQ(count_drawable_segments(w), 2u);
}

// Floats near 1e7 are a whole unit apart, so the high parts alone would give length 0. With the
// low parts it is 1.5 - 0.25 = 1.25.
TEST(WireSegmentDistances, LowPartsJoinTheLength) {
  WireModel w = wire_of({{1e7f, 0, 0}, {1e7f, 0, 0}});
  w.points_low = {{0.25f, 0, 0}, {1.5f, 0, 0}};
  EXPECT_EQ(wire_segment_distances(w).distances, (std::vector<float>{0, 1.25f}));
  w.points_low.resize(1);  // a missing residual counts as 0
  EXPECT_EQ(wire_segment_distances(w).distances, (std::vector<float>{0, 0.25f}));
}

// The pattern's first element picks the case: a dash sets align_end and align_total, a gap shifts
// the distances, a dot does neither. For the gap case L = 10 and m = 1, the dash's length, so the
// shift is 11 / 2 = 5.5. A given end length of 7 is cut to 10 / 2 = 5. When the pattern, 1.5 long,
// exceeds a wire of length 1, both values become that length, even with 0.2 given.
TEST(WireSegmentDistances, PatternAlignment) {
  struct Case {
    const char* what;
    float length;
    std::vector<float> pattern;
    bool dash_from_start;
    std::optional<float> align_end_given;
    float align_end;
    float align_total;
    float shift;  // added to every distance
  };
  const Case cases[] = {
      {"dash then gap: whole dashes at both ends", 10, {1, -0.5f}, false, std::nullopt, 1, 10, 0},
      {"pattern longer than the wire is solid", 1, {1, -0.5f}, false, std::nullopt, 1, 1, 0},
      {"gap first shifts by (L + m) / 2", 10, {-0.5f, 1}, false, std::nullopt, 0, 0, 5.5f},
      {"dot first starts at the first point", 10, {0, -1, 2, -1}, false, std::nullopt, 0, 0, 0},
      {"dots alone start at the first point", 10, {0, -0.25f}, false, std::nullopt, 0, 0, 0},
      {"dash from start: neither", 10, {1, -0.5f}, true, std::nullopt, 0, 0, 0},
      {"given end length is clamped to half", 10, {1, -0.5f}, false, 7.0f, 5, 10, 0},
      {"given end length at least 1e-4", 10, {1, -0.5f}, false, 0.0f, 1e-4f, 10, 0},
      {"given end length, pattern longer", 1, {1, -0.5f}, false, 0.2f, 1, 1, 0},
  };
  for (const Case& c : cases) {
    WireModel w = wire_of({{0, 0, 0}, {c.length, 0, 0}});
    WireDash dash{.align_end = c.align_end_given, .from_start = c.dash_from_start};
    // Gaps are stored as negative lengths, so the pattern length sums magnitudes: {1, -0.5} gives
    // 1.5.
    for (std::size_t i = 0; i < c.pattern.size(); ++i) {
      dash.pattern[i] = c.pattern[i];
      dash.pattern_length += std::fabs(c.pattern[i]);
    }
    w.dash = dash;
    const SegmentDistances sd = wire_segment_distances(w);
    EXPECT_FLOAT_EQ(sd.align_end, c.align_end) << c.what;
    EXPECT_FLOAT_EQ(sd.align_total, c.align_total) << c.what;
    EXPECT_FLOAT_EQ(sd.distances[0], c.shift) << c.what;
    EXPECT_FLOAT_EQ(sd.distances[1], c.length + c.shift) << c.what;
  }
}

TEST(WireSegmentDistances, SeparatorTurnsAlignmentOff) {
  WireModel w = wire_of({{0, 0, 0}, {10, 0, 0}, {kNan, 0, 0}, {0, 1, 0}, {10, 1, 0}});
  // On an unbroken wire of length 10 this gap-first pattern would shift the distances by 5.5. A
  // NaN in x alone is enough to make the separator.
  w.dash = WireDash{.pattern = {-0.5f, 1}, .pattern_length = 1.5f};
  const SegmentDistances sd = wire_segment_distances(w);
  EXPECT_EQ(sd.align_total, 0.0f);
  EXPECT_EQ(sd.distances[1], 10.0f);  // no shift either
}

// There is one distance per point, so a lone point still gets its 0.
TEST(WireSegmentDistances, TooFewPoints) {
  EXPECT_TRUE(wire_segment_distances(wire_of({})).distances.empty());
  EXPECT_EQ(wire_segment_distances(wire_of({{3, 4, 5}})).distances, std::vector<float>{0});
}

// Channels are scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.998 gives 254.49 and so
// 254, 0.002 gives 0.51 and so 1. NaN becomes 0.
TEST(PackWireColor, RoundsAndClamps) {
  EXPECT_EQ(pack_wire_color({1.2f, -0.1f, 0.5f, 1.0f}), (std::array<std::uint8_t, 4>{255, 0, 128, 255}));
  EXPECT_EQ(pack_wire_color({kNan, 0.0f, 0.998f, 0.002f}), (std::array<std::uint8_t, 4>{0, 0, 254, 1}));
}

// The colour comes from the argument, not from the wire, which is white here. dists[2] is half the
// line weight, 3 / 2, and dists[3] the pattern length. Taper values are widths over world_width, 1
// / 2 and 4 / 2; a ratio above 1 is kept here, while the indexed form clamps it.
TEST(BuildPackedWireInstances, FillsEveryField) {
  WireModel w = wire_of({{0, 0, 0}, {3, 4, 0}});
  w.points_low = {{0.5f, 0, 0}, {0, 0.25f, 0}};
  w.line_weight_px = 3;
  w.world_width = 2;
  w.taper_widths = {1, 4};
  w.dash = WireDash{.pattern = {1, -1, 0, -1, 2, -2, 0, 0}, .pattern_length = 7};
  const std::vector<WireInstance> list = build_packed_wire_instances(w, {0, 1, 0, 0.5f}, 0.25f);
  ASSERT_EQ(list.size(), 1u);
  const WireInstance& i = list[0];
  EXPECT_EQ(i.pos_a_low[0], 0.5f);
  EXPECT_EQ(i.pos_b, (Point3f{3, 4, 0}));
  EXPECT_EQ(i.pos_b_low[1], 0.25f);
  EXPECT_EQ(i.color, (std::array<std::uint8_t, 4>{0, 255, 0, 128}));
  EXPECT_EQ(i.dists[2], 1.5f);
  EXPECT_EQ(i.dists[3], 7.0f);
  EXPECT_EQ(i.pat0, (std::array<float, 4>{1, -1, 0, -1}));
  EXPECT_EQ(i.pat1, (std::array<float, 4>{2, -2, 0, 0}));
  EXPECT_EQ(i.misc[0], 0.25f);
  EXPECT_EQ(i.misc[3], 1.0f);
  EXPECT_EQ(i.taper, (std::array<float, 2>{0.5f, 2.0f}));
}

// Ratios are stored in 16 bits: 3 / 2 is clamped to 1, and 0.00001 / 2 * 65535 is about 0.33,
// which would round to 0 but is raised to 1. The smallest element is taken over magnitudes and
// skips the zero and the NaN, leaving 0.25.
TEST(BuildWireInstances, TaperRatiosAndSmallestElement) {
  WireModel w = wire_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  w.world_width = 2;
  w.taper_widths = {3, 0.00001f, 1};
  w.dash = WireDash{.pattern = {0.5f, -0.25f, 0, kNan}, .pattern_length = 0.75f};
  const IndexedWireInstances built = build_wire_instances(w, 7, {1, 0, 0, 1}, -1.5f);
  ASSERT_EQ(built.instances.size(), 2u);
  EXPECT_EQ(built.instances[0].taper_ratio[0], 65535);  // wider than world_width
  EXPECT_EQ(built.instances[0].taper_ratio[1], 1);      // never 0 for a positive width
  EXPECT_EQ(built.instances[1].taper_ratio[1], 32768);  // round(0.5 * 65535), halves away from zero
  EXPECT_EQ(built.instances[1].wire_id, 7u);
  EXPECT_EQ(built.instances[1].distance_b, 2.0f);
  EXPECT_EQ(built.constants.min_elem, 0.25f);
  EXPECT_EQ(built.constants.draw_depth, -1.5f);
  EXPECT_EQ(built.constants.world_half_width, 1.0f);
}

TEST(BuildWireInstances, OnePointWireStillHasItsConstants) {
  WireModel w = wire_of({{0, 0, 0}});
  w.line_weight_px = 4;
  const IndexedWireInstances built = build_wire_instances(w, 0, w.color, 0);
  EXPECT_TRUE(built.instances.empty());
  EXPECT_EQ(built.constants.half_width, 2.0f);
  EXPECT_TRUE(build_packed_wire_instances(w, w.color, 0).empty());
}

// A NaN in y alone spoils both segments that meet at that point, so only the one from x = 2 to x =
// 3 remains.
TEST(BuildWireInstances, SegmentsWithNonFiniteEndsAreDropped) {
  WireModel w = wire_of({{0, 0, 0}, {1, kNan, 0}, {2, 0, 0}, {3, 0, 0}});
  const IndexedWireInstances built = build_wire_instances(w, 0, w.color, 0);
  ASSERT_EQ(built.instances.size(), 1u);
  EXPECT_EQ(built.instances[0].pos_a[0], 2.0f);
}

// An override replaces the entry's first value and keeps the second as an addend: 3.0 + 0.5 = 3.5.
// A name that is no handle, or a handle not in the table, gives 0.
TEST(WireDrawDepth, FromTheTable) {
  DrawDepthTable table{{zaruziru::Handle{5}, {2.0f, 0.5f}}};
  struct Case {
    const char* name;
    std::optional<float> depth_override;
    float depth;
  };
  const Case cases[] = {{"5", std::nullopt, 2.0f}, {"5", 3.0f, 3.5f}, {"6", std::nullopt, 0}, {"12a", std::nullopt, 0},
                        {"", std::nullopt, 0}};
  // A cursor keeps its last entity between wires: visiting the cases in order, and again in reverse,
  // gives what each wire gives alone.
  DrawDepthCursor cursor(table);
  const DrawDepthTable empty;
  DrawDepthCursor empty_cursor(empty);
  for (const Case& c : cases) {
    WireModel w = wire_of({}, c.name);
    w.depth_override = c.depth_override;
    EXPECT_EQ(wire_draw_depth(w, table), c.depth) << c.name;
    // Without a table entry the override has no effect either: the second case asks for 3.0 and
    // still gets 0.
    EXPECT_EQ(wire_draw_depth(w, {}), 0.0f) << c.name;
    EXPECT_EQ(cursor.depth(w), c.depth) << c.name;
    EXPECT_EQ(empty_cursor.depth(w), 0.0f) << c.name;
  }
  for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
    WireModel w = wire_of({}, it->name);
    w.depth_override = it->depth_override;
    EXPECT_EQ(cursor.depth(w), it->depth) << it->name;
  }
  EXPECT_EQ(cursor.entry(zaruziru::Handle{5})->depth, 2.0f);
  EXPECT_EQ(cursor.entry(zaruziru::Handle{6}), nullptr);
}

// A pattern length is a sum of magnitudes, so -1 cannot come from a real wire and can mark a dead
// slot.
TEST(Tombstones, DrawNothing) {
  EXPECT_EQ(packed_wire_tombstone().dists[3], -1.0f);
  EXPECT_EQ(packed_wire_tombstone().pos_b[0], 0.0f);
  EXPECT_EQ(wire_const_tombstone().pattern_length, -1.0f);
  EXPECT_EQ(wire_const_tombstone().color[3], 0.0f);
}

// Layers come widest and faintest first, the core last and unchanged. Line weights grow by 1.8,
// 1.1 and 0.5, while world and taper widths grow by 0.35 of that: 2 * 1.63 = 3.26 for the first
// layer. Only the core keeps the text, which would otherwise be repeated in each layer.
TEST(BatchPathWires, GlowLayersThenCore) {
  WireModel w = wire_of({{0, 0, 0}, {1, 0, 0}}, "9");
  w.world_width = 2;
  w.taper_widths = {1, 2};
  w.text_verts.resize(6);
  std::vector<WireModel> out;
  batch_path_wires(out, std::move(w), {0.95f, 0.55f, 0.10f, 1.0f}, -3);
  ASSERT_EQ(out.size(), 4u);
  const float widths[] = {2.8f, 2.1f, 1.5f, 1.0f};
  const float alphas[] = {0.10f, 0.18f, 0.32f, 1.0f};
  const char* names[] = {"9-glow-0", "9-glow-1", "9-glow-2", "9-core"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].name, names[i]);
    EXPECT_FLOAT_EQ(out[i].line_weight_px, widths[i]);
    EXPECT_FLOAT_EQ(out[i].color[3], alphas[i]);
    EXPECT_EQ(out[i].text_verts.size(), i == 3 ? 6u : 0u);
  }
  EXPECT_FLOAT_EQ(out[0].world_width, 2.0f * (1.0f + 0.35f * 1.8f));
  EXPECT_FLOAT_EQ(out[2].taper_widths[1], 2.0f * (1.0f + 0.35f * 0.5f));
  EXPECT_EQ(out[3].world_width, 2.0f);
}

// Rows are raised to at least 1 and columns cut to 16. A tile is x, y, width, height; index 4 of a
// 2 by 3 grid is row 1, column 1, at (1/3, 1/2).
TEST(MosaicTiles, ClampsCountsAndListsRowMajor) {
  const auto one_row = mosaic_tiles(0, 20);
  ASSERT_EQ(one_row.size(), 16u);
  EXPECT_EQ(one_row[1], (std::array<float, 4>{1.0f / 16, 0, 1.0f / 16, 1}));
  const auto grid = mosaic_tiles(2, 3);
  ASSERT_EQ(grid.size(), 6u);
  EXPECT_EQ(grid[4], (std::array<float, 4>{1.0f / 3, 0.5f, 1.0f / 3, 0.5f}));
}

}  // namespace
}  // namespace vorn
