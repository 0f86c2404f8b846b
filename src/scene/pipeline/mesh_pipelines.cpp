// The mesh, shadow, cull, 3-D face and image pipelines of a viewer record.

#include "scene/pipeline/mesh_material.hpp"
#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/shaders/shader_sources.hpp"
#include "scene/pipeline/viewer_pipelines.hpp"

namespace vorn::pipeline {

namespace {

using gpu::CompareFunction;

// Under a LessEqual test a positive bias pushes filled surfaces slightly back, so that edge lines
// at the same place, drawn without bias, are not lost in them.
gpu::DepthStencilState biased(bool write, CompareFunction compare) {
  gpu::DepthStencilState s = gpu::standard_stencil(write, compare);
  s.bias = {1, 1.0f, 0.0f};
  return s;
}

// Every pipeline built here reads exactly one vertex buffer. A missing colour target makes a
// depth-only pipeline. The sample count must equal that of the pass it is used in: 4 unless the
// caller says otherwise, as the shadow pipeline does with 1.
gpu::RenderPipelineRef pipeline(gpu::Device& device, std::string label, const gpu::ShaderModuleRef& module,
                                std::string vs, std::string fs, gpu::VertexBufferLayout vertices,
                                gpu::DepthStencilState depth, std::optional<gpu::ColorTargetState> color,
                                gpu::PipelineLayout layout, gpu::Topology topology = gpu::Topology::TriangleList,
                                std::uint32_t samples = 4) {
  gpu::RenderPipelineDesc d;
  d.label = std::move(label);
  d.module = module;
  d.vertex_entry = std::move(vs);
  d.fragment_entry = std::move(fs);
  d.buffers = {std::move(vertices)};
  d.topology = topology;
  d.depth_stencil = depth;
  d.color = std::move(color);
  d.sample_count = samples;
  d.layout = std::move(layout);
  return device.create_render_pipeline(std::move(d));
}

// The mesh and shadow sources, with the instance declaration turned into a one-instance uniform
// block on devices without storage buffers.
std::string mesh_source(std::string_view source, bool storage) {
  if (storage) return std::string(source);
  return shaders::replace_line(source, shaders::kMeshInstancesStorageLine, shaders::kMeshInstancesUniformLine);
}

}  // namespace

// Expects the frame layouts, the target format and the modes to be set in the record already,
// since the pipelines are built from them.
void create_mesh_pipelines(ViewerPipelines& r, gpu::Device& device) {
  // This one flag picks the instance declaration in the shaders, the material layout and the usage
  // of the default instance buffer. All three must agree, or the pipelines and bind groups do not
  // fit each other.
  const bool storage = r.modes.mesh == MeshInstanceMode::Storage;
  const gpu::ShaderModuleRef mesh = program("mesh.shader", mesh_source(shaders::mesh(), storage), true);

  // In the other cull modes nothing is stored in r.cull here. While r.cull is empty, cull_buffers
  // returns at once and cull_mesh_batches tests the boxes on the CPU.
  if (r.modes.cull == CullMode::Gpu) {
    MeshCullObjects cull;
    cull.layout = mesh_cull_layout();
    gpu::ComputePipelineDesc d;
    d.label = "mesh.cull.pipeline";
    d.module = program("mesh.cull.shader", shaders::mesh_cull(), false);
    d.entry = "main";
    d.layout = {"mesh.cull.layout", {cull.layout}};
    cull.pipeline = device.create_compute_pipeline(std::move(d));
    // The size has to hold the CullUniform that cull_mesh_batches writes: a 4 x 4 float matrix (64
    // bytes), the eye (16) and the count (16) give 96. CopyDst is needed because it is rewritten
    // with the view.
    cull.uniform = device.create_buffer({"mesh.cull.uniform", 96, gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst});
    r.cull = std::move(cull);
  }

  // Made first, because the default bind group and both pipeline layouts below refer to it.
  r.mesh_material_bgl = mesh_material_layout(storage);
  r.default_material_bind_group = material_bind_group(device, r.mesh_material_bgl, nullptr, nullptr, storage);
  const gpu::PipelineLayout mesh_layout{"mesh.pipeline_layout", {r.frame_bgl, r.mesh_material_bgl}};
  const gpu::ShaderModuleRef shadow = program("shadow.shader", mesh_source(shaders::shadow(), storage), true);
  // Only group 0 differs from the mesh layout. Group 1 is the same material layout, so a batch's
  // bind group can be used with the shadow pipeline as well.
  const gpu::PipelineLayout shadow_layout{"shadow.pipeline_layout", {r.shadow_frame_bgl, r.mesh_material_bgl}};

  gpu::DepthStencilState shadow_depth;
  shadow_depth.format = gpu::TextureFormat::Depth32Float;
  shadow_depth.depth_write = true;
  shadow_depth.depth_compare = CompareFunction::LessEqual;
  // Depth32Float has no stencil part, so the stencil test is made neutral: it passes, keeps its
  // values and has both masks at 0.
  shadow_depth.front = {CompareFunction::Always, gpu::StencilOperation::Keep, gpu::StencilOperation::Keep,
                        gpu::StencilOperation::Keep};
  shadow_depth.back = shadow_depth.front;
  shadow_depth.stencil_read_mask = 0;
  shadow_depth.stencil_write_mask = 0;
  // A stronger bias than the one on the visible faces, to keep surfaces from casting shadows on
  // themselves through depth rounding.
  shadow_depth.bias = {2, 2.0f, 0.0f};
  r.shadow_pipeline = pipeline(device, "shadow.pipeline", shadow, "vs_main", "", mesh_vertex_layout(), shadow_depth,
                               std::nullopt, shadow_layout, gpu::Topology::TriangleList, 1);

  const gpu::ColorTargetState blend{r.target_format, gpu::kAlphaBlending, true};
  // Keeps the target format but writes no colour, so the pipeline still fits a pass with a colour
  // attachment while changing only depth.
  const gpu::ColorTargetState no_color{r.target_format, std::nullopt, false};
  r.mesh_pipeline = pipeline(device, "mesh.pipeline", mesh, "vs_main", "fs_main", mesh_vertex_layout(),
                             biased(true, CompareFunction::LessEqual), blend, mesh_layout);
  // Differs from the opaque pipeline only in not writing depth: transparent faces are hidden by
  // nearer opaque ones but do not hide what is drawn after them.
  r.mesh_transparent_pipeline = pipeline(device, "mesh.transparent.pipeline", mesh, "vs_main", "fs_main",
                                         mesh_vertex_layout(), biased(false, CompareFunction::LessEqual), blend, mesh_layout);
  // The Always test without depth writes lets a highlight show through geometry in front of it and
  // leaves the depth buffer as it was. The same holds for the hover and edge highlights below.
  r.mesh_highlight_selected_pipeline =
      pipeline(device, "mesh.highlight.selected.pipeline", mesh, "vs_main", "fs_highlight_selected", mesh_vertex_layout(),
               gpu::standard_stencil(false, CompareFunction::Always), blend, mesh_layout);
  r.mesh_highlight_hover_pipeline =
      pipeline(device, "mesh.highlight.hover.pipeline", mesh, "vs_main", "fs_highlight_hover", mesh_vertex_layout(),
               gpu::standard_stencil(false, CompareFunction::Always), blend, mesh_layout);
  r.mesh_edge_highlight_selected_pipeline =
      pipeline(device, "mesh.edge_highlight.selected.pipeline", mesh, "vs_edge", "fs_edge_highlight_selected",
               mesh_edge_layout(), gpu::standard_stencil(false, CompareFunction::Always), blend, mesh_layout,
               gpu::Topology::LineList);
  r.mesh_edge_highlight_hover_pipeline =
      pipeline(device, "mesh.edge_highlight.hover.pipeline", mesh, "vs_edge", "fs_edge_highlight_hover",
               mesh_edge_layout(), gpu::standard_stencil(false, CompareFunction::Always), blend, mesh_layout,
               gpu::Topology::LineList);
  // Edges are line lists with their own vertex entry and layout. They write depth without the bias
  // that the faces have.
  r.mesh_wireframe_pipeline = pipeline(device, "mesh.wireframe.pipeline", mesh, "vs_edge", "fs_edge", mesh_edge_layout(),
                                       gpu::standard_stencil(true, CompareFunction::LessEqual), blend, mesh_layout,
                                       gpu::Topology::LineList);
  r.mesh_edge_black_pipeline = pipeline(device, "mesh.edge_black.pipeline", mesh, "vs_edge", "fs_edge_black",
                                        mesh_edge_layout(), gpu::standard_stencil(true, CompareFunction::LessEqual), blend,
                                        mesh_layout, gpu::Topology::LineList);
  // Shares shader, bias and compare with mesh.pipeline, so faces drawn again later meet equal
  // depths, which LessEqual accepts.
  r.mesh_depth_pipeline = pipeline(device, "mesh.depth.pipeline", mesh, "vs_main", "fs_main", mesh_vertex_layout(),
                                   biased(true, CompareFunction::LessEqual), no_color, mesh_layout);
}

// Needs the frame layout and target format in the record. Faces bind only the frame group, while
// images add a second group whose layout is stored in the record before the pipeline uses it.
void create_face_image_pipelines(ViewerPipelines& r, gpu::Device& device) {
  const gpu::ColorTargetState blend{r.target_format, gpu::kAlphaBlending, true};
  const gpu::ShaderModuleRef face3d = program("face3d.shader", shaders::face3d(), true);
  const gpu::PipelineLayout face_layout{"face3d.pipeline_layout", {r.frame_bgl}};
  r.face3d_pipeline = pipeline(device, "face3d.pipeline", face3d, "vs_main", "fs_main", face3d_layout(),
                               biased(true, CompareFunction::LessEqual), blend, face_layout);
  r.face3d_depth_pipeline = pipeline(device, "face3d.depth.pipeline", face3d, "vs_main", "fs_main", face3d_layout(),
                                     biased(true, CompareFunction::LessEqual),
                                     gpu::ColorTargetState{r.target_format, std::nullopt, false}, face_layout);
  r.image_bgl1 = image_layout();
  r.image_pipeline = pipeline(device, "image.pipeline", program("image.shader", shaders::image(), true), "vs_main",
                              "fs_main", image_layout_vertices(), gpu::standard_stencil(true, CompareFunction::LessEqual),
                              blend, {"image.pipeline_layout", {r.frame_bgl, r.image_bgl1}});
}

}  // namespace vorn::pipeline
