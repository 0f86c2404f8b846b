// The ViewCube's programs: the flat-coloured cube and ring with their outlines, the composite onto the
// frame, and the label quads.

#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::shaders {

// place() rotates the point before projecting it, and both vertex entries call it, so the outlines
// land exactly on the faces they frame. The line entries neither write nor read the colour and
// region.
std::string_view viewcube() {
  // The region travels as an interpolated float, hence the tolerance of 0.001, and the corners of
  // a triangle must carry the same region. A negative hover_region.x means no hover, even for a
  // region of the same value.
  return R"(
layout(std140, binding = 0) uniform ViewCubeUniforms {
  mat4 view_proj;
  mat4 rotation;
  vec4 hover_region;
} vc;

#ifdef VERTEX_STAGE
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 color;
layout(location = 3) in float region_f;
layout(location = 0) out vec3 v_color;
layout(location = 1) out float v_region;
vec4 place(vec3 p) {
  vec3 rotated = (vc.rotation * vec4(p, 1.0)).xyz;
  return vc.view_proj * vec4(rotated, 1.0);
}
#ifdef ENTRY_vs_main
void main() {
  gl_Position = place(pos);
  v_color = color;
  v_region = region_f;
}
#endif
#ifdef ENTRY_line_vs_main
void main() { gl_Position = place(pos); }
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(location = 0) in vec3 v_color;
layout(location = 1) in float v_region;
layout(location = 0) out vec4 out_color;
#ifdef ENTRY_fs_main
void main() {
  bool hovered = abs(v_region - vc.hover_region.x) < 0.001 && vc.hover_region.x >= 0.0;
  out_color = vec4(hovered ? vec3(0.20, 0.72, 0.66) : v_color, 1.0);
}
#endif
#ifdef ENTRY_line_fs_main
void main() { out_color = vec4(0.05, 0.08, 0.13, 1.0); }
#endif
#endif
)";
}

// The corners come from gl_VertexID, so a draw of six vertices needs no vertex attributes.
std::string_view viewcube_composite() {
  // The top left corner takes uv (0, 0), so v runs downwards. uv_scale restricts the read to part
  // of the texture: 0.5 samples the first half along that axis.
  return R"(
#ifdef VERTEX_STAGE
layout(location = 0) out vec2 v_uv;
#ifdef ENTRY_vs_main
void main() {
  const vec2 corners[6] = vec2[6](vec2(-1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, 1.0),
                                  vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0));
  const vec2 uvs[6] = vec2[6](vec2(0.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 0.0),
                              vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(1.0, 0.0));
  gl_Position = vec4(corners[gl_VertexID % 6], 0.0, 1.0);
  v_uv = uvs[gl_VertexID % 6];
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(binding = 0) uniform sampler2D resolved;
layout(std140, binding = 2) uniform CompositeUniforms {
  vec2 uv_scale;
  vec2 _pad;
} composite;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
#ifdef ENTRY_fs_main
void main() { out_color = texture(resolved, v_uv * composite.uv_scale); }
#endif
#endif
)";
}

// Positions are in pixels from the top left: on a screen 200 wide, x = 50 becomes -0.5. With w at
// 1, pos.z is the clip depth unchanged.
std::string_view viewcube_text() {
  // The red channel of the atlas scales the alpha. Nothing is discarded, so empty parts of a label
  // quad still produce fragments with zero alpha.
  return R"(
#ifdef VERTEX_STAGE
layout(std140, binding = 0) uniform LabelUniforms {
  vec2 screen;
  vec2 _pad;
} labels;
layout(location = 0) in vec3 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_color;
#ifdef ENTRY_vs_main
void main() {
  vec2 ndc = vec2(pos.x / labels.screen.x * 2.0 - 1.0, 1.0 - pos.y / labels.screen.y * 2.0);
  gl_Position = vec4(ndc, pos.z, 1.0);
  v_uv = uv;
  v_color = color;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(binding = 2) uniform sampler2D label_atlas;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_color;
layout(location = 0) out vec4 out_color;
#ifdef ENTRY_fs_main
void main() {
  float a = texture(label_atlas, v_uv).r;
  out_color = vec4(v_color.rgb, v_color.a * a);
}
#endif
#endif
)";
}

}  // namespace vorn::shaders
