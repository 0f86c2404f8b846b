// Instantiation of cached blocks: the nesting cut, batching by style, the batch flush, contrast and
// selection colours, and the bounds of moved shared instances.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/block_cache.hpp"

namespace vorn::convert {
namespace {

using zaruziru::Document;
using zaruziru::Vector3;

// Small documents are built in memory, turned into a block cache and instantiated into batches,
// and the wires collected from those batches are checked. A block record has to be added before
// entities can be put into its block. Two tests skip the document: one fills a cached block by
// hand to reach a large point count, the other moves a single wire. Points of one style share a
// wire, with a NaN point between runs, so counting wires and separators shows how the batching
// went.
void add_block_record(Document& document, const std::string& name) {
  zaruziru::BlockRecord record(name);
  record.handle = document.allocate_handle();
  (void)document.block_records.add(std::move(record));
}

template <class T>
void add_to(Document& document, const std::string& block, T entity) {
  // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, so the
  // calling test runs on. The entity is taken by value, so a caller's local line stays usable
  // after the call.
  ASSERT_TRUE(document.add_entity_to_block(std::make_shared<T>(std::move(entity)), block));
}

struct Instantiated {
  std::vector<WireModel> wires;
  std::size_t separators = 0;
  std::size_t points = 0;
  bool nesting_cut = false;
};

// Runs the whole path for one named block at the identity transform. The cache is local and the
// style holds a bare pointer to it, so wires are collected before returning, and the result keeps
// only wires and counts.
Instantiated instantiate_named(const Document& document, const std::string& name, InstanceStyle style = {}) {
  BlockConversionSettings settings;
  settings.document = &document;
  const auto cache = build_block_cache_for_block(document, name, settings);
  style.cache = cache.get();
  InstanceBatches batches;
  std::vector<std::string> names;
  instantiate_block(*cache->get(name), zaruziru::Matrix4::identity(), style, batches, names, 0, 0.0f, 1.0f);
  Instantiated out;
  out.nesting_cut = batches.nesting_cut;
  out.wires = collect_entries(batches, "99", style.selected, style.background);
  // A separator is recognised by NaN in x alone; other points count as real geometry, so the two
  // totals add up to the points of the wires.
  for (const auto& wire : out.wires)
    for (const auto& p : wire.points) (std::isnan(p[0]) ? out.separators : out.points)++;
  return out;
}

TEST(BlockInstantiation, FortyDeepChainDrawsThirtyThreeLevels) {
  Document document;
  constexpr int kLevels = 40;
  // All records are made first, so the Insert in C0 can name C1 while the second loop is still
  // filling C0.
  for (int i = 0; i < kLevels; ++i) add_block_record(document, "C" + std::to_string(i));
  for (int i = 0; i < kLevels; ++i) {
    const std::string name = "C" + std::to_string(i);
    add_to(document, name, zaruziru::Line({double(i), 0, 0}, {double(i), 1, 0}));
    if (i + 1 < kLevels) add_to(document, name, zaruziru::Insert("C" + std::to_string(i + 1), {0, 0, 0}));
  }
  // The cut is told to the reference's conversion, which notes it for the reference; the
  // instantiation itself writes nothing.
  ::testing::internal::CaptureStderr();
  const Instantiated result = instantiate_named(document, "C0");
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(result.nesting_cut);
  EXPECT_EQ(written, "");
  // Levels 0 to 32: one line each, all of one style, so one wire with a separator between lines.
  ASSERT_EQ(result.wires.size(), 1u);
  EXPECT_EQ(result.points, 33u * 2);
  EXPECT_EQ(result.separators, 32u);
  EXPECT_EQ(result.wires[0].name, "99");
  // Level i draws its line at x = i, so a largest x of 32 shows that the deepest level drawn is
  // 32, not merely that 33 lines came out.
  EXPECT_EQ(result.wires[0].aabb[2], 32.0f);
}

TEST(BlockInstantiation, SelfReferenceIsExpandedOnce) {
  Document document;
  add_block_record(document, "SELF");
  add_to(document, "SELF", zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  // The block inserts itself 5 units up. Following the reference down to the nesting cut would
  // give 33 lines and 66 points instead of 4.
  add_to(document, "SELF", zaruziru::Insert("SELF", {0, 5, 0}));
  const Instantiated result = instantiate_named(document, "SELF");
  EXPECT_EQ(result.points, 4u);  // the block at the top and its nested copy
}

TEST(BlockInstantiation, BatchesSplitByExactStyle) {
  struct Case {
    const char* what;
    std::uint8_t second_transparency;
    std::size_t wires;
    std::size_t separators;
  };
  // Two lines in one wire need one separator; in two wires they need none. Both lines have colour
  // index 3, so in the second case transparency is the only difference in style.
  const Case cases[] = {{"equal styles share a wire", 0, 1, 1}, {"alpha alone parts them", 128, 2, 0}};
  for (const auto& c : cases) {
    Document document;
    add_block_record(document, "B");
    zaruziru::Line first({0, 0, 0}, {1, 0, 0});
    zaruziru::Line second({0, 1, 0}, {1, 1, 0});
    first.common.color = zaruziru::Color::index(3);
    second.common.color = zaruziru::Color::index(3);
    second.common.transparency = c.second_transparency;
    add_to(document, "B", first);
    add_to(document, "B", second);
    const Instantiated result = instantiate_named(document, "B");
    EXPECT_EQ(result.wires.size(), c.wires) << c.what;
    EXPECT_EQ(result.separators, c.separators) << c.what;
  }
}

TEST(BlockInstantiation, BatchReachingTwoHundredThousandPointsIsFlushed) {
  // Three primitives of one style with 70,000 points each: the third would bring the open batch to
  // 200,000 points or more, so the batch is flushed and a second wire of the same style starts.
  CachedBlock block;
  for (int k = 0; k < 3; ++k) {
    BlockPrimitive primitive;
    for (int i = 0; i < 70'000; ++i) primitive.wire.points.push_back({float(i), float(k), 0.0f});
    // The low parts run parallel to the points, one for each, so both arrays need the same length.
    primitive.wire.points_low.assign(primitive.wire.points.size(), {0.0f, 0.0f, 0.0f});
    primitive.wire.color = {0.0f, 1.0f, 0.0f, 1.0f};
    primitive.bounds = {0.0f, float(k), 69'999.0f, float(k)};
    block.entries.emplace_back(std::move(primitive));
  }
  block.entity_count = 3;
  InstanceBatches batches;
  std::vector<std::string> names;
  // The block holds primitives only, so no nested block has to be looked up and the default style
  // will do.
  instantiate_block(block, zaruziru::Matrix4::identity(), InstanceStyle{}, batches, names, 0, 0.0f, 1.0f);
  const auto wires = collect_entries(batches, "8", false, Rgb{0, 0, 0});
  ASSERT_EQ(wires.size(), 2u);
  // 70,000 + 1 + 70,000 = 140,001. Another 70,000 would pass 200,000, so the third run opens the
  // second wire, which needs no separator before its first run.
  EXPECT_EQ(wires[0].points.size(), 140'001u);  // two runs and their separator
  EXPECT_EQ(wires[1].points.size(), 70'000u);
  EXPECT_EQ(wires[0].color, wires[1].color);
}

TEST(BlockInstantiation, ContrastAndSelectionColours) {
  struct Case {
    const char* what;
    int aci;
    Rgb background;
    bool selected;
    Rgba expected;
  };
  const Case cases[] = {
      {"white on a white background turns black", 7, {1, 1, 1}, false, {0, 0, 0, 1}},
      {"black on a black background turns white", 250, {0, 0, 0}, false, {1, 1, 1, 1}},
      {"selected paints the selection colour", 1, {0, 0, 0}, true, kSelectionColor},
  };
  for (const auto& c : cases) {
    Document document;
    add_block_record(document, "B");
    zaruziru::Line line({0, 0, 0}, {1, 0, 0});
    // In this table 250 is only a marker for true-colour black and is not used as a palette index;
    // the other values are.
    line.common.color = c.aci == 250 ? zaruziru::Color::rgb(0, 0, 0) : zaruziru::Color::index(c.aci);
    add_to(document, "B", line);
    InstanceStyle style;
    style.background = c.background;
    style.selected = c.selected;
    const Instantiated result = instantiate_named(document, "B", style);
    ASSERT_EQ(result.wires.size(), 1u) << c.what;
    EXPECT_EQ(result.wires[0].color, c.expected) << c.what;
    EXPECT_EQ(result.wires[0].selected, c.selected) << c.what;
  }
}

// Near 1,000,000 neighbouring floats lie 0.0625 apart. The smallest x is about 1000000.223, and
// the nearest float, 1000000.25, would cut the wire's edge off, so the lower bound has to round
// down to 1000000.1875 or less. Upper bounds must round up in the same way.
TEST(BlockInstantiation, MovedInstanceBoundsNeverShrink) {
  WireModel wire;
  wire.points = {{0.1f, 0.2f, 0.0f}, {3.3f, 4.4f, 0.0f}};
  wire.points_low = {{0, 0, 0}, {0, 0, 0}};
  wire.aabb = {0.1f, 0.2f, 3.3f, 4.4f};
  const Vector3 offset{1e6 + 0.123, -7.77, 0.0};
  const WireModel moved = translated_wire_copy(wire, "5", offset);
  EXPECT_EQ(moved.name, "5");
  EXPECT_LE(static_cast<double>(moved.aabb[0]), 0.1f + offset.x);
  EXPECT_LE(static_cast<double>(moved.aabb[1]), 0.2f + offset.y);
  EXPECT_GE(static_cast<double>(moved.aabb[2]), 3.3f + offset.x);
  EXPECT_GE(static_cast<double>(moved.aabb[3]), 4.4f + offset.y);
  for (std::size_t i = 0; i < 2; ++i) {
    // A float alone is too coarse at this distance; only the sum of high and low parts, taken in
    // double, comes within 1e-9 of the exact position.
    const double x = static_cast<double>(moved.points[i][0]) + moved.points_low[i][0];
    EXPECT_NEAR(x, static_cast<double>(wire.points[i][0]) + offset.x, 1e-9);
  }
  // Adding a finite offset to an infinite bound leaves it infinite, so a wire without a computed
  // box doesn't gain a false one by being moved.
  WireModel unbounded;
  EXPECT_TRUE(std::isinf(translated_wire_copy(unbounded, "6", offset).aabb[0]));
}

}  // namespace
}  // namespace vorn::convert
