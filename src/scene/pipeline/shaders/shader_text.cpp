/*
 * Provides the GLSL text that other programs build on and a helper that edits shader sources line
 * by line. The uniform block and its functions must stand before any body that uses u,
 * eye_relative or trunc_mod. The helper works on the finished text and returns a new string,
 * leaving the source as it was.
 */
#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::shaders {

// Only a whole line matches, so extra indentation or a trailing carriage return prevents the
// replacement; an empty `line` matches blank lines.
std::string replace_line(std::string_view source, std::string_view line, std::string_view replacement) {
  std::string out;
  out.reserve(source.size());
  while (!source.empty()) {
    const std::size_t end = source.find('\n');
    const std::string_view current = source.substr(0, end);
    out += current == line ? replacement : current;
    // The last line had no newline, so none is added; a source that ends in one leaves the loop
    // through the empty check and keeps it.
    if (end == std::string_view::npos) break;
    out += '\n';
    source.remove_prefix(end + 1);
  }
  return out;
}

std::string_view uniforms_block() {
  // Member order and padding are a byte contract with the uploaded buffer: under std140 the first
  // eight floats fill 32 bytes, so view_rot starts at offset 32, and each eye vec3 is padded to
  // 16.
  return R"(
layout(std140, binding = 0) uniform ViewerUniforms {
  vec2 viewport_size;
  float world_per_pixel;
  float lwdisplay_enable;
  float flat_shade;
  float transparency_enable;
  float linetype_scale;
  float _pad;
  mat4 view_rot;
  vec3 eye_high;
  float _pad_eh;
  vec3 eye_low;
  float _pad_el;
  vec4 light_position_type[4];
  vec4 light_direction_intensity[4];
  vec4 light_color_hotspot[4];
  vec4 light_attenuation[4];
  vec4 lighting;
  vec4 visual_style;
  vec4 visual_style_color;
  vec4 viewport_background;
  vec4 view_tone;
  vec4 background_top;
  vec4 background_middle;
  vec4 background_bottom;
  vec4 background_aux0;
  vec4 background_aux1;
  vec4 background_params;
  vec4 background_image_params;
  vec4 background_image_transform;
  vec4 environment_params;
  mat4 environment_view;
  mat4 shadow_view_proj;
  vec4 shadow_params;
  vec4 fog_color;
  vec4 fog_params;
  vec4 fog_distances;
  vec4 light_web_profile_a[4];
  vec4 light_web_profile_b[4];
  vec4 light_web_rotation[4];
} u;

const float DRAW_ORDER_BIAS = 0.001;
const float PI = 3.14159265359;

// The position relative to the eye from high and low parts: the difference of the high parts is
// exact for operands of like magnitude, the residual difference restores what both lose.
vec3 eye_relative(vec3 high, vec3 low) {
  precise vec3 h = high - u.eye_high;
  precise vec3 l = low - u.eye_low;
  precise vec3 rel = h + l;
  return rel;
}

// WGSL's truncated remainder, which keeps the sign of the dividend.
float trunc_mod(float x, float y) { return x - y * trunc(x / y); }
)";
}

}  // namespace vorn::shaders
