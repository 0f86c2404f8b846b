// Run buffers: the face-pass split and its caps, chunking, highlight lists (their curves as a zoomed
// view refines them), face edges, the handle table and the incremental build.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/tests/cpu/memory_device.hpp"
#include "scene/pipeline/wire_highlight.hpp"
#include "scene/pipeline/wire_lod.hpp"
#include "scene/pipeline/wire_runs.hpp"

namespace vorn::pipeline::testing {
namespace {

WireModel run_wire(std::string name, bool filled, int points = 2) {
  WireModel w;
  w.name = std::move(name);
  for (int i = 0; i < points; ++i) w.points.push_back({static_cast<float>(i), 0, 0});
  w.color = {1, 0, 0, 1};
  if (filled) {
    w.fill_tris = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};  // out of one plane
    w.fill_tris_low = w.fill_tris;
  }
  return w;
}

// The face pass takes the entities whose fills stand out of one plane, or whose fills are marked
// 3-D; an entity with flat fills (a dimension's arrowheads, a table's cells) draws its lines with
// the other wires, so that they stay where the edges of 3-D faces are not drawn.
TEST(FacePassRuns, OnlyFillsOutOfOnePlaneDrawInTheFacePass) {
  WireModel flat = run_wire("1", true);
  flat.fill_tris = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
  flat.fill_tris_low = flat.fill_tris;
  WireModel marked = flat;
  marked.name = "2";
  marked.fill_is_3d = true;
  const std::vector<WireModel> wires{flat, marked, run_wire("3", true)};
  EXPECT_FALSE(carries_face_pass_fill(wires[0]));
  EXPECT_TRUE(carries_face_pass_fill(wires[1]));
  EXPECT_TRUE(carries_face_pass_fill(wires[2]));
  EXPECT_EQ(face_pass_names(wires), (std::unordered_set<std::string>{"2", "3"}));
}

TEST(FacePassRuns, AlternatingStatesMakeOneRunEach) {
  std::vector<WireModel> wires{run_wire("1", true), run_wire("2", false), run_wire("3", true), run_wire("4", false),
                               run_wire("5", true)};
  EXPECT_EQ(face_pass_runs(wires, face_pass_names(wires)).size(), 5u);
  for (WireModel& w : wires) w.fill_tris.clear();
  EXPECT_EQ(face_pass_runs(wires, face_pass_names(wires)).size(), 1u);
}

TEST(FacePassRuns, AWireWithoutPointsEndsAFacePassRun) {
  const std::vector<WireModel> wires{run_wire("1", true), run_wire("1", false, 0), run_wire("1", false)};
  const auto runs = face_pass_runs(wires, face_pass_names(wires));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].face_pass);
  EXPECT_FALSE(runs[1].face_pass);
  EXPECT_TRUE(runs[2].face_pass);  // the same entity's wire with points
}

TEST(FacePassRuns, TwoAndAHalfMillionWiresSplitAtTwoMillion) {
  const std::vector<std::uint8_t> face_pass(2'500'000, 0);
  const std::vector<std::uint32_t> segments(2'500'000, 1);
  const auto runs = split_face_pass_runs(face_pass, segments);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].end - runs[0].start, 2'000'000u);
  EXPECT_EQ(runs[1].end - runs[1].start, 500'000u);
  // The segment cap: 2,999,999 segments at most.
  const std::vector<std::uint8_t> two(2, 0);
  const std::vector<std::uint32_t> big{2'000'000, 1'000'000};
  EXPECT_EQ(split_face_pass_runs(two, big).size(), 2u);
}

// An incremental build takes one step of wires at a time, groups each step by face-pass state, and
// names the wires in its handle table by their positions in the whole list.
TEST(WireRunBuild, StepsThroughTheListAndCountsPositionsFromItsStart) {
  MemoryDevice device(0);
  auto wires = std::make_shared<std::vector<WireModel>>();
  for (int i = 0; i < 12; ++i) wires->push_back(run_wire(std::to_string(100 + i), i == 7));
  WireRunBuild build = start_wire_run_build(wires, nullptr, nullptr);
  std::vector<std::size_t> cursors;
  std::vector<std::size_t> runs;
  while (!build.done()) {
    advance_wire_run_build(build, device, 5);
    cursors.push_back(build.cursor);
    runs.push_back(build.runs.size());
  }
  EXPECT_EQ(cursors, (std::vector<std::size_t>{5, 10, 12}));
  // The second step holds the filled wire 7 between plain ones: three runs.
  EXPECT_EQ(runs, (std::vector<std::size_t>{1, 4, 5}));
  EXPECT_TRUE(build.runs[2].face_pass);
  std::uint32_t instances = 0;
  for (const WireRunBuffer& r : build.runs) instances += r.count;
  EXPECT_EQ(instances, 12u);
  EXPECT_EQ(build.handles.at(zaruziru::Handle{111}), std::vector<std::uint32_t>{11});
  EXPECT_EQ(build.handles.size(), 12u);
}

TEST(UploadWireChunks, CutsAtTheLimit) {
  MemoryDevice device;
  const std::vector<IndexedWireInstance> instances(9);
  const gpu::BindGroupRef shared = device.create_bind_group("wire_const.bg", wire_const_layout(), {});
  const auto runs = upload_wire_chunks(device, std::span<const IndexedWireInstance>(instances), 4, "wire.run.ibuf", shared, true);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].count, 4u);
  EXPECT_EQ(runs[2].count, 1u);
  EXPECT_EQ(runs[2].instance_buffer->size(), 64u);
  EXPECT_EQ(runs[1].constants, shared);
  EXPECT_TRUE(runs[1].face_pass);
  EXPECT_TRUE(upload_wire_chunks(device, std::span<const IndexedWireInstance>(), 4, "x", nullptr, false).empty());
}

TEST(BuildWireRunBuffers, StorageAndPackedForms) {
  for (const bool storage : {true, false}) {
    MemoryDevice device;
    const std::vector<WireModel> wires{run_wire("1", false, 3), run_wire("2", false, 1), run_wire("3", false, 2)};
    const auto runs =
        build_wire_run_buffers(device, wire_refs(wires), {}, false, storage ? wire_const_layout() : nullptr);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].count, 3u);
    EXPECT_EQ(runs[0].instance_buffer->label(), storage ? "wire.run.ibuf" : "wire.run.compat.ibuf");
    EXPECT_EQ(runs[0].constants != nullptr, storage);
    if (storage) {
      const auto instances = MemoryDevice::read<IndexedWireInstance>(runs[0].instance_buffer);
      // The one-point wire has no instance but keeps its place among the constants.
      EXPECT_EQ(instances[2].wire_id, 2u);
      EXPECT_EQ(instances[1].wire_id, 0u);
    }
  }
}

TEST(BuildWireRunBuffers, WiresWithoutSegmentsGiveNothing) {
  MemoryDevice device;
  const std::vector<WireModel> wires{run_wire("1", false, 1), run_wire("2", false, 0)};
  EXPECT_TRUE(build_wire_run_buffers(device, wire_refs(wires), {}, false, wire_const_layout()).empty());
  EXPECT_TRUE(build_highlight_wire_buffers(device, wire_refs(wires), {1, 1, 1, 1}, {}, nullptr).empty());
  EXPECT_TRUE(build_wire_constants(device, wire_refs(wires), {}, wire_const_layout()).empty());
  EXPECT_EQ(device.buffers_created, 0u);
}

TEST(BuildWireConstants, LabelsPiecesByNumber) {
  MemoryDevice device;
  const std::vector<WireModel> wires{run_wire("1", false, 3)};
  const auto storage = build_wire_constants(device, wire_refs(wires), {}, wire_const_layout());
  ASSERT_EQ(storage.size(), 1u);
  EXPECT_EQ(storage[0].instance_buffer->label(), "wire.batch.ibuf.0");
  const auto packed = build_wire_constants(device, wire_refs(wires), {}, nullptr);
  EXPECT_EQ(packed[0].instance_buffer->label(), "wire.batch.compat.ibuf.0");
  // A device whose storage binding holds fewer than 80 bytes still takes chunks of one wire.
  EXPECT_EQ(storage_chunk_wires(10), 1u);
  EXPECT_EQ(storage_chunk_wires(1ull << 40), 2'000'000u);
}

TEST(HighlightWires, OrderAndColours) {
  MemoryDevice device;
  std::vector<WireModel> wires;
  for (int i = 0; i < 8; ++i) wires.push_back(run_wire(std::to_string(100 + (i % 2)), false));
  HandleWireTable table;
  table[zaruziru::Handle{7}] = {7, 2, 5, 99};  // 99 is beyond the list
  table[zaruziru::Handle{8}] = {1};
  const std::vector<zaruziru::Handle> selected{zaruziru::Handle{7}};
  const std::vector<zaruziru::Handle> hovered{zaruziru::Handle{7}, zaruziru::Handle{8}};
  WireModel context = run_wire("", false);
  context.selected = false;
  const std::vector<WireModel> annotation{context};
  const HighlightLists lists = highlight_wire_lists(wires, selected, hovered, annotation, table);
  ASSERT_EQ(lists.selected.size(), 3u);
  EXPECT_EQ(lists.selected[0], &wires[2]);
  EXPECT_EQ(lists.selected[1], &wires[5]);
  EXPECT_EQ(lists.selected[2], &wires[7]);
  ASSERT_EQ(lists.hovered.size(), 2u);  // handle 8, then the annotation-context wire
  EXPECT_EQ(lists.hovered[0], &wires[1]);
  EXPECT_EQ(lists.hovered[1], &annotation[0]);

  HighlightRuns highlight;
  prepare_draw_lists(highlight, device, wires, selected, hovered, annotation, table, nullptr);
  ASSERT_EQ(highlight.runs.size(), 2u);
  const auto blue = MemoryDevice::read<WireInstance>(highlight.runs[0].instance_buffer);
  EXPECT_EQ(blue[0].color, pack_wire_color({0.15f, 0.55f, 1.0f, 1.0f}));
  prepare_draw_lists(highlight, device, wires, {}, {}, {}, table, nullptr);
  EXPECT_TRUE(highlight.runs.empty());
}

// A circle of radius 30 about (50, 50) kept as 32 chords, with its circle record.
WireModel circle_wire(std::string name) {
  WireModel w;
  w.name = std::move(name);
  for (int i = 0; i <= 32; ++i) {
    const double a = 2.0 * M_PI * i / 32.0;
    w.points.push_back({static_cast<float>(50 + 30 * std::cos(a)), static_cast<float>(50 + 30 * std::sin(a)), 0});
  }
  w.aabb = {20, 20, 80, 80};
  w.color = {1, 1, 1, 1};
  w.tangent_geoms.push_back(WireTangentGeom{WireTangentGeom::kCircle, {50, 50, 0, 30, 0, 0}});
  return w;
}

// A plan view of 100 x 100 pixels centred on (50, 50) at `pixels_per_unit`.
PlanScreenMap plan_map(double pixels_per_unit, bool refine_curves) {
  Mat4f m{};
  const auto s = static_cast<float>(pixels_per_unit / 50.0);
  m[0] = {s, 0, 0, 0};
  m[1] = {0, s, 0, 0};
  m[2] = {0, 0, 0.001f, 0};
  m[3] = {0, 0, 0.5f, 1};
  const std::optional<PlanScreenMap> map = plan_screen_map(m, {50, 50, 0}, 100, 100, refine_curves);
  EXPECT_TRUE(map);
  return map.value_or(PlanScreenMap{});
}

// The highlight of a circle in a view that refines its curves is drawn as the view draws the circle:
// its re-sampled segments in the place of its stored chords, on its highlight constant record, among
// the other highlighted wires' stored instances, in list order and in its colour's place. At the fit,
// and at scales its chords serve, the highlight draws its stored records. Only wires that may hold
// such curves are looked at again for a view, in the storage form.
TEST(HighlightWires, CurvesAreDrawnAsTheViewRefinesThem) {
  MemoryDevice device;
  const std::vector<WireModel> wires{run_wire("7", false, 3), circle_wire("7"), run_wire("8", false, 2),
                                     circle_wire("9")};
  HandleWireTable table;
  table[zaruziru::Handle{7}] = {0, 1};
  table[zaruziru::Handle{8}] = {2};
  table[zaruziru::Handle{9}] = {3};
  const std::vector<zaruziru::Handle> selected{zaruziru::Handle{7}}, hovered{zaruziru::Handle{8}, zaruziru::Handle{9}};
  HighlightRuns highlight;
  prepare_draw_lists(highlight, device, wires, selected, hovered, {}, table, wire_const_layout());
  ASSERT_EQ(highlight.runs.size(), 2u);
  ASSERT_EQ(highlight.curves.size(), 2u);
  EXPECT_EQ(highlight.curves[0].wire, &wires[1]);
  EXPECT_EQ(highlight.curves[1].wire, &wires[3]);
  // The instances the records draw, in order, with the constants each is drawn with.
  const auto drawn = [&](const PlanScreenMap* view) {
    std::vector<std::pair<IndexedWireInstance, gpu::BindGroupRef>> out;
    for (const WireRunBuffer& r : highlight_records(device, highlight, view)) {
      const auto instances = MemoryDevice::read<IndexedWireInstance>(r.instance_buffer);
      EXPECT_LE(r.first + r.count, instances.size());
      for (std::uint32_t k = r.first; k < r.first + r.count && k < instances.size(); ++k) out.push_back({instances[k], r.constants});
    }
    return out;
  };
  const auto same = [](const std::vector<std::pair<IndexedWireInstance, gpu::BindGroupRef>>& got,
                       const std::vector<std::pair<IndexedWireInstance, gpu::BindGroupRef>>& want) {
    if (got.size() != want.size()) return false;
    for (std::size_t k = 0; k < got.size(); ++k)
      if (std::memcmp(&got[k].first, &want[k].first, sizeof(IndexedWireInstance)) != 0 || got[k].second != want[k].second)
        return false;
    return true;
  };
  const auto stored = drawn(nullptr);
  ASSERT_EQ(stored.size(), 2u + 32u + 1u + 32u);

  const double zoomed = 1000.0 / 60.0;
  const PlanScreenMap view = plan_map(zoomed, true);
  std::vector<IndexedWireInstance> circle_selected, circle_hovered;
  ASSERT_TRUE(append_refined_curve_wire(wires[1], 1, view, circle_selected));
  ASSERT_TRUE(append_refined_curve_wire(wires[3], 1, view, circle_hovered));
  EXPECT_GT(circle_selected.size(), 32u);
  const gpu::BindGroupRef blue = highlight.runs[0].constants, orange = highlight.runs[1].constants;
  std::vector<std::pair<IndexedWireInstance, gpu::BindGroupRef>> want(stored.begin(), stored.begin() + 2);
  for (const IndexedWireInstance& i : circle_selected) want.push_back({i, blue});
  want.push_back(stored[2 + 32]);
  for (const IndexedWireInstance& i : circle_hovered) want.push_back({i, orange});
  EXPECT_TRUE(same(drawn(&view), want));

  // The fit, a view not past its fit, and a scale the stored chords serve.
  for (const PlanScreenMap& unrefined : {plan_map(1.0, true), plan_map(zoomed, false), plan_map(0.5, true)})
    EXPECT_TRUE(same(drawn(&unrefined), stored));

  // Without curves among the highlighted wires, or without storage buffers, no wire is looked at again.
  const std::vector<zaruziru::Handle> line_only{zaruziru::Handle{8}};
  prepare_draw_lists(highlight, device, wires, {}, line_only, {}, table, wire_const_layout());
  EXPECT_EQ(highlight.runs.size(), 1u);
  EXPECT_TRUE(highlight.curves.empty());
  prepare_draw_lists(highlight, device, wires, selected, hovered, {}, table, nullptr);
  EXPECT_EQ(highlight.runs.size(), 2u);
  EXPECT_TRUE(highlight.curves.empty());
}

TEST(HandleTable, PositionsOfNamedWires) {
  const std::vector<WireModel> wires{run_wire("3", false), run_wire("x", false), run_wire("+3", false), run_wire("-", false)};
  HandleWireTable table;
  extend_handle_table(table, wires, 10);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[zaruziru::Handle{3}], (std::vector<std::uint32_t>{10, 12}));
}

}  // namespace
}  // namespace vorn::pipeline::testing
