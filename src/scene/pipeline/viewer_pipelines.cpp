/*
 * Turns one device limit, the number of storage buffers per shader stage, into rendering modes,
 * and builds from them the pipelines, layouts, textures and bind groups that the viewer shares.
 * Creation runs in a fixed order, because later objects bind or test earlier ones: the frame group
 * needs its buffer, samplers and placeholders, and the wire programs need the modes. Scene
 * pipelines draw with four samples, and the blit then reads a single-sample resolve texture. After
 * creation, a changed background, environment or shadow texture reaches the shaders only through a
 * rebuilt frame bind group.
 */
#include "scene/pipeline/viewer_pipelines.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "vorn_core/geometry/uniforms.hpp"
#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/shaders/shader_sources.hpp"
#include "zaruziru/switches/switches.hpp"

namespace vorn::pipeline {

// The thresholds split devices into three tiers. With n = 0 wires are packed, hatches use a
// texture, meshes use uniforms and culling runs on the CPU. With n = 4 wires and meshes move to
// storage, while hatches and culling stay as before. From n = 5 on, hatches use storage and
// culling runs on the GPU.
CapabilityModes CapabilityModes::from_limit(std::uint32_t n) {
  CapabilityModes m;
  m.storage_buffers = n;
  m.wire = n == 0 ? WireMode::Packed : WireMode::Storage;
  m.hatch = n < 5 ? HatchPath::Texture : HatchPath::Storage;
  m.mesh = n > 0 ? MeshInstanceMode::Storage : MeshInstanceMode::Uniform;
  m.cull = n >= 5 ? CullMode::Gpu : CullMode::Cpu;
  return m;
}

// For a limit of 4 the text reads "wire=storage hatch=texture mesh=storage compute-cull=cpu
// (storage buffers/stage: 4)" after the prefix.
std::string CapabilityModes::line() const {
  return fmt::format("renderer pipelines: wire={} hatch={} mesh={} compute-cull={} (storage buffers/stage: {})",
                     wire == WireMode::Packed ? "packed" : "storage", hatch == HatchPath::Texture ? "texture" : "storage",
                     mesh == MeshInstanceMode::Storage ? "storage" : "uniform", cull == CullMode::Gpu ? "gpu" : "cpu",
                     storage_buffers);
}

bool log_filter_present() { return zaruziru::switch_present(zaruziru::Switch::Log); }

namespace {

using gpu::CompareFunction;
using gpu::StencilOperation;

// Pipelines and attachments used in one render pass must agree on the sample count, so the depth
// and colour textures, the scene pipelines and a define in the wire shader take it from here.
// Changing it in one place alone would make the pass invalid.
constexpr std::uint32_t kSamples = 4;

// A one-texel texture to fill a binding that has no real image yet. The format is sRGB, so a byte
// of 128 is sampled as about 0.22 in linear light, not 0.5.
gpu::TextureRef placeholder(gpu::Device& device, const char* label, std::array<std::uint8_t, 4> pixel) {
  gpu::TextureRef t = device.create_texture({label, 1, 1, false, 1, 1, gpu::TextureFormat::Rgba8UnormSrgb,
                                             gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst});
  device.write_texture(*t, 0, 0, 0, 1, 1, 4, std::as_bytes(std::span(pixel)));
  return t;
}

gpu::ColorTargetState blended(gpu::TextureFormat format) { return {format, gpu::kAlphaBlending, true}; }

// Takes the state by value, so the caller's copy stays unbiased. The final 0.0f leaves the bias
// unclamped.
gpu::DepthStencilState with_bias(gpu::DepthStencilState s, std::int32_t constant, float slope) {
  s.bias = {constant, slope, 0.0f};
  return s;
}

// An empty depth means a pass without a depth attachment, as for the blit. Depth format, colour
// format and sample count must match the pass in which the pipeline is used, whether or not it
// writes to those attachments.
gpu::RenderPipelineRef make_pipeline(gpu::Device& device, std::string label, const gpu::ShaderModuleRef& module,
                                     std::string vs, std::string fs, std::vector<gpu::VertexBufferLayout> buffers,
                                     std::optional<gpu::DepthStencilState> depth,
                                     std::optional<gpu::ColorTargetState> color, std::uint32_t samples,
                                     gpu::PipelineLayout layout, gpu::Topology topology = gpu::Topology::TriangleList) {
  gpu::RenderPipelineDesc d;
  d.label = std::move(label);
  d.module = module;
  d.vertex_entry = std::move(vs);
  d.fragment_entry = std::move(fs);
  d.buffers = std::move(buffers);
  d.topology = topology;
  d.depth_stencil = std::move(depth);
  d.color = std::move(color);
  d.sample_count = samples;
  d.layout = std::move(layout);
  return device.create_render_pipeline(std::move(d));
}

}  // namespace

// A bind group keeps the textures it was built with, so this must run again after the background,
// environment or shadow texture is replaced; otherwise shaders go on sampling the old one. The
// uniform buffer, both samplers, the placeholders and the shadow texture must already exist.
void rebuild_frame_bind_group(ViewerPipelines& r, gpu::Device& device) {
  // The layout has a texture in this slot whether or not one is loaded, so a null texture falls
  // back to its placeholder instead of leaving the slot unbound.
  const gpu::TextureRef& background = r.background_texture ? r.background_texture : r.background_placeholder;
  const gpu::TextureRef& environment = r.environment_texture ? r.environment_texture : r.environment_placeholder;
  std::vector<gpu::BindingResource> entries(7);
  entries[0] = {0, r.uniform_buffer, 0, 0, nullptr, nullptr};
  entries[1] = {1, nullptr, 0, 0, background, nullptr};
  entries[2] = {2, nullptr, 0, 0, nullptr, r.background_sampler};
  entries[3] = {3, nullptr, 0, 0, environment, nullptr};
  // The environment shares the background's sampler, so a change to that sampler's wrapping or
  // filtering affects both images.
  entries[4] = {4, nullptr, 0, 0, nullptr, r.background_sampler};
  entries[5] = {5, nullptr, 0, 0, r.shadow_texture, nullptr};
  entries[6] = {6, nullptr, 0, 0, nullptr, r.shadow_sampler};
  r.bind_group = device.create_bind_group("viewer.bind_group", r.frame_bgl, std::move(entries));
}

// With shadows off the map shrinks to one texel: the frame group still needs a depth texture in
// slot 5, but a full map at four bytes per texel would hold 16 MiB.
void update_shadow_map(ViewerPipelines& r, gpu::Device& device) {
  const std::uint32_t side = r.flags.shadows_on ? 2048 : 1;
  // The map is square, so comparing the width is enough. Leaving early also skips the bind group
  // rebuild, which makes repeated calls with unchanged flags cheap.
  if (r.shadow_texture && r.shadow_texture->width() == side) return;
  r.shadow_texture = device.create_texture({"shadow.texture", side, side, false, 1, 1, gpu::TextureFormat::Depth32Float,
                                            gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
  rebuild_frame_bind_group(r, device);
}

void create_mesh_pipelines(ViewerPipelines& r, gpu::Device& device);
void create_face_image_pipelines(ViewerPipelines& r, gpu::Device& device);

// Built on the first call and reused afterwards, so later calls ignore the device argument. It
// reads target_format, which must be set by then, and passes no rasteriser or translator, so the
// process-wide defaults apply.
ViewCubeRenderer& ViewerPipelines::viewcube_renderer(gpu::Device& device) {
  if (!viewcube) viewcube = std::make_unique<ViewCubeRenderer>(device, target_format);
  return *viewcube;
}

std::unique_ptr<ViewerPipelines> ViewerPipelines::create(gpu::Device& device, gpu::TextureFormat target_format) {
  auto record = std::make_unique<ViewerPipelines>();
  ViewerPipelines& r = *record;
  r.target_format = target_format;

  // 1. Frame uniforms, placeholders, samplers, the shadow map and the frame bind groups.
  r.uniform_buffer = device.create_buffer(
      {"viewer.uniform_buffer", sizeof(Uniforms), gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst});
  r.frame_bgl = frame_layout();
  r.shadow_frame_bgl = shadow_frame_layout();
  r.background_placeholder = placeholder(device, "background.placeholder", {0, 0, 0, 255});
  r.environment_placeholder = placeholder(device, "environment.placeholder", {128, 128, 128, 255});
  // Repeat on the first axis lets u run past 1 and wrap without a seam, while v is clamped so the
  // top and bottom rows do not bleed into each other.
  gpu::SamplerDesc background_sampler{"background.sampler",
                                      {gpu::AddressMode::Repeat, gpu::AddressMode::ClampToEdge, gpu::AddressMode::ClampToEdge},
                                      gpu::FilterMode::Linear, gpu::FilterMode::Linear, gpu::FilterMode::Linear,
                                      std::nullopt, 0.0f, 32.0f};
  r.background_sampler = device.create_sampler(background_sampler);
  // The compare function makes this a comparison sampler: it returns whether the reference depth
  // is at most the stored depth, and linear filtering averages those results between neighbouring
  // texels, which softens shadow edges.
  r.shadow_sampler = device.create_sampler({"shadow.sampler",
                                            {gpu::AddressMode::ClampToEdge, gpu::AddressMode::ClampToEdge,
                                             gpu::AddressMode::ClampToEdge},
                                            gpu::FilterMode::Linear, gpu::FilterMode::Linear, gpu::FilterMode::Nearest,
                                            CompareFunction::LessEqual, 0.0f, 32.0f});
  // Has to follow the uniform buffer, placeholders and samplers above, since it binds them as soon
  // as the texture exists.
  update_shadow_map(r, device);  // the 1 x 1 stand-in; builds "viewer.bind_group"
  // The shadow pass gets its own group with the uniforms alone, because a texture cannot be
  // sampled while it is being written as the depth attachment. It therefore stays valid when the
  // shadow map is replaced.
  r.shadow_frame_bind_group = device.create_bind_group("shadow.frame_bind_group", r.shadow_frame_bgl,
                                                       {{0, r.uniform_buffer, 0, 0, nullptr, nullptr}});

  // 2. Capability modes.
  r.modes = CapabilityModes::from_limit(device.limits().max_storage_buffers_per_shader_stage);
  const bool storage_wires = r.modes.wire == WireMode::Storage;
  // A limit of exactly 1 creates this layout but leaves wire_pull_bgl null, and the test of that
  // pointer further down then skips the pulled pipelines.
  if (storage_wires) r.wire_const_bgl = wire_const_layout();
  // Wires read from storage bind two buffers in the vertex stage: their constants and their instances.
  if (storage_wires && r.modes.storage_buffers >= 2) r.wire_pull_bgl = wire_pull_layout();

  // 3. Depth target, wire, background and clip-mask programs, wipeout layout, hatch programs.
  r.depth_texture = device.create_texture({"viewer.depth_texture", 1, 1, false, 1, kSamples,
                                           gpu::TextureFormat::Depth24PlusStencil8, gpu::TextureUsage::RenderAttachment});
  // One module serves the wire pipelines, which differ in entry points and state. The defines fix
  // the data path at compile time, so the vertex layout and groups chosen below must follow the
  // same storage_wires flag.
  const gpu::ShaderModuleRef wire_module =
      program("wire.shader", shaders::wire(), true,
              fmt::format("#define WIRE_TARGET_SAMPLES {}\n{}", kSamples, storage_wires ? "" : "#define PACKED_WIRES 1\n"));
  // Group 0 holds the frame data. Storage wires append their constants as group 1; packed wires
  // have no second group.
  gpu::PipelineLayout wire_layout{"wire.pipeline_layout", {r.frame_bgl}};
  if (storage_wires) wire_layout.groups.push_back(r.wire_const_bgl);
  const gpu::VertexBufferLayout wire_vertices = storage_wires ? storage_wire_layout() : packed_wire_layout();
  const gpu::ColorTargetState blend = blended(target_format);
  const gpu::ColorTargetState opaque{target_format, std::nullopt, true};

  r.background_pipeline = make_pipeline(
      device, "background.pipeline", program("background.shader", shaders::background(), true), "vs_main", "fs_main", {},
      gpu::standard_stencil(false, CompareFunction::Always), gpu::ColorTargetState{target_format, gpu::kReplaceBlending, true},
      kSamples, {"background.pipeline_layout", {r.frame_bgl}});
  // Same source and same group layout as the gradient variant, with a define selecting the solid
  // path, so either pipeline can be drawn with the frame bind group already set.
  r.solid_background_pipeline = make_pipeline(
      device, "background.solid.pipeline",
      program("background.solid.shader", shaders::background(), true, "#define SOLID_BACKGROUND 1\n"), "vs_main",
      "fs_main", {}, gpu::standard_stencil(false, CompareFunction::Always),
      gpu::ColorTargetState{target_format, gpu::kReplaceBlending, true}, kSamples,
      {"background.pipeline_layout", {r.frame_bgl}});
  r.wire_pipeline = make_pipeline(device, "wire.pipeline", wire_module, "vs_main", "fs_main", {wire_vertices},
                                  gpu::standard_stencil(true, CompareFunction::LessEqual), blend, kSamples, wire_layout);
  r.wire_opaque_pipeline = make_pipeline(device, "wire.opaque.pipeline", wire_module, "vs_main", "fs_main", {wire_vertices},
                                         gpu::standard_stencil(true, CompareFunction::LessEqual), opaque, kSamples,
                                         wire_layout);
  // Marks the inside of a boundary by parity. Each triangle covering a pixel inverts its stencil
  // bits, so starting from 0 three layers give 0xff, 0x00, 0xff (inside) and two layers end at
  // 0x00 (outside). Front and back act alike, so winding does not matter and concave outlines
  // work.
  gpu::DepthStencilState clip_state;
  clip_state.depth_write = false;
  clip_state.depth_compare = CompareFunction::Always;
  clip_state.front = {CompareFunction::Always, StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Invert};
  clip_state.back = clip_state.front;
  clip_state.stencil_read_mask = 0xff;
  clip_state.stencil_write_mask = 0xff;
  // The colour target is declared to match the pass, but its writes are off, so only the stencil
  // changes. The layout has no groups, so the boundary vertices are not transformed by the frame
  // uniforms.
  r.clip_mask_pipeline = make_pipeline(device, "clip_mask.pipeline", program("clip_mask.shader", shaders::clip_mask(), false),
                                       "vs_main", "fs_main", {clip_boundary_layout()}, clip_state,
                                       gpu::ColorTargetState{target_format, std::nullopt, false}, kSamples,
                                       {"clip_mask.pipeline_layout", {}});
  if (storage_wires) {
    // Reuses the wire record layout but advances it per vertex, so one record yields one point
    // instead of feeding a whole instance.
    gpu::VertexBufferLayout point_vertices = wire_vertices;
    point_vertices.step = gpu::StepMode::Vertex;
    const auto point = [&](const char* label, const char* fs, const gpu::ColorTargetState& color) {
      return make_pipeline(device, label, wire_module, "vs_point", fs, {point_vertices},
                           gpu::standard_stencil(true, CompareFunction::LessEqual), color, kSamples, wire_layout,
                           gpu::Topology::PointList);
    };
    r.wire_point_pipeline = point("wire.point.pipeline", "fs_point", blend);
    r.wire_point_opaque_pipeline = point("wire.point.opaque.pipeline", "fs_point", opaque);
    r.wire_point_continuous_pipeline = point("wire.point.continuous.pipeline", "fs_point_continuous", blend);
    r.wire_point_continuous_opaque_pipeline = point("wire.point.continuous.opaque.pipeline", "fs_point_continuous", opaque);
    if (r.wire_pull_bgl) {
      // Here group 1 holds the pull buffers instead of the wire constants, so switching between
      // pulled and ordinary wires requires binding group 1 again.
      const gpu::PipelineLayout pull_layout{"wire.pull.pipeline_layout", {r.frame_bgl, r.wire_pull_bgl}};
      // No vertex buffers are declared: vs_pulled has to find its data in the bound buffers from
      // the vertex index.
      const auto pulled = [&](const char* label, const char* fs, const gpu::ColorTargetState& color) {
        return make_pipeline(device, label, wire_module, "vs_pulled", fs, {},
                             gpu::standard_stencil(true, CompareFunction::LessEqual), color, kSamples, pull_layout);
      };
      r.wire_pulled_pipeline = pulled("wire.pulled.pipeline", "fs_main", blend);
      r.wire_pulled_opaque_pipeline = pulled("wire.pulled.opaque.pipeline", "fs_main", opaque);
      r.wire_pulled_continuous_pipeline = pulled("wire.pulled.continuous.pipeline", "fs_main_continuous", blend);
      r.wire_pulled_continuous_opaque_pipeline =
          pulled("wire.pulled.continuous.opaque.pipeline", "fs_main_continuous", opaque);
      r.wire_pulled_black_pipeline = pulled("wire.pulled.black.pipeline", "fs_black", blend);
      r.wire_pulled_black_opaque_pipeline = pulled("wire.pulled.black.opaque.pipeline", "fs_black", opaque);
      // Two triangles per quad over four distinct vertices. Quad 0 gives 0, 1, 2, 0, 2, 3 and quad
      // 1 gives 4, 5, 6, 4, 6, 7, so index / 4 identifies the quad and index % 4 its corner.
      std::array<std::uint32_t, 6 * kPulledDrawInstances> indices{};
      for (std::uint32_t q = 0; q < kPulledDrawInstances; ++q)
        for (std::uint32_t k = 0; k < 6; ++k) indices[6 * q + k] = 4 * q + std::array<std::uint32_t, 6>{0, 1, 2, 0, 2, 3}[k];
      // Filled at creation because the buffer has no copy usage and cannot be written later. One
      // draw can cover at most kPulledDrawInstances quads from it.
      r.wire_pull_indices = device.create_buffer({"wire.pull.indices", sizeof(indices), gpu::BufferUsage::Index},
                                                 gpu::as_bytes_of(indices));
    }
  }
  r.wire_black_pipeline = make_pipeline(device, "wire.black.pipeline", wire_module, "vs_main", "fs_black", {wire_vertices},
                                        gpu::standard_stencil(true, CompareFunction::LessEqual), blend, kSamples, wire_layout);
  r.wire_black_opaque_pipeline = make_pipeline(device, "wire.black.opaque.pipeline", wire_module, "vs_main", "fs_black",
                                               {wire_vertices}, gpu::standard_stencil(true, CompareFunction::LessEqual),
                                               opaque, kSamples, wire_layout);
  // The Always comparison lets these wires show through geometry in front of them, where the
  // ordinary wire pipelines would reject them.
  r.wire_xray_pipeline = make_pipeline(device, "wire_xray.pipeline", wire_module, "vs_main", "fs_main", {wire_vertices},
                                       gpu::standard_stencil(false, CompareFunction::Always), blend, kSamples, wire_layout);
  r.wipeout_bgl1 = wipeout_layout();
  // The negative bias lowers the wipeout's depth a little, so under LessEqual it reliably covers
  // geometry lying in the same plane instead of flickering against it.
  r.wipeout_pipeline = make_pipeline(device, "wipeout.pipeline", program("wipeout.shader", shaders::wipeout(), true),
                                     "vs_main", "fs_main", {fill_rectangle_layout()},
                                     with_bias(gpu::standard_stencil(true, CompareFunction::LessEqual), -8, -1.0f), blend,
                                     kSamples, {"wipeout.pipeline_layout", {r.frame_bgl, r.wipeout_bgl1}});
  // Receives the raw buffer limit, not r.modes.hatch, so a changed threshold in from_limit does
  // not carry over by itself.
  r.hatch = HatchGpu::pipelines(device, r.frame_bgl, target_format, r.modes.storage_buffers);

  // 4. The capability line.
  if (log_filter_present()) std::fprintf(stderr, "%s\n", r.modes.line().c_str());

  // 5. Mesh, shadow and cull programs.
  create_mesh_pipelines(r, device);

  // 6. Faces, images and text; the ViewCube comes with the first view that shows it.
  create_face_image_pipelines(r, device);
  r.text_atlas_bgl = text_atlas_layout();
  std::tie(r.text.pipeline, r.text.highlight_pipeline) =
      text_pipelines(device, r.frame_bgl, r.text_atlas_bgl, target_format, kSamples);

  // 7. Multisampled and resolve targets, the blit objects.
  r.msaa_texture = device.create_texture({"viewer.msaa_texture", 1, 1, false, 1, kSamples, target_format,
                                          gpu::TextureUsage::RenderAttachment});
  // The multisampled texture is only a render attachment; the blit samples this single-sample
  // copy. Both must keep equal size and format for the resolve, and replacing this one requires a
  // new blit_bind_group.
  r.resolve_texture = device.create_texture({"viewer.resolve_texture", 1, 1, false, 1, 1, target_format,
                                             gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
  r.blit_bgl = blit_layout();
  const BlitUniforms initial_blit;
  // Starts with default contents, so a blit before the first update reads defined values; the copy
  // usage allows later writes.
  r.blit_uniform_buffer = device.create_buffer(
      {"blit.uniform_buffer", sizeof(BlitUniforms), gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst},
      gpu::as_bytes_of(initial_blit));
  // Runs with one sample and no depth. Premultiplied blending adds the source colour unscaled:
  // (0.5, 0, 0) with alpha 0.5 over white gives (1, 0.5, 0.5). Ordinary alpha blending would apply
  // the alpha twice and darken edges.
  r.blit_pipeline = make_pipeline(device, "blit.pipeline", program("blit.shader", shaders::blit(), false), "vs_main",
                                  "fs_main", {}, std::nullopt,
                                  gpu::ColorTargetState{target_format, gpu::kPremultipliedBlending, true}, 1,
                                  {"blit.pipeline_layout", {r.blit_bgl}});
  // Nearest filtering takes each texel as it is, so a one-to-one blit does not blur thin lines.
  r.blit_sampler = device.create_sampler({"blit.sampler",
                                          {gpu::AddressMode::ClampToEdge, gpu::AddressMode::ClampToEdge,
                                           gpu::AddressMode::ClampToEdge},
                                          gpu::FilterMode::Nearest, gpu::FilterMode::Nearest, gpu::FilterMode::Nearest,
                                          std::nullopt, 0.0f, 32.0f});
  r.blit_bind_group = device.create_bind_group("blit.bind_group", r.blit_bgl,
                                               {{0, nullptr, 0, 0, r.resolve_texture, nullptr},
                                                {1, nullptr, 0, 0, nullptr, r.blit_sampler},
                                                {2, r.blit_uniform_buffer, 0, 0, nullptr, nullptr}});

  // 8. Per-frame state starts empty (the members' defaults).
  return record;
}

}  // namespace vorn::pipeline
