// Limits of the block cache: long wires of a block are kept in pieces.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <tbb/global_control.h>

#include "document/document.hpp"
#include "entities/records.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/wire_pieces.hpp"

namespace vorn::convert {
namespace {

constexpr float kGap = std::numeric_limits<float>::quiet_NaN();

WireModel numbered_wire(const std::vector<float>& xs) {
  WireModel wire;
  wire.name = "7";
  for (float x : xs) {
    wire.points.push_back({x, 0.0f, 0.0f});
    wire.points_low.push_back({0.0f, 0.0f, 0.0f});
  }
  wire.fill_tris = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  wire.snap_pts = {SnapPoint{}};
  return wire;
}

std::vector<std::vector<float>> piece_xs(const std::vector<WireModel>& pieces) {
  std::vector<std::vector<float>> out;
  for (const auto& piece : pieces) {
    out.emplace_back();
    for (const auto& p : piece.points) out.back().push_back(std::isnan(p[0]) ? -1.0f : p[0]);
  }
  return out;
}

TEST(WirePieces, CutTable) {
  struct Case {
    const char* what;
    std::vector<float> xs;
    std::size_t limit;
    std::vector<std::vector<float>> pieces;  // -1 stands for a run separator
  };
  const Case cases[] = {
      {"within the limit", {0, 1, 2}, 3, {{0, 1, 2}}},
      {"pieces share their meeting point", {0, 1, 2, 3, 4, 5, 6}, 3, {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}}},
      {"a gap at the cut starts the next piece after it", {0, 1, kGap, 3, 4}, 3, {{0, 1}, {3, 4}}},
      {"a gap at a piece's start is skipped", {0, 1, 2, kGap, 4, 5}, 3, {{0, 1, 2}, {4, 5}}},
      {"gaps inside a piece stay", {0, kGap, 2, 3, 4}, 4, {{0, -1, 2, 3}, {3, 4}}},
  };
  for (const auto& c : cases) {
    const auto pieces = split_wire_points(numbered_wire(c.xs), c.limit);
    EXPECT_EQ(piece_xs(pieces), c.pieces) << c.what;
    for (const auto& piece : pieces) {
      EXPECT_LE(piece.points.size(), c.limit) << c.what;
      EXPECT_EQ(piece.points_low.size(), piece.points.size()) << c.what;
      EXPECT_EQ(piece.name, "7") << c.what;
    }
    // Fills and snap points are kept once, on the first piece.
    EXPECT_EQ(pieces.front().fill_tris.size(), 3u) << c.what;
    EXPECT_EQ(pieces.front().snap_pts.size(), 1u) << c.what;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      EXPECT_TRUE(pieces[i].fill_tris.empty()) << c.what;
      EXPECT_TRUE(pieces[i].snap_pts.empty()) << c.what;
    }
  }
}

TEST(BlockCacheLimits, BlockPolylineOfQuarterMillionPointsIsKeptInPieces) {
  zaruziru::Document document;
  zaruziru::BlockRecord record("LONG");
  record.handle = document.allocate_handle();
  (void)document.block_records.add(std::move(record));
  zaruziru::LwPolyline polyline;
  constexpr std::size_t kVertices = 250'000;
  for (std::size_t i = 0; i < kVertices; ++i)
    polyline.add_vertex(static_cast<double>(i), static_cast<double>(i % 2));
  ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::LwPolyline>(std::move(polyline)), "LONG"));

  BlockConversionSettings settings;
  settings.document = &document;
  const CachedBlock block = convert_block_entities(document, "LONG", settings);
  std::size_t points = 0;
  std::size_t primitives = 0;
  float max_x = -1.0f;
  for (const auto& entry : block.entries) {
    const auto* primitive = std::get_if<BlockPrimitive>(&entry);
    ASSERT_NE(primitive, nullptr);
    ++primitives;
    EXPECT_LE(primitive->wire.points.size(), kCachedWirePointLimit);
    points += primitive->wire.points.size();
    max_x = std::max(max_x, primitive->bounds[2]);
  }
  EXPECT_GE(primitives, 3u);
  EXPECT_GE(points, kVertices);
  EXPECT_EQ(max_x, static_cast<float>(kVertices - 1));
}

}  // namespace
}  // namespace vorn::convert

namespace vorn::convert {
namespace {

std::shared_ptr<const CachedBlock> block_of(Rect primitive_bounds, std::vector<NestedBlockRef> nested) {
  auto block = std::make_shared<CachedBlock>();
  BlockPrimitive primitive;
  primitive.bounds = primitive_bounds;
  block->entries.emplace_back(std::move(primitive));
  for (auto& ref : nested) block->entries.emplace_back(std::move(ref));
  block->entity_count = block->entries.size();
  return block;
}

NestedBlockRef reference_to(const std::string& name, double dx) {
  NestedBlockRef ref;
  ref.name = name;
  ref.transform = zaruziru::Matrix4::translation({dx, 0.0, 0.0});
  return ref;
}

Rect measured(const BlockCache& cache, const std::string& name) {
  std::vector<std::string> stack;
  BoundsMemo memo;
  return block_bounds(cache, name, stack, memo);
}

TEST(BlockBounds, ChainOfHundredThousandIsMeasuredToTheNestingLimit) {
  BlockCache cache;
  constexpr int kLevels = 100'000;
  for (int i = 0; i < kLevels; ++i) {
    std::vector<NestedBlockRef> next;
    if (i + 1 < kLevels) next.push_back(reference_to("C" + std::to_string(i + 1), 1.0));
    cache.blocks["C" + std::to_string(i)] = block_of({0, 0, 1, 1}, std::move(next));
  }
  // Levels 0 to 32, each moved one further.
  EXPECT_EQ(measured(cache, "C0"), (Rect{0, 0, 33, 1}));
  EXPECT_EQ(measured(cache, "C99990"), (Rect{0, 0, 10, 1}));
}

TEST(BlockBounds, DiamondNestingIsMeasuredOncePerBlock) {
  // Each level places the next twice: without a memo 2^30 walks.
  BlockCache cache;
  constexpr int kLevels = 31;
  for (int i = 0; i < kLevels; ++i) {
    std::vector<NestedBlockRef> next;
    if (i + 1 < kLevels) {
      next.push_back(reference_to("D" + std::to_string(i + 1), 0.0));
      next.push_back(reference_to("D" + std::to_string(i + 1), 1.0));
    }
    cache.blocks["D" + std::to_string(i)] = block_of({0, 0, 1, 1}, std::move(next));
  }
  EXPECT_EQ(measured(cache, "D0"), (Rect{0, 0, 31, 1}));
}

TEST(BlockBounds, BlocksThatNestEachOtherCountTheOtherOnce) {
  BlockCache cache;
  cache.blocks["A"] = block_of({0, 0, 1, 1}, {reference_to("B", 10.0)});
  cache.blocks["B"] = block_of({0, 0, 1, 1}, {reference_to("A", 10.0)});
  cache.blocks["SELF"] = block_of({0, 0, 1, 1}, {reference_to("SELF", 5.0)});
  EXPECT_EQ(measured(cache, "A"), (Rect{0, 0, 11, 1}));
  EXPECT_EQ(measured(cache, "B"), (Rect{0, 0, 11, 1}));
  EXPECT_EQ(measured(cache, "SELF"), (Rect{0, 0, 1, 1}));
  EXPECT_EQ(measured(cache, "MISSING"), (Rect{0, 0, 0, 0}));

  // Stored for every name, the same whatever the split of the names between tasks.
  store_block_extents(cache, {"A", "B", "SELF"});
  EXPECT_EQ(cache.get("A")->bounds, (Rect{0, 0, 11, 1}));
  EXPECT_EQ(cache.get("SELF")->bounds, (Rect{0, 0, 1, 1}));
}

// Levels B1 to B<levels>, each placing the one below ten times, B0 a unit square, and B1 also placing
// B4: the loop B1, B4, B3, B2. Without the loop's result kept every block above it is measured again
// on each of its ten-to-the-power-of-depth paths.
void fill_looped_levels(BlockCache& cache, int levels) {
  cache.blocks["B0"] = block_of({0, 0, 1, 1}, {});
  for (int k = 1; k <= levels; ++k) {
    std::vector<NestedBlockRef> refs;
    for (int i = 0; i < 10; ++i) refs.push_back(reference_to("B" + std::to_string(k - 1), 2.0 * i));
    if (k == 1) refs.push_back(reference_to("B4", 0.0));
    cache.blocks["B" + std::to_string(k)] = block_of({0, 0, 1, 1}, std::move(refs));
  }
}

TEST(BlockBounds, BlocksAboveALoopAreMeasuredOnce) {
  BlockCache cache;
  fill_looped_levels(cache, 24);
  const auto start = std::chrono::steady_clock::now();
  const Rect top = measured(cache, "B24");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Each level reaches 18 further than the one below it; B4 is reached from B5 as well as from B1.
  EXPECT_EQ(top[0], 0.0f);
  EXPECT_EQ(top[2], 18.0f * 24 + 1.0f);
  // Measured alone, a block of the loop holds the others down to where the loop comes back to it.
  EXPECT_EQ(measured(cache, "B1")[2], 18.0f * 2 + 1.0f);
  EXPECT_EQ(measured(cache, "B4")[2], 18.0f * 4 + 1.0f);
}

TEST(BlockBounds, LoopedBlocksGetTheSameBoundsOnAnyNumberOfThreads) {
  // More names than one run of the memo, listed from the top, so that runs enter the loop at
  // different blocks.
  std::vector<std::string> names;
  for (int k = 200; k >= 0; --k) names.push_back("B" + std::to_string(k));
  auto stored = [&](std::size_t threads) {
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    BlockCache cache;
    fill_looped_levels(cache, 200);
    store_block_extents(cache, names);
    std::vector<Rect> bounds;
    for (const auto& name : names) bounds.push_back(cache.get(name)->bounds);
    return bounds;
  };
  EXPECT_EQ(stored(1), stored(8));
}

}  // namespace
}  // namespace vorn::convert
