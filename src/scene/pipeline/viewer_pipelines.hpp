#pragma once

// Every GPU object that draws one viewport: the pipelines of all programs, the frame uniforms and its
// bind group, placeholder, background and shadow textures, the render targets, the blit objects and
// the draw lists the preparation steps fill. The renderer keeps one record per viewport slot.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/pipeline/device/command_list.hpp"
#include "scene/pipeline/device/gpu_device.hpp"
#include "scene/pipeline/face3d_gpu.hpp"
#include "scene/pipeline/hatch_gpu.hpp"
#include "scene/pipeline/image_gpu.hpp"
#include "scene/pipeline/mesh_gpu.hpp"
#include "scene/pipeline/text_gpu.hpp"
#include "scene/pipeline/viewcube.hpp"
#include "scene/pipeline/wipeout_gpu.hpp"
#include "scene/pipeline/wire_arena.hpp"
#include "scene/pipeline/wire_lod.hpp"
#include "scene/pipeline/wire_run_buffer.hpp"

namespace vorn::pipeline {

// Wires read from storage are drawn a few instances to a draw: a software driver's vertex stage
// handles each draw's vertices as one block with bookkeeping that grows faster than the block
// (measured on llvmpipe: one draw per buffer costs the calling thread half as much again as one
// instance per draw, 16 instances to a draw about a third less).
inline constexpr std::uint32_t kPulledDrawInstances = 16;

enum class WireMode : std::uint8_t { Packed, Storage };
enum class MeshInstanceMode : std::uint8_t { Storage, Uniform };
enum class CullMode : std::uint8_t { Gpu, Cpu };

// The paths the device's storage-buffer limit decides, fixed when a record is built.
struct CapabilityModes {
  std::uint32_t storage_buffers = 0;
  WireMode wire = WireMode::Packed;
  HatchPath hatch = HatchPath::Texture;
  MeshInstanceMode mesh = MeshInstanceMode::Uniform;
  CullMode cull = CullMode::Cpu;

  static CapabilityModes from_limit(std::uint32_t storage_buffers_per_stage);
  // "renderer pipelines: wire=... hatch=... mesh=... compute-cull=... (storage buffers/stage: N)"
  std::string line() const;
};

// Whether the log-filter variable VQS_LOG is present (whatever its value): the capability line is then
// written to the standard error stream.
bool log_filter_present();

struct TargetSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const TargetSize&) const = default;
};

// The 16-byte crop of the resolve texture that the blit reads.
struct BlitUniforms {
  std::array<float, 2> uv_offset{0.0f, 0.0f};
  std::array<float, 2> uv_scale{1.0f, 1.0f};
};
static_assert(sizeof(BlitUniforms) == 16);

// Where the multisampled picture of the scene without its highlights is, for a frame that changes
// only the highlights (the selection, the hover) to draw them over it instead of the whole scene.
enum class SceneSamples : std::uint8_t {
  None,      // nowhere: the next such frame draws the scene in full
  InTarget,  // the multisampled target still holds it (the frame drew no highlight over it)
  Kept,      // scene_samples_texture holds it
};

// What a frame does with the scene's samples around its highlight pass.
enum class SceneSamplesStep : std::uint8_t {
  None,
  Keep,     // the target's samples are copied to scene_samples_texture first
  Restore,  // scene_samples_texture is copied back to the target first
};

// Flags the prepare step sets each frame and the frame encoding reads.
struct FrameFlags {
  bool shadows_on = false;
  bool preview_wires_present = false;
  bool separate_preview_overlay = false;
  bool skip_hatch = false;
  bool skip_background = false;
  bool content_unchanged = false;
  bool preview_unchanged = false;
  bool solid_background = true;  // the background is one colour: no gradient or picture
  // Transparency is shown and a wire of the content is translucent: the wire pass blends.
  bool blend_wires = true;
  // The frame draws only the highlights, over the scene's kept samples.
  bool highlights_only = false;
  SceneSamplesStep scene_samples_step = SceneSamplesStep::None;
  // The resolve keeps the multisampled target, whose samples a later frame may draw highlights over.
  bool keep_target = false;
};

// A mesh highlight: one entity's range in a batch, drawn in the selected (0) or hover (1) colour.
struct MeshHighlight {
  MeshRangeRef range;
  std::uint8_t kind = 0;
};

// A part of the target a pan uncovered, and the wire records that reach into it.
struct PanStrip {
  gpu::Rect area;  // target pixels, rows from the top
  std::vector<WireRunBuffer> wires;
};

// A frame that moves the picture before it by a pan of whole pixels and draws only the strips it
// uncovered: what stays on screen is the earlier picture, pixel for pixel.
struct PanFrame {
  std::int32_t right = 0;  // pixels the picture moves to the right
  std::int32_t down = 0;   // and down
  std::vector<PanStrip> strips;
};

// What the passes draw, filled by the preparation steps.
struct ViewDrawLists {
  // Wire pass: the visible ranges of the arenas and every run list drawn without arena.
  std::vector<WireRunBuffer> wire_records;
  // The two wire arenas (main set, face-pass set) and, when an arena refused its set, its runs.
  std::optional<WireArena> main_arena;
  std::optional<WireArena> face_pass_arena;
  std::array<std::vector<WireRunBuffer>, 2> fallback_runs;
  // The resident wires that plan views reduce per camera (instead of the arenas), and their content.
  std::optional<WireLod> wire_lod;
  std::uint64_t wire_lod_content = ~std::uint64_t{0};
  // Shared handle-to-wire table of the resident wires; while it is empty, the wires it is made from
  // when first needed.
  std::shared_ptr<const HandleWireTable> handle_wires;
  std::shared_ptr<const std::vector<WireModel>> handle_wires_source;
  // Selection x-ray pass.
  std::vector<WireRunBuffer> highlight_runs;
  // Preview wires (wire pass, or the separate preview overlay).
  std::vector<WireRunBuffer> preview_runs;
  std::uint64_t preview_build_counter = 0;
  // 3-D face edges and fills.
  std::vector<WireRunBuffer> face_edge_runs;
  Face3dBuffers faces;
  // Images and wipeouts.
  std::vector<ImageDrawRecord> images;
  std::vector<WipeoutRecord> wipeouts;
  std::vector<std::uint8_t> wipeout_skip;  // parallel to wipeouts; a record beyond its end is drawn
  // Meshes.
  MeshState meshes;
  std::vector<MeshHighlight> mesh_highlights;
  // Set for a frame that moves the picture before it: the passes then draw its strips only.
  std::optional<PanFrame> pan;
};

struct ViewerPipelines {
  // Builds the record whole for the colour target format of the surface.
  static std::unique_ptr<ViewerPipelines> create(gpu::Device& device, gpu::TextureFormat target_format);
  // The ViewCube, made on first use: a view that never shows it holds none of its targets (2.4 MB)
  // or label atlas, and the labels are not laid out through the toolkit's fonts.
  ViewCubeRenderer& viewcube_renderer(gpu::Device& device);

  gpu::TextureFormat target_format = gpu::TextureFormat::Rgba8Unorm;
  CapabilityModes modes;

  // Frame uniforms and the frame bind group (group 0 of every program but the shadow program).
  gpu::BufferRef uniform_buffer;  // "viewer.uniform_buffer", 992 bytes
  gpu::BindGroupLayoutRef frame_bgl;
  gpu::BindGroupRef bind_group;  // "viewer.bind_group"
  gpu::BindGroupLayoutRef shadow_frame_bgl;
  gpu::BindGroupRef shadow_frame_bind_group;

  gpu::TextureRef background_placeholder;
  gpu::TextureRef environment_placeholder;
  gpu::TextureRef background_texture;   // "background.texture" once a picture arrived
  gpu::TextureRef environment_texture;  // "environment.texture"
  gpu::SamplerRef background_sampler;
  // The shadow map is 2048 x 2048 only while shadows are on; a 1 x 1 map stands in otherwise.
  gpu::TextureRef shadow_texture;
  gpu::SamplerRef shadow_sampler;

  // Group-1 layouts.
  gpu::BindGroupLayoutRef wire_const_bgl;  // storage wire mode only
  gpu::BindGroupLayoutRef wire_pull_bgl;   // storage wire mode only
  gpu::BindGroupLayoutRef wipeout_bgl1;
  gpu::BindGroupLayoutRef mesh_material_bgl;
  gpu::BindGroupRef default_material_bind_group;
  gpu::BindGroupLayoutRef image_bgl1;
  gpu::BindGroupLayoutRef text_atlas_bgl;
  gpu::BindGroupLayoutRef blit_bgl;

  // Pipelines.
  gpu::RenderPipelineRef background_pipeline;
  gpu::RenderPipelineRef solid_background_pipeline;  // the same program for a solid colour only
  gpu::RenderPipelineRef wire_pipeline;
  gpu::RenderPipelineRef wire_point_pipeline;  // storage wire mode only
  gpu::RenderPipelineRef clip_mask_pipeline;
  gpu::RenderPipelineRef wire_black_pipeline;
  // The same three wire programs writing without blending: what the frame uses while no wire it
  // draws is translucent, where blending gives the same pixels at a higher cost.
  gpu::RenderPipelineRef wire_opaque_pipeline;
  gpu::RenderPipelineRef wire_point_opaque_pipeline;  // storage wire mode only
  // The point and pulled pipelines of continuous wires, without the dash test (storage wire mode).
  gpu::RenderPipelineRef wire_point_continuous_pipeline;
  gpu::RenderPipelineRef wire_point_continuous_opaque_pipeline;
  gpu::RenderPipelineRef wire_pulled_continuous_pipeline;
  gpu::RenderPipelineRef wire_pulled_continuous_opaque_pipeline;
  gpu::RenderPipelineRef wire_black_opaque_pipeline;
  gpu::RenderPipelineRef wire_xray_pipeline;
  // The wire programs that read their instances from storage, one draw without instancing (storage
  // wire mode only): plain and black, blended and opaque.
  gpu::RenderPipelineRef wire_pulled_pipeline;
  gpu::RenderPipelineRef wire_pulled_opaque_pipeline;
  gpu::RenderPipelineRef wire_pulled_black_pipeline;
  gpu::RenderPipelineRef wire_pulled_black_opaque_pipeline;
  // The two triangles of each of kPulledDrawInstances quads of four corners, for the pulled pipelines.
  gpu::BufferRef wire_pull_indices;
  gpu::RenderPipelineRef wipeout_pipeline;
  gpu::RenderPipelineRef shadow_pipeline;
  gpu::RenderPipelineRef mesh_pipeline;
  gpu::RenderPipelineRef mesh_transparent_pipeline;
  gpu::RenderPipelineRef mesh_highlight_selected_pipeline;
  gpu::RenderPipelineRef mesh_highlight_hover_pipeline;
  // The edges of highlighted meshes in a display without faces.
  gpu::RenderPipelineRef mesh_edge_highlight_selected_pipeline;
  gpu::RenderPipelineRef mesh_edge_highlight_hover_pipeline;
  gpu::RenderPipelineRef mesh_wireframe_pipeline;
  gpu::RenderPipelineRef mesh_edge_black_pipeline;
  gpu::RenderPipelineRef mesh_depth_pipeline;
  gpu::RenderPipelineRef face3d_pipeline;
  gpu::RenderPipelineRef face3d_depth_pipeline;
  gpu::RenderPipelineRef image_pipeline;
  gpu::RenderPipelineRef blit_pipeline;
  std::optional<MeshCullObjects> cull;  // GPU cull mode only
  HatchGpu hatch;
  TextGpu text;
  std::unique_ptr<ViewCubeRenderer> viewcube;

  // Render targets, sized in steps of 128 pixels.
  TargetSize requested;
  std::optional<TargetSize> allocated;
  gpu::TextureRef depth_texture;    // "viewer.depth_texture", 4 samples
  gpu::TextureRef msaa_texture;     // "viewer.msaa_texture", 4 samples
  gpu::TextureRef resolve_texture;  // "viewer.resolve_texture"
  gpu::BufferRef blit_uniform_buffer;
  gpu::SamplerRef blit_sampler;
  gpu::BindGroupRef blit_bind_group;
  // The picture before the one in resolve_texture, while a pan frame moves it there, with its blit
  // bind group (the two swap at each pan frame).
  gpu::TextureRef kept_texture;
  gpu::BindGroupRef kept_blit_bind_group;
  std::uint64_t pan_frames = 0;  // frames that moved the picture before them
  std::uint64_t frames_since_kept_picture = 0;  // content redraws since a pan frame last used it
  // The scene's multisampled picture without highlights, made on first use with the multisampled
  // target's size and format; where that picture is; and the frames that drew only their highlights
  // over it.
  gpu::TextureRef scene_samples_texture;
  SceneSamples scene_samples = SceneSamples::None;
  std::uint64_t highlight_frames = 0;
  std::uint64_t frames_since_scene_samples = 0;  // content redraws since one last kept or restored them
  // The separate preview overlay's resolve target and its blit bind group.
  gpu::TextureRef overlay_texture;
  gpu::BindGroupRef overlay_blit_bind_group;
  // The clip boundary as a triangle fan and its vertex count.
  gpu::BufferRef clip_boundary;
  std::uint32_t clip_boundary_vertices = 0;
  // The pictures behind the frame bind group, known by their pixel data's owner. The weak
  // references keep that owner's identity from passing to a later picture (an address would), and
  // keep no pixels alive.
  std::weak_ptr<const std::vector<std::uint8_t>> background_identity;
  std::weak_ptr<const std::vector<std::uint8_t>> environment_identity;
  // Frame signatures: none is the unknown value that matches nothing.
  std::optional<std::uint64_t> full_signature;
  std::optional<std::uint64_t> scene_signature;
  std::optional<std::uint64_t> served_viewport;
  FrameFlags flags;

  ViewDrawLists draw;
};

// Rebuilds "viewer.bind_group" over the current background, environment and shadow textures.
void rebuild_frame_bind_group(ViewerPipelines& record, gpu::Device& device);

// Makes the shadow map follow the shadows-on flag: the full map while shadows are on, the 1 x 1
// stand-in otherwise (a mosaic of viewports without shadows holds no shadow memory).
void update_shadow_map(ViewerPipelines& record, gpu::Device& device);

}  // namespace vorn::pipeline
