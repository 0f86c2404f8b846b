#include "scene/pick/interaction_index.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include "pick_test_support.hpp"
#include "scene/pick/handle_name.hpp"

namespace vorn::pick {
namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(HandleName, ReadsUnsignedDecimalNames) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> handle;
  };
  const Case cases[] = {
      {"+42", 42}, {"42", 42}, {"007", 7}, {"18446744073709551615", 18446744073709551615ull},
      {"42a", std::nullopt}, {"-42", std::nullopt}, {"+", std::nullopt}, {"", std::nullopt},
      {"18446744073709551616", std::nullopt}, {"++1", std::nullopt}, {" 1", std::nullopt}, {"1_xclipframe", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(handle_from_name(c.name), c.handle) << c.name;
}

TEST(InteractionIndex, HandlesAndOrdinalsFollowTheNames) {
  std::vector<WireModel> wires(4);
  wires[0].name = "7";
  wires[1].name = "9";
  wires[2].name = "+7";
  wires[3].name = "seven";
  const InteractionIndex index = InteractionIndex::build(wires);
  EXPECT_EQ(index.wire_handles, (std::vector<std::optional<std::uint64_t>>{7, 9, 7, std::nullopt}));
  EXPECT_EQ(index.wire_ordinals, (std::vector<std::optional<std::uint32_t>>{0, 0, 1, std::nullopt}));
}

TEST(InteractionIndex, WiresWithoutABoxAreListedApartButStillIndexed) {
  WireModel wire = test::polyline("1", {{0, 0, 0}, {1, 0, 0}});
  wire.aabb = {0, 0, kInf, 1};
  wire.snap_pts.push_back({{0.5, 0, 0}, SnapPointKind::Midpoint});
  const InteractionIndex index = InteractionIndex::build(std::vector<WireModel>{wire});
  EXPECT_EQ(index.unboxed_wires, (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(index.wires.item_count(), 0u);
  EXPECT_EQ(index.layer(PieceKind::Segments).item_count(), 1u);
  EXPECT_EQ(index.layer(PieceKind::SnapPoints).item_count(), 1u);
}

TEST(InteractionIndex, PiecesAreNamedByTheirPositionInTheWire) {
  WireModel wire = test::polyline("5", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  wire.points.set(1, {kNaNf, 0, 0});  // no segment 0 or 1
  wire.key_vertices = {{0, 0, 0}, {std::numeric_limits<double>::infinity(), 0, 0}, {2, 0, 0}, {3, 0, 0}};
  for (int i = 0; i < 7; ++i) wire.fill_tris.push_back({float(i), float(i % 2), 0});
  for (int q = 0; q < 11; ++q) wire.text_verts.push_back(TextVertex{{float(q), 1, 0}});
  // The wire is the fourth of the list: its pieces carry its number.
  std::vector<WireModel> wires(4);
  wires[3] = wire;
  const InteractionIndex index = InteractionIndex::build(wires);
  auto parts = [&](PieceKind k) {
    std::vector<std::uint32_t> out;
    for (const auto& item : test::items_of(index.layer(k))) {
      EXPECT_EQ(unpack_wire_part(item.payload).wire, 3u);
      out.push_back(unpack_wire_part(item.payload).part);
    }
    return out;
  };
  EXPECT_EQ(parts(PieceKind::Segments), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(parts(PieceKind::KeyVertices), (std::vector<std::uint32_t>{0, 2, 3}));
  EXPECT_EQ(parts(PieceKind::KeyEdges), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(parts(PieceKind::FillTris), (std::vector<std::uint32_t>{0, 3}));
  EXPECT_EQ(parts(PieceKind::TextQuads), (std::vector<std::uint32_t>{0}));
  ASSERT_EQ(index.wires.item_count(), 1u);
  const InteractionItem whole = test::items_of(index.wires)[0];
  EXPECT_EQ(unpack_wire_part(whole.payload).wire, 3u);
  // Widened by the vertices, z from the points.
  EXPECT_EQ(whole.box[4], 1.0f);
  EXPECT_EQ(whole.box[2], 0.0f);
}

TEST(InteractionIndex, ABoxWithoutFiniteVerticesLiesAtHeightZero) {
  WireModel wire;
  wire.name = "1";
  wire.aabb = {1, 2, 3, 4};
  const InteractionIndex index = InteractionIndex::build(std::vector<WireModel>{wire});
  ASSERT_EQ(index.wires.item_count(), 1u);
  const InteractionItem item = test::items_of(index.wires)[0];
  EXPECT_EQ(item.box[2], 0.0f);
  EXPECT_EQ(item.box[5], 0.0f);
  // Widened by twice the rounding step at the largest coordinate, and then outwards to single
  // precision.
  EXPECT_EQ(item.box[3], float_at_or_above(3.0 + 2.0 * 0x1p-23 * 4.0));
}

TEST(InteractionIndex, HalfWidthsOfLineWeights) {
  struct Case {
    float weight, half;
  };
  const Case cases[] = {{kNaNf, 0}, {kInf, 0}, {0, 0}, {-2, 0}, {3, 1.5f}};
  for (const auto& c : cases) {
    std::vector<WireModel> one(1);
    one[0].line_weight_px = c.weight;
    EXPECT_EQ(InteractionIndex::build(one).max_half_width_px, c.half) << c.weight;
  }
  std::vector<WireModel> wires(2);
  wires[1].line_weight_px = 7;
  EXPECT_EQ(InteractionIndex::build(wires).max_half_width_px, 3.5f);
  // Only an infinite weight is hit from anywhere: the index says so, as its widest half leaves it out.
  EXPECT_FALSE(InteractionIndex::build(wires).unbounded_width);
  for (const float weight : {kNaNf, -kInf}) {
    wires[0].line_weight_px = weight;
    EXPECT_FALSE(InteractionIndex::build(wires).unbounded_width) << weight;
  }
  wires[0].line_weight_px = kInf;
  EXPECT_TRUE(InteractionIndex::build(wires).unbounded_width);
  EXPECT_EQ(InteractionIndex::build(wires).max_half_width_px, 3.5f);
}

TEST(InteractionIndex, TimingLineOnlyWithTheSwitch) {
  std::vector<std::string> lines;
  const zaruziru::PerfTrace off{false, [&](std::string_view line) { lines.emplace_back(line); }};
  const zaruziru::PerfTrace on{true, off.sink};
  const std::vector<WireModel> wires(3);
  InteractionIndex::build(wires, off);
  EXPECT_TRUE(lines.empty());
  InteractionIndex::build(wires, on);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("[perf] interaction-index-detail total=")) << lines[0];
  EXPECT_NE(lines[0].find("ms handles="), std::string::npos);
  EXPECT_NE(lines[0].find(" spatial="), std::string::npos);
}

TEST(InteractionIndex, MergingPairHitsKeepsAbsentListsAbsent) {
  std::optional<std::vector<WirePart>> absent;
  merge_pair_hits(absent, std::vector<WirePart>{{1, 1}});
  EXPECT_FALSE(absent);
  std::optional<std::vector<WirePart>> list = std::vector<WirePart>{{1, 4}, {2, 0}};
  merge_pair_hits(list, std::nullopt);
  EXPECT_EQ(*list, (std::vector<WirePart>{{1, 4}, {2, 0}}));
  merge_pair_hits(list, std::vector<WirePart>{{2, 0}, {0, 9}});
  EXPECT_EQ(*list, (std::vector<WirePart>{{0, 9}, {1, 4}, {2, 0}}));
}

// Wires of every piece kind at random places, some broken by NaN points.
std::vector<WireModel> random_wires(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
  std::vector<WireModel> wires;
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::array<double, 3>> points;
    const double x = coordinate(random), y = coordinate(random);
    for (int k = 0; k < 1 + int(random() % 6); ++k) points.push_back({x + coordinate(random) * 0.01, y + coordinate(random) * 0.01, 0});
    WireModel wire = test::polyline(std::to_string(1 + random() % (count / 2 + 1)), points);
    if (random() % 7 == 0) {
      const std::size_t i = random() % wire.points.size();
      wire.points.set(i, {kNaNf, wire.points[i][1], wire.points[i][2]});
    }
    if (random() % 3 == 0) test::add_triangle(wire.fill_tris, points[0], {x + 1, y, 0}, {x, y + 1, 0});
    if (random() % 5 == 0) test::add_glyph(wire, float(x), float(y), float(x) + 2, float(y) + 3);
    wire.key_vertices.assign(points.begin(), points.end());
    wire.snap_pts.push_back({points.back(), SnapPointKind::Endpoint});
    if (random() % 11 == 0) wire.aabb[2] = kInf;
    wires.push_back(std::move(wire));
  }
  return wires;
}

void expect_same_layer(const InteractionLayer& a, const InteractionLayer& b) {
  EXPECT_EQ(test::items_of(a), test::items_of(b));
  EXPECT_EQ(a.plan_boxes.empty(), b.plan_boxes.empty());
  EXPECT_EQ(a.cell_start, b.cell_start);
  EXPECT_EQ(a.cell_items, b.cell_items);
  EXPECT_EQ(a.large_items, b.large_items);
  EXPECT_EQ(a.nodes, b.nodes);
  EXPECT_EQ(a.tree3d(), b.tree3d());
}

TEST(InteractionIndex, OneThreadAndAllCoresBuildTheSameIndex) {
  const std::vector<WireModel> wires = random_wires(6000, 7);
  const InteractionIndex all = InteractionIndex::build(wires);
  InteractionIndex one;
  {
    tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
    one = InteractionIndex::build(wires);
    one.wires.tree3d();
    for (const auto& layer : one.pieces) layer.tree3d();
  }
  expect_same_layer(all.wires, one.wires);
  for (std::size_t k = 0; k < kPieceKindCount; ++k) expect_same_layer(all.pieces[k], one.pieces[k]);
  EXPECT_EQ(all.unboxed_wires, one.unboxed_wires);
  EXPECT_EQ(all.wire_ordinals, one.wire_ordinals);
  // Items run by wire, then by part.
  for (const auto& layer : all.pieces) {
    const std::vector<InteractionItem> items = test::items_of(layer);
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.payload < b.payload; }));
  }
}

TEST(InteractionIndex, ProgressMovesThroughBothPassesAndEndsAtTheWhole) {
  const std::vector<WireModel> wires = random_wires(40000, 3);
  std::mutex lock;
  std::vector<std::uint32_t> told;
  const InteractionIndex with = InteractionIndex::build(wires, zaruziru::PerfTrace{}, [&](std::uint32_t v) {
    std::lock_guard guard(lock);
    told.push_back(v);
  });
  const InteractionIndex without = InteractionIndex::build(wires, zaruziru::PerfTrace{});
  expect_same_layer(with.wires, without.wires);
  for (std::size_t k = 0; k < kPieceKindCount; ++k) expect_same_layer(with.pieces[k], without.pieces[k]);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), 10000u);
  EXPECT_EQ(*std::max_element(told.begin(), told.end()), 10000u);
  // Every 8,192 wires of each pass, and the end of each pass.
  EXPECT_GE(told.size(), 2u * (40000 / 8192) + 1);
  EXPECT_TRUE(std::find(told.begin(), told.end(), 4000u) != told.end());
  EXPECT_TRUE(std::find(told.begin(), told.end(), 9000u) != told.end());
  EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](std::uint32_t v) { return v > 4000 && v < 9000; }));
}

// The segments as the points of the wires define them: one per two consecutive finite points,
// spanning the two.
std::vector<InteractionItem> segments_of(const std::vector<WireModel>& wires) {
  std::vector<InteractionItem> out;
  for (std::uint32_t w = 0; w < wires.size(); ++w) {
    const WireModel& wire = wires[w];
    for (std::size_t i = 0; i + 1 < wire.points.size(); ++i) {
      const auto a = wire_vertex(wire.points, wire.points_low, i), b = wire_vertex(wire.points, wire.points_low, i + 1);
      bool finite = true;
      for (int k = 0; k < 3; ++k) finite = finite && std::isfinite(a[k]) && std::isfinite(b[k]);
      if (!finite) continue;
      out.push_back({{std::min(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2]), std::max(a[0], b[0]),
                      std::max(a[1], b[1]), std::max(a[2], b[2])},
                     pack_wire_part(w, static_cast<std::uint32_t>(i))});
    }
  }
  return out;
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The build places each piece in its layer's grid as it writes it (a segment from the cells of its
// two ends); the layer must be the one its items give when they are placed afresh.
void expect_layer_of_its_items(const InteractionLayer& layer, const std::string& what) {
  const InteractionLayer rebuilt = test::layer_of_items(test::items_of(layer));
  EXPECT_EQ(layer.plan_boxes.empty(), rebuilt.plan_boxes.empty()) << what;
  EXPECT_EQ(bits(layer.origin_x), bits(rebuilt.origin_x)) << what;
  EXPECT_EQ(bits(layer.origin_y), bits(rebuilt.origin_y)) << what;
  EXPECT_EQ(bits(layer.cell_size), bits(rebuilt.cell_size)) << what;
  EXPECT_EQ(layer.cols, rebuilt.cols) << what;
  EXPECT_EQ(layer.rows, rebuilt.rows) << what;
  EXPECT_TRUE(layer.cell_start == rebuilt.cell_start) << what;
  EXPECT_TRUE(std::equal(layer.cell_items.begin(), layer.cell_items.end(), rebuilt.cell_items.begin(),
                         rebuilt.cell_items.end())) << what;
  EXPECT_TRUE(layer.large_items == rebuilt.large_items) << what;
  EXPECT_TRUE(layer.large_records == rebuilt.large_records) << what;
  EXPECT_TRUE(layer.nodes == rebuilt.nodes) << what;
}

TEST(InteractionIndex, EveryLayerIsTheLayerOfItsOwnItems) {
  for (const bool far : {false, true}) {
    std::vector<WireModel> wires = random_wires(6000, 11);
    // Rings over several cells each, a diagonal over the whole drawing, and ends at both zeros.
    for (int k = 0; k < 40; ++k) {
      std::vector<std::array<double, 3>> ring;
      for (int s = 0; s <= 96; ++s) {
        const double a = s * 6.283185307179586 / 96;
        ring.push_back({k * 20.0 - 400 + 60 * std::cos(a), 60 * std::sin(a), double(k)});
      }
      wires.push_back(test::polyline(std::to_string(7000 + k), ring));
    }
    wires.push_back(test::polyline("8000", {{-500, -500, 0}, {500, 500, 0}, {-0.0, 0.0, 0}, {0.0, -0.0, -0.0}, {-0.0, -0.0, 0}}));
    // A point near the largest single-precision value stretches every cell.
    if (far) wires.push_back(test::polyline("8001", {{0, 0, 0}, {3e38, -3e38, 0}}));
    const InteractionIndex index = InteractionIndex::build(wires);
    const InteractionLayer& segments = index.layer(PieceKind::Segments);
    EXPECT_TRUE(test::items_of(segments) == segments_of(wires)) << far;
    expect_layer_of_its_items(index.wires, "wires " + std::to_string(far));
    for (std::size_t k = 0; k < kPieceKindCount; ++k) {
      expect_layer_of_its_items(index.pieces[k], std::to_string(k) + " " + std::to_string(far));
    }
  }
}

// A plan drawing's layers keep their items without the z range they share; a wire lifted off the
// plane makes the layers it has pieces in keep whole items, and nothing else changes.
TEST(InteractionIndex, LayersOfAPlanDrawingKeepPlanItems) {
  std::vector<WireModel> wires;
  for (int k = 0; k < 200; ++k) {
    WireModel wire = test::polyline(std::to_string(100 + k), {{k * 1.0, 0, 0}, {k + 0.5, 1, 0}, {k + 1.0, 0, 0}});
    wire.snap_pts.push_back({{k * 1.0, 0, 0}, SnapPointKind::Endpoint});
    wires.push_back(std::move(wire));
  }
  const InteractionIndex flat = InteractionIndex::build(wires);
  EXPECT_FALSE(flat.wires.plan_boxes.empty());
  // The segments keep their ends, not their boxes: 200 wires of two segments, three points each.
  EXPECT_EQ(flat.layer(PieceKind::Segments).chain_points.size(), 600u);
  EXPECT_TRUE(flat.layer(PieceKind::Segments).plan_boxes.empty());
  EXPECT_FALSE(flat.layer(PieceKind::SnapPoints).plan_boxes.empty());
  EXPECT_TRUE(flat.layer(PieceKind::Segments).boxes.empty());
  EXPECT_EQ(flat.layer(PieceKind::Segments).item_count(), 400u);

  std::vector<WireModel> lifted = wires;
  lifted.push_back(test::polyline("900", {{0, 0, 0}, {1, 1, 2}}));
  const InteractionIndex mixed = InteractionIndex::build(lifted);
  EXPECT_FALSE(mixed.layer(PieceKind::Segments).boxes.empty());
  EXPECT_TRUE(mixed.layer(PieceKind::Segments).plan_boxes.empty());
  EXPECT_TRUE(mixed.layer(PieceKind::Segments).chain_points.empty());
  EXPECT_FALSE(mixed.layer(PieceKind::SnapPoints).plan_boxes.empty());  // the lifted wire has no snap point
  std::vector<InteractionItem> segments = test::items_of(mixed.layer(PieceKind::Segments));
  segments.pop_back();
  EXPECT_TRUE(segments == test::items_of(flat.layer(PieceKind::Segments)));
}

// A flat drawing's segments are read back from their ends as the boxes of their two ends rounded
// outwards, bound for bound, whatever the coordinates: floats, values between two floats on either
// side of them, zeros of both signs, values too small for a float and values past the float range.
TEST(InteractionIndex, SegmentBoxesReadFromTheirEndsAreTheOutwardBoxesOfTheEnds) {
  const double between = 1.0 + 0x1p-30;  // between 1 and the float after it
  const std::vector<double> coordinates = {0.0,  -0.0,   1.0,     -1.0,    between, -between, 0.1,   -0.1,
                                           1e-50, -1e-50, 1e-300, 1.5e-45, 3e-46,   123456.789, -98765.4321,
                                           3.4028234663852886e38, -3.4028234663852886e38, 3.4028234663852886e38 + 5e30,
                                           -3.4028234663852886e38 - 5e30, 0x1p-149, -0x1p-149, 16777217.0, -16777217.0};
  std::vector<WireModel> wires;
  std::vector<std::array<double, 3>> points;
  for (std::size_t i = 0; i < coordinates.size(); ++i) {
    for (std::size_t j = 0; j < coordinates.size(); j += 3) points.push_back({coordinates[i], coordinates[(i + j) % coordinates.size()], 0});
  }
  // One long wire, and the same points two at a time, with a break in some of them.
  WireModel whole;
  for (std::size_t k = 0; k < points.size(); ++k) {
    test::add_point(whole, points[k]);
    if (k % 17 == 16) test::add_break(whole);
  }
  test::set_box(whole);
  wires.push_back(std::move(whole));
  for (std::size_t k = 0; k + 1 < points.size(); k += 2) wires.push_back(test::polyline(std::to_string(10 + k), {points[k], points[k + 1]}));
  const InteractionIndex index = InteractionIndex::build(wires);
  const InteractionLayer& segments = index.layer(PieceKind::Segments);
  ASSERT_FALSE(segments.chain_points.empty());
  const std::vector<InteractionItem> expected = segments_of(wires);
  ASSERT_EQ(segments.item_count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ItemBox got = segments.item_box(i);
    for (int a = 0; a < 6; ++a) {
      // A zero bound may come with either sign: the two compare equal in every test of the boxes.
      if (expected[i].box[a] == 0.0f) {
        EXPECT_EQ(got[a], 0.0f) << i << " " << a;
      } else {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got[a]), std::bit_cast<std::uint32_t>(expected[i].box[a])) << i << " " << a;
      }
    }
    EXPECT_EQ(segments.item_payload(i), expected[i].payload) << i;
  }
}

// The segments of a flat drawing keep their ends where that takes fewer bytes than their plan boxes:
// a point each and one more per run, a byte of bounds each, and a block of run starts per 64
// segments. Lines, a run of one segment each, keep plan boxes; either way the segments read back the
// same.
TEST(InteractionIndex, FlatSegmentsKeepTheirEndsWhereThatTakesFewerBytes) {
  struct Case {
    const char* what;
    std::size_t points_per_wire;
    bool chain;
  };
  for (const Case& c : {Case{"lines", 2, false}, Case{"three points", 3, true}, Case{"polylines", 40, true}}) {
    std::vector<WireModel> wires;
    for (int w = 0; w < 3000; ++w) {
      std::vector<std::array<double, 3>> points;
      for (std::size_t i = 0; i < c.points_per_wire; ++i) points.push_back({w * 3.0 + 0.1 * double(i), 0.37 * double(i % 5), 0});
      wires.push_back(test::polyline(std::to_string(100 + w), points));
    }
    const InteractionIndex index = InteractionIndex::build(wires);
    const InteractionLayer& segments = index.layer(PieceKind::Segments);
    const std::size_t n = segments.item_count(), runs = segments.payload_runs.size();
    ASSERT_EQ(n, 3000 * (c.points_per_wire - 1)) << c.what;
    ASSERT_EQ(runs, 3000u) << c.what;
    EXPECT_EQ(segments.chain_points.empty(), !c.chain) << c.what;
    EXPECT_EQ(segments.plan_boxes.empty(), c.chain) << c.what;
    EXPECT_TRUE(segments.payloads.empty()) << c.what;
    EXPECT_TRUE(test::items_of(segments) == segments_of(wires)) << c.what;
    const std::size_t boxes = segments.chain_points.capacity() * sizeof(ChainPoint) + segments.chain_between.capacity() +
                              segments.plan_boxes.capacity() * sizeof(PlanBox);
    // Eight bytes a point and two bits.
    const std::size_t chain = 8 * (n + runs) + (n + runs + 3) / 4;
    EXPECT_EQ(chain_bytes(n + runs), chain);
    EXPECT_EQ(boxes, c.chain ? chain : n * sizeof(PlanBox)) << c.what;
    EXPECT_EQ(segments.run_starts.size(), (n + 63) / 64) << c.what;
    EXPECT_EQ(segments.payload_runs.capacity(), runs) << c.what;
  }
}

// The segments keep no payload each: a wire's segments are one run of parts, or one per stretch
// between missing points, and reading them back gives each segment's own wire and part.
TEST(InteractionIndex, SegmentPayloadsComeFromRunsOfParts) {
  struct Case {
    const char* what;
    std::vector<std::vector<bool>> finite;  // per wire, per point
    std::vector<PayloadRun> runs;
  };
  const std::vector<Case> cases = {
      {"whole wires", {{true, true, true}, {true, true}}, {{0, 0, 0}, {2, 1, 0}}},
      {"a missing point inside", {{true, true, false, true, true, true}}, {{0, 0, 0}, {1, 0, 3}}},
      {"a missing first point", {{false, true, true}, {true, true}}, {{0, 0, 1}, {1, 1, 0}}},
      {"a wire without segments between", {{true, true}, {true}, {false, false}, {true, true, true}},
       {{0, 0, 0}, {1, 3, 0}}},
      {"two missing points together", {{true, true, false, false, true, true, true}}, {{0, 0, 0}, {1, 0, 4}}},
  };
  for (const Case& c : cases) {
    std::vector<WireModel> wires;
    for (std::size_t w = 0; w < c.finite.size(); ++w) {
      std::vector<std::array<double, 3>> points;
      for (std::size_t i = 0; i < c.finite[w].size(); ++i) points.push_back({double(w) * 10 + double(i), double(i % 2), 0});
      WireModel wire = test::polyline(std::to_string(100 + w), points);
      for (std::size_t i = 0; i < c.finite[w].size(); ++i) {
        if (!c.finite[w][i]) wire.points.set(i, {kNaNf, kNaNf, kNaNf});
      }
      wires.push_back(std::move(wire));
    }
    const InteractionIndex index = InteractionIndex::build(wires);
    const InteractionLayer& segments = index.layer(PieceKind::Segments);
    EXPECT_TRUE(segments.payloads.empty()) << c.what;
    EXPECT_EQ(segments.payload_runs, c.runs) << c.what;
    EXPECT_TRUE(test::items_of(segments) == segments_of(wires)) << c.what;
    // The other layers keep their payloads.
    EXPECT_EQ(index.layer(PieceKind::KeyVertices).payloads.size(), index.layer(PieceKind::KeyVertices).item_count());
  }
}

// A reader asked for items out of order, or far apart, finds each item's run afresh.
TEST(InteractionIndex, PayloadsReadInAnyOrderMatchTheSegments) {
  std::vector<WireModel> wires = random_wires(3000, 5);
  const InteractionIndex index = InteractionIndex::build(wires);
  const InteractionLayer& segments = index.layer(PieceKind::Segments);
  const std::vector<InteractionItem> expected = segments_of(wires);
  ASSERT_EQ(segments.item_count(), expected.size());
  ASSERT_GT(segments.payload_runs.size(), 3000u / 2);
  std::mt19937 random(9);
  PayloadReader reader(segments);
  for (int k = 0; k < 20000; ++k) {
    const std::size_t i = random() % expected.size();
    ASSERT_EQ(reader(i), expected[i].payload) << i;
  }
}

// The window queries of a plan drawing's layers answer as a test of every item, in a plan view and
// in one looking from above at an angle: the segments in their chain of ends (short ones, long ones
// that the grid leaves to the plan tree, and breaks), the wires and their key vertices in plan boxes.
TEST(InteractionIndex, WindowQueriesOfAPlanDrawingAnswerAsATestOfEveryItem) {
  std::mt19937 random(41);
  std::uniform_real_distribution<double> coordinate(0.0, 500.0), step(-2.0, 2.0);
  std::vector<WireModel> wires;
  for (int w = 0; w < 1500; ++w) {
    std::vector<std::array<double, 3>> points{{coordinate(random), coordinate(random), 0}};
    for (int i = 0; i < 2 + w % 30; ++i) {
      const std::array<double, 3>& p = points.back();
      points.push_back(i % 11 == 10 ? std::array<double, 3>{coordinate(random), coordinate(random), 0}
                                    : std::array<double, 3>{p[0] + step(random), p[1] + step(random), 0});
    }
    WireModel wire = test::polyline(std::to_string(100 + w), points);
    for (std::size_t i = 0; i < points.size(); i += 3) wire.key_vertices.push_back(points[i]);
    if (w % 17 == 0) {
      wire.points.insert(wire.points.begin() + 2, Point3f{kNaNf, kNaNf, kNaNf});
      wire.points_low.insert(wire.points_low.begin() + 2, Point3f{0, 0, 0});
    }
    wires.push_back(std::move(wire));
  }
  const InteractionIndex index = InteractionIndex::build(wires);
  const InteractionLayer& segments = index.layer(PieceKind::Segments);
  ASSERT_FALSE(segments.chain_points.empty());
  ASSERT_FALSE(segments.large_items.empty());
  const PickView plan = test::plan_view(500, 500, 1, {250, 250, 0});
  PickView tilted = test::perspective_view(500, 500, {250, 100, 300});
  // Looking down and towards +y: the rows of the matrix turned about x.
  const float c = std::cos(0.5f), sn = std::sin(0.5f);
  tilted.matrix = {1, 0, 0, 0, 0, c * 1.0f, -sn * -0.5f, -sn * -1.0f, 0, sn, c * -0.5f, c * -1.0f, 0, 0, 0.5f, 0};
  for (const InteractionLayer* layer : {&segments, &index.wires, &index.layer(PieceKind::KeyVertices)}) {
    const std::vector<InteractionItem> items = test::items_of(*layer);
    ASSERT_FALSE(items.empty());
    for (const PickView* view : {&plan, static_cast<const PickView*>(&tilted)}) {
      const WindowQuery q = view->window_query();
      for (int k = 0; k < 30; ++k) {
        const auto wx = static_cast<float>(coordinate(random)), wy = static_cast<float>(coordinate(random));
        const float half = k % 6 == 0 ? 60.0f : 3.0f;
        const WindowRect window{wx - half, wy - half, wx + half, wy + half};
        std::vector<WirePart> seen;
        for (const InteractionItem& item : items) {
          if (box_overlaps_window(widened_box(item.box), window, q)) seen.push_back(unpack_wire_part(item.payload));
        }
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_EQ(query_window_pairs(*layer, window, q), seen) << k;
      }
    }
  }
}

TEST(InteractionIndex, EmptyWireListGivesEmptyLayers) {
  const InteractionIndex index = InteractionIndex::build(std::vector<WireModel>{});
  EXPECT_EQ(index.wires.item_count(), 0u);
  for (const auto& layer : index.pieces) EXPECT_EQ(layer.item_count(), 0u);
  EXPECT_TRUE(index.wire_handles.empty());
}

}  // namespace
}  // namespace vorn::pick
