#pragma once

// The renderer state of the drawing area: one ViewerPipelines record per viewport slot, the
// assignment of the frame's viewports to slots (a viewport keeps its slot, its caches and its last
// image from frame to frame), and the per-slot maintenance the prepare step calls every frame.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "scene/model/image_model.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/viewer_pipelines.hpp"
#include "scene/pipeline/wire_runs.hpp"

namespace vorn::pipeline {

// The process-wide count of errors the GPU reported outside any call.
std::uint64_t gpu_error_count();
// Counts one error and writes the 1st, 2nd, 4th, 8th ... of them to the standard error stream.
void report_uncaptured_gpu_error(std::string_view backend, std::string_view text);

// Slots kept warm: beyond this many, a slot idle for more than kSlotIdleFrames frames may be taken by
// another viewport, and is released when nobody takes it.
inline constexpr std::size_t kWarmSlots = 32;
inline constexpr std::uint64_t kSlotIdleFrames = 8;

class ViewerRenderer {
 public:
  ViewerRenderer(gpu::Device& device, gpu::TextureFormat target_format);

  // One slot index per viewport id, in the same order.
  std::vector<std::size_t> new_frame_set(gpu::Device& device, std::span<const std::uint64_t> viewport_ids);

  static void resize_targets(ViewerPipelines& record, gpu::Device& device, std::uint32_t width, std::uint32_t height);
  // The targets of a slot whose viewport is not shown: the smallest ones, and no allocated size, so
  // that the next resize_targets makes them at the view's size again.
  static void release_targets(ViewerPipelines& record, gpu::Device& device);
  static void resize_overlay(ViewerPipelines& record, gpu::Device& device);
  // The pictures' identities are the addresses of their shared pixel data.
  static void update_background(ViewerPipelines& record, gpu::Device& device, const scene::DecodedImage* background,
                                const scene::DecodedImage* environment);
  static void upload_clip_boundary(ViewerPipelines& record, gpu::Device& device,
                                   std::span<const std::array<float, 2>> points);
  // Writes the viewport's uniform block and sets the shadows-on flag from it (the shadow map follows).
  static void write_uniforms(ViewerPipelines& record, gpu::Device& device, const Uniforms& uniforms);
  static void write_blit_uniforms(ViewerPipelines& record, gpu::Device& device, const BlitUniforms& blit);
  // Before a pan frame: the picture in the resolve texture becomes the kept one, which the frame
  // moves into the other texture, now the resolve texture (made on first use, the targets' size).
  // new_frame_set gives the kept one back once no pan frame used it for more than kSlotIdleFrames.
  static void keep_picture(ViewerPipelines& record, gpu::Device& device);
  // Makes the texture that keeps the scene's samples, the multisampled target's size and format;
  // called by every frame that keeps or restores them, it is given back after kSlotIdleFrames without,
  // and by give_back_idle_scene_samples.
  static void ensure_scene_samples(ViewerPipelines& record, gpu::Device& device);
  // Once the view has stood still for a while: every record gives its kept picture back, and the
  // records whose picture shows no highlight give their scene samples back. Call with the device's context current, between frames, never while a
  // prepared frame waits for its draw.
  void give_back_idle_scene_samples();

  // The record of a slot; null for a slot that was released.
  ViewerPipelines* slot(std::size_t index) { return index < slots_.size() ? slots_[index].get() : nullptr; }
  std::size_t slot_count() const { return slots_.size(); }
  std::size_t live_slot_count() const;
  std::optional<std::size_t> slot_of(std::uint64_t viewport_id) const;
  std::uint64_t frame_generation() const { return frame_generation_; }
  gpu::TextureFormat target_format() const { return target_format_; }

  // The finished wire runs of the per-view preparation, keyed by wire content id and shared by the
  // viewports that show one content.
  std::map<std::uint64_t, FinishedWireRuns> finished_wire_runs;
  // The builds of wire lists too long for one frame, by wire content id, advanced one step a frame.
  std::map<std::uint64_t, WireRunBuild> pending_wire_runs;
  // Wires a pending build takes a frame; a list of at most this many is built whole.
  std::size_t wire_run_build_step = kWireRunBuildStep;
  // Once a frame, before its viewports: every pending build takes its next step; finished ones move
  // to the finished table.
  void finish_wire_run_builds(gpu::Device& device);
  bool has_pending_wire_runs() const { return !pending_wire_runs.empty(); }
  // Enters a finished build under its content id; past 16 entries, those no viewport holds go.
  void enter_finished_wire_runs(std::uint64_t content, FinishedWireRuns runs);

 private:
  std::vector<std::unique_ptr<ViewerPipelines>> slots_;
  std::vector<std::uint64_t> slot_last_used_;
  std::unordered_map<std::uint64_t, std::size_t> slot_of_viewport_;
  std::uint64_t frame_generation_ = 0;
  gpu::TextureFormat target_format_;
};

// Target size: rounded up to a multiple of 8 (0 counts as 1), so that a window being resized makes
// its targets again every few pixels rather than at each. Every target is cleared whole on each
// frame, and on a software rasteriser each is resident memory: a coarser step (128 had made the
// 1080 rows of a full-screen view 1152) costs that much more of the 4-sample targets.
std::uint32_t target_allocation(std::uint32_t requested);

// The blit crop of a viewport's resolve texture: screen_rect (x, y, w, h, fractions of the clip
// bounds), requested and allocated target sizes.
BlitUniforms blit_uniforms(const std::array<float, 4>& screen_rect, TargetSize requested, TargetSize allocated);

// The clip boundary as a fan of triangles around its first point; empty below 3 points.
std::vector<std::array<float, 2>> clip_boundary_fan(std::span<const std::array<float, 2>> points);

}  // namespace vorn::pipeline
