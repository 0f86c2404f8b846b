// Limits of the block cache: long wires of a block are kept in pieces, and blocks that insert one
// another get the bounds of what they draw whatever the order they are measured in.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <tbb/global_control.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/wire_pieces.hpp"
#include "scene/mod/scene.hpp"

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
}

// Blocks that insert one another, each a unit square placing the blocks it names 10 further along x,
// with the bounds each must get: every path from it ends where it comes back to a block it passed.
struct LoopCase {
  const char* what;
  std::vector<std::pair<std::string, std::vector<std::string>>> blocks;
  std::vector<float> max_x;  // per block, in the order above
};

const std::vector<LoopCase>& loop_cases() {
  static const std::vector<LoopCase> cases{
      {"two blocks inserting each other", {{"A", {"B"}}, {"B", {"A"}}}, {11, 11}},
      {"a loop of three", {{"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}}, {21, 21, 21}},
      // B is in two loops, with A and with C: from A, the walk through B to C ends at C's way back.
      {"two loops through one block", {{"A", {"B"}}, {"B", {"A", "C"}}, {"C", {"B"}}}, {21, 11, 21}},
      {"a loop with a block above it and one inserting itself",
       {{"TOP", {"A"}}, {"A", {"B"}}, {"B", {"C"}}, {"C", {"A"}}, {"SELF", {"SELF", "A"}}},
       {31, 21, 21, 21, 31}},
      {"a loop of four with a chord", {{"A", {"B"}}, {"B", {"C"}}, {"C", {"D", "A"}}, {"D", {"A"}}},
       {31, 31, 31, 31}},
  };
  return cases;
}

void fill_loop_cache(BlockCache& cache, const LoopCase& c) {
  for (const auto& [name, inserted] : c.blocks) {
    std::vector<NestedBlockRef> refs;
    for (const auto& target : inserted) refs.push_back(reference_to(target, 10.0));
    cache.blocks[name] = block_of({0, 0, 1, 1}, std::move(refs));
  }
}

TEST(BlockBounds, BlocksThatInsertOneAnotherStoreTheirOwnBoundsInEveryMeasuringOrder) {
  for (const LoopCase& c : loop_cases()) {
    std::vector<std::size_t> order(c.blocks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    do {
      // Measured one after another with one memo, as the names of one run share it.
      BlockCache cache;
      fill_loop_cache(cache, c);
      std::vector<std::string> names;
      std::string listed;
      for (const std::size_t i : order) {
        names.push_back(c.blocks[i].first);
        listed += c.blocks[i].first + " ";
      }
      const std::vector<Rect> bounds = block_extents(cache, names);
      for (std::size_t p = 0; p < order.size(); ++p) {
        const std::size_t i = order[p];
        EXPECT_EQ(bounds[p], (Rect{0, 0, c.max_x[i], 1}))
            << c.what << ": " << c.blocks[i].first << " measured in the order " << listed;
      }
    } while (std::next_permutation(order.begin(), order.end()));
    // Measured alone, each the same.
    BlockCache cache;
    fill_loop_cache(cache, c);
    for (std::size_t i = 0; i < c.blocks.size(); ++i)
      EXPECT_EQ(measured(cache, c.blocks[i].first), (Rect{0, 0, c.max_x[i], 1})) << c.what << ": " << c.blocks[i].first;
  }
}

// Thirty blocks that all insert one another have a path through every subset of them: past the budget
// the walk takes bounds at least as wide as the exact ones, and ends.
TEST(BlockBounds, BlocksThatAllInsertOneAnotherEndWithBoundsThatHoldTheirContent) {
  BlockCache cache;
  constexpr int kBlocks = 30;
  std::vector<std::string> names;
  for (int i = 0; i < kBlocks; ++i) names.push_back("K" + std::to_string(i));
  for (int i = 0; i < kBlocks; ++i) {
    std::vector<NestedBlockRef> refs;
    for (int j = 0; j < kBlocks; ++j)
      if (j != i) refs.push_back(reference_to(names[static_cast<std::size_t>(j)], 1.0));
    cache.blocks[names[static_cast<std::size_t>(i)]] = block_of({0, 0, 1, 1}, std::move(refs));
  }
  const auto start = std::chrono::steady_clock::now();
  const std::vector<Rect> extents = block_extents(cache, names);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // Each path of the thirty blocks moves one further per block: the exact bounds reach 30.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const Rect bounds = extents[i];
    EXPECT_EQ(bounds[0], 0.0f) << name;
    EXPECT_GE(bounds[2], 30.0f) << name;
    EXPECT_LE(bounds[2], 33.0f) << name;
  }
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
    return block_extents(cache, names);
  };
  EXPECT_EQ(stored(1), stored(8));
}

double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Whether the first block of a chain holds a hatch is answered for the price of a few look-ups of
// each block by name (on one thread; some five): a walk that kept each answer under the block's name
// as a new string, and each block it passed in tables of its own, cost eleven.
TEST(BlockHatchAnswers, AChainIsAnsweredForAFewLookUpsOfEachBlock) {
  tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
  constexpr int kBlocks = 40'000;
  zaruziru::Document document;
  const auto name_of = [](int i) { return "CHAIN" + std::to_string(i); };
  for (int i = 0; i < kBlocks; ++i) {
    zaruziru::BlockRecord record(name_of(i));
    record.handle = document.allocate_handle();
    ASSERT_TRUE(document.block_records.add(std::move(record)));
  }
  for (int i = 0; i + 1 < kBlocks; ++i)
    ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::Insert>(name_of(i + 1), zaruziru::Vector3{1, 0, 0}), name_of(i)));
  ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::Hatch>(), name_of(kBlocks - 1)));
  double answer = 1e300, look_ups = 1e300;
  for (int run = 0; run < 3; ++run) {
    const double start = thread_seconds();
    BlockCache cache;
    EXPECT_TRUE(cache.holds_hatch(document, name_of(0)));
    answer = std::min(answer, thread_seconds() - start);
    const double look_up_start = thread_seconds();
    std::size_t found = 0;
    for (const zaruziru::BlockRecord& record : document.block_records)
      found += block_record_by_name(document, record.name) != nullptr ? 1 : 0;
    look_ups = std::min(look_ups, thread_seconds() - look_up_start);
    EXPECT_EQ(found, document.block_records.size());
  }
  EXPECT_LT(answer, 7.0 * look_ups) << answer << " s for the answer, " << look_ups << " s for a look-up of each block";
  std::fprintf(stderr, "answer %.4f s, look-ups %.4f s\n", answer, look_ups);
}

}  // namespace
}  // namespace vorn::convert

namespace vorn::scene {
namespace {

using zaruziru::Vector3;

// Views that show only the part of a block reference drawn through its loop: a reference is culled by
// its block's bounds, which must hold what the loop draws there, whichever block the measuring began
// with. A, B and C insert one another in a loop, each a step of 10 along x further; each is placed
// once in model space, 100 apart in y.
TEST(BlockBounds, AViewOfWhatALoopDrawsShowsIt) {
  Scene scene;
  const std::vector<std::string> names{"A", "B", "C"};
  for (const auto& name : names) {
    zaruziru::BlockRecord record(name);
    record.handle = scene.document.allocate_handle();
    ASSERT_TRUE(scene.document.block_records.add(std::move(record)));
    ASSERT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Line>(Vector3{0, 0, 0}, Vector3{1, 1, 0}), name));
  }
  for (const auto& [from, to] : {std::pair{"A", "B"}, {"B", "C"}, {"C", "A"}})
    ASSERT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Insert>(to, Vector3{10, 0, 0}), from));
  std::vector<Handle> placed;
  for (std::size_t i = 0; i < names.size(); ++i)
    placed.push_back(scene.document.add_entity(zaruziru::Insert(names[i], {0, 100.0 * double(i), 0})).value());
  scene.mark_document_changed();

  // Each draws its own line, the next block's at 10 and the one after at 20.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto y = static_cast<float>(100.0 * double(i));
    BuildRequest request;
    request.block = scene.model_space_block_handle().value_or(Handle{});
    request.region = std::array<float, 4>{19.5f, y - 0.5f, 21.5f, y + 1.5f};
    bool drawn = false;
    for (const auto& wire : scene.build_space_wires(request)) {
      if (wire.name != std::to_string(placed[i].value)) continue;
      for (const auto& p : wire.points) drawn = drawn || (p[0] == 20.0f && p[1] == y);
    }
    EXPECT_TRUE(drawn) << "the reference of " << names[i];
  }
}

}  // namespace
}  // namespace vorn::scene

namespace vorn::convert {
namespace {

// Blocks each a unit square moved along x by its place, in the shapes whose bounds are measured in
// nesting order rather than walk by walk: chains deeper than the nesting limit, grids, diamonds, names
// of no block, blocks inserting themselves, and beside them a loop and a block above it.
TEST(BlockBounds, BoundsInNestingOrderAreTheBoundsOfTheWalk) {
  BlockCache cache;
  std::vector<std::string> names;
  const auto add = [&](const std::string& name, Rect own, std::vector<NestedBlockRef> refs) {
    cache.blocks[name] = block_of(own, std::move(refs));
    names.push_back(name);
  };
  constexpr int kChain = 80;
  for (int i = 0; i < kChain; ++i) {
    std::vector<NestedBlockRef> refs;
    if (i + 1 < kChain) refs.push_back(reference_to("C" + std::to_string(i + 1), 1.0));
    if (i % 7 == 0) refs.push_back(reference_to("D" + std::to_string(i % 5), -2.0));
    if (i % 11 == 0) refs.push_back(reference_to("NONE", 3.0));
    if (i % 13 == 0) refs.push_back(reference_to("C" + std::to_string(i), 4.0));
    // Only every third link and the end of the chain have content of their own.
    const Rect own = i % 3 == 0 || i > 70 ? Rect{0, 0, 1, 1} : Rect{0, 0, 0, 0};
    add("C" + std::to_string(i), own, std::move(refs));
  }
  for (int i = 0; i < 5; ++i) {
    std::vector<NestedBlockRef> refs;
    if (i + 1 < 5) {
      NestedBlockRef grid = reference_to("D" + std::to_string(i + 1), 0.5);
      grid.rows = 2;
      grid.columns = 3;
      grid.column_spacing = 2.0;
      grid.row_spacing = 5.0;
      refs.push_back(grid);
      refs.push_back(reference_to("D" + std::to_string(i + 1), 7.0));
    }
    add("D" + std::to_string(i), Rect{0, 0, 1, 1}, std::move(refs));
  }
  add("L1", Rect{0, 0, 1, 1}, {reference_to("L2", 10.0)});
  add("L2", Rect{0, 0, 1, 1}, {reference_to("L1", 10.0), reference_to("C40", 1.0)});
  add("ABOVE", Rect{0, 0, 1, 1}, {reference_to("L1", 1.0), reference_to("C0", 1.0)});
  names.push_back("NONE");
  const std::vector<Rect> extents = block_extents(cache, names);
  ASSERT_EQ(extents.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(extents[i], measured(cache, names[i])) << names[i];
  EXPECT_NE(extents[0], (Rect{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vorn::convert

namespace vorn::scene {
namespace {

// Blocks each placing a block, the first of them placed once in the model space, prepared: a chain,
// each placing the next and the last holding a line, or as many side by side, each placing the one
// block with the line. The best of three preparations, in the thread's own processor time on one
// thread.
double best_preparation_seconds(int blocks, bool chain) {
  Scene scene;
  const auto name_of = [](int i) { return "CHAIN" + std::to_string(i); };
  for (int i = 0; i <= blocks; ++i) {
    zaruziru::BlockRecord record(name_of(i));
    record.handle = scene.document.allocate_handle();
    EXPECT_TRUE(scene.document.block_records.add(std::move(record)));
  }
  for (int i = 0; i < blocks; ++i) {
    const std::string placed = chain ? name_of(i + 1) : name_of(blocks);
    EXPECT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Insert>(placed, Vector3{1, 0, 0}), name_of(i)));
    // Side by side, every block is placed from the model space, as the chain's blocks are from the block above.
    if (!chain) EXPECT_TRUE(scene.document.add_entity(zaruziru::Insert(name_of(i), {0, 2.0 * i, 0})).has_value());
  }
  EXPECT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Line>(Vector3{0, 0, 0}, Vector3{1, 1, 0}),
                                                 name_of(blocks)));
  if (chain) EXPECT_TRUE(scene.document.add_entity(zaruziru::Insert(name_of(0), {0, 0, 0})).has_value());
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    scene.mark_document_changed();
    BuildRequest request;
    request.block = scene.model_space_block_handle().value_or(Handle{});
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    const auto wires = scene.build_space_wires(request);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    EXPECT_FALSE(wires.empty());
    best = std::min(best, double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec));
  }
  return best;
}

// Each block of a chain is measured once, not walked again for each of the blocks above it down to
// the nesting limit: a chain four times as long takes about four times the time, and a chain costs
// no more than as many blocks side by side, each placed from the model space.
TEST(BlockBounds, AChainOfBlocksIsPreparedInTimeLinearInItsLength) {
  tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
  const double short_chain = best_preparation_seconds(10'000, true);
  const double long_chain = best_preparation_seconds(40'000, true);
  const double side_by_side = best_preparation_seconds(40'000, false);
  EXPECT_LT(long_chain / short_chain, 9.0) << short_chain << " s for 10,000 blocks, " << long_chain << " s for 40,000";
  EXPECT_LT(long_chain, 1.5 * side_by_side) << long_chain << " s for a chain of 40,000 blocks, " << side_by_side
                                            << " s for as many side by side";
  std::fprintf(stderr, "chain 10k %.3f s, 40k %.3f s, side by side 40k %.3f s\n", short_chain, long_chain, side_by_side);
}

}  // namespace
}  // namespace vorn::scene
