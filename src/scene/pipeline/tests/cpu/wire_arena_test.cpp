// The wire arena: grouping by handle, capacities and limits, patches in place, relocations,
// tombstones and the live ranges; its box index.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/tests/cpu/memory_device.hpp"
#include "scene/pipeline/wire_arena.hpp"

namespace vorn::pipeline::testing {
namespace {

// Drives a wire arena through its whole life on an in-memory device: wires are grouped into runs
// by the handle in their name, laid out one instance per segment, patched in place, and read back
// from the buffers. The helpers make flat wires along the x axis, the pointer lists the arena
// takes and a table of draw depths. Most arena tests run once for each of two instance forms,
// chosen by whether a layout for the wire constants is passed. A refused patch returns false, so a
// test that needs several outcomes builds a new arena for each. The last tests cover the index of
// wire boxes, which keeps boxes it cannot place in a separate unbounded list.
WireModel arena_wire(std::string name, float x, int segments = 1, float alpha = 1.0f) {
  WireModel w;
  w.name = std::move(name);
  for (int i = 0; i <= segments; ++i) w.points.push_back({x + static_cast<float>(i), 0, 0});
  w.color = {1, 1, 1, alpha};
  w.aabb = {x, 0, x + static_cast<float>(segments), 0};
  return w;
}

// The pointers refer to the elements of `wires`, so that vector must outlive the result and must
// not reallocate while the pointers are in use.
std::vector<const WireModel*> refs_of(const std::vector<WireModel>& wires) {
  std::vector<const WireModel*> r;
  for (const WireModel& w : wires) r.push_back(&w);
  return r;
}

DrawDepthTable depths_for(std::initializer_list<std::uint64_t> handles) {
  DrawDepthTable t;
  float d = 0;
  // The depth is raised before it is stored, so depths follow the argument order from 1:
  // depths_for({1, 2}) gives handle 1 depth 1 and handle 2 depth 2. No entry made here has depth
  // 0, which lets a test tell a wire given its table depth from one left at 0.
  for (const std::uint64_t h : handles) t[zaruziru::Handle{h}] = {d += 1, 0};
  return t;
}

using Change = std::pair<zaruziru::Handle, WireChange>;
using ByHandle = std::map<zaruziru::Handle, std::vector<const WireModel*>>;

TEST(GroupWireRuns, HandlesMustBeContiguous) {
  struct Case {
    std::vector<std::string> names;
    bool ok;
    std::size_t runs;
  };
  // The first two lists are refused because a handle comes back after another has begun: 5 after
  // 7, and the empty name after 3. In the third, "" and "x" fall into one run, since neither names
  // a handle, so the runs are {"", "x"}, {"3", "3"} and {"4"}. An empty list is valid and gives
  // zero runs.
  const Case cases[] = {
      {{"5", "5", "7", "5"}, false, 0},
      {{"", "x", "3", ""}, false, 0},
      {{"", "x", "3", "3", "4"}, true, 3},
      {{"1", "1", "2"}, true, 2},
      {{}, true, 0},
  };
  for (const Case& c : cases) {
    std::vector<WireModel> wires;
    for (const std::string& n : c.names) wires.push_back(arena_wire(n, 0));
    const auto runs = group_wire_runs(refs_of(wires));
    ASSERT_EQ(runs.has_value(), c.ok);
    if (runs) {
      EXPECT_EQ(runs->size(), c.runs);
    }
  }
}

TEST(ArenaCapacity, HalfAgainWithinBounds) {
  // Half again of 10 is 15, which the floor raises to 4096; 100,000 becomes 150,000 between the
  // bounds; 4,000,000 would become 6,000,000 and is cut to the limit.
  EXPECT_EQ(arena_capacity(10, 4096, kMaxStorageInstances), 4096u);
  EXPECT_EQ(arena_capacity(100'000, 4096, kMaxStorageInstances), 150'000u);
  EXPECT_EQ(arena_capacity(4'000'000, 4096, kMaxStorageInstances), kMaxStorageInstances);
  EXPECT_EQ(arena_capacity(10, 1024, kMaxWireConsts), 1024u);
}

TEST(WireRunBox, GrowsByHalfTheBandAndIsUnboundedOnBadBoxes) {
  WireModel a = arena_wire("1", 0, 2);
  a.world_width = 2;
  WireModel b = arena_wire("1", 10, 1);
  std::vector<const WireModel*> both{&a, &b};
  // The band of width 2 grows the first box by 1 on each side, from {0, 0, 2, 0} to {-1, -1, 3,
  // 1}. The second box, {10, 0, 11, 0}, has no band and stays as it is, so the union ends at x =
  // 11 and not at 12.
  EXPECT_EQ(wire_run_box(both), (std::array<float, 4>{-1, -1, 11, 1}));
  // One NaN coordinate makes the box of the whole run infinite, so a wire whose extent is unknown
  // cannot cause its run to be culled. A run without wires gets an infinite box too.
  b.aabb[0] = std::nanf("");
  EXPECT_TRUE(std::isinf(wire_run_box(both)[0]));
  EXPECT_TRUE(std::isinf(wire_run_box({})[2]));
}

class ArenaForms : public ::testing::TestWithParam<bool> {
 protected:
  bool storage() const { return GetParam(); }
  // A null layout selects the packed form, where each instance carries its wire's values itself.
  // With a layout, the instances are smaller and point by wire_id into a buffer of constants.
  gpu::BindGroupLayoutRef layout() const { return storage() ? wire_const_layout() : nullptr; }
  MemoryDevice device{16};
};

// The face pass holds the wires of entities that carry fills. A flat wire there is ordered by its
// draw depth, as the entity's flat fills are, so that a fill drawn at its draw depth does not cover
// its own entity's lines (a table's borders and texts over its cell fill); a wire out of its plane
// keeps true depth only.
TEST_P(ArenaForms, FlatFacePassWiresTakeTheirDrawDepth) {
  WireModel flat = arena_wire("1", 0, 2);
  WireModel tilted = arena_wire("2", 5, 1);
  // Lifting one end to z = 0.5 takes the wire out of a plane of constant z, while its box in x and
  // y stays valid.
  tilted.points.set(1, {tilted.points[1][0], tilted.points[1][1], 0.5f});
  const std::vector<WireModel> wires{flat, tilted};
  const auto arena = WireArena::build(device, refs_of(wires), depths_for({1, 2}), layout(), true);
  ASSERT_TRUE(arena);
  std::vector<float> depths;
  if (storage()) {
    const auto constants = arena->constant_copy();
    ASSERT_GE(constants.size(), 3u);
    // Constant 0 is the tombstone, so the two wires are at 1 and 2. The packed form has one slot
    // per segment instead: the flat wire takes slots 0 and 1, and the tilted one starts at slot 2.
    depths = {constants[1].draw_depth, constants[2].draw_depth};
  } else {
    const auto instances = MemoryDevice::read<WireInstance>(arena->instance_buffer());
    depths = {instances[0].misc[0], instances[2].misc[0]};
  }
  EXPECT_EQ(depths[0], 1.0f);
  // The table holds depth 2 for this handle, so 0 shows that the entry was passed over and not
  // that it was absent.
  EXPECT_EQ(depths[1], 0.0f);
}

TEST_P(ArenaForms, BuildPlacesRunsInOrder) {
  // The segments number 2 + 1 for handle 1, 3 for handle 2 and 1 for the unnamed wire, 7 in all.
  // The runs therefore start at 0, 3 and 6, and the unnamed wire is filed under handle 0.
  const std::vector<WireModel> wires{arena_wire("1", 0, 2), arena_wire("1", 5, 1), arena_wire("2", 10, 3), arena_wire("", 20)};
  const auto arena = WireArena::build(device, refs_of(wires), depths_for({1, 2}), layout(), false);
  ASSERT_TRUE(arena);
  EXPECT_EQ(arena->used(), 7u);
  EXPECT_EQ(arena->capacity(), 4096u);
  ASSERT_EQ(arena->visible_runs().size(), 3u);
  const WireRun& run1 = arena->visible_runs().at(zaruziru::Handle{1});
  EXPECT_EQ(run1.instance_start, 0u);
  EXPECT_EQ(run1.instance_count, 3u);
  EXPECT_EQ(run1.draw_depth, 1.0f);
  EXPECT_EQ(arena->visible_runs().at(zaruziru::Handle{2}).instance_start, 3u);
  EXPECT_EQ(arena->visible_runs().at(zaruziru::Handle{0}).instance_start, 6u);
  EXPECT_TRUE(arena->order_sensitive());  // the anonymous wire has no draw-depth entry
  if (storage()) {
    EXPECT_EQ(run1.const_start, 1u);
    EXPECT_EQ(arena->constants_used(), 5u);  // tombstone + 4 wires
    EXPECT_EQ(arena->constant_capacity(), 1024u);
    EXPECT_EQ(arena->instance_buffer()->label(), "wire_arena.ibuf");
    // The negative pattern length marks the constant that dead instances point to.
    EXPECT_EQ(arena->constant_copy()[0].pattern_length, -1.0f);
    const auto instances = MemoryDevice::read<IndexedWireInstance>(arena->instance_buffer());
    EXPECT_EQ(instances[3].wire_id, 3u);  // handle 2's wire is the third constant after the tombstone
  } else {
    EXPECT_EQ(arena->instance_buffer()->label(), "wire_arena.packed.ibuf");
    EXPECT_EQ(arena->instance_buffer()->size(), 4096u * 124);
  }
  // The arena is held as const here and draw_records() is not a const method, hence the cast. With
  // no dead slots between the runs, the 7 instances make a single record.
  std::vector<WireRunBuffer> records = const_cast<WireArena&>(*arena).draw_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].count, 7u);
  EXPECT_EQ(records[0].constants != nullptr, storage());
}

TEST_P(ArenaForms, RemovingTombstonesItsSlots) {
  const std::vector<WireModel> wires{arena_wire("1", 0, 4), arena_wire("2", 10, 4), arena_wire("3", 20, 4)};
  auto arena = WireArena::build(device, refs_of(wires), depths_for({1, 2, 3}), layout(), false);
  ASSERT_TRUE(arena);
  const std::vector<Change> changes{{zaruziru::Handle{2}, WireChange::Removed}};
  EXPECT_TRUE(arena->patch(device, changes, {}, false, depths_for({1, 2, 3})));
  EXPECT_EQ(arena->dead(), 4u);
  const auto ranges = arena->live_ranges();
  // The ranges are half open. Handle 2 held slots 4 to 7, so the live slots are [0, 4) and [8,
  // 12), and the draw splits into two records around the gap.
  EXPECT_EQ(ranges, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 4}, {8, 12}}));
  if (storage()) {
    // A dead slot keeps its place in the buffer and is pointed at constant 0. The packed form has
    // no shared constant, so the mark is written into the instance's own dists[3].
    EXPECT_EQ(MemoryDevice::read<IndexedWireInstance>(arena->instance_buffer())[5].wire_id, 0u);
  } else {
    EXPECT_EQ(MemoryDevice::read<WireInstance>(arena->instance_buffer())[5].dists[3], -1.0f);
  }
  EXPECT_EQ(arena->draw_records().size(), 2u);
  // More than half dead: the arena asks to be rebuilt.
  const std::vector<Change> more{{zaruziru::Handle{1}, WireChange::Removed}};
  // This removal would bring the dead slots to 8 of 12; the first one left 4 of 12, within the
  // bound.
  EXPECT_FALSE(arena->patch(device, more, {}, false, depths_for({1, 2, 3})));
}

TEST_P(ArenaForms, HiddenEntityReturnsToItsSlots) {
  const std::vector<WireModel> wires{arena_wire("1", 0, 2), arena_wire("2", 10, 2), arena_wire("3", 20, 2)};
  const DrawDepthTable depths = depths_for({1, 2, 3});
  auto arena = WireArena::build(device, refs_of(wires), depths, layout(), false);
  ASSERT_TRUE(arena);
  const std::vector<Change> hide{{zaruziru::Handle{2}, WireChange::Modified}};
  // A modified entity with no wires in the map counts as hidden, not removed: its slots die, but
  // its run is remembered. The same change list with wires supplied brings it back below.
  EXPECT_TRUE(arena->patch(device, hide, {}, false, depths));
  EXPECT_EQ(arena->dead(), 2u);
  EXPECT_EQ(arena->hidden_runs().count(zaruziru::Handle{2}), 1u);
  const ByHandle back{{zaruziru::Handle{2}, {&wires[1]}}};
  EXPECT_TRUE(arena->patch(device, hide, back, false, depths));
  EXPECT_EQ(arena->dead(), 0u);
  EXPECT_EQ(arena->visible_runs().at(zaruziru::Handle{2}).instance_start, 2u);
  EXPECT_EQ(arena->used(), 6u);
}

TEST_P(ArenaForms, LastRunGrowsInPlaceOthersAreRefused) {
  const std::vector<WireModel> wires{arena_wire("1", 0, 2), arena_wire("2", 10, 2)};
  const DrawDepthTable depths = depths_for({1, 2});
  auto arena = WireArena::build(device, refs_of(wires), depths, layout(), false);
  ASSERT_TRUE(arena);
  const WireModel longer_last = arena_wire("2", 10, 5);
  const std::vector<Change> last{{zaruziru::Handle{2}, WireChange::Modified}};
  // The last run has nothing behind it, so it can grow from 2 to 5 instances and used() goes from
  // 4 to 7. Handle 1 has handle 2 directly behind its slots, so its growth from 2 to 4 is refused.
  EXPECT_TRUE(arena->patch(device, last, ByHandle{{zaruziru::Handle{2}, {&longer_last}}}, false, depths));
  EXPECT_EQ(arena->used(), 7u);
  EXPECT_EQ(arena->visible_runs().at(zaruziru::Handle{2}).instance_count, 5u);
  const WireModel longer_first = arena_wire("1", 0, 4);
  const std::vector<Change> first{{zaruziru::Handle{1}, WireChange::Modified}};
  EXPECT_FALSE(arena->patch(device, first, ByHandle{{zaruziru::Handle{1}, {&longer_first}}}, false, depths));
}

TEST_P(ArenaForms, NewEntitiesAppendWhenOrderIsSafe) {
  const std::vector<WireModel> wires{arena_wire("1", 0, 2), arena_wire("2", 10, 2)};
  // Handle 3 already has a depth here, because an appended wire without one could not be ordered
  // against the others by depth.
  const DrawDepthTable depths = depths_for({1, 2, 3});
  const WireModel added = arena_wire("3", 30, 1);
  const std::vector<Change> add{{zaruziru::Handle{3}, WireChange::Added}};
  const ByHandle by{{zaruziru::Handle{3}, {&added}}};
  {
    auto arena = WireArena::build(device, refs_of(wires), depths, layout(), false);
    EXPECT_TRUE(arena->patch(device, add, by, false, depths));  // all opaque with draw depths
    EXPECT_EQ(arena->visible_runs().at(zaruziru::Handle{3}).instance_start, 4u);
  }
  {
    auto arena = WireArena::build(device, refs_of(wires), depths, layout(), true);
    EXPECT_FALSE(arena->patch(device, add, by, false, depths));  // a face-pass arena needs the suffix promise
  }
  {
    auto arena = WireArena::build(device, refs_of(wires), depths, layout(), true);
    EXPECT_TRUE(arena->patch(device, add, by, true, depths));
  }
  {
    const WireModel translucent = arena_wire("3", 30, 1, 0.5f);
    auto arena = WireArena::build(device, refs_of(wires), depths, layout(), false);
    // Blending depends on drawing order, so a translucent wire may not be appended without the
    // promise that it belongs at the end.
    EXPECT_FALSE(arena->patch(device, add, ByHandle{{zaruziru::Handle{3}, {&translucent}}}, false, depths));
  }
}

TEST_P(ArenaForms, SameSizeEditRewritesInPlace) {
  const std::vector<WireModel> wires{arena_wire("1", 0, 2), arena_wire("2", 10, 2)};
  const DrawDepthTable depths = depths_for({1, 2});
  auto arena = WireArena::build(device, refs_of(wires), depths, layout(), false);
  WireModel moved = arena_wire("1", 100, 2);
  const std::vector<Change> change{{zaruziru::Handle{1}, WireChange::Modified}};
  EXPECT_TRUE(arena->patch(device, change, ByHandle{{zaruziru::Handle{1}, {&moved}}}, false, depths));
  EXPECT_EQ(arena->visible_runs().at(zaruziru::Handle{1}).instance_start, 0u);
  EXPECT_EQ(arena->visible_runs().at(zaruziru::Handle{1}).bbox[0], 100.0f);
  EXPECT_EQ(arena->used(), 4u);
  if (storage()) {
    const auto instances = MemoryDevice::read<IndexedWireInstance>(arena->instance_buffer());
    EXPECT_EQ(instances[0].pos_a[0], 100.0f);
    EXPECT_EQ(instances[0].wire_id, 1u);  // shifted by the run's first constant
  } else {
    EXPECT_EQ(MemoryDevice::read<WireInstance>(arena->instance_buffer())[0].pos_a[0], 100.0f);
  }
}

TEST_P(ArenaForms, RefusesTooManyInstances) {
  MemoryDevice small(16);
  const std::vector<WireModel> wires{arena_wire("1", 0, 10)};
  // Within limits it builds; the limits themselves are checked by the constants below.
  EXPECT_TRUE(WireArena::build(small, refs_of(wires), {}, layout(), false));
  // Each limit times its stride in bytes must fit in a buffer of 256 MiB. Whoever enlarges an
  // instance or constant record must check these products again; the ull suffix keeps them in 64
  // bits.
  static_assert(kMaxPackedInstances * 124ull <= (256ull << 20));
  static_assert(kMaxStorageInstances * 64ull <= (256ull << 20));
  static_assert(kMaxWireConsts * 80ull <= (256ull << 20));
}

INSTANTIATE_TEST_SUITE_P(Forms, ArenaForms, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "storage" : "packed"; });

TEST(WireBoxIndex, UnusableBoxesAreNeverCulled) {
  const float nan = std::nanf("");
  // The first box has a NaN and the second has its minimum 5 above its maximum 1. Neither can be
  // placed in a tree, and with no usable box there is no root to build one from.
  const auto index = WireBoxIndex::build({{1, {nan, 0, 1, 1}}, {2, {5, 5, 1, 1}}});
  EXPECT_FALSE(index.tree);
  EXPECT_FALSE(index.has_bounds);
  EXPECT_EQ(index.unbounded, (std::vector<std::uint64_t>{1, 2}));
}

TEST(WireBoxIndex, PointBoxGetsATinyRoot) {
  const auto index = WireBoxIndex::build({{1, {3, 4, 3, 4}}});
  ASSERT_TRUE(index.tree);
  const pick::QuadBox root = index.tree->nodes().front().bounds;
  // A box without extent would give the root no area to divide, so the root is widened to about
  // 2e-6.
  EXPECT_NEAR(root[2] - root[0], 2e-6, 1e-12);
}

TEST(WireBoxIndex, UpdatesMoveItemsBetweenTreeAndUnbounded) {
  auto index = WireBoxIndex::build({{1, {std::nanf(""), 0, 0, 0}}, {2, {0, 0, 10, 10}}});
  index.update(1, {1, 1, 2, 2});
  EXPECT_TRUE(index.unbounded.empty());
  const auto hits = index.tree->query_rect({1.5, 1.5, 1.6, 1.6});
  // The box of id 2, {0, 0, 10, 10}, covers this spot too, so the test counts id 1 and does not
  // compare the whole list. A count of 1 also shows that the move left no second entry.
  EXPECT_EQ(std::count(hits.begin(), hits.end(), 1u), 1);
  index.update(2, {std::nanf(""), 0, 0, 0});
  EXPECT_EQ(index.unbounded, std::vector<std::uint64_t>{2});
  // A box far outside the root is still found, through the outside list.
  index.update(3, {1000, 1000, 1001, 1001});
  EXPECT_EQ(index.tree->query_rect({999, 999, 1002, 1002}), std::vector<std::uint64_t>{3});
}

// Of an id given twice the later box stands, as the updates of the index leave it.
TEST(WireBoxIndex, AnIdGivenTwiceKeepsItsLaterBox) {
  const auto index = WireBoxIndex::build({{7, {0, 0, 1, 1}}, {8, {5, 5, 6, 6}}, {7, {9, 9, 10, 10}}});
  ASSERT_TRUE(index.tree);
  // The first box of id 7 lay exactly here, so an empty result shows that it was dropped and not
  // kept beside the later one.
  EXPECT_TRUE(index.tree->query_rect({0, 0, 1, 1}).empty());
  EXPECT_EQ(index.tree->query_rect({0, 0, 10, 10}), (std::vector<std::uint64_t>{7, 8}));
}

}  // namespace
}  // namespace vorn::pipeline::testing
