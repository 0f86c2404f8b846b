#pragma once

// The fixed descriptions the viewer's pipelines are built from: bind group layouts, vertex layouts and
// the program modules. Pure data, shared by every record.

#include <string>
#include <string_view>

#include "scene/pipeline/device/gpu_device.hpp"

namespace vorn::pipeline {

// Bind group layouts.
gpu::BindGroupLayoutRef frame_layout();         // "viewer.frame_bgl"
gpu::BindGroupLayoutRef shadow_frame_layout();  // "shadow.frame_bgl"
gpu::BindGroupLayoutRef wire_const_layout();    // "wire_const.bgl"
// "wire_pull.bgl": the constants (0) and the instance records (1) of wires drawn without instancing.
gpu::BindGroupLayoutRef wire_pull_layout();
gpu::BindGroupLayoutRef wipeout_layout();       // "wipeout.bgl1"
// "mesh.material.bgl": binding 15 (the instances) is a storage buffer, or a uniform block on devices
// without storage buffers.
gpu::BindGroupLayoutRef mesh_material_layout(bool storage_instances);
gpu::BindGroupLayoutRef image_layout();         // "image.bgl1"
gpu::BindGroupLayoutRef text_atlas_layout();    // "text.atlas.bgl"
gpu::BindGroupLayoutRef blit_layout();          // "blit.bgl"
gpu::BindGroupLayoutRef mesh_cull_layout();     // "mesh.cull.bgl"
gpu::BindGroupLayoutRef hatch_texture_layout(); // "hatch.texture.bgl1"
gpu::BindGroupLayoutRef hatch_storage_layout(); // "hatch.bgl"

// Vertex layouts.
gpu::VertexBufferLayout packed_wire_layout();   // 124 bytes per instance
gpu::VertexBufferLayout storage_wire_layout();  // 64 bytes per instance
gpu::VertexBufferLayout mesh_vertex_layout();   // 188 bytes per vertex
gpu::VertexBufferLayout mesh_edge_layout();
gpu::VertexBufferLayout face3d_layout();        // 44 bytes
gpu::VertexBufferLayout image_layout_vertices(); // 32 bytes
gpu::VertexBufferLayout clip_boundary_layout(); // 8 bytes
gpu::VertexBufferLayout fill_rectangle_layout(); // 16 bytes: wipeout vertices (x, y, z)
gpu::VertexBufferLayout texture_fill_vertex_layout(); // 16 bytes: texture-path hatch vertices (x, y, z, draw depth)
gpu::VertexBufferLayout text_vertex_layout();   // 52 bytes

// A program module: its text with the uniform block in front when it reads it.
gpu::ShaderModuleRef program(std::string label, std::string_view source, bool with_uniforms,
                             std::string_view defines = {});

}  // namespace vorn::pipeline
