/*
 * Declares as plain data what the viewer's shaders read: bind group layouts, vertex attribute
 * tables and program text. A bind group layout is built on the first call of its function and kept
 * in a local static, so later calls share one object and the first may come from any thread.
 * Vertex layouts and program modules are made anew on each call. The binding and location numbers
 * must agree with the shader text, and the offsets and strides with the records written into the
 * buffers.
 */
#include "scene/pipeline/pipeline_tables.hpp"

#include <memory>
#include <vector>

#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::pipeline {

namespace {

using gpu::BindingKind;
using gpu::VertexFormat;
namespace Stage = gpu::ShaderStage;

// Stage flags are bits, so the OR makes a binding visible to both stages.
constexpr std::uint32_t kVF = Stage::Vertex | Stage::Fragment;

// An entry holds the binding number, the stages that see it and its kind. A texture read through a
// sampler adds a fourth value, the binding number of that sampler in the same layout.
gpu::BindGroupLayoutRef layout(std::string label, std::vector<gpu::BindGroupLayoutEntry> entries) {
  return std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{std::move(label), std::move(entries)});
}

// An attribute holds its format, its byte offset in the record and its shader location. The stride
// is the distance between records and may exceed the bytes the attributes read.
gpu::VertexBufferLayout vertices(std::uint32_t stride, gpu::StepMode step, std::vector<gpu::VertexAttribute> attributes) {
  return gpu::VertexBufferLayout{stride, step, std::move(attributes)};
}

}  // namespace

// Each texture is followed by its sampler: 1 with 2, 3 with 4, and the depth texture 5 with the
// comparison sampler 6. Only the uniform block at 0 is seen by the vertex stage too.
gpu::BindGroupLayoutRef frame_layout() {
  static const auto l = layout("viewer.frame_bgl", {{0, kVF, BindingKind::UniformBuffer},
                                                    {1, Stage::Fragment, BindingKind::FloatTexture, 2},
                                                    {2, Stage::Fragment, BindingKind::FilteringSampler},
                                                    {3, Stage::Fragment, BindingKind::FloatTexture, 4},
                                                    {4, Stage::Fragment, BindingKind::FilteringSampler},
                                                    {5, Stage::Fragment, BindingKind::DepthTexture, 6},
                                                    {6, Stage::Fragment, BindingKind::ComparisonSampler}});
  return l;
}

// Binds nothing for the fragment stage, so a program using this group can read the block only
// while placing vertices.
gpu::BindGroupLayoutRef shadow_frame_layout() {
  static const auto l = layout("shadow.frame_bgl", {{0, Stage::Vertex, BindingKind::UniformBuffer}});
  return l;
}

gpu::BindGroupLayoutRef wire_const_layout() {
  static const auto l = layout("wire_const.bgl", {{0, Stage::Vertex, BindingKind::ReadOnlyStorageBuffer}});
  return l;
}

// Binding 0 is declared as in wire_const_layout, but a group made for one layout does not fit the
// other, since this one also demands binding 1.
gpu::BindGroupLayoutRef wire_pull_layout() {
  static const auto l = layout("wire_pull.bgl", {{0, Stage::Vertex, BindingKind::ReadOnlyStorageBuffer},
                                                 {1, Stage::Vertex, BindingKind::ReadOnlyStorageBuffer}});
  return l;
}

gpu::BindGroupLayoutRef wipeout_layout() {
  static const auto l = layout("wipeout.bgl1", {{0, kVF, BindingKind::UniformBuffer},
                                                {1, Stage::Fragment, BindingKind::UniformBuffer},
                                                {2, Stage::Fragment, BindingKind::UniformBuffer}});
  return l;
}

// Both variants are built on the first call, whichever is asked for, and differ in binding 15
// alone. A pipeline and its bind groups must be made with the same flag, or their layouts do not
// match.
gpu::BindGroupLayoutRef mesh_material_layout(bool storage_instances) {
  const auto make = [](bool storage) {
    std::vector<gpu::BindGroupLayoutEntry> entries;
    // Textures take bindings 0 to 6 and their samplers follow in the same order at 7 to 13, so
    // texture i pairs with sampler i + 7: texture 2 with sampler 9.
    for (std::uint32_t i = 0; i < 7; ++i)
      entries.push_back({i, Stage::Fragment, BindingKind::FloatTexture, static_cast<std::int32_t>(i + 7)});
    for (std::uint32_t i = 7; i < 14; ++i) entries.push_back({i, Stage::Fragment, BindingKind::FilteringSampler});
    entries.push_back({14, Stage::Fragment, BindingKind::UniformBuffer});
    entries.push_back({15, Stage::Vertex, storage ? BindingKind::ReadOnlyStorageBuffer : BindingKind::UniformBuffer});
    return layout("mesh.material.bgl", std::move(entries));
  };
  static const auto storage = make(true);
  static const auto uniform = make(false);
  return storage_instances ? storage : uniform;
}

gpu::BindGroupLayoutRef image_layout() {
  static const auto l = layout("image.bgl1", {{0, Stage::Fragment, BindingKind::FloatTexture, 1},
                                              {1, Stage::Fragment, BindingKind::FilteringSampler},
                                              {2, kVF, BindingKind::UniformBuffer}});
  return l;
}

gpu::BindGroupLayoutRef text_atlas_layout() {
  static const auto l = layout("text.atlas.bgl", {{0, Stage::Fragment, BindingKind::FloatTextureArray, 1},
                                                  {1, Stage::Fragment, BindingKind::FilteringSampler}});
  return l;
}

gpu::BindGroupLayoutRef blit_layout() {
  static const auto l = layout("blit.bgl", {{0, Stage::Fragment, BindingKind::FloatTexture, 1},
                                            {1, Stage::Fragment, BindingKind::FilteringSampler},
                                            {2, Stage::Fragment, BindingKind::UniformBuffer}});
  return l;
}

// The compute stage reads the uniform block at 0 and the records at 1, and may write the four
// storage buffers at 2 to 5.
gpu::BindGroupLayoutRef mesh_cull_layout() {
  static const auto l = layout("mesh.cull.bgl", {{0, Stage::Compute, BindingKind::UniformBuffer},
                                                 {1, Stage::Compute, BindingKind::ReadOnlyStorageBuffer},
                                                 {2, Stage::Compute, BindingKind::StorageBuffer},
                                                 {3, Stage::Compute, BindingKind::StorageBuffer},
                                                 {4, Stage::Compute, BindingKind::StorageBuffer},
                                                 {5, Stage::Compute, BindingKind::StorageBuffer}});
  return l;
}

// The texture is declared unfilterable and has no sampler beside it, so a shader has to fetch its
// texels by integer position.
gpu::BindGroupLayoutRef hatch_texture_layout() {
  static const auto l = layout("hatch.texture.bgl1", {{0, kVF, BindingKind::UniformBuffer},
                                                      {1, Stage::Fragment, BindingKind::UnfilterableTexture}});
  return l;
}

gpu::BindGroupLayoutRef hatch_storage_layout() {
  static const auto l = layout("hatch.bgl", {{0, kVF, BindingKind::ReadOnlyStorageBuffer},
                                             {1, kVF, BindingKind::ReadOnlyStorageBuffer},
                                             {2, kVF, BindingKind::ReadOnlyStorageBuffer},
                                             {3, kVF, BindingKind::ReadOnlyStorageBuffer},
                                             {4, kVF, BindingKind::ReadOnlyStorageBuffer}});
  return l;
}

// The attributes cover all 124 bytes without a gap, though locations do not follow byte order:
// locations 0, 7, 1 and 8 sit at bytes 0, 12, 24 and 36. Moving a field means changing its offset
// here and keeping its location.
gpu::VertexBufferLayout packed_wire_layout() {
  return vertices(124, gpu::StepMode::Instance,
                  {{VertexFormat::Float32x3, 0, 0},
                   {VertexFormat::Float32x3, 24, 1},
                   {VertexFormat::Unorm8x4, 48, 2},
                   {VertexFormat::Float32x4, 52, 3},
                   {VertexFormat::Float32x4, 68, 4},
                   {VertexFormat::Float32x4, 84, 5},
                   {VertexFormat::Float32x4, 100, 6},
                   {VertexFormat::Float32x3, 12, 7},
                   {VertexFormat::Float32x3, 36, 8},
                   {VertexFormat::Float32x2, 116, 9}});
}

// The first 48 bytes hold four positions as in packed_wire_layout, but at locations 0, 2, 1 and 3,
// so a shader written for one layout cannot take the other. The last field packs two 16-bit
// fractions into bytes 60 to 63.
gpu::VertexBufferLayout storage_wire_layout() {
  return vertices(64, gpu::StepMode::Instance,
                  {{VertexFormat::Float32x3, 0, 0},
                   {VertexFormat::Float32x3, 24, 1},
                   {VertexFormat::Float32x3, 12, 2},
                   {VertexFormat::Float32x3, 36, 3},
                   {VertexFormat::Float32, 48, 4},
                   {VertexFormat::Float32, 52, 5},
                   {VertexFormat::Uint32, 56, 6},
                   {VertexFormat::Unorm16x2, 60, 7}});
}

// Sixteen attributes fill locations 0 to 15 and all 188 bytes; the last starts at 180 and takes 8.
// A new field therefore needs a larger stride here and in mesh_edge_layout.
gpu::VertexBufferLayout mesh_vertex_layout() {
  return vertices(188, gpu::StepMode::Vertex,
                  {{VertexFormat::Float32x3, 0, 0},
                   {VertexFormat::Float32x3, 12, 1},
                   {VertexFormat::Float32x4, 24, 2},
                   {VertexFormat::Float32x3, 40, 3},
                   {VertexFormat::Float32x4, 52, 4},
                   {VertexFormat::Float32x4, 68, 5},
                   {VertexFormat::Float32x2, 84, 6},
                   {VertexFormat::Float32x4, 92, 7},
                   {VertexFormat::Float32x4, 108, 8},
                   {VertexFormat::Uint32x4, 124, 9},
                   {VertexFormat::Float32x2, 140, 10},
                   {VertexFormat::Float32x2, 148, 11},
                   {VertexFormat::Float32x2, 156, 12},
                   {VertexFormat::Float32x2, 164, 13},
                   {VertexFormat::Float32x2, 172, 14},
                   {VertexFormat::Float32x2, 180, 15}});
}

// Keeps the stride, offsets and locations of mesh_vertex_layout for the three fields it reads, so
// the same vertex buffer serves both. Changing either layout alone would make this one read the
// wrong bytes.
gpu::VertexBufferLayout mesh_edge_layout() {
  return vertices(188, gpu::StepMode::Vertex,
                  {{VertexFormat::Float32x3, 0, 0}, {VertexFormat::Float32x4, 24, 2}, {VertexFormat::Float32x3, 40, 3}});
}

gpu::VertexBufferLayout face3d_layout() {
  return vertices(44, gpu::StepMode::Vertex,
                  {{VertexFormat::Float32x3, 0, 0},
                   {VertexFormat::Float32x4, 12, 1},
                   {VertexFormat::Float32, 28, 2},
                   {VertexFormat::Float32x3, 32, 3}});
}

gpu::VertexBufferLayout image_layout_vertices() {
  return vertices(32, gpu::StepMode::Vertex,
                  {{VertexFormat::Float32x3, 0, 0}, {VertexFormat::Float32x2, 12, 1}, {VertexFormat::Float32x3, 20, 2}});
}

gpu::VertexBufferLayout clip_boundary_layout() {
  return vertices(8, gpu::StepMode::Vertex, {{VertexFormat::Float32x2, 0, 0}});
}

// Reads 12 of each record's 16 bytes; the stride steps over the last four.
gpu::VertexBufferLayout fill_rectangle_layout() {
  return vertices(16, gpu::StepMode::Vertex, {{VertexFormat::Float32x3, 0, 0}});
}

gpu::VertexBufferLayout texture_fill_vertex_layout() {
  return vertices(16, gpu::StepMode::Vertex, {{VertexFormat::Float32x4, 0, 0}});
}

// The fields are packed end to end: 12 + 12 + 8 + 16 + 4 = 52 bytes.
gpu::VertexBufferLayout text_vertex_layout() {
  return vertices(52, gpu::StepMode::Vertex,
                  {{VertexFormat::Float32x3, 0, 0},
                   {VertexFormat::Float32x3, 12, 1},
                   {VertexFormat::Float32x2, 24, 2},
                   {VertexFormat::Float32x4, 32, 3},
                   {VertexFormat::Float32, 48, 4}});
}

// Joins the text in a fixed order: defines, uniform block, source. The defines come first so that
// they hold for everything after them, and the block precedes the source that uses its names.
// Nothing is cached, so a repeated call gives a separate module.
gpu::ShaderModuleRef program(std::string label, std::string_view source, bool with_uniforms, std::string_view defines) {
  std::string text(defines);
  if (with_uniforms) text += shaders::uniforms_block();
  text += source;
  return std::make_shared<const gpu::ShaderModule>(gpu::ShaderModule{std::move(label), std::move(text)});
}

}  // namespace vorn::pipeline
