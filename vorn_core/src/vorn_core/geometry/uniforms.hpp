/*
 * Fixes the memory layout of one 992-byte block of floats. The struct is built from floats and
 * float arrays alone, which need only 4-byte alignment, so the compiler adds no padding of its own
 * and the gaps std140 asks for have to be spelled out as pad members. The asserts after it pin the
 * offset of each member by name, so adding, dropping, resizing or swapping members stops the
 * build. They check the C++ side alone: the shader's block has to change in the same step.
 */
#pragma once

// The uniform block shared byte for byte with the viewer's shaders (std140 layout).

#include <array>
#include <cstddef>

namespace vorn {

using Vec4f = std::array<float, 4>;
// A 4 x 4 matrix as the shaders read it: four columns of four.
using Mat4f = std::array<Vec4f, 4>;
using Vec4fx4 = std::array<Vec4f, 4>;

// No member has a default value: `Uniforms u;` leaves the floats indeterminate, while `Uniforms{}`
// zeroes them, pads included.
struct Uniforms {
  std::array<float, 2> viewport_size;
  float world_per_pixel;
  float lwdisplay_enable;
  float flat_shade;
  float transparency_enable;
  float linetype_scale;
  // The seven floats before this end at byte 28, and a std140 matrix starts on a multiple of 16,
  // here 32.
  float _pad;
  Mat4f view_rot;
  std::array<float, 3> eye_high;
  // A std140 vec3 is aligned to 16 bytes but fills only 12, so without this float eye_low would
  // sit at 108 here and at 112 in the shader.
  float _pad_eh;
  std::array<float, 3> eye_low;
  float _pad_el;
  // Four vec4 take 64 bytes in both layouts. An array of plain floats would not match, since
  // std140 spaces array elements 16 bytes apart.
  Vec4fx4 light_position_type;
  Vec4fx4 light_direction_intensity;
  Vec4fx4 light_color_hotspot;
  Vec4fx4 light_attenuation;
  Vec4f lighting;
  Vec4f visual_style;
  Vec4f visual_style_color;
  Vec4f viewport_background;
  Vec4f view_tone;
  Vec4f background_top;
  Vec4f background_middle;
  Vec4f background_bottom;
  Vec4f background_aux0;
  Vec4f background_aux1;
  Vec4f background_params;
  Vec4f background_image_params;
  Vec4f background_image_transform;
  Vec4f environment_params;
  Mat4f environment_view;
  Mat4f shadow_view_proj;
  Vec4f shadow_params;
  Vec4f fog_color;
  Vec4f fog_params;
  Vec4f fog_distances;
  Vec4fx4 light_web_profile_a;
  Vec4fx4 light_web_profile_b;
  Vec4fx4 light_web_rotation;
};

// The std140 offsets of the shader block: vec3 members are padded to 16 bytes by the explicit pads.
static_assert(sizeof(Uniforms) == 992);
static_assert(offsetof(Uniforms, viewport_size) == 0);
static_assert(offsetof(Uniforms, world_per_pixel) == 8);
static_assert(offsetof(Uniforms, lwdisplay_enable) == 12);
static_assert(offsetof(Uniforms, flat_shade) == 16);
static_assert(offsetof(Uniforms, transparency_enable) == 20);
static_assert(offsetof(Uniforms, linetype_scale) == 24);
static_assert(offsetof(Uniforms, _pad) == 28);
static_assert(offsetof(Uniforms, view_rot) == 32);
static_assert(offsetof(Uniforms, eye_high) == 96);
static_assert(offsetof(Uniforms, _pad_eh) == 108);
static_assert(offsetof(Uniforms, eye_low) == 112);
static_assert(offsetof(Uniforms, _pad_el) == 124);
static_assert(offsetof(Uniforms, light_position_type) == 128);
static_assert(offsetof(Uniforms, light_direction_intensity) == 192);
static_assert(offsetof(Uniforms, light_color_hotspot) == 256);
static_assert(offsetof(Uniforms, light_attenuation) == 320);
static_assert(offsetof(Uniforms, lighting) == 384);
static_assert(offsetof(Uniforms, visual_style) == 400);
static_assert(offsetof(Uniforms, visual_style_color) == 416);
static_assert(offsetof(Uniforms, viewport_background) == 432);
static_assert(offsetof(Uniforms, view_tone) == 448);
static_assert(offsetof(Uniforms, background_top) == 464);
static_assert(offsetof(Uniforms, background_middle) == 480);
static_assert(offsetof(Uniforms, background_bottom) == 496);
static_assert(offsetof(Uniforms, background_aux0) == 512);
static_assert(offsetof(Uniforms, background_aux1) == 528);
static_assert(offsetof(Uniforms, background_params) == 544);
static_assert(offsetof(Uniforms, background_image_params) == 560);
static_assert(offsetof(Uniforms, background_image_transform) == 576);
static_assert(offsetof(Uniforms, environment_params) == 592);
static_assert(offsetof(Uniforms, environment_view) == 608);
static_assert(offsetof(Uniforms, shadow_view_proj) == 672);
static_assert(offsetof(Uniforms, shadow_params) == 736);
static_assert(offsetof(Uniforms, fog_color) == 752);
static_assert(offsetof(Uniforms, fog_params) == 768);
static_assert(offsetof(Uniforms, fog_distances) == 784);
static_assert(offsetof(Uniforms, light_web_profile_a) == 800);
static_assert(offsetof(Uniforms, light_web_profile_b) == 864);
// 928 plus 64 bytes gives the asserted size of 992, a multiple of 16, so no tail padding is
// needed.
static_assert(offsetof(Uniforms, light_web_rotation) == 928);

}  // namespace vorn
