// The renderer's tables: capability modes, target sizes, blit crops, slot assignment, viewport
// placement, the clip fan and the frame's pass order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "scene/pipeline/frame_encoding.hpp"
#include "scene/pipeline/tests/cpu/memory_device.hpp"
#include "scene/pipeline/viewer_renderer.hpp"

namespace vorn::pipeline::testing {
namespace {

TEST(CapabilityModes, FollowTheStorageBufferLimit) {
  struct Case {
    std::uint32_t n;
    const char* line;
  };
  const Case cases[] = {
      {0, "renderer pipelines: wire=packed hatch=texture mesh=uniform compute-cull=cpu (storage buffers/stage: 0)"},
      {4, "renderer pipelines: wire=storage hatch=texture mesh=storage compute-cull=cpu (storage buffers/stage: 4)"},
      {5, "renderer pipelines: wire=storage hatch=storage mesh=storage compute-cull=gpu (storage buffers/stage: 5)"},
      {16, "renderer pipelines: wire=storage hatch=storage mesh=storage compute-cull=gpu (storage buffers/stage: 16)"},
  };
  for (const Case& c : cases) EXPECT_EQ(CapabilityModes::from_limit(c.n).line(), c.line);
}

TEST(CapabilityLine, WrittenWhileTheLogFilterIsPresent) {
  MemoryDevice device(4);
  unsetenv("VQS_LOG");
  ::testing::internal::CaptureStderr();
  ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  setenv("VQS_LOG", "", 1);  // present with an empty value
  ::testing::internal::CaptureStderr();
  ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "renderer pipelines: wire=storage hatch=texture mesh=storage compute-cull=cpu (storage buffers/stage: 4)\n");
  unsetenv("VQS_LOG");
}

TEST(ViewerPipelinesRecord, PacksOrStoresAfterTheDevice) {
  for (const std::uint32_t n : {0u, 4u, 5u}) {
    MemoryDevice device(n);
    const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
    EXPECT_EQ(r->wire_const_bgl != nullptr, n > 0) << n;
    EXPECT_EQ(r->cull.has_value(), n >= 5) << n;
    EXPECT_EQ(r->wire_pipeline->desc().buffers[0].stride, n > 0 ? 64u : 124u) << n;
    EXPECT_EQ(r->wire_pipeline->desc().layout.groups.size(), n > 0 ? 2u : 1u) << n;
    EXPECT_EQ(r->uniform_buffer->size(), 992u);
    EXPECT_EQ(r->uniform_buffer->label(), "viewer.uniform_buffer");
    EXPECT_EQ(r->shadow_texture->width(), 1u);  // no shadow map until shadows are on
    EXPECT_EQ(r->bind_group->label(), "viewer.bind_group");
    // Before a picture arrives the frame samples the black and grey placeholders.
    EXPECT_EQ(r->bind_group->entries()[1].texture->label(), "background.placeholder");
    EXPECT_EQ(r->bind_group->entries()[3].texture->label(), "environment.placeholder");
  }
}

TEST(TargetAllocation, RoundsUpToMultiplesOf8) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 8},     {1, 8},       {8, 8},       {9, 16},
                                                           {300, 304}, {1080, 1080}, {1081, 1088}, {1920, 1920}};
  for (const auto& [in, out] : cases) EXPECT_EQ(target_allocation(in), out) << in;
}

TEST(ResizeTargets, ReallocatesOnlyWhenTheRoundedSizeChanges) {
  MemoryDevice device;
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  ViewerRenderer::resize_targets(*r, device, 300, 200);
  EXPECT_EQ(*r->allocated, (TargetSize{304, 200}));
  const gpu::TextureRef first = r->resolve_texture;
  r->full_signature = 7;
  ViewerRenderer::resize_targets(*r, device, 303, 197);
  EXPECT_EQ(r->resolve_texture, first);
  EXPECT_EQ(r->requested, (TargetSize{303, 197}));
  EXPECT_EQ(r->full_signature, 7u);
  ViewerRenderer::resize_targets(*r, device, 300, 201);
  EXPECT_EQ(*r->allocated, (TargetSize{304, 208}));
  EXPECT_NE(r->resolve_texture, first);
  EXPECT_FALSE(r->full_signature);  // a reallocation forgets the last image
  EXPECT_EQ(r->msaa_texture->desc().sample_count, 4u);
  EXPECT_EQ(r->depth_texture->desc().format, gpu::TextureFormat::Depth24PlusStencil8);
}

// A size the targets hold with at most a quarter more pixels than it needs keeps them: a window
// put fullscreen after it was restored a little smaller makes no second set.
TEST(ResizeTargets, KeepsTargetsThatHoldTheNewSizeWithLittleRoomLeft) {
  struct Step {
    TargetSize to;
    bool kept;
    TargetSize allocated;
  };
  const Step steps[] = {
      {{1920, 1080}, true, {1920, 1200}},  // 11% more pixels than needed
      {{1920, 1200}, true, {1920, 1200}},
      {{1900, 1150}, true, {1920, 1200}},
      {{1920, 1201}, false, {1920, 1208}},  // larger than the targets
      {{1280, 720}, false, {1280, 720}},    // 2.7 times what it needs
      {{1024, 720}, true, {1280, 720}},     // exactly a quarter more
      {{1016, 720}, false, {1016, 720}},
  };
  MemoryDevice device;
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  ViewerRenderer::resize_targets(*r, device, 1920, 1200);
  for (const Step& s : steps) {
    const gpu::TextureRef resolve = r->resolve_texture, msaa = r->msaa_texture, depth = r->depth_texture;
    ViewerRenderer::resize_targets(*r, device, s.to.width, s.to.height);
    const std::string at = std::to_string(s.to.width) + "x" + std::to_string(s.to.height);
    EXPECT_EQ(r->requested, s.to) << at;
    EXPECT_EQ(*r->allocated, s.allocated) << at;
    EXPECT_EQ(r->resolve_texture == resolve && r->msaa_texture == msaa && r->depth_texture == depth, s.kept) << at;
    EXPECT_EQ(r->resolve_texture->width(), s.allocated.width) << at;
  }
}

// A window made larger or smaller holds one set of targets at a time: the old size's go before the
// new size's are made, so that the two never add up on a driver that keeps them in memory.
TEST(ResizeTargets, NeverHoldTheOldAndTheNewSizeAtOnce) {
  struct Case {
    const char* what;
    TargetSize from, to;
  };
  const Case cases[] = {
      {"larger", {1280, 720}, {1920, 1080}},
      {"smaller", {1920, 1080}, {1280, 720}},
  };
  for (const Case& c : cases) {
    MemoryDevice device;
    const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
    ViewerRenderer::resize_targets(*r, device, c.from.width, c.from.height);
    // The copies a pan, a highlight and a preview overlay add.
    ViewerRenderer::keep_picture(*r, device);
    ViewerRenderer::ensure_scene_samples(*r, device);
    r->flags.separate_preview_overlay = true;
    ViewerRenderer::resize_overlay(*r, device);
    const std::int64_t before = device.sample_bytes();
    device.most_sample_bytes = 0;
    ViewerRenderer::resize_targets(*r, device, c.to.width, c.to.height);
    const std::int64_t after = device.sample_bytes();
    EXPECT_LE(device.most_sample_bytes, std::max(before, after)) << c.what;
    EXPECT_EQ(*r->allocated, c.to) << c.what;
    EXPECT_FALSE(r->kept_texture) << c.what;
    EXPECT_FALSE(r->scene_samples_texture) << c.what;
    EXPECT_FALSE(r->overlay_texture) << c.what;
  }
}

// A view that stood still gives back the picture its last pan kept, whether or not it shows a
// highlight; the scene samples stay only under a highlight, and the picture on screen stays.
TEST(StillView, GivesBackThePanPictureAndTheSamplesNoHighlightNeeds) {
  struct Case {
    const char* what;
    bool highlighted;
    bool samples_stay;
  };
  const Case cases[] = {{"no highlight", false, false}, {"a highlight", true, true}};
  for (const Case& c : cases) {
    MemoryDevice device;
    ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
    const std::vector<std::uint64_t> shown{10};
    ViewerPipelines& r = *renderer.slot(renderer.new_frame_set(device, shown)[0]);
    ViewerRenderer::resize_targets(r, device, 640, 480);
    ViewerRenderer::keep_picture(r, device);
    r.draw.pan = PanFrame{4, 0, {}};
    ViewerRenderer::ensure_scene_samples(r, device);
    r.scene_samples = SceneSamples::Kept;
    if (c.highlighted) r.draw.highlight_runs.emplace_back();
    const gpu::TextureRef on_screen = r.resolve_texture;
    const std::int64_t before = device.sample_bytes();
    renderer.give_back_idle_scene_samples();
    EXPECT_FALSE(r.kept_texture) << c.what;
    EXPECT_FALSE(r.kept_blit_bind_group) << c.what;
    EXPECT_EQ(r.scene_samples_texture != nullptr, c.samples_stay) << c.what;
    EXPECT_EQ(r.resolve_texture, on_screen) << c.what;
    EXPECT_TRUE(r.blit_bind_group) << c.what;
    EXPECT_LE(device.sample_bytes(), before - 640 * 480 * 4) << c.what;
    // The next pan makes its copy again.
    ViewerRenderer::keep_picture(r, device);
    EXPECT_EQ(r.kept_texture->width(), 640u) << c.what;
  }
}

TEST(ResizeOverlay, ExistsOnlyWhileTheOverlayIsOn) {
  MemoryDevice device;
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  ViewerRenderer::resize_targets(*r, device, 100, 100);
  ViewerRenderer::resize_overlay(*r, device);
  EXPECT_FALSE(r->overlay_texture);
  r->flags.separate_preview_overlay = true;
  ViewerRenderer::resize_overlay(*r, device);
  ASSERT_TRUE(r->overlay_texture);
  EXPECT_EQ(r->overlay_texture->width(), 104u);  // the targets' rounded size
  EXPECT_EQ(r->overlay_blit_bind_group->label(), "preview_overlay.blit_bind_group");
  ViewerRenderer::resize_targets(*r, device, 200, 100);
  EXPECT_FALSE(r->overlay_texture);  // dropped by every reallocation
}

TEST(BlitUniforms, CropTheVisiblePart) {
  struct Case {
    const char* what;
    std::array<float, 4> rect;
    TargetSize requested, allocated;
    BlitUniforms expected;
  };
  const Case cases[] = {
      {"whole", {0, 0, 1, 1}, {384, 256}, {384, 256}, {{0, 0}, {1, 1}}},
      {"larger texture", {0, 0, 1, 1}, {300, 200}, {384, 256}, {{0, 0}, {300.0f / 384, 200.0f / 256}}},
      {"half past the left edge", {-0.5f, 0, 1, 1}, {384, 256}, {384, 256}, {{0.5f, 0}, {0.5f, 1}}},
      {"past the right edge", {0.5f, 0, 1, 1}, {384, 256}, {384, 256}, {{0, 0}, {0.5f, 1}}},
      {"zero width", {0.2f, 0, 0, 1}, {300, 200}, {384, 256}, {{0, 0}, {300.0f / 384, 1.0f * 200 / 256}}},
  };
  for (const Case& c : cases) {
    const BlitUniforms b = blit_uniforms(c.rect, c.requested, c.allocated);
    EXPECT_FLOAT_EQ(b.uv_offset[0], c.expected.uv_offset[0]) << c.what;
    EXPECT_FLOAT_EQ(b.uv_offset[1], c.expected.uv_offset[1]) << c.what;
    EXPECT_FLOAT_EQ(b.uv_scale[0], c.expected.uv_scale[0]) << c.what;
    EXPECT_FLOAT_EQ(b.uv_scale[1], c.expected.uv_scale[1]) << c.what;
  }
}

TEST(ClipBoundaryFan, TrianglesAroundTheFirstPoint) {
  const std::vector<std::array<float, 2>> three{{0, 0}, {1, 0}, {1, 1}};
  EXPECT_EQ(clip_boundary_fan(three).size(), 3u);
  const std::vector<std::array<float, 2>> five{{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.2f}, {0, 1}};
  const auto fan = clip_boundary_fan(five);
  ASSERT_EQ(fan.size(), 9u);
  EXPECT_EQ(fan[3], (std::array<float, 2>{0, 0}));
  EXPECT_EQ(fan[8], (std::array<float, 2>{0, 1}));
  EXPECT_TRUE(clip_boundary_fan(std::vector<std::array<float, 2>>{{0, 0}, {1, 1}}).empty());
  MemoryDevice device;
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  ViewerRenderer::upload_clip_boundary(*r, device, three);
  EXPECT_EQ(r->clip_boundary_vertices, 3u);
  ViewerRenderer::upload_clip_boundary(*r, device, std::vector<std::array<float, 2>>{{0, 0}, {1, 1}});
  EXPECT_FALSE(r->clip_boundary);  // two points remove the clip
}

TEST(NewFrameSet, KeepsSlotsAndClaimsEachOnce) {
  MemoryDevice device;
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  const std::vector<std::uint64_t> ids{10, 20};
  EXPECT_EQ(renderer.new_frame_set(device, ids), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(renderer.new_frame_set(device, std::vector<std::uint64_t>{20, 10}), (std::vector<std::size_t>{1, 0}));
  // The same id twice: the second occurrence gets another slot; slot 1 keeps viewport 20, so that it
  // finds its caches when it comes back.
  EXPECT_EQ(renderer.new_frame_set(device, std::vector<std::uint64_t>{10, 10}), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(renderer.slot_count(), 3u);
  EXPECT_EQ(renderer.slot_of(20), 1u);
}

TEST(NewFrameSet, TakesTheLeastRecentlyUsedIdleSlotOnceThereAre32) {
  MemoryDevice device;
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  std::vector<std::uint64_t> first(32);
  for (std::size_t i = 0; i < 32; ++i) first[i] = 100 + i;
  renderer.new_frame_set(device, first);  // generation 1: all 32 slots
  // Slot 0 (viewport 100) is last used in generation 1; the others keep being drawn.
  std::vector<std::uint64_t> rest(first.begin() + 1, first.end());
  for (int g = 2; g <= 9; ++g) renderer.new_frame_set(device, rest);
  // Generation 10: slot 0 is idle for 9 frames and gets taken.
  std::vector<std::uint64_t> with_new = rest;
  with_new.push_back(999);
  const auto slots = renderer.new_frame_set(device, with_new);
  EXPECT_EQ(slots.back(), 0u);
  EXPECT_EQ(renderer.slot_count(), 32u);
  EXPECT_FALSE(renderer.slot_of(100));
}

TEST(NewFrameSet, ASlotIdleForExactlyEightFramesIsNotTaken) {
  MemoryDevice device;
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  std::vector<std::uint64_t> first(32);
  for (std::size_t i = 0; i < 32; ++i) first[i] = 100 + i;
  renderer.new_frame_set(device, first);
  std::vector<std::uint64_t> rest(first.begin() + 1, first.end());
  for (int g = 2; g <= 8; ++g) renderer.new_frame_set(device, rest);
  std::vector<std::uint64_t> with_new = rest;
  with_new.push_back(999);
  const auto slots = renderer.new_frame_set(device, with_new);  // generation 9: idle 8
  EXPECT_EQ(slots.back(), 32u);
  EXPECT_EQ(renderer.slot_count(), 33u);
}

// A viewport not shown for more than eight frames keeps its slot and caches but not its targets;
// shown again, it gets them back at its size.
TEST(NewFrameSet, AWarmSlotIdleForMoreThanEightFramesGivesItsTargetsBack) {
  MemoryDevice device;
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  const std::vector<std::uint64_t> both{10, 20};
  const std::vector<std::uint64_t> first_only{10};
  const auto slots = renderer.new_frame_set(device, both);
  for (const std::size_t s : slots) ViewerRenderer::resize_targets(*renderer.slot(s), device, 640, 480);
  ViewerPipelines& hidden = *renderer.slot(slots[1]);
  ViewerRenderer::keep_picture(hidden, device);
  ASSERT_TRUE(hidden.kept_texture);
  for (int g = 2; g <= 9; ++g) renderer.new_frame_set(device, first_only);  // idle 8: kept
  EXPECT_EQ(hidden.allocated, (TargetSize{640, 480}));
  EXPECT_EQ(hidden.msaa_texture->width(), 640u);
  renderer.new_frame_set(device, first_only);  // idle 9: given back
  EXPECT_FALSE(hidden.allocated);
  EXPECT_LE(hidden.msaa_texture->width(), 8u);
  EXPECT_LE(hidden.depth_texture->height(), 8u);
  EXPECT_LE(hidden.resolve_texture->width(), 8u);
  EXPECT_FALSE(hidden.kept_texture);
  EXPECT_FALSE(hidden.full_signature);
  EXPECT_EQ(renderer.slot(slots[0])->allocated, (TargetSize{640, 480}));  // the shown one keeps them
  // Shown again: the same slot, and targets at its size from the next resize.
  EXPECT_EQ(renderer.new_frame_set(device, both), slots);
  ViewerRenderer::resize_targets(hidden, device, 640, 480);
  EXPECT_EQ(hidden.allocated, (TargetSize{640, 480}));
  EXPECT_EQ(hidden.depth_texture->width(), 640u);
}

// A shown viewport gives back the picture its last pan kept and the scene samples its last highlight
// kept once more than eight frames drew its content without them; a use starts the count again,
// repaints of an unchanged picture do not count, and neither goes while the prepared frame still
// copies from it.
TEST(NewFrameSet, AShownViewportGivesBackTheKeptPictureAndSamplesItNoLongerUses) {
  MemoryDevice device;
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  const std::vector<std::uint64_t> shown{10};
  ViewerPipelines& r = *renderer.slot(renderer.new_frame_set(device, shown)[0]);
  ViewerRenderer::resize_targets(r, device, 640, 480);
  ViewerRenderer::keep_picture(r, device);
  ViewerRenderer::ensure_scene_samples(r, device);
  r.scene_samples = SceneSamples::Kept;
  for (int frame = 1; frame <= 4; ++frame) renderer.new_frame_set(device, shown);
  ViewerRenderer::keep_picture(r, device);  // a pan and a highlight frame: the counts start again
  ViewerRenderer::ensure_scene_samples(r, device);
  for (int frame = 1; frame <= 4; ++frame) renderer.new_frame_set(device, shown);
  // Repaints of the unchanged picture do not count.
  r.flags.content_unchanged = true;
  for (int frame = 1; frame <= 20; ++frame) renderer.new_frame_set(device, shown);
  r.flags.content_unchanged = false;
  for (int frame = 1; frame <= 4; ++frame) renderer.new_frame_set(device, shown);
  ASSERT_TRUE(r.kept_texture);
  ASSERT_TRUE(r.scene_samples_texture);
  // The prepared frame still moves the kept picture and puts the samples back: both stay.
  r.draw.pan = PanFrame{4, 0, {}};
  r.flags.scene_samples_step = SceneSamplesStep::Restore;
  renderer.new_frame_set(device, shown);
  EXPECT_TRUE(r.kept_texture);
  EXPECT_TRUE(r.scene_samples_texture);
  EXPECT_EQ(r.scene_samples, SceneSamples::Kept);
  r.draw.pan.reset();
  r.flags.scene_samples_step = SceneSamplesStep::None;
  renderer.new_frame_set(device, shown);
  EXPECT_FALSE(r.kept_texture);
  EXPECT_FALSE(r.kept_blit_bind_group);
  EXPECT_FALSE(r.scene_samples_texture);
  EXPECT_EQ(r.scene_samples, SceneSamples::None) << "a highlight frame would restore samples no longer kept";
  // The targets and the picture on screen stay; the next pan and highlight make theirs again.
  EXPECT_EQ(r.allocated, (TargetSize{640, 480}));
  EXPECT_TRUE(r.resolve_texture);
  ViewerRenderer::keep_picture(r, device);
  ViewerRenderer::ensure_scene_samples(r, device);
  EXPECT_EQ(r.kept_texture->width(), 640u);
  EXPECT_EQ(r.scene_samples_texture->height(), 480u);
  // Samples the multisampled target still holds stay where they are when their texture goes.
  r.scene_samples = SceneSamples::InTarget;
  for (int frame = 1; frame <= 9; ++frame) renderer.new_frame_set(device, shown);
  EXPECT_FALSE(r.scene_samples_texture);
  EXPECT_EQ(r.scene_samples, SceneSamples::InTarget);
}

TEST(NewFrameSet, IdleSlotsBeyond32AreReleased) {
  MemoryDevice device;
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  // A 16 x 16 mosaic, then a single viewport.
  std::vector<std::uint64_t> mosaic(256);
  for (std::size_t i = 0; i < mosaic.size(); ++i) mosaic[i] = (1ull << 60) | i;
  renderer.new_frame_set(device, mosaic);
  EXPECT_EQ(renderer.live_slot_count(), 256u);
  const std::int64_t buffers_with_mosaic = device.counters().count(gpu::ObjectKind::Buffer);
  for (int g = 0; g < 10; ++g) renderer.new_frame_set(device, std::vector<std::uint64_t>{mosaic[0]});
  EXPECT_EQ(renderer.live_slot_count(), 32u);
  EXPECT_EQ(renderer.slot_count(), 32u);
  EXPECT_LT(device.counters().count(gpu::ObjectKind::Buffer), buffers_with_mosaic / 4);
  // A released viewport comes back in a slot of its own.
  const auto slots = renderer.new_frame_set(device, std::vector<std::uint64_t>{mosaic[200]});
  ASSERT_TRUE(renderer.slot(slots[0]));
}

TEST(ShadowMap, ExistsOnlyWhileShadowsAreOn) {
  MemoryDevice device;
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  Uniforms u{};
  u.shadow_params = {1, 0.0015f, 1, 0};
  ViewerRenderer::write_uniforms(*r, device, u);
  EXPECT_EQ(r->shadow_texture->width(), 2048u);
  EXPECT_EQ(r->bind_group->entries()[5].texture, r->shadow_texture);
  u.shadow_params[0] = 0;
  ViewerRenderer::write_uniforms(*r, device, u);
  EXPECT_EQ(r->shadow_texture->width(), 1u);
  EXPECT_EQ(r->bind_group->entries()[5].texture, r->shadow_texture);
}

TEST(UpdateBackground, ReplacesTexturesOnlyWhenAPictureChanges) {
  MemoryDevice device;
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  auto pixels = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(2 * 3 * 4, 9));
  const scene::DecodedImage picture{pixels, 2, 3};
  ViewerRenderer::update_background(*r, device, &picture, nullptr);
  ASSERT_TRUE(r->background_texture);
  EXPECT_EQ(r->background_texture->height(), 3u);
  const gpu::BindGroupRef group = r->bind_group;
  ViewerRenderer::update_background(*r, device, &picture, nullptr);
  EXPECT_EQ(r->bind_group, group);
  // Same pixels in a new picture object count as a change.
  const scene::DecodedImage copy{std::make_shared<const std::vector<std::uint8_t>>(*pixels), 2, 3};
  ViewerRenderer::update_background(*r, device, &copy, nullptr);
  EXPECT_NE(r->bind_group, group);
  // A picture shorter than its size is not read: it draws the placeholder pixel.
  const scene::DecodedImage short_one{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(4)), 8, 8};
  ViewerRenderer::update_background(*r, device, &short_one, nullptr);
  EXPECT_EQ(r->background_texture->width(), 1u);
  EXPECT_TRUE(device.errors.empty());
}

TEST(UpdateBackground, APictureAtTheAddressOfAFreedOneIsANewPicture) {
  MemoryDevice device;
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  // Each picture's pixels sit in one buffer here, as a new picture's would after a reload freed
  // the old one's and the allocator handed its place out again.
  std::vector<std::uint8_t> place(2 * 2 * 4, 10);
  for (const bool environment : {false, true}) {
    gpu::BindGroupRef group;
    {
      const scene::DecodedImage old_picture{scene::PixelBuffer(std::make_shared<int>(0), &place), 2, 2};
      ViewerRenderer::update_background(*r, device, environment ? nullptr : &old_picture,
                                        environment ? &old_picture : nullptr);
      group = r->bind_group;
    }
    std::fill(place.begin(), place.end(), std::uint8_t{200});
    const scene::DecodedImage new_picture{scene::PixelBuffer(std::make_shared<int>(0), &place), 2, 2};
    ViewerRenderer::update_background(*r, device, environment ? nullptr : &new_picture,
                                      environment ? &new_picture : nullptr);
    EXPECT_NE(r->bind_group, group) << environment;
  }
  EXPECT_TRUE(device.errors.empty());
}

TEST(PlaceViewport, CropsToTheBounds) {
  struct Case {
    const char* what;
    std::array<float, 4> rect;
    bool drawn;
    VisibleRect visible;
    bool inside;
  };
  const ClipBounds bounds{10, 20, 400, 300};
  const Case cases[] = {
      {"whole", {0, 0, 1, 1}, true, {10, 20, 400, 300}, true},
      {"left half outside", {-0.5f, 0, 1, 1}, true, {10, 20, 200, 300}, false},
      {"entirely right of the bounds", {1.2f, 0, 0.5f, 0.5f}, false, {}, false},
      {"a quarter", {0.5f, 0.5f, 0.5f, 0.5f}, true, {210, 170, 200, 150}, true},
      {"NaN position counts as 0", {std::nanf(""), 0, 0.5f, 0.5f}, true, {10, 20, 200, 150}, true},
  };
  for (const Case& c : cases) {
    const auto p = place_viewport(c.rect, bounds);
    ASSERT_EQ(p.has_value(), c.drawn) << c.what;
    if (!p) continue;
    EXPECT_EQ(p->visible.x, c.visible.x) << c.what;
    EXPECT_EQ(p->visible.y, c.visible.y) << c.what;
    EXPECT_EQ(p->visible.width, c.visible.width) << c.what;
    EXPECT_EQ(p->visible.height, c.visible.height) << c.what;
    EXPECT_EQ(p->inside_bounds, c.inside) << c.what;
  }
}

struct FrameCase {
  const char* what;
  bool content_unchanged;
  bool clip;
  bool shadows;
  FrameStyle style;
  std::vector<std::string> passes;
};

TEST(RenderFrame, PassOrder) {
  const FrameCase cases[] = {
      {"plain", false, false, false, {}, {"hatch.render_pass", "wire.render_pass", "msaa.resolve_pass", "blit.render_pass"}},
      {"unchanged", true, false, true, {}, {"blit.render_pass"}},
      {"shadows", false, false, true, {},
       {"shadow.render_pass", "hatch.render_pass", "wire.render_pass", "msaa.resolve_pass", "blit.render_pass"}},
      {"faces off suppresses the shadow pass", false, false, true, {{0, 0, 0, 0}, true, false, false},
       {"hatch.render_pass", "wire.render_pass", "msaa.resolve_pass", "blit.render_pass"}},
  };
  for (const FrameCase& c : cases) {
    MemoryDevice device(0);
    const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
    ViewerRenderer::resize_targets(*r, device, 100, 100);
    r->flags.content_unchanged = c.content_unchanged;
    r->flags.shadows_on = c.shadows;
    gpu::CommandEncoder e;
    const gpu::TextureRef surface = device.create_texture({"s", 100, 100, false, 1, 1, gpu::TextureFormat::Rgba8Unorm, 0});
    render_frame(*r, e, {surface, std::nullopt}, 100, 100, {0, 0, 100, 100}, c.style);
    EXPECT_EQ(e.list().pass_labels(), c.passes) << c.what;
  }
}

TEST(RenderFrame, ClipBoundaryClearsToTransparentAndSetsTheReference) {
  MemoryDevice device(0);
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  ViewerRenderer::resize_targets(*r, device, 100, 100);
  ViewerRenderer::upload_clip_boundary(*r, device, std::vector<std::array<float, 2>>{{-1, -1}, {1, -1}, {0, 1}});
  gpu::CommandEncoder e;
  const gpu::TextureRef surface = device.create_texture({"s", 100, 100, false, 1, 1, gpu::TextureFormat::Rgba8Unorm, 0});
  render_frame(*r, e, {surface, std::nullopt}, 100, 100, {0, 0, 100, 100}, {{0.3f, 0.3f, 0.3f, 1}, false, false, false});
  const gpu::Pass& hatch = e.list().passes.front();
  EXPECT_EQ(hatch.color->clear, (std::array<double, 4>{0, 0, 0, 0}));
  bool reference_255 = false;
  for (const gpu::Command& c : hatch.commands)
    if (const auto* s = std::get_if<gpu::SetStencilReference>(&c)) reference_255 = s->reference == 255;
  EXPECT_TRUE(reference_255);
  EXPECT_EQ(e.list().draw_count("hatch.render_pass"), 2u);  // the clip mask and the background
}

TEST(RenderFrame, FacePassRecordsNeed3dEdgesAndTurnBlackOnShadedDisplays) {
  MemoryDevice device(0);
  const auto r = ViewerPipelines::create(device, gpu::TextureFormat::Rgba8Unorm);
  ViewerRenderer::resize_targets(*r, device, 100, 100);
  const gpu::BufferRef b = device.create_buffer({"b", 124, gpu::BufferUsage::Vertex});
  r->draw.wire_records = {{b, nullptr, 0, 1, false}, {b, nullptr, 0, 1, true}, {b, nullptr, 0, 0, false}};
  const gpu::TextureRef surface = device.create_texture({"s", 100, 100, false, 1, 1, gpu::TextureFormat::Rgba8Unorm, 0});
  for (const bool edges : {false, true}) {
    gpu::CommandEncoder e;
    render_frame(*r, e, {surface, std::nullopt}, 100, 100, {0, 0, 100, 100}, {{0, 0, 0, 0}, false, false, edges});
    EXPECT_EQ(e.list().draw_count("wire.render_pass"), edges ? 2u : 1u);
    std::vector<std::string> pipelines;
    for (const gpu::Pass& p : e.list().passes)
      if (p.label == "wire.render_pass")
        for (const gpu::Command& c : p.commands)
          if (const auto* s = std::get_if<gpu::SetPipeline>(&c)) pipelines.push_back(s->pipeline->label());
    const std::vector<std::string> expected =
        edges ? std::vector<std::string>{"wire.pipeline", "wire.black.pipeline"} : std::vector<std::string>{"wire.pipeline"};
    EXPECT_EQ(pipelines, expected);
  }
}

TEST(RenderPrimitive, ViewportOutsideTheBoundsIsNeitherRenderedNorBlitted) {
  MemoryDevice device(0);
  ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
  const std::vector<std::uint64_t> ids{1, 2};
  renderer.new_frame_set(device, ids);
  for (std::size_t s = 0; s < 2; ++s) ViewerRenderer::resize_targets(*renderer.slot(s), device, 100, 100);
  RenderFrame frame;
  frame.viewports = {{1, {1.5f, 0, 0.5f, 1}, true, false, false, true}, {2, {-0.5f, 0, 1, 1}, true, false, false, true}};
  gpu::CommandEncoder e;
  const gpu::TextureRef surface = device.create_texture({"s", 100, 100, false, 1, 1, gpu::TextureFormat::Rgba8Unorm, 0});
  render_primitive(frame, renderer, e, {surface, std::nullopt}, {0, 0, 100, 100});
  const auto labels = e.list().pass_labels();
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "blit.render_pass"), 1);
  // The partly outside viewport gets no ViewCube.
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "vc.pass"), 0);
}

TEST(ReleasedRenderer, LeavesNoBuffersBehind) {
  MemoryDevice device;
  {
    ViewerRenderer renderer(device, gpu::TextureFormat::Rgba8Unorm);
    renderer.new_frame_set(device, std::vector<std::uint64_t>{1, 2, 3});
    EXPECT_GT(device.counters().count(gpu::ObjectKind::Buffer), 0);
  }
  EXPECT_EQ(device.counters().count(gpu::ObjectKind::Buffer), 0);
  EXPECT_EQ(device.counters().count(gpu::ObjectKind::Texture), 0);
  EXPECT_EQ(device.counters().buffer_bytes.load(), 0u);
}

}  // namespace
}  // namespace vorn::pipeline::testing
