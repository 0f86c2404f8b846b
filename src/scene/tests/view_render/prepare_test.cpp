/*
 * Runs ViewPreparer over hand-made frames on an in-memory device and checks what it uploads,
 * reuses or leaves alone. Content owns the shared lists, frame_of wraps viewports into a frame,
 * and the preparer compares each viewport with what it kept from the frame before, so most tests
 * prepare several frames with the same preparer and renderer. The outcome per viewport is 0 for
 * unchanged, 1 for a new preview alone and 2 for everything prepared. The WireRoutes tests check
 * which way the wires take to the device, and the last tests cover the handle index, mesh
 * highlights and frame signature on their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>

#include "scene/pipeline/tests/cpu/memory_device.hpp"
#include "scene/view/render/frame_signature.hpp"
#include "scene/view/render/prepare_viewport_gpu.hpp"
#include "scene/view/render/wire_upload.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {
namespace {

using pipeline::offer_wire_lod_source;
using pipeline::prepare_wire_lod_source;
using pipeline::PreparedWireLodSource;
using pipeline::ViewerPipelines;
using pipeline::ViewerRenderer;
using pipeline::testing::MemoryDevice;

// The name is the handle in decimal, which is what the handle index reads, and the box is kept in
// line with the two points by hand.
WireModel numbered_line(std::uint64_t handle, float x) {
  WireModel w;
  w.name = std::to_string(handle);
  w.points = {{x, 0.0f, 0.0f}, {x + 1.0f, 1.0f, 0.0f}};
  w.color = {1, 1, 1, 1};
  w.aabb = {x, 0.0f, x + 1.0f, 1.0f};
  return w;
}

HatchModel square_fill(float size) {
  HatchModel h;
  h.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{0, 0}, {size, 0}, {size, size}, {0, size}});
  h.pattern.fill = HatchFillKind::Solid{};
  h.color = {1, 0, 0, 1};
  return h;
}

// A scene's worth of shared lists for one viewport.
Primitive frame_of(std::vector<ViewportData> viewports) {
  Primitive p;
  p.viewports = std::move(viewports);
  return p;
}

// Owns the lists that viewports point to. A viewport does not keep the wires alive, so a Content
// has to outlive the frames that are meant to draw them.
struct Content {
  std::shared_ptr<const WireList> wires;
  // Each Content makes a table of its own. Tables are told apart by identity, so two Contents
  // differ here even though both tables are empty.
  std::shared_ptr<const DrawDepthTable> depths = std::make_shared<const DrawDepthTable>();

  explicit Content(std::size_t n = 3) {
    auto list = std::make_shared<WireList>();
    // Handles start at 1 while positions start at 0, so handle 2 is the wire at position 1. The
    // expected handle tables below rely on this.
    for (std::size_t i = 0; i < n; ++i) list->push_back(numbered_line(i + 1, static_cast<float>(i) * 2.0f));
    wires = std::move(list);
  }

  // Every list except the wires and depths is a shared empty one, so two calls with the same
  // arguments give viewports that count as identical. The content number stands for the wires: a
  // test that changes the wires of a prepared viewport has to pass another number.
  ViewportData viewport(std::uint64_t id = kModelTileKey, std::uint64_t content = 2) const {
    ViewportData vd;
    vd.instance_id = id;
    vd.wires = wires;
    vd.draw_depths = depths;
    vd.clip_boundary_ndc = empty_clip_boundary();
    vd.preview_wires = empty_wires();
    vd.annotation_context_wires = empty_wires();
    vd.preview_hatches = empty_hatches();
    vd.face3d_wires = empty_wires();
    vd.text_verts = empty_text_verts();
    vd.preview_text_verts = empty_text_verts();
    vd.hatches = empty_hatches();
    vd.wipeout_hatches = empty_hatches();
    vd.images = empty_images();
    vd.selected_handles = empty_handles();
    vd.hover_handles = empty_handles();
    ViewCamera camera;
    vd.uniforms = camera.render_view({0, 0, 400, 300}, false);
    vd.wire_content_id = content;
    return vd;
  }
};

// Runs each test with both device parameters, 0 and 16, since the WireRoutes tests show that the
// wires take different routes with them.
class Prepare : public ::testing::TestWithParam<std::uint32_t> {
 protected:
  Prepare() : device(GetParam()), renderer(device, gpu::TextureFormat::Rgba8Unorm) {}
  void run(const Primitive& frame, double scale = 1.0, std::array<float, 4> bounds = {0, 0, 400, 300}) {
    preparer.prepare(frame, renderer, device, bounds, scale, false);
  }
  // Both results are dereferenced unchecked, so the viewport must have been in a prepared frame
  // before this is called.
  ViewerPipelines& record_of(std::uint64_t id) { return *renderer.slot(*renderer.slot_of(id)); }

  // The device is declared before the renderer because members are constructed in this order and
  // the renderer's constructor is given the device.
  MemoryDevice device;
  ViewerRenderer renderer;
  ViewPreparer preparer;
};

INSTANTIATE_TEST_SUITE_P(StorageModes, Prepare, ::testing::Values(0u, 16u),
                         [](const auto& info) { return "storage" + std::to_string(info.param); });

TEST_P(Prepare, SecondIdenticalFrameIsUnchangedAndUploadsNothing) {
  const Content content;
  const Primitive frame = frame_of({content.viewport()});
  run(frame);
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{2});
  EXPECT_FALSE(record_of(kModelTileKey).draw.wire_records.empty());
  // Counting after the first frame separates its uploads from those of the second, which must add
  // no buffer.
  const std::size_t buffers = device.buffers_created;
  run(frame);
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{0});
  EXPECT_TRUE(record_of(kModelTileKey).flags.content_unchanged);
  EXPECT_TRUE(record_of(kModelTileKey).flags.preview_unchanged);
  EXPECT_EQ(device.buffers_created, buffers);
}

TEST_P(Prepare, SeparatePreviewChangeUploadsOnlyThePreview) {
  const Content content;
  ViewportData vd = content.viewport();
  // With a separate overlay the preview is compared apart from the rest of the viewport, which is
  // what makes outcome 1 possible.
  vd.separate_preview_overlay = true;
  run(frame_of({vd}));
  auto preview = std::make_shared<WireList>(WireList{numbered_line(99, 5.0f)});
  vd.preview_wires = preview;
  run(frame_of({vd}));
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{1});
  const ViewerPipelines& r = record_of(kModelTileKey);
  EXPECT_TRUE(r.flags.content_unchanged);
  EXPECT_FALSE(r.flags.preview_unchanged);
  EXPECT_FALSE(r.draw.preview_runs.empty());
  EXPECT_TRUE(r.flags.preview_wires_present);
  // Without the separate overlay the same change prepares everything.
  vd.separate_preview_overlay = false;
  // This frame takes in the switched flag, so that the next one differs from it by the preview
  // list alone.
  run(frame_of({vd}));
  // The copy holds equal wires in another list object. Lists are compared by identity, so this
  // already counts as a change.
  vd.preview_wires = std::make_shared<WireList>(*preview);
  run(frame_of({vd}));
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{2});
}

TEST_P(Prepare, HoverOnlyChangesRedrawTheViewport) {
  const Content content;
  ViewportData vd = content.viewport();
  run(frame_of({vd}));
  run(frame_of({vd}));
  // Without this baseline the checks below could pass merely because the viewport was still
  // settling.
  ASSERT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{0});
  // Another hovered entity, nothing else changed.
  vd.hover_handles = std::make_shared<const SortedHandles>(SortedHandles{zaruziru::Handle{2}});
  run(frame_of({vd}));
  // Any outcome but 0 will do, as the test asks for a redraw and not for how much of the viewport
  // is prepared.
  EXPECT_NE(preparer.last_outcomes(), std::vector<std::uint8_t>{0});
  // The pointer moved onto another ViewCube region.
  run(frame_of({vd}));
  vd.hover_region = 3;
  run(frame_of({vd}));
  EXPECT_NE(preparer.last_outcomes(), std::vector<std::uint8_t>{0});
}

TEST_P(Prepare, ForcedViewportsArePreparedEveryFrame) {
  const Content content;
  ViewportData vd = content.viewport();
  vd.force_rasterize = true;
  run(frame_of({vd}));
  run(frame_of({vd}));
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{2});
  // Clearing the flag gives outcome 0 at once. The forced frames therefore kept their signature,
  // and the flag itself is no part of what is compared.
  vd.force_rasterize = false;
  run(frame_of({vd}));
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{0});
}

TEST_P(Prepare, FillModeOffEmptiesHatchesButNotPreviewHatches) {
  const Content content;
  ViewportData vd = content.viewport();
  vd.hatches = std::make_shared<const HatchList>(HatchList{square_fill(4), square_fill(2)});
  vd.preview_hatches = std::make_shared<const HatchList>(HatchList{square_fill(3)});
  vd.fill_mode = false;
  run(frame_of({vd}));
  const ViewerPipelines& r = record_of(kModelTileKey);
  // Fills end up either in a plain list or in a batch, so an empty result means neither of them,
  // and a present one means at least one.
  EXPECT_TRUE(r.hatch.main_list.empty() && !r.hatch.main_batch);
  EXPECT_TRUE(!r.hatch.preview_list.empty() || r.hatch.preview_batch);
  // Turning the mode back on must bring the fills back from the same list, so the mode has to
  // count as a change of the viewport.
  vd.fill_mode = true;
  run(frame_of({vd}));
  EXPECT_TRUE(!r.hatch.main_list.empty() || r.hatch.main_batch);
}

TEST_P(Prepare, DroppedWiresStopThePreparationAndAreTriedAgain) {
  ViewportData vd;
  {
    // The content dies at the end of this block, which leaves the viewport with a wire reference
    // that can no longer be locked.
    const Content content;
    vd = content.viewport();
  }
  run(frame_of({vd}));
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{2});
  // The viewport has a slot and a record by now, but no wires were put into it.
  EXPECT_TRUE(record_of(kModelTileKey).draw.wire_records.empty());
  // Nothing was prepared, so no signature was kept: the same frame is prepared again.
  run(frame_of({vd}));
  // Keeping a signature for the failed frame would give 0 here, and the viewport would stay empty
  // for as long as nothing else changed.
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{2});
  // Once the content can be reached, it is prepared and the next identical frame is unchanged.
  const Content content;
  const ViewportData live = content.viewport();
  run(frame_of({live}));
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{2});
  EXPECT_FALSE(record_of(kModelTileKey).draw.wire_records.empty());
  run(frame_of({live}));
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{0});
}

TEST_P(Prepare, TargetAndCubeSizes) {
  const Content content;
  ViewportData vd = content.viewport();
  // The rectangle is a fraction of the bounds: half of 800 by the whole of 600 asks for a target
  // of 400 by 600.
  vd.screen_rect = {0.0f, 0.0f, 0.5f, 1.0f};
  vd.show_viewcube = true;
  run(frame_of({vd}), 1.0, {0, 0, 800, 600});
  const ViewerPipelines& r = record_of(kModelTileKey);
  EXPECT_EQ(r.requested, (pipeline::TargetSize{400, 600}));
  ASSERT_TRUE(r.viewcube);
  EXPECT_EQ(r.viewcube->requested_width(), 129u);
  run(frame_of({vd}), 1.5, {0, 0, 800, 600});
  // The cube follows the display scale: 129 * 1.5 = 193.5, requested as 194. The record is the one
  // from the first frame, so the cube is resized where it is.
  EXPECT_EQ(r.viewcube->requested_width(), 194u);
}

// The ViewCube's targets, label atlas and programs come with the first frame that shows it; frames
// that hide it leave the one made in place.
TEST_P(Prepare, TheViewCubeIsMadeByTheFirstFrameThatShowsIt) {
  const Content content;
  ViewportData vd = content.viewport();
  for (int i = 0; i < 2; ++i) run(frame_of({vd}));
  EXPECT_EQ(record_of(kModelTileKey).viewcube, nullptr);
  vd.show_viewcube = true;
  run(frame_of({vd}));
  const pipeline::ViewCubeRenderer* cube = record_of(kModelTileKey).viewcube.get();
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->requested_width(), 129u);
  vd.show_viewcube = false;
  run(frame_of({vd}));
  // Comparing the pointer shows that the cube was kept and not made a second time.
  EXPECT_EQ(record_of(kModelTileKey).viewcube.get(), cube);
}

TEST_P(Prepare, AnotherViewportInTheSlotPreparesEverythingAgain) {
  const Content content;
  run(frame_of({content.viewport(kModelTileKey | 1)}));
  // Wires, depths and content number are the same as before. The other instance id alone must lead
  // to a full preparation, or the second viewport would show what was made for the first.
  run(frame_of({content.viewport(kModelTileKey | 2)}));
  EXPECT_EQ(preparer.last_outcomes(), std::vector<std::uint8_t>{2});
}

// On the device with parameter 16 a plan view gets reduced wires and no arena. The handle table is
// left out until something is selected, which spares a view without highlights the cost of it.
TEST(WireRoutes, StoragePlanViewsDrawReducedWiresWithoutArenas) {
  MemoryDevice device(16);
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  ViewPreparer preparer;
  const Content content;
  preparer.prepare(frame_of({content.viewport(kModelTileKey, 2)}), renderer, device, {0, 0, 400, 300}, 1.0, false);
  EXPECT_EQ(preparer.last_routes().front(), WireRoute::Reduced);
  const ViewerPipelines& r = *renderer.slot(0);
  EXPECT_FALSE(r.draw.main_arena);
  ASSERT_TRUE(r.draw.wire_lod);
  EXPECT_FALSE(r.draw.wire_records.empty());
  // The handle table waits for the first highlight.
  EXPECT_FALSE(r.draw.handle_wires);
  // The content number stays 2, so the selection is the one thing that changed, and the handle
  // table has to be made for wires that are already uploaded.
  ViewportData selecting = content.viewport(kModelTileKey, 2);
  selecting.selected_handles = std::make_shared<const SortedHandles>(SortedHandles{zaruziru::Handle{2}});
  selecting.selection_generation = 1;
  preparer.prepare(frame_of({selecting}), renderer, device, {0, 0, 400, 300}, 1.0, false);
  ASSERT_TRUE(r.draw.handle_wires);
  // Handle 2 is the second wire of the list, so the table gives position 1.
  EXPECT_EQ(r.draw.handle_wires->at(zaruziru::Handle{2}), std::vector<std::uint32_t>{1});
  EXPECT_FALSE(r.draw.highlight_runs.empty());
}

// The reduced-wire source the loading worker makes ahead is taken only by a frame of the very wires and
// draw-order table it was made from. The offers here are made with other depths, which show in the
// wires' constant records when the frame takes them.
TEST(WireRoutes, APlanViewTakesTheSourceMadeAheadOnlyForItsWiresAndDrawOrder) {
  const Content content;
  auto marked = std::make_shared<DrawDepthTable>();
  for (std::uint64_t h = 1; h <= 3; ++h) (*marked)[zaruziru::Handle{h}] = DrawDepth{0.25f, 0.5f};
  // Prepares one frame on a fresh device, renderer and preparer and returns the depth uploaded for
  // the first wire, which tells whose source was used. An offer is handed over without naming a
  // renderer, so it outlives these objects and can still be waiting in a later call. The order of
  // the calls below therefore matters.
  const auto first_depth = [&](const std::optional<PreparedWireLodSource>& offer, const char* name,
                               const Content& shown) {
    MemoryDevice device(16);
    ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
    ViewPreparer preparer;
    if (offer) offer_wire_lod_source(*offer);
    preparer.prepare(frame_of({shown.viewport(kModelTileKey, 2)}), renderer, device, {0, 0, 400, 300}, 1.0, false);
    EXPECT_EQ(preparer.last_routes().front(), WireRoute::Reduced) << name;
    const ViewerPipelines& r = *renderer.slot(0);
    if (r.draw.wire_records.empty() || !r.draw.wire_records.front().constants) {
      ADD_FAILURE() << name;
      // No depth used in this test is negative, so this value cannot be mistaken for a result.
      return -1.0f;
    }
    const gpu::BufferRef constants = r.draw.wire_records.front().constants->entries().front().buffer;
    return MemoryDevice::read<WireConst>(constants).front().draw_depth;
  };
  const float made_at_the_frame = first_depth(std::nullopt, "no offer", content);
  const float made_ahead = prepare_wire_lod_source(content.wires, marked).source.sets[0].constants.front().draw_depth;
  // The two depths have to differ, or the comparisons below could not tell a source that was taken
  // from one that was ignored.
  ASSERT_NE(made_ahead, made_at_the_frame);

  // Both copies have equal contents but another address, and neither may match: an offer is
  // recognised by the identity of its lists.
  const auto copy = std::make_shared<const WireList>(*content.wires);
  const auto equal_table = std::make_shared<const DrawDepthTable>(*content.depths);
  struct Case {
    const char* name;
    std::shared_ptr<const WireList> wires;
    std::shared_ptr<const DrawDepthTable> table;
    bool taken;
  };
  for (const Case& c : {Case{"the same wires and table", content.wires, content.depths, true},
                        Case{"a copy of the wires", copy, content.depths, false},
                        Case{"an equal table", content.wires, equal_table, false}}) {
    // The source is built with the marked depths and then labelled with the lists of the case, so
    // the label decides whether it is taken and the marked depth shows that it was.
    PreparedWireLodSource offer = prepare_wire_lod_source(content.wires, marked);
    offer.wires = c.wires;
    offer.draw_depths = c.table;
    EXPECT_EQ(first_depth(offer, c.name, content), c.taken ? made_ahead : made_at_the_frame) << c.name;
    // A source serves one build of the reduced wires.
    if (c.taken) EXPECT_EQ(first_depth(std::nullopt, c.name, content), made_at_the_frame) << c.name << ", again";
  }
  // An offer for another drawing's wires and table (the drawing read while this one is shown) waits
  // for a frame of that drawing.
  const Content next;
  PreparedWireLodSource offer = prepare_wire_lod_source(next.wires, marked);
  // The wires are already those of the next drawing. The table has to be replaced too, because
  // both must match for the offer to be taken.
  offer.draw_depths = next.depths;
  // The frame of the other drawing must neither use the offer nor throw it away, since the next
  // line still expects to find it.
  EXPECT_EQ(first_depth(offer, "a frame of the drawing shown before", content), made_at_the_frame);
  EXPECT_EQ(first_depth(std::nullopt, "the next drawing's first frame", next), made_ahead);
}

// The arenas hold the full lists for the views that need them; the switch sends a plan view there.
TEST(WireRoutes, StorageModeBuildsThenPatchesTheArenas) {
  // The variable must be set before the first frame is prepared. The environment belongs to the
  // whole process, so it is cleared at the end, or the tests that expect the reduced route would
  // run with it as well.
  setenv("VQS_WIRE_LOD", "0", 1);
  MemoryDevice device(16);
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  ViewPreparer preparer;
  Content content;
  preparer.prepare(frame_of({content.viewport(kModelTileKey, 2)}), renderer, device, {0, 0, 400, 300}, 1.0, false);
  EXPECT_EQ(preparer.last_routes().front(), WireRoute::ArenaBuild);
  // Entity 2 changes: a patch from content 2 to content 4.
  auto changed = std::make_shared<WireList>(*content.wires);
  (*changed)[1] = numbered_line(2, 50.0f);
  auto patch = std::make_shared<WireGpuPatch>();
  patch->changes = std::make_shared<const std::vector<std::pair<zaruziru::Handle, WireChangeKind>>>(
      std::vector<std::pair<zaruziru::Handle, WireChangeKind>>{{zaruziru::Handle{2}, WireChangeKind::Modified}});
  auto runs = std::make_shared<std::unordered_map<zaruziru::Handle, std::shared_ptr<const std::vector<WireModel>>>>();
  (*runs)[zaruziru::Handle{2}] = std::make_shared<const std::vector<WireModel>>(std::vector<WireModel>{(*changed)[1]});
  patch->runs = runs;
  // An edit reads as handle, position, wires removed, wires inserted, and whether the handle is
  // indexed. Here one wire at position 1 gives way to one other, so no later position shifts.
  patch->index_edits = std::make_shared<const std::vector<WireIndexEdit>>(
      std::vector<WireIndexEdit>{{zaruziru::Handle{2}, 1, 1, 1, true}});
  // The full list has to agree with the patch, as the viewport made next refers to it under
  // content number 4.
  content.wires = changed;
  ViewportData vd = content.viewport(kModelTileKey, 4);
  // The number in the pair is the content the patch starts from. It equals the 2 that the first
  // frame put into the arenas, and the result is the viewport's own number, 4.
  vd.wire_patch = std::make_pair(std::uint64_t{2}, std::shared_ptr<const WireGpuPatch>(patch));
  preparer.prepare(frame_of({vd}), renderer, device, {0, 0, 400, 300}, 1.0, false);
  EXPECT_EQ(preparer.last_routes().front(), WireRoute::ArenaPatch);
  const ViewerPipelines& r = *renderer.slot(0);
  ASSERT_TRUE(r.draw.handle_wires);
  EXPECT_EQ(r.draw.handle_wires->at(zaruziru::Handle{2}), std::vector<std::uint32_t>{1});
  // An empty change list rebuilds.
  auto empty_patch = std::make_shared<WireGpuPatch>(*patch);
  // The patch still starts from the content in the arenas, 4, so the empty change list is the one
  // reason left for a rebuild.
  empty_patch->changes = std::make_shared<const std::vector<std::pair<zaruziru::Handle, WireChangeKind>>>();
  ViewportData again = content.viewport(kModelTileKey, 6);
  again.wire_patch = std::make_pair(std::uint64_t{4}, std::shared_ptr<const WireGpuPatch>(empty_patch));
  preparer.prepare(frame_of({again}), renderer, device, {0, 0, 400, 300}, 1.0, false);
  EXPECT_EQ(preparer.last_routes().front(), WireRoute::ArenaBuild);
  unsetenv("VQS_WIRE_LOD");
}

// With device parameter 0 the wires are uploaded whole, once per content. Both viewports carry
// number 8 and the same list, so they end up with the same buffer and the same handle table even
// though their ids and rectangles differ.
TEST(WireRoutes, PackedModeSharesOneUploadBetweenViewportsOfOneContent) {
  MemoryDevice device(0);
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  ViewPreparer preparer;
  const Content content;
  ViewportData left = content.viewport(kModelTileKey | 0, 8);
  left.screen_rect = {0, 0, 0.5f, 1};
  ViewportData right = content.viewport(kModelTileKey | 1, 8);
  right.screen_rect = {0.5f, 0, 0.5f, 1};
  preparer.prepare(frame_of({left, right}), renderer, device, {0, 0, 400, 300}, 1.0, false);
  EXPECT_EQ(preparer.last_routes(), (std::vector<WireRoute>{WireRoute::SharedFullUpload, WireRoute::SharedFullUpload}));
  // One finished entry for two viewports shows that the second one found the upload of the first.
  ASSERT_EQ(renderer.finished_wire_runs.size(), 1u);
  const ViewerPipelines& a = *renderer.slot(*renderer.slot_of(left.instance_id));
  const ViewerPipelines& b = *renderer.slot(*renderer.slot_of(right.instance_id));
  ASSERT_FALSE(a.draw.wire_records.empty());
  EXPECT_EQ(a.draw.wire_records.front().instance_buffer, b.draw.wire_records.front().instance_buffer);
  // The shared handle table names the wires by their positions in the whole list.
  ASSERT_TRUE(a.draw.handle_wires);
  EXPECT_EQ(a.draw.handle_wires, b.draw.handle_wires);
  EXPECT_EQ(a.draw.handle_wires->at(zaruziru::Handle{3}), std::vector<std::uint32_t>{2});
}

// A list longer than one build step shows its first runs in the first frame and the rest in the
// frames that follow, each of them drawn; once built, the runs are shared like a whole upload.
TEST(WireRoutes, AListLongerThanAStepIsBuiltOverSeveralFrames) {
  MemoryDevice device(0);
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  // The step counts wires and is set before the first frame, so that five wires need three builds:
  // 2, 2 and 1.
  renderer.wire_run_build_step = 2;
  ViewPreparer preparer;
  const Content content(5);
  const Primitive frame = frame_of({content.viewport(kModelTileKey, 8)});
  // Adds up the wires of the runs drawn now. The slot is looked up again on each call, so it
  // follows whatever the last frame left there.
  const auto drawn_wires = [&] {
    std::uint32_t n = 0;
    for (const pipeline::WireRunBuffer& r : renderer.slot(*renderer.slot_of(kModelTileKey))->draw.wire_records) n += r.count;
    return n;
  };
  std::vector<std::uint32_t> shown;
  std::vector<std::uint8_t> outcomes;
  std::vector<bool> pending;
  for (int i = 0; i < 4; ++i) {
    preparer.prepare(frame, renderer, device, {0, 0, 400, 300}, 1.0, false);
    shown.push_back(drawn_wires());
    outcomes.push_back(preparer.last_outcomes().front());
    pending.push_back(renderer.has_pending_wire_runs());
  }
  // The count grows by at most one step per frame and stays at 5 when the list is complete.
  EXPECT_EQ(shown, (std::vector<std::uint32_t>{2, 4, 5, 5}));
  // Frames that add runs must report 2 although the viewport data is the same, or the new wires
  // would not be drawn. The fourth frame has nothing left to add.
  EXPECT_EQ(outcomes, (std::vector<std::uint8_t>{2, 2, 2, 0}));
  // The third frame builds the last wire, so nothing is pending after it, and no further frame is
  // needed to find that out.
  EXPECT_EQ(pending, (std::vector<bool>{true, true, false, false}));
  ASSERT_EQ(renderer.finished_wire_runs.size(), 1u);
  const ViewerPipelines& r = *renderer.slot(*renderer.slot_of(kModelTileKey));
  ASSERT_TRUE(r.draw.handle_wires);
  // Positions count through the whole list and not within a run: handle 5 is at position 4 even
  // though its run holds just that wire.
  EXPECT_EQ(r.draw.handle_wires->at(zaruziru::Handle{5}), std::vector<std::uint32_t>{4});
}

TEST(HandleIndex, PatchRemovesShiftsAndInserts) {
  std::vector<WireModel> wires{numbered_line(1, 0), numbered_line(2, 0), numbered_line(2, 0), numbered_line(3, 0)};
  std::shared_ptr<const pipeline::HandleWireTable> table = build_wire_handle_index(wires);
  // A second owner of the table, like a frame that is still using it. The patch must then change a
  // copy and swap the pointer, which the check on held proves.
  const std::shared_ptr<const pipeline::HandleWireTable> held = table;
  // Removes the two wires at position 1. Handle 2 disappears, and handle 3 moves from position 3
  // to 1.
  patch_wire_handle_index(table, std::vector<WireIndexEdit>{{zaruziru::Handle{2}, 1, 2, 0, true}});
  EXPECT_FALSE(table->count(zaruziru::Handle{2}));
  EXPECT_EQ(table->at(zaruziru::Handle{3}), std::vector<std::uint32_t>{1});
  EXPECT_EQ(held->at(zaruziru::Handle{3}), std::vector<std::uint32_t>{3});  // a frame's copy stays
  // Edits apply in order, each to the list the one before it left. Two wires remain, handle 4
  // takes positions 2 and 3, and the next insertion therefore belongs at 4. Its last value is
  // false, so it takes up a position but gets no entry.
  patch_wire_handle_index(table, std::vector<WireIndexEdit>{{zaruziru::Handle{4}, 2, 0, 2, true},
                                                           {zaruziru::Handle{5}, 4, 0, 1, false}});
  EXPECT_EQ(table->at(zaruziru::Handle{4}), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_FALSE(table->count(zaruziru::Handle{5}));
}

// The whole name has to be a number that fits into 64 bits. A leading plus is accepted, so "+7" is
// handle 7. The others get no entry, but they still count as positions, which is why handle 7 is
// at 1.
TEST(HandleIndex, NamesThatAreNoHandle) {
  std::vector<WireModel> wires(5);
  wires[0].name = "-";
  wires[1].name = "+7";
  wires[2].name = "12a";
  wires[3].name = "";
  wires[4].name = "18446744073709551616";  // one past the largest
  const std::shared_ptr<const pipeline::HandleWireTable> table = build_wire_handle_index(wires);
  ASSERT_EQ(table->size(), 1u);
  EXPECT_EQ(table->at(zaruziru::Handle{7}), std::vector<std::uint32_t>{1});
}

// Selected ranges come first with kind 0, then hovered ones with kind 1. Handle 2 is both selected
// and hovered and must appear as selected only, so there are 2 + 1 = 3 highlights and not 5.
TEST(MeshHighlights, SelectedThenHoveredNotSelected) {
  pipeline::MeshState meshes;
  meshes.ranges[zaruziru::Handle{1}] = {pipeline::MeshRangeRef{0, 0, 3}};
  meshes.ranges[zaruziru::Handle{2}] = {pipeline::MeshRangeRef{0, 3, 3}, pipeline::MeshRangeRef{1, 0, 6}};
  const std::vector<pipeline::MeshHighlight> h =
      collect_mesh_highlights(meshes, {zaruziru::Handle{2}}, {zaruziru::Handle{1}, zaruziru::Handle{2}});
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].kind, 0);
  EXPECT_EQ(h[1].kind, 0);
  EXPECT_EQ(h[2].kind, 1);
  EXPECT_EQ(h[2].range.index_count, 3u);
}

TEST(FrameSignature, PreviewLeftOutOnlyWhenDrawnSeparately) {
  const Content content;
  ViewportData a = content.viewport();
  ViewportData b = a;
  // Another empty list beside the shared empty one: there is nothing new to see, but the signature
  // goes by the list object.
  b.preview_wires = std::make_shared<const WireList>();
  EXPECT_NE(frame_signature(a, 10, 10, true), frame_signature(b, 10, 10, true));
  a.separate_preview_overlay = b.separate_preview_overlay = true;
  // The last argument says whether the preview is to count. Leaving it out makes the two viewports
  // equal here because both draw their preview separately.
  EXPECT_EQ(frame_signature(a, 10, 10, false), frame_signature(b, 10, 10, false));
  EXPECT_NE(frame_signature(a, 10, 10, true), frame_signature(b, 10, 10, true));
  // The target size is part of the signature, so one pixel more in width is a change.
  EXPECT_NE(frame_signature(a, 10, 10, false), frame_signature(a, 11, 10, false));
  b = a;
  b.preview_hatches = std::make_shared<const HatchList>(HatchList{square_fill(1)});
  // Preview hatches count even when the preview is left out, since a separate overlay takes the
  // wires and not the fills.
  EXPECT_NE(frame_signature(a, 10, 10, false), frame_signature(b, 10, 10, false));
}

}  // namespace
}  // namespace vorn::scene
