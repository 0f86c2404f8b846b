#include "scene/pipeline/viewer_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_set>

#include <fmt/format.h>

namespace vorn::pipeline {

namespace {

std::atomic<std::uint64_t>& error_counter() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

bool is_power_of_two(std::uint64_t n) { return n != 0 && (n & (n - 1)) == 0; }

// A shown viewport's kept picture and kept scene samples go back once more than kSlotIdleFrames
// frames drew its content without them (at 1920 x 1080, 8 MB and 33 MB); repaints of an unchanged
// picture, as the pointer moves, do not count. The next pan or highlight frame makes them again, and
// the first highlight frame without kept samples draws the scene in full. Never while the record's
// preparation still copies from them. Runs before the frame's preparation: the flags are the last one's.
void give_back_unused_pictures(ViewerPipelines& r) {
  const bool redrawn = !r.flags.content_unchanged;
  if (r.kept_texture && (r.frames_since_kept_picture += redrawn) > kSlotIdleFrames && !r.draw.pan) {
    r.kept_texture.reset();
    r.kept_blit_bind_group.reset();
  }
  if (r.scene_samples_texture && (r.frames_since_scene_samples += redrawn) > kSlotIdleFrames &&
      r.flags.scene_samples_step == SceneSamplesStep::None) {
    r.scene_samples_texture.reset();
    if (r.scene_samples == SceneSamples::Kept) r.scene_samples = SceneSamples::None;
  }
}

}  // namespace

std::uint64_t gpu_error_count() { return error_counter().load(); }

void report_uncaptured_gpu_error(std::string_view backend, std::string_view text) {
  const std::uint64_t n = error_counter().fetch_add(1) + 1;
  if (!is_power_of_two(n)) return;
  const std::string line =
      fmt::format("[gpu] uncaptured {} error #{} (frame degraded, session kept alive): {}\n", backend, n, text);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

ViewerRenderer::ViewerRenderer(gpu::Device& device, gpu::TextureFormat target_format) : target_format_(target_format) {
  error_counter().store(0);
  const std::string backend(device.backend_name());
  device.set_error_handler([backend](std::string_view text) { report_uncaptured_gpu_error(backend, text); });
  slots_.push_back(ViewerPipelines::create(device, target_format));
  slot_last_used_.push_back(0);
}

void ViewerRenderer::finish_wire_run_builds(gpu::Device& device) {
  // A list the scene no longer holds is shown by no frame to come.
  std::erase_if(pending_wire_runs, [](const auto& entry) { return entry.second.wires.use_count() == 1; });
  std::vector<std::uint64_t> finished;
  for (auto& [content, build] : pending_wire_runs) {
    advance_wire_run_build(build, device, wire_run_build_step);
    if (build.done()) finished.push_back(content);
  }
  for (const std::uint64_t content : finished) {
    WireRunBuild build = std::move(pending_wire_runs.at(content));
    pending_wire_runs.erase(content);
    enter_finished_wire_runs(content, {std::make_shared<const std::vector<WireRunBuffer>>(std::move(build.runs)),
                                       std::make_shared<const HandleWireTable>(std::move(build.handles))});
  }
}

void ViewerRenderer::enter_finished_wire_runs(std::uint64_t content, FinishedWireRuns runs) {
  const std::shared_ptr<const std::vector<WireRunBuffer>> held = runs.runs;
  finished_wire_runs[content] = std::move(runs);
  if (finished_wire_runs.size() > 16) {
    // Contents that no viewport shows any more; the entry just made is held here.
    std::erase_if(finished_wire_runs, [](const auto& entry) { return entry.second.runs.use_count() == 1; });
  }
}

std::size_t ViewerRenderer::live_slot_count() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s != nullptr; }));
}

std::optional<std::size_t> ViewerRenderer::slot_of(std::uint64_t viewport_id) const {
  const auto it = slot_of_viewport_.find(viewport_id);
  if (it == slot_of_viewport_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::size_t> ViewerRenderer::new_frame_set(gpu::Device& device, std::span<const std::uint64_t> ids) {
  frame_generation_ = frame_generation_ == UINT64_MAX ? 1 : frame_generation_ + 1;
  const std::uint64_t g = frame_generation_;
  const std::unordered_set<std::uint64_t> frame_ids(ids.begin(), ids.end());
  std::vector<bool> claimed(slots_.size(), false);
  // Which viewport each slot serves, from the table (a released slot serves none).
  std::vector<std::optional<std::uint64_t>> serves(slots_.size());
  for (const auto& [id, s] : slot_of_viewport_)
    if (s < serves.size()) serves[s] = id;

  std::vector<std::size_t> result;
  result.reserve(ids.size());
  for (const std::uint64_t id : ids) {
    std::optional<std::size_t> chosen;
    if (const auto it = slot_of_viewport_.find(id); it != slot_of_viewport_.end() && !claimed[it->second]) {
      chosen = it->second;
    } else {
      if (it != slot_of_viewport_.end()) {
        serves[it->second].reset();
        slot_of_viewport_.erase(it);
      }
      for (std::size_t s = 0; s < slots_.size() && !chosen; ++s)
        if (!claimed[s] && !serves[s]) chosen = s;
      if (!chosen && slots_.size() >= kWarmSlots) {
        for (std::size_t s = 0; s < slots_.size(); ++s) {
          if (claimed[s] || (serves[s] && frame_ids.count(*serves[s]))) continue;
          const std::uint64_t idle = g >= slot_last_used_[s] ? g - slot_last_used_[s] : 0;
          if (idle <= kSlotIdleFrames) continue;
          if (!chosen || slot_last_used_[s] < slot_last_used_[*chosen]) chosen = s;
        }
      }
      if (!chosen) {
        slots_.push_back(nullptr);
        slot_last_used_.push_back(0);
        claimed.push_back(false);
        serves.emplace_back();
        chosen = slots_.size() - 1;
      }
      const std::size_t s = *chosen;
      if (serves[s]) slot_of_viewport_.erase(*serves[s]);
      if (!slots_[s]) slots_[s] = ViewerPipelines::create(device, target_format_);
    }
    const std::size_t s = *chosen;
    slot_of_viewport_[id] = s;
    serves[s] = id;
    claimed[s] = true;
    slot_last_used_[s] = g;
    give_back_unused_pictures(*slots_[s]);
    result.push_back(s);
  }

  // Warm slots that stayed idle keep their caches but give their targets back (the view-sized
  // multisampled colour and depth, the resolve and kept pictures): a viewport not shown holds no
  // window-sized memory, and draws in full when it comes back.
  for (std::size_t s = 0; s < std::min(kWarmSlots, slots_.size()); ++s) {
    if (claimed[s] || !slots_[s] || !slots_[s]->allocated) continue;
    const std::uint64_t idle = g >= slot_last_used_[s] ? g - slot_last_used_[s] : 0;
    if (idle > kSlotIdleFrames) release_targets(*slots_[s], device);
  }
  // Slots beyond the warm ones that stayed idle are released: a mosaic that shrinks gives their
  // targets, shadow maps and caches back.
  for (std::size_t s = kWarmSlots; s < slots_.size(); ++s) {
    if (claimed[s] || !slots_[s]) continue;
    const std::uint64_t idle = g >= slot_last_used_[s] ? g - slot_last_used_[s] : 0;
    if (idle <= kSlotIdleFrames) continue;
    if (serves[s]) slot_of_viewport_.erase(*serves[s]);
    slots_[s].reset();
  }
  while (slots_.size() > 1 && !slots_.back() && !claimed[slots_.size() - 1]) {
    slots_.pop_back();
    slot_last_used_.pop_back();
    claimed.pop_back();
  }
  return result;
}

std::uint32_t target_allocation(std::uint32_t requested) {
  const std::uint32_t v = std::max(requested, 1u);
  return (v + 7) / 8 * 8;
}

namespace {

// Whether targets of `allocated` draw a frame of `needed` without much room left over: a frame
// smaller than its targets is drawn in their corner. A window that shrinks a little and grows back
// (restored, then maximised or put fullscreen) then keeps one set of targets. A software driver
// gives a deleted target's memory back only once the frames it drew no longer hold it, which is
// after the next size's targets were made: each such resize held both sizes at once.
bool holds_with_little_room_left(TargetSize allocated, TargetSize needed) {
  constexpr std::uint64_t kMostRoomInQuarters = 5;  // at most a quarter more pixels than needed
  return needed.width <= allocated.width && needed.height <= allocated.height &&
         std::uint64_t{allocated.width} * allocated.height * 4 <=
             std::uint64_t{needed.width} * needed.height * kMostRoomInQuarters;
}

}  // namespace

void ViewerRenderer::resize_targets(ViewerPipelines& r, gpu::Device& device, std::uint32_t width, std::uint32_t height) {
  r.requested = {width, height};
  const TargetSize allocation{target_allocation(width), target_allocation(height)};
  if (r.allocated && (*r.allocated == allocation || holds_with_little_room_left(*r.allocated, allocation))) return;
  // The targets of the old size go before those of the new one are made: on a software rasteriser
  // both sets at once would be the peak of the process's resident memory (70 MB at 1920 x 1080).
  r.blit_bind_group.reset();
  r.depth_texture.reset();
  r.msaa_texture.reset();
  r.resolve_texture.reset();
  r.kept_texture.reset();
  r.kept_blit_bind_group.reset();
  r.scene_samples_texture.reset();
  r.overlay_texture.reset();
  r.overlay_blit_bind_group.reset();
  r.depth_texture = device.create_texture({"viewer.depth_texture", allocation.width, allocation.height, false, 1, 4,
                                           gpu::TextureFormat::Depth24PlusStencil8, gpu::TextureUsage::RenderAttachment});
  r.msaa_texture = device.create_texture({"viewer.msaa_texture", allocation.width, allocation.height, false, 1, 4,
                                          r.target_format, gpu::TextureUsage::RenderAttachment});
  r.resolve_texture = device.create_texture({"viewer.resolve_texture", allocation.width, allocation.height, false, 1, 1,
                                             r.target_format,
                                             gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
  r.blit_bind_group = device.create_bind_group("blit.bind_group", r.blit_bgl,
                                               {{0, nullptr, 0, 0, r.resolve_texture, nullptr},
                                                {1, nullptr, 0, 0, nullptr, r.blit_sampler},
                                                {2, r.blit_uniform_buffer, 0, 0, nullptr, nullptr}});
  r.scene_samples = SceneSamples::None;
  r.draw.pan.reset();
  r.full_signature.reset();
  r.scene_signature.reset();
  r.flags.preview_unchanged = false;
  r.allocated = allocation;
}

void ViewerRenderer::release_targets(ViewerPipelines& r, gpu::Device& device) {
  const TargetSize requested = r.requested;
  resize_targets(r, device, 1, 1);
  r.allocated.reset();
  r.requested = requested;
}

void ViewerRenderer::keep_picture(ViewerPipelines& r, gpu::Device& device) {
  if (!r.kept_texture) {
    const TargetSize size = r.allocated.value_or(TargetSize{1, 1});
    r.kept_texture = device.create_texture({"viewer.resolve_texture", std::max(size.width, 1u), std::max(size.height, 1u),
                                            false, 1, 1, r.target_format,
                                            gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
    r.kept_blit_bind_group = device.create_bind_group("blit.bind_group", r.blit_bgl,
                                                      {{0, nullptr, 0, 0, r.kept_texture, nullptr},
                                                       {1, nullptr, 0, 0, nullptr, r.blit_sampler},
                                                       {2, r.blit_uniform_buffer, 0, 0, nullptr, nullptr}});
  }
  std::swap(r.resolve_texture, r.kept_texture);
  std::swap(r.blit_bind_group, r.kept_blit_bind_group);
  ++r.pan_frames;
  r.frames_since_kept_picture = 0;
}

void ViewerRenderer::ensure_scene_samples(ViewerPipelines& r, gpu::Device& device) {
  r.frames_since_scene_samples = 0;
  if (r.scene_samples_texture) return;
  const TargetSize size = r.allocated.value_or(TargetSize{1, 1});
  r.scene_samples_texture = device.create_texture({"viewer.scene_samples_texture", std::max(size.width, 1u),
                                                   std::max(size.height, 1u), false, 1, 4, r.target_format,
                                                   gpu::TextureUsage::RenderAttachment});
}

// The highlight pass is the last before the resolve: when the last frame drew no highlight, the
// multisampled target still holds the scene's samples, and the next highlight frame keeps them again
// from there, as it does after a full frame without highlights.
//
// The kept picture of the last pan goes too: the resolve texture holds the picture that pan drew, and
// a frame that draws the same pan frame again draws its strips over it; the next pan makes its copy
// again. (A still window after the fit that made room for the 1:1 window kept 8 MB at 1920 x 1080.)
void ViewerRenderer::give_back_idle_scene_samples() {
  for (const std::unique_ptr<ViewerPipelines>& slot : slots_) {
    if (!slot) continue;
    ViewerPipelines& r = *slot;
    r.kept_texture.reset();
    r.kept_blit_bind_group.reset();
    if (!r.scene_samples_texture) continue;
    if (!r.draw.highlight_runs.empty() || r.text.highlight.drawn()) continue;
    r.scene_samples_texture.reset();
    if (r.scene_samples == SceneSamples::Kept) r.scene_samples = SceneSamples::InTarget;
  }
}

void ViewerRenderer::resize_overlay(ViewerPipelines& r, gpu::Device& device) {
  if (!r.flags.separate_preview_overlay || r.overlay_texture) return;
  const TargetSize size = r.allocated.value_or(TargetSize{1, 1});
  r.overlay_texture = device.create_texture({"viewer.resolve_texture", std::max(size.width, 1u),
                                             std::max(size.height, 1u), false, 1, 1, r.target_format,
                                             gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
  r.overlay_blit_bind_group = device.create_bind_group("preview_overlay.blit_bind_group", r.blit_bgl,
                                                       {{0, nullptr, 0, 0, r.overlay_texture, nullptr},
                                                        {1, nullptr, 0, 0, nullptr, r.blit_sampler},
                                                        {2, r.blit_uniform_buffer, 0, 0, nullptr, nullptr}});
  r.full_signature.reset();
  r.flags.preview_unchanged = false;
}

namespace {

gpu::TextureRef picture_texture(gpu::Device& device, const char* label, const scene::DecodedImage* picture,
                                std::array<std::uint8_t, 4> fallback) {
  const bool usable = picture && picture->pixels && picture->width > 0 && picture->height > 0 &&
                      picture->pixels->size() >= static_cast<std::uint64_t>(picture->width) * picture->height * 4;
  const std::uint32_t w = usable ? picture->width : 1;
  const std::uint32_t h = usable ? picture->height : 1;
  gpu::TextureRef t = device.create_texture({label, w, h, false, 1, 1, gpu::TextureFormat::Rgba8UnormSrgb,
                                             gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst});
  if (usable) {
    device.write_texture(*t, 0, 0, 0, w, h, 4 * w, std::as_bytes(std::span(*picture->pixels)));
  } else {
    device.write_texture(*t, 0, 0, 0, 1, 1, 4, std::as_bytes(std::span(fallback)));
  }
  return t;
}

scene::PixelBuffer identity_of(const scene::DecodedImage* p) { return p ? p->pixels : nullptr; }

bool same_owner(const std::weak_ptr<const std::vector<std::uint8_t>>& held, const scene::PixelBuffer& pixels) {
  return !held.owner_before(pixels) && !pixels.owner_before(held);
}

}  // namespace

void ViewerRenderer::update_background(ViewerPipelines& r, gpu::Device& device, const scene::DecodedImage* background,
                                       const scene::DecodedImage* environment) {
  const scene::PixelBuffer bg = identity_of(background);
  const scene::PixelBuffer env = identity_of(environment);
  if (same_owner(r.background_identity, bg) && same_owner(r.environment_identity, env)) return;
  r.background_texture = picture_texture(device, "background.texture", background, {0, 0, 0, 255});
  r.environment_texture = picture_texture(device, "environment.texture", environment, {128, 128, 128, 255});
  rebuild_frame_bind_group(r, device);
  r.background_identity = bg;
  r.environment_identity = env;
}

std::vector<std::array<float, 2>> clip_boundary_fan(std::span<const std::array<float, 2>> points) {
  std::vector<std::array<float, 2>> fan;
  if (points.size() < 3) return fan;
  fan.reserve(3 * (points.size() - 2));
  for (std::size_t j = 1; j + 1 < points.size(); ++j) {
    fan.push_back(points[0]);
    fan.push_back(points[j]);
    fan.push_back(points[j + 1]);
  }
  return fan;
}

void ViewerRenderer::upload_clip_boundary(ViewerPipelines& r, gpu::Device& device,
                                          std::span<const std::array<float, 2>> points) {
  const std::vector<std::array<float, 2>> fan =
      gpu::fits_buffer(device.limits(), 24ull * points.size()) ? clip_boundary_fan(points) : std::vector<std::array<float, 2>>{};
  if (fan.empty()) {
    r.clip_boundary.reset();
    r.clip_boundary_vertices = 0;
    return;
  }
  r.clip_boundary = device.create_buffer({"clip_boundary.vbuf", fan.size() * 8, gpu::BufferUsage::Vertex},
                                         gpu::as_bytes_of(fan));
  r.clip_boundary_vertices = static_cast<std::uint32_t>(fan.size());
}

void ViewerRenderer::write_uniforms(ViewerPipelines& r, gpu::Device& device, const Uniforms& uniforms) {
  r.flags.shadows_on = uniforms.shadow_params[0] > 0.5f;
  // The background program's choice of kind: gradients are kinds 2, 3 and 6, pictures 4 and 5.
  const float kind = std::floor(std::max(uniforms.background_params[0], 0.0f) + 0.5f);
  r.flags.solid_background = !(kind >= 2.0f && kind <= 6.0f);
  update_shadow_map(r, device);
  device.write_buffer(*r.uniform_buffer, 0, gpu::as_bytes_of(uniforms));
}

void ViewerRenderer::write_blit_uniforms(ViewerPipelines& r, gpu::Device& device, const BlitUniforms& blit) {
  device.write_buffer(*r.blit_uniform_buffer, 0, gpu::as_bytes_of(blit));
}

BlitUniforms blit_uniforms(const std::array<float, 4>& rect, TargetSize requested, TargetSize allocated) {
  BlitUniforms b;
  const auto axis = [](float pos, float size, std::uint32_t req, std::uint32_t alloc, float& offset, float& scale) {
    const float ratio = static_cast<float>(req) / static_cast<float>(std::max(alloc, 1u));
    if (!(size > 0.0f)) {
      offset = 0.0f;
      scale = ratio;
      return;
    }
    const float cut = std::max(-pos, 0.0f);
    const float visible = size - cut - std::max(pos + size - 1.0f, 0.0f);
    offset = cut / size * ratio;
    scale = std::max(visible, 0.0f) / size * ratio;
  };
  axis(rect[0], rect[2], requested.width, allocated.width, b.uv_offset[0], b.uv_scale[0]);
  axis(rect[1], rect[3], requested.height, allocated.height, b.uv_offset[1], b.uv_scale[1]);
  return b;
}

}  // namespace vorn::pipeline
