// The renderer core's small programs: background, clip mask, blit and the shadow map's depth.

#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::shaders {

// One triangle larger than the viewport covers it without a vertex buffer, so a draw needs three
// vertices and leaves no diagonal seam. Corners (-1, -1), (3, -1) and (-1, 3) get v_uv (0, 1), (2,
// 1) and (0, -1), which puts 0 to 1 across the visible part with v = 0 at the top. A kind without
// a branch of its own keeps the viewport colour, and so does SOLID_BACKGROUND; fog is mixed in
// last in either program.
std::string_view background() {
  // Fitting an image keeps its aspect by stretching the coordinates about the centre: an image of
  // aspect 2 in a view of aspect 1 divides q.y - 0.5 by 0.5, so the image spans 0.25 to 0.75 of
  // the height. Beyond that, the coordinates repeat or hold the edge texel, depending on params.z.
  return R"(
#ifdef VERTEX_STAGE
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec2 v_ndc;
#ifdef ENTRY_vs_main
void main() {
  const vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
  vec2 p = corners[gl_VertexID % 3];
  // Behind everything drawn later with the depth test.
  gl_Position = vec4(p, 0.999, 1.0);
  v_uv = vec2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
  v_ndc = p;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec2 v_ndc;
layout(location = 0) out vec4 out_color;
layout(binding = 1) uniform sampler2D background_texture;

vec2 image_coordinates(vec2 uv) {
  vec2 q = (uv - u.background_image_transform.xy) / max(abs(u.background_image_transform.zw), vec2(1e-6));
  if (u.background_image_params.y > 0.5) {
    float image_aspect = max(u.background_image_params.w, 1e-6);
    float view_aspect = max(u.viewport_size.x / max(u.viewport_size.y, 1.0), 1e-6);
    if (image_aspect > view_aspect) {
      q.y = (q.y - 0.5) / (view_aspect / image_aspect) + 0.5;
    } else {
      q.x = (q.x - 0.5) / (image_aspect / view_aspect) + 0.5;
    }
  }
  if (u.background_image_params.z > 0.5) return fract(q);
  return clamp(q, vec2(0.0), vec2(1.0));
}

vec2 environment_coordinates(vec2 ndc, float rotation) {
  vec3 d = normalize((u.environment_view * vec4(ndc, -1.0, 0.0)).xyz);
  float longitude = atan(d.x, -d.z) + rotation;
  float latitude = asin(clamp(d.y, -1.0, 1.0));
  return vec2(fract(longitude / (2.0 * PI) + 0.5), 0.5 - latitude / PI);
}

#ifdef ENTRY_fs_main
void main() {
  vec3 color = u.viewport_background.rgb;
#ifndef SOLID_BACKGROUND
  // Software rasterisers run every branch of this choice for every pixel: the solid colour, the
  // common case, has a program of its own without them.
  uint kind = uint(max(u.background_params.x, 0.0) + 0.5);
  if (kind == 2u) {
    float a = u.background_params.w;
    vec2 axis = vec2(-sin(a), cos(a));
    float c = dot(v_uv - 0.5, axis) + 0.5;
    float h = clamp(u.background_params.y, 0.0, 1.0);
    float b = max(abs(u.background_params.z) * 0.5, 0.001);
    float lower = smoothstep(h - b, h, c);
    float upper = smoothstep(h, h + b, c);
    color = mix(mix(u.background_bottom.rgb, u.background_middle.rgb, lower), u.background_top.rgb, upper);
  } else if (kind == 3u) {
    if (v_uv.y <= 0.5) {
      color = mix(u.background_top.rgb, u.background_middle.rgb, smoothstep(0.0, 0.5, v_uv.y));
    } else {
      float g = smoothstep(0.5, 1.0, v_uv.y);
      color = mix(mix(u.background_bottom.rgb, u.background_aux0.rgb, g),
                  mix(u.background_aux1.rgb, u.viewport_background.rgb, g), 0.35);
    }
  } else if (kind == 4u) {
    color = texture(background_texture, image_coordinates(v_uv)).rgb;
  } else if (kind == 5u) {
    color = texture(background_texture, environment_coordinates(v_ndc, u.background_params.w)).rgb;
  } else if (kind == 6u) {
    color = mix(u.background_bottom.rgb, u.background_top.rgb, smoothstep(0.0, 1.0, v_uv.y));
  }
#endif
  if (u.fog_params.x > 0.5 && u.fog_params.y > 0.5) {
    color = mix(color, u.fog_color.rgb, clamp(u.fog_params.w, 0.0, 1.0));
  }
  out_color = vec4(color, 1.0);
}
#endif
#endif
)";
}

// Takes vertices already in normalised device coordinates. Because the stencil is inverted rather
// than set, overlapping triangles cancel in pairs: a pixel covered twice ends as it began, one
// covered three times ends flipped. A fan over a concave outline therefore still marks its
// even-odd interior.
std::string_view clip_mask() {
  return R"(
#ifdef VERTEX_STAGE
layout(location = 0) in vec2 ndc;
#ifdef ENTRY_vs_main
void main() { gl_Position = vec4(ndc, 0.0, 1.0); }
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(location = 0) out vec4 out_color;
#ifdef ENTRY_fs_main
// The pipeline writes no colour: only the stencil inversion counts.
void main() { out_color = vec4(0.0); }
#endif
#endif
)";
}

std::string_view blit() {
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
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
layout(binding = 0) uniform sampler2D t_resolved;
layout(std140, binding = 2) uniform BlitUniforms {
  vec2 uv_offset;
  vec2 uv_scale;
} u_blit;
#ifdef ENTRY_fs_main
void main() { out_color = texture(t_resolved, v_uv * u_blit.uv_scale + u_blit.uv_offset); }
#endif
#endif
)";
}

}  // namespace vorn::shaders
