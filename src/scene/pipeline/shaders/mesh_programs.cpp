// The mesh programs (shaded triangles with lights, materials, environment, shadow and fog; edges;
// highlights), the shadow map's depth program and the batch culling compute program.

#include <string>

#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::shaders {

namespace {

// The instance record and its placement, shared by the mesh and shadow programs.
constexpr std::string_view kInstances = R"(
struct MeshInstance {
  vec4 model_row_0;
  vec4 model_row_1;
  vec4 model_row_2;
  vec4 translation_low;
  vec4 normal_row_0;
  vec4 normal_row_1;
  vec4 normal_row_2;
};
layout(std430, binding = 31) readonly buffer MeshInstances { MeshInstance mesh_instances[]; };

#ifdef VERTEX_STAGE
// The first instance of the draw: instance indices count from it.
uniform uint vorn_base_instance;

MeshInstance current_instance() {
  uint last = uint(mesh_instances.length()) - 1u;
  return mesh_instances[min(vorn_base_instance + uint(gl_InstanceID), last)];
}

vec3 instance_relative(MeshInstance inst, vec3 position, vec3 position_low) {
  precise vec3 world_high = vec3(dot(inst.model_row_0.xyz, position) + inst.model_row_0.w,
                                 dot(inst.model_row_1.xyz, position) + inst.model_row_1.w,
                                 dot(inst.model_row_2.xyz, position) + inst.model_row_2.w);
  precise vec3 world_low = vec3(dot(inst.model_row_0.xyz, position_low), dot(inst.model_row_1.xyz, position_low),
                                dot(inst.model_row_2.xyz, position_low)) + inst.translation_low.xyz;
  precise vec3 h = world_high - u.eye_high;
  precise vec3 l = world_low - u.eye_low;
  precise vec3 rel = h + l;
  return rel;
}
#endif
)";

// Depth pass over the mesh vertices: it places them with the same instance_relative as the mesh
// program, so shadow_view_proj has to take positions relative to the eye, not world positions.
// shadow_visibility in kMesh multiplies v_world_pos, which is that same relative position, by the
// same matrix; changing the space in one of the two would shift shadows off their casters.
// Attributes 0 and 3 keep the locations they have in kMesh, so one vertex layout can feed both
// programs. There is no fragment entry, as the depth comes from gl_Position alone.
constexpr std::string_view kShadow = R"(
#ifdef VERTEX_STAGE
layout(location = 0) in vec3 position;
layout(location = 3) in vec3 position_low;
#ifdef ENTRY_vs_main
void main() {
  vec3 rel = instance_relative(current_instance(), position, position_low);
  gl_Position = u.shadow_view_proj * vec4(rel, 1.0);
}
#endif
#endif
)";

// VARYING lets both stages share one list of locations. The edge entries use the short list with
// the colour alone, so they pair with vs_edge, while the highlight entries for faces pair with
// vs_main. v_world_pos is relative to the eye despite its name: fog takes its length as the
// distance, and v_eye_vec is its negative. In fs_main the normal is settled first, from screen
// derivatives when flat_shade is set, then bent by a normal map or, failing that, a bump map;
// lights, reflections and environment lookups all depend on it. Tiling mode 2 gives a map no
// weight outside the unit square.
constexpr std::string_view kMesh = R"(
#ifdef VERTEX_STAGE
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
layout(location = 3) in vec3 position_low;
layout(location = 4) in vec4 material;
layout(location = 5) in vec4 specular;
layout(location = 6) in vec2 uv_diffuse;
layout(location = 7) in vec4 ambient;
layout(location = 8) in vec4 advanced;
layout(location = 9) in uvec4 flags;
layout(location = 10) in vec2 uv_specular;
layout(location = 11) in vec2 uv_reflection;
layout(location = 12) in vec2 uv_opacity;
layout(location = 13) in vec2 uv_bump;
layout(location = 14) in vec2 uv_refraction;
layout(location = 15) in vec2 uv_normal;
#define VARYING out
#else
#define VARYING in
#endif

#if defined(ENTRY_vs_edge) || defined(ENTRY_fs_edge) || defined(ENTRY_fs_edge_black) || \
    defined(ENTRY_fs_edge_highlight_selected) || defined(ENTRY_fs_edge_highlight_hover)
layout(location = 0) VARYING vec4 v_color;
#else
layout(location = 0) VARYING vec4 v_color;
layout(location = 1) VARYING vec3 v_normal;
layout(location = 2) VARYING vec3 v_world_pos;
layout(location = 3) VARYING vec4 v_material;
layout(location = 4) VARYING vec4 v_specular;
layout(location = 5) VARYING vec3 v_eye_vec;
layout(location = 6) VARYING vec2 v_uv_diffuse;
layout(location = 7) VARYING vec4 v_ambient;
layout(location = 8) VARYING vec4 v_advanced;
layout(location = 9) flat VARYING uvec4 v_flags;
layout(location = 10) VARYING vec2 v_uv_specular;
layout(location = 11) VARYING vec2 v_uv_reflection;
layout(location = 12) VARYING vec2 v_uv_opacity;
layout(location = 13) VARYING vec2 v_uv_bump;
layout(location = 14) VARYING vec2 v_uv_refraction;
layout(location = 15) VARYING vec2 v_uv_normal;
#endif

#ifdef VERTEX_STAGE
#ifdef ENTRY_vs_main
void main() {
  MeshInstance inst = current_instance();
  vec3 rel = instance_relative(inst, position, position_low);
  gl_Position = u.view_rot * vec4(rel, 1.0);
  v_color = color;
  v_normal = normalize(vec3(dot(inst.normal_row_0.xyz, normal), dot(inst.normal_row_1.xyz, normal),
                            dot(inst.normal_row_2.xyz, normal)));
  v_world_pos = rel;
  v_material = material;
  v_specular = specular;
  v_eye_vec = -rel;
  v_uv_diffuse = uv_diffuse;
  v_ambient = ambient;
  v_advanced = advanced;
  v_flags = flags;
  v_uv_specular = uv_specular;
  v_uv_reflection = uv_reflection;
  v_uv_opacity = uv_opacity;
  v_uv_bump = uv_bump;
  v_uv_refraction = uv_refraction;
  v_uv_normal = uv_normal;
}
#endif
#ifdef ENTRY_vs_edge
void main() {
  vec3 rel = instance_relative(current_instance(), position, position_low);
  gl_Position = u.view_rot * vec4(rel, 1.0);
  v_color = color;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(location = 0) out vec4 out_color;

#ifdef ENTRY_fs_edge
void main() { out_color = vec4(v_color.rgb, 1.0); }
#endif
#ifdef ENTRY_fs_edge_black
void main() { out_color = vec4(0.0, 0.0, 0.0, 1.0); }
#endif
#ifdef ENTRY_fs_highlight_selected
void main() { out_color = vec4(mix(v_color.rgb, vec3(0.15, 0.55, 1.0), 0.60), 0.90); }
#endif
#ifdef ENTRY_fs_highlight_hover
void main() { out_color = vec4(mix(v_color.rgb, vec3(0.95, 0.55, 0.10), 0.35), 0.82); }
#endif
// Edges of a highlighted mesh where faces are not drawn, in the colours of highlighted wires.
#ifdef ENTRY_fs_edge_highlight_selected
void main() { out_color = vec4(0.15, 0.55, 1.0, 1.0); }
#endif
#ifdef ENTRY_fs_edge_highlight_hover
void main() { out_color = vec4(0.95, 0.55, 0.10, 1.0); }
#endif

#ifdef ENTRY_fs_main
layout(binding = 3) uniform sampler2D environment_texture;
layout(binding = 5) uniform sampler2DShadow shadow_texture;
layout(binding = 16) uniform sampler2D diffuse_map;
layout(binding = 17) uniform sampler2D specular_map;
layout(binding = 18) uniform sampler2D reflection_map;
layout(binding = 19) uniform sampler2D opacity_map;
layout(binding = 20) uniform sampler2D bump_map;
layout(binding = 21) uniform sampler2D refraction_map;
layout(binding = 22) uniform sampler2D normal_map;
layout(std140, binding = 30) uniform MaterialMaps {
  vec4 blends0;
  uvec4 present0;
  vec4 blends1;
  uvec4 present1;
  uvec4 tiling0;
  uvec4 tiling1;
  uvec4 render_modes;
  uvec4 source_state;
  vec4 indirect;
} maps;

float map_weight(vec2 uv, uint tiling) {
  if (tiling != 2u) return 1.0;
  return (uv.x >= 0.0 && uv.x <= 1.0 && uv.y >= 0.0 && uv.y <= 1.0) ? 1.0 : 0.0;
}

vec2 environment_uv(vec3 d) {
  d = normalize(d);
  float longitude = atan(d.x, -d.z) + u.environment_params.y;
  float latitude = asin(clamp(d.y, -1.0, 1.0));
  return vec2(fract(longitude / (2.0 * PI) + 0.5), 0.5 - latitude / PI);
}

float shadow_visibility(vec3 world_pos) {
  if (u.shadow_params.x < 0.5) return 1.0;
  vec4 clip = u.shadow_view_proj * vec4(world_pos, 1.0);
  vec3 ndc = clip.xyz / max(abs(clip.w), 1e-6);
  if (ndc.z <= 0.0 || ndc.z >= 1.0 || abs(ndc.x) > 1.0 || abs(ndc.y) > 1.0) return 1.0;
  vec2 uv = vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
  vec2 texel = 1.0 / max(vec2(textureSize(shadow_texture, 0)), vec2(1.0));
  int radius = int(clamp(ceil(u.shadow_params.z * 2.0), 0.0, 2.0));
  float depth = ndc.z - u.shadow_params.y;
  float sum = 0.0;
  float count = 0.0;
  for (int y = -2; y <= 2; ++y) {
    for (int x = -2; x <= 2; ++x) {
      if (abs(x) > radius || abs(y) > radius) continue;
      sum += texture(shadow_texture, vec3(uv + vec2(x, y) * texel, depth));
      count += 1.0;
    }
  }
  return sum / max(count, 1.0);
}

float web_factor(int i, float c) {
  if (u.light_web_rotation[i].w < 0.5) return 1.0;
  float samples[8] = float[8](u.light_web_profile_a[i].x, u.light_web_profile_a[i].y, u.light_web_profile_a[i].z,
                              u.light_web_profile_a[i].w, u.light_web_profile_b[i].x, u.light_web_profile_b[i].y,
                              u.light_web_profile_b[i].z, u.light_web_profile_b[i].w);
  float a = clamp(acos(clamp(c, -1.0, 1.0)) / PI * 7.0, 0.0, 7.0);
  int lo = int(floor(a));
  int hi = min(lo + 1, 7);
  return mix(samples[lo], samples[hi], fract(a));
}

void main() {
  bool materialed = maps.source_state.z != 0u;
  vec3 dp1 = dFdx(v_world_pos);
  vec3 dp2 = dFdy(v_world_pos);
  vec3 n = u.flat_shade > 0.5 ? normalize(cross(dp1, dp2)) : normalize(v_normal);
  bool two_sided = maps.render_modes.x != 0u;

  bool normal_present = maps.present1.z != 0u;
  vec2 tuv = normal_present ? v_uv_normal : v_uv_bump;
  vec2 duv1 = dFdx(tuv);
  vec2 duv2 = dFdy(tuv);
  float det = duv1.x * duv2.y - duv1.y * duv2.x;
  vec3 tangent = normalize(dp1);
  vec3 bitangent = normalize(cross(n, tangent));
  if (abs(det) > 1e-8) {
    tangent = normalize((dp1 * duv2.y - dp2 * duv1.y) / det);
    bitangent = normalize((-dp1 * duv2.x + dp2 * duv1.x) / det);
  }

  vec4 normal_sample = texture(normal_map, v_uv_normal);
  vec4 bump_sample = texture(bump_map, v_uv_bump);
  if (normal_present) {
    vec3 s = normal_sample.rgb * 2.0 - 1.0;
    vec3 mapped = normalize(tangent * s.x + bitangent * s.y + n * s.z);
    float w = map_weight(v_uv_normal, maps.tiling1.z);
    n = normalize(mix(n, mapped, clamp(maps.blends1.z * w * max(v_advanced.x, 0.0), 0.0, 1.0)));
  } else if (maps.present1.x != 0u) {
    float height = dot(bump_sample.rgb, vec3(0.2126, 0.7152, 0.0722));
    vec3 slope = tangent * dFdx(height) + bitangent * dFdy(height);
    float w = map_weight(v_uv_bump, maps.tiling1.x);
    n = normalize(n - slope * maps.blends1.x * w * 4.0);
  }

  vec3 albedo = v_color.rgb;
  vec4 diffuse_sample = texture(diffuse_map, v_uv_diffuse);
  if (maps.present0.x != 0u)
    albedo = mix(albedo, diffuse_sample.rgb, clamp(maps.blends0.x * map_weight(v_uv_diffuse, maps.tiling0.x), 0.0, 1.0));

  if (!materialed) {
    uint mode = uint(floor(max(u.visual_style.x, 0.0) + 0.5));
    if (mode == 2u) {
      albedo = u.viewport_background.rgb;
    } else if (mode == 3u || mode == 4u) {
      albedo = u.visual_style_color.rgb;
    } else if (mode == 5u) {
      albedo = mix(albedo, u.visual_style_color.rgb, 0.5);
    } else if (mode == 6u) {
      float luminance = dot(albedo, vec3(0.2126, 0.7152, 0.0722));
      albedo = mix(albedo, vec3(luminance), 0.3);
    }
  }

  vec3 specular_color = v_flags.x == 1u ? albedo : v_specular.rgb;
  vec4 specular_sample = texture(specular_map, v_uv_specular);
  if (maps.present0.y != 0u)
    specular_color = mix(specular_color, specular_sample.rgb,
                         clamp(maps.blends0.y * map_weight(v_uv_specular, maps.tiling0.y), 0.0, 1.0));

  vec3 view = normalize(v_eye_vec);
  float gloss = mix(2.0, 128.0, clamp(v_material.x, 0.0, 1.0));
  float r = max(v_specular.w, 1.0);
  float f0 = ((r - 1.0) / (r + 1.0)) * ((r - 1.0) / (r + 1.0));
  float fresnel = f0 + (1.0 - f0) * pow(1.0 - abs(dot(n, view)), 5.0);
  float specular_strength = clamp(1.0 + v_material.y + fresnel, 0.0, 1.5);
  float viewport_highlight = (!materialed && u.visual_style.z >= 0.0) ? max(u.visual_style.z, 0.0) : 1.0;

  float shadow = shadow_visibility(v_world_pos);
  int shadowed = int(floor(max(u.shadow_params.w, 0.0) + 0.5));

  vec3 direct = vec3(0.0);
  vec3 direct_specular = vec3(0.0);
  int lights = min(int(floor(u.lighting.x)), 4);
  for (int i = 0; i < lights; ++i) {
    vec4 P = u.light_position_type[i];
    vec4 D = u.light_direction_intensity[i];
    vec4 C = u.light_color_hotspot[i];
    vec4 A = u.light_attenuation[i];
    vec3 L = -normalize(D.xyz);
    float attenuation = 1.0;
    if (P.w > 1.5) {
      vec3 delta = P.xyz - v_world_pos;
      float d = max(length(delta), 1e-5);
      L = delta / d;
      if (A.x > 1.5) {
        attenuation /= max(d * d, 1.0);
      } else if (A.x > 0.5) {
        attenuation /= max(d, 1.0);
      }
      if (A.z > A.y) attenuation *= 1.0 - smoothstep(A.y, A.z, d);
      float cone = dot(-L, normalize(D.xyz));
      if (P.w > 2.5) attenuation *= smoothstep(A.w, C.w, cone);
      attenuation *= web_factor(i, cone);
    }
    float visibility = i == shadowed ? shadow : 1.0;
    float strength = max(D.w, 0.0) * attenuation * visibility;
    float nl = dot(n, L);
    float response = two_sided ? abs(nl) : max(nl, 0.0);
    direct += C.rgb * response * strength;
    vec3 h = normalize(L + view);
    float nh = dot(n, h);
    float half_response = two_sided ? abs(nh) : max(nh, 0.0);
    direct_specular += C.rgb * specular_color * pow(half_response, gloss) * specular_strength * viewport_highlight *
                       max(v_advanced.z, 0.0) * strength;
  }

  vec3 lit = clamp(v_ambient.rgb, 0.0, 1.0) * clamp(u.lighting.yzw, 0.0, 1.0) + albedo * clamp(direct, 0.0, 2.0) +
             direct_specular;

  if (u.environment_params.x > 0.5) {
    vec3 diffuse_env = texture(environment_texture, environment_uv(n)).rgb;
    vec3 reflected = texture(environment_texture, environment_uv(reflect(-view, n))).rgb;
    bool indirect = !materialed || maps.render_modes.z >= 2u || maps.render_modes.w != 0u;
    float bleed = indirect ? max(maps.indirect.x, 0.0) : 0.0;
    lit += albedo * diffuse_env * max(u.environment_params.z, 0.0) * bleed;
    lit += reflected * specular_color * specular_strength * viewport_highlight * max(v_advanced.z, 0.0) *
           max(u.environment_params.w, 0.0);
  }

  vec4 reflection_sample = texture(reflection_map, v_uv_reflection);
  if (maps.present0.z != 0u)
    lit = mix(lit, reflection_sample.rgb,
              clamp(maps.blends0.z * map_weight(v_uv_reflection, maps.tiling0.z) * v_material.y * max(v_advanced.z, 0.0),
                    0.0, 1.0));
  vec4 refraction_sample = texture(refraction_map, v_uv_refraction);
  if (maps.present1.y != 0u)
    lit = mix(lit, refraction_sample.rgb,
              clamp(maps.blends1.y * map_weight(v_uv_refraction, maps.tiling1.y) * v_ambient.a * max(v_advanced.w, 0.0),
                    0.0, 1.0));

  vec3 rgb = mix(lit, albedo, clamp(v_material.z, 0.0, 1.0));
  if (v_flags.w == 1u) rgb = lit + albedo * max(v_material.w, 0.0);

  float contrast = 1.0 + clamp(u.view_tone.y, -1.0, 1.0);
  rgb = (rgb - 0.5) * contrast + 0.5;
  rgb += clamp(u.view_tone.x, -1.0, 1.0) * 0.5;
  rgb *= max(1.0 + u.visual_style.w, 0.0);

  if (u.fog_params.x > 0.5) {
    float range = max(u.fog_distances.y - u.fog_distances.x, 1e-6);
    float position = clamp((length(v_world_pos) - u.fog_distances.x) / range, 0.0, 1.0);
    float density = mix(u.fog_params.z, u.fog_params.w, position);
    rgb = mix(rgb, u.fog_color.rgb, clamp(density, 0.0, 1.0));
  }

  float a = v_color.a;
  vec4 opacity_sample = texture(opacity_map, v_uv_opacity);
  if (maps.present0.w != 0u)
    a *= mix(1.0, opacity_sample.r, clamp(maps.blends0.w * map_weight(v_uv_opacity, maps.tiling0.w), 0.0, 1.0));
  a *= 1.0 - clamp(v_ambient.a * max(v_advanced.w, 0.0), 0.0, 0.95);
  a *= clamp(u.visual_style.y, 0.0, 1.0);
  out_color = vec4(rgb, u.transparency_enable > 0.5 ? a : 1.0);
}
#endif
#endif
)";

// Each item owns a fixed slot in four argument buffers: 5 words for the three indexed draws and 4
// for the edge draw, so item 3 writes from word 15 and word 12. A culled batch keeps its slot with
// zero instances, which leaves other offsets unchanged. The bits of the corner index choose min or
// max per axis; corner 5 takes max x, min y, max z. A corner at or behind the eye plane has no
// usable projection, so the box counts as visible. The limit of 1.5 instead of 1 leaves a margin
// around the view, and depth is not tested.
constexpr std::string_view kMeshCull = R"(
#ifdef COMPUTE_STAGE
layout(local_size_x = 64) in;
layout(std140, binding = 0) uniform CullUniform {
  mat4 view_rot;
  vec4 eye;
  uvec4 count;
} cull;
struct CullItem {
  vec4 min_corner;
  vec4 max_corner;
  uvec4 counts;
  uvec4 info;
};
layout(std430, binding = 1) readonly buffer Items { CullItem items[]; };
layout(std430, binding = 2) buffer Opaque { uint opaque[]; };
layout(std430, binding = 3) buffer Transparent { uint transparent[]; };
layout(std430, binding = 4) buffer Wire { uint wire[]; };
layout(std430, binding = 5) buffer Edge { uint edge[]; };

bool chunk_visible(CullItem item) {
  if (item.info.y == 0u) return false;
  vec2 lo = vec2(1e30);
  vec2 hi = vec2(-1e30);
  for (uint corner = 0u; corner < 8u; ++corner) {
    vec3 p = vec3((corner & 1u) != 0u ? item.max_corner.x : item.min_corner.x,
                  (corner & 2u) != 0u ? item.max_corner.y : item.min_corner.y,
                  (corner & 4u) != 0u ? item.max_corner.z : item.min_corner.z);
    vec4 clip = cull.view_rot * vec4(p - cull.eye.xyz, 1.0);
    // A box that touches or crosses the eye plane stays visible.
    if (clip.w <= 1e-6) return true;
    vec2 ndc = clip.xy / clip.w;
    lo = min(lo, ndc);
    hi = max(hi, ndc);
  }
  return !(hi.x < -1.5 || lo.x > 1.5 || hi.y < -1.5 || lo.y > 1.5);
}

#ifdef ENTRY_main
void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i >= cull.count.x) return;
  CullItem item = items[i];
  uint instances = chunk_visible(item) ? item.info.x : 0u;
  uint o = i * 5u;
  opaque[o] = item.counts.x; opaque[o + 1u] = instances; opaque[o + 2u] = 0u; opaque[o + 3u] = 0u; opaque[o + 4u] = 0u;
  transparent[o] = item.counts.y; transparent[o + 1u] = instances; transparent[o + 2u] = 0u; transparent[o + 3u] = 0u;
  transparent[o + 4u] = 0u;
  wire[o] = item.counts.z; wire[o + 1u] = instances; wire[o + 2u] = 0u; wire[o + 3u] = 0u; wire[o + 4u] = 0u;
  uint e = i * 4u;
  edge[e] = item.counts.w; edge[e + 1u] = instances; edge[e + 2u] = 0u; edge[e + 3u] = 0u;
}
#endif
#endif
)";

}  // namespace

// The instance declarations go in front because GLSL needs MeshInstance, current_instance and
// instance_relative declared before the body calls them. Both pieces read the block u, so the text
// of uniforms_block() has to precede the result when the vertex stage is compiled.
std::string_view shadow() {
  // A function-local static is built on the first call and once only, even if several threads
  // arrive together. It has to own the joined text: two string views cannot be joined without a
  // buffer, and the callers get only a view of it.
  static const std::string text = std::string(kInstances) + std::string(kShadow);
  // The view points into the static string, so it stays valid until static destruction at program
  // exit; with a plain local string it would dangle on return.
  return text;
}

// Lights in fs_main go by the w of their position: up to 1.5 directional, above 1.5 placed, above
// 2.5 also limited to a cone between the cosines A.w and C.w, where A.w must be the smaller for
// smoothstep to be defined. At most 4 lights are read, the size of the uniform arrays. Falloff
// divides by at least 1, so nothing brightens within one unit of a light. A web profile has 8
// samples from 0 to 180 degrees: at 90 degrees the index is 3.5, the mean of samples 3 and 4.
std::string_view mesh() {
  // The storage line inside kInstances must stay identical, character for character, to
  // kMeshInstancesStorageLine, since replace_line compares whole lines and would otherwise leave
  // the text unchanged without any error. After the swap the array has one element, so length() is
  // 1 and the clamp in current_instance yields index 0 whatever the base instance. With storage,
  // the clamp makes an index past the end read the last record. The base comes from a uniform
  // because gl_InstanceID counts from 0 in every draw.
  static const std::string text = std::string(kInstances) + std::string(kMesh);
  // Shadow filtering in this source follows shadow_params.z: 0 gives one tap, 0.5 a radius of 1
  // and 9 taps, anything above 0.5 a radius of 2 and 25 taps. Points outside the shadow map count
  // as lit. Only the light whose index equals the rounded shadow_params.w is dimmed by the result.
  return text;
}

// Returned without joining, as the literal has static storage and uses neither the instance
// records nor the block u; its camera comes from its own block at binding 0. The local size is 64,
// so two groups over 100 items leave 28 invocations past the end, which return before touching a
// buffer.
std::string_view mesh_cull() { return kMeshCull; }

// Vertices are placed by eye_relative, without instance records, so positions must already be in
// world space, split into high and low parts. The draw-order shift is multiplied by clip.w so that
// it is still the same amount after the perspective divide: a draw_depth of 10 lowers the final
// depth by 0.01 at any distance. Colour and draw_depth sit at locations 1 and 2, where kMesh has
// its normal and colour, so the two programs cannot share a vertex layout.
std::string_view face3d() {
  // The text relies on u, eye_relative and DRAW_ORDER_BIAS, so uniforms_block() has to come before
  // it. draw_depth is a vertex attribute, which lets faces of different order share one draw,
  // provided the corners of a face carry the same value; otherwise the shift would tilt the face
  // in depth.
  return R"(
#ifdef VERTEX_STAGE
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in float draw_depth;
layout(location = 3) in vec3 position_low;
layout(location = 0) out vec4 v_color;
#ifdef ENTRY_vs_main
void main() {
  vec4 clip = u.view_rot * vec4(eye_relative(position, position_low), 1.0);
  clip.z -= draw_depth * DRAW_ORDER_BIAS * clip.w;
  gl_Position = clip;
  v_color = color;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(location = 0) in vec4 v_color;
layout(location = 0) out vec4 out_color;
#ifdef ENTRY_fs_main
// Translucent fills mix with what lies under them only while transparency is shown, as wires do.
void main() { out_color = vec4(v_color.rgb, u.transparency_enable > 0.5 ? v_color.a : 1.0); }
#endif
#endif
)";
}

// Unlike face3d, the draw order comes from the uniform block, so pictures with different order or
// opacity need their own parameters and cannot share one draw without a change here. The low part
// of the position is at location 2, not 3. Opacity multiplies the alpha of the picture: 0.8 in the
// texture with an opacity of 0.5 gives 0.4. That alpha is written whatever transparency_enable
// says, so transparent parts of a picture keep their alpha while fills turn opaque.
std::string_view image() {
  // By the group rule, block binding 18 is group 1 binding 2 and sampler binding 16 is group 1
  // binding 0. The two padding floats round the block up to 16 bytes, the size std140 gives it, so
  // the data uploaded for it must have that size and order. The shader text needs uniforms_block()
  // ahead of it for u, eye_relative and the bias.
  return R"(
layout(std140, binding = 18) uniform ImageParams {
  float opacity;
  float draw_depth;
  float _pad1;
  float _pad2;
} params;

#ifdef VERTEX_STAGE
layout(location = 0) in vec3 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec3 pos_low;
layout(location = 0) out vec2 v_uv;
#ifdef ENTRY_vs_main
void main() {
  vec4 clip = u.view_rot * vec4(eye_relative(pos, pos_low), 1.0);
  clip.z -= params.draw_depth * DRAW_ORDER_BIAS * clip.w;
  gl_Position = clip;
  v_uv = uv;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(binding = 16) uniform sampler2D picture;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
#ifdef ENTRY_fs_main
void main() {
  vec4 c = texture(picture, v_uv);
  out_color = vec4(c.rgb, c.a * params.opacity);
}
#endif
#endif
)";
}

}  // namespace vorn::shaders
