#pragma once

// The GLSL 450 sources of the viewer's programs, kept in the executable. A source holds every entry
// point of its program; the device compiles one stage at a time with VERTEX_STAGE, FRAGMENT_STAGE or
// COMPUTE_STAGE and ENTRY_<name> defined. Group g binding b of a program is GL binding g * 16 + b.

#include <string>
#include <string_view>

namespace vorn::shaders {

// The viewer's uniform block (std140, group 0 binding 0), included by every program that reads it.
std::string_view uniforms_block();

std::string_view background();
std::string_view clip_mask();
std::string_view blit();
std::string_view shadow();
// The wire program body; the packed program is it with PACKED_WIRES defined.
std::string_view wire();
std::string_view text();
std::string_view wipeout();
std::string_view hatch_texture();
std::string_view hatch_storage();
std::string_view mesh();
std::string_view mesh_cull();
std::string_view face3d();
std::string_view image();
std::string_view viewcube();
std::string_view viewcube_composite();
std::string_view viewcube_text();

// The storage declaration of the mesh instances, and what replaces it on devices without storage
// buffers (one instance per draw, read from a uniform block).
inline constexpr std::string_view kMeshInstancesStorageLine =
    "layout(std430, binding = 31) readonly buffer MeshInstances { MeshInstance mesh_instances[]; };";
inline constexpr std::string_view kMeshInstancesUniformLine =
    "layout(std140, binding = 31) uniform MeshInstances { MeshInstance mesh_instances[1]; };";

// The source with every occurrence of one whole line replaced.
std::string replace_line(std::string_view source, std::string_view line, std::string_view replacement);

}  // namespace vorn::shaders
