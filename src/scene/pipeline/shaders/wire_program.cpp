// The wire programs: one screen-aligned quad per segment with round ends, line weights, bands and
// tapers, dashes applied per fragment and the draw-order bias; a wire under a pixel or a short
// segment may be one point that draws what its quad would. The packed program reads a wire's look
// from every instance; the storage program from its WireConst record, and its pulled entry its
// instances too, from storage. The entries for continuous wires have no dash test.

#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::shaders {

// Both ends are projected to pixels, and each corner is then pushed sideways and outwards by the
// half width of its end, leaving room for the round caps. For a segment of 100 pixels with half
// width 2, v_cap.x runs from -2 to 102, and v_distance is extended by the same 2 pixels in world
// units to keep the dashes in step. Widths in world units are divided by world_per_pixel and never
// fall below half a pixel. In the pulled entry, vertex 9 reads record 2 and its corner 1, so the
// index buffer must number four corners per record.
std::string_view wire() {
  // Dash elements are positive for dashes, negative for gaps and zero for dots; zeros after the
  // last nonzero element are ignored. With 4, -2, 0, -2 and a period of 8, the wire is drawn from
  // 0 to 4 and around 6. The second trunc_mod brings negative distances, as in the first cap, into
  // the period: -1 becomes 7. A pattern whose smallest element is under a pixel is drawn solid. A
  // negative pattern length marks a deleted slot. WIRE_TARGET_SAMPLES must be defined ahead of
  // this text for the point fragment entries.
  return R"(
#ifdef VERTEX_STAGE
#ifdef PACKED_WIRES
layout(location = 0) in vec3 pos_a;
layout(location = 1) in vec3 pos_b;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 dists;
layout(location = 4) in vec4 pat0;
layout(location = 5) in vec4 pat1;
layout(location = 6) in vec4 misc;
layout(location = 7) in vec3 pos_a_low;
layout(location = 8) in vec3 pos_b_low;
layout(location = 9) in vec2 taper;
#else
#ifdef ENTRY_vs_pulled
// The instance records read by vertex index, four corners to a record drawn as two indexed
// triangles, in draws without instancing: drivers that run the vertex stage per instance pay a fixed
// cost for each instance, and shade a corner that two triangles share once.
// A record is the 64 bytes of the instance buffer's layout.
layout(std430, binding = 17) readonly buffer WireInstances { uvec4 wire_records[]; };
vec3 pos_a;
vec3 pos_b;
vec3 pos_a_low;
vec3 pos_b_low;
float distance_a;
float distance_b;
uint wire_id;
vec2 taper_ratio;
void read_wire_record(uint record) {
  uvec4 r0 = wire_records[4u * record];
  uvec4 r1 = wire_records[4u * record + 1u];
  uvec4 r2 = wire_records[4u * record + 2u];
  uvec4 r3 = wire_records[4u * record + 3u];
  pos_a = uintBitsToFloat(r0.xyz);
  pos_a_low = uintBitsToFloat(uvec3(r0.w, r1.xy));
  pos_b = uintBitsToFloat(uvec3(r1.zw, r2.x));
  pos_b_low = uintBitsToFloat(r2.yzw);
  distance_a = uintBitsToFloat(r3.x);
  distance_b = uintBitsToFloat(r3.y);
  wire_id = r3.z;
  taper_ratio = unpackUnorm2x16(r3.w);
}
#else
layout(location = 0) in vec3 pos_a;
layout(location = 1) in vec3 pos_b;
layout(location = 2) in vec3 pos_a_low;
layout(location = 3) in vec3 pos_b_low;
layout(location = 4) in float distance_a;
layout(location = 5) in float distance_b;
layout(location = 6) in uint wire_id;
layout(location = 7) in vec2 taper_ratio;
#endif
struct WireConst {
  vec4 color;
  vec4 pat0;
  vec4 pat1;
  float half_width;
  float pattern_length;
  float draw_depth;
  float align_end;
  float align_total;
  float world_half_width;
  float min_elem;
  float _pad1;
};
layout(std430, binding = 16) readonly buffer WireConsts { WireConst wire_consts[]; };
#endif

// A wire's colour is the same at every corner: flat, it takes no interpolation per fragment.
layout(location = 0) flat out vec4 v_color;
layout(location = 1) out float v_distance;
layout(location = 2) flat out float v_pattern_length;
layout(location = 3) flat out vec4 v_pat0;
layout(location = 4) flat out vec4 v_pat1;
layout(location = 5) flat out float v_min_elem;
layout(location = 6) flat out float v_align_end;
layout(location = 7) flat out float v_align_total;
layout(location = 8) out vec2 v_cap;
layout(location = 9) flat out vec3 v_cap_ends;
layout(location = 10) flat out float v_tombstone;

float end_half_width(float taper_world, float world_half_width, float pixel_half_width) {
  if (taper_world > 0.0) return max(taper_world / u.world_per_pixel, 0.5);
  if (world_half_width > 0.0) return max(world_half_width / u.world_per_pixel, 0.5);
  return u.lwdisplay_enable > 0.5 ? pixel_half_width : 0.5;
}

#if defined(ENTRY_vs_main) || (defined(ENTRY_vs_pulled) && !defined(PACKED_WIRES))
void main() {
#ifdef ENTRY_vs_pulled
  const uint ENDS[4] = uint[4](0u, 1u, 1u, 0u);
  const float SIDES[4] = float[4](-1.0, -1.0, 1.0, 1.0);
  read_wire_record(uint(gl_VertexID) / 4u);
  int v = gl_VertexID % 4;
#else
  const uint ENDS[6] = uint[6](0u, 1u, 1u, 0u, 1u, 0u);
  const float SIDES[6] = float[6](-1.0, -1.0, 1.0, -1.0, 1.0, 1.0);
  int v = gl_VertexID % 6;
#endif
  uint which_end = ENDS[v];
  float side = SIDES[v];

#ifdef PACKED_WIRES
  vec4 wire_color = color;
  float pixel_half_width = dists.z;
  float pattern_length = dists.w;
  vec4 e0 = pat0;
  vec4 e1 = pat1;
  float draw_depth = misc.x;
  float align_end = misc.y;
  float align_total = misc.z;
  float world_half_width = misc.w;
  vec2 taper_world = taper;
  float dist_a = dists.x;
  float dist_b = dists.y;
#else
  WireConst k = wire_consts[wire_id];
  vec4 wire_color = k.color;
  float pixel_half_width = k.half_width;
  float pattern_length = k.pattern_length;
  vec4 e0 = k.pat0;
  vec4 e1 = k.pat1;
  float draw_depth = k.draw_depth;
  float align_end = k.align_end;
  float align_total = k.align_total;
  float world_half_width = k.world_half_width;
  vec2 taper_world = taper_ratio * k.world_half_width;
  float dist_a = distance_a;
  float dist_b = distance_b;
#endif

  vec4 clip_a = u.view_rot * vec4(eye_relative(pos_a, pos_a_low), 1.0);
  vec4 clip_b = u.view_rot * vec4(eye_relative(pos_b, pos_b_low), 1.0);
  vec2 half_size = u.viewport_size * 0.5;
  vec2 screen_a = clip_a.xy / clip_a.w * half_size;
  vec2 screen_b = clip_b.xy / clip_b.w * half_size;
  vec2 seg = screen_b - screen_a;
  float seg_len = length(seg);
  vec2 dir = seg_len > 1e-4 ? seg / seg_len : vec2(1.0, 0.0);
  vec2 perp = vec2(-dir.y, dir.x);

  vec4 clip = which_end == 0u ? clip_a : clip_b;
  float hw_a = end_half_width(taper_world.x, world_half_width, pixel_half_width);
  float hw_b = end_half_width(taper_world.y, world_half_width, pixel_half_width);
  float hw = which_end == 0u ? hw_a : hw_b;
  float ext = 2.0 * float(which_end) - 1.0;
  vec2 offset = perp * hw * side + dir * hw * ext;
  clip.xy += offset / half_size * clip.w;
  clip.z -= draw_depth * DRAW_ORDER_BIAS * clip.w;
  gl_Position = clip;

  float scale = u.linetype_scale;
  v_pat0 = e0 * scale;
  v_pat1 = e1 * scale;
  v_pattern_length = pattern_length * scale;
  v_align_end = align_end * scale;
  v_align_total = align_total;
#ifdef PACKED_WIRES
  float smallest = v_pattern_length;
  for (int i = 0; i < 4; ++i) {
    if (abs(v_pat0[i]) > 0.0) smallest = min(smallest, abs(v_pat0[i]));
    if (abs(v_pat1[i]) > 0.0) smallest = min(smallest, abs(v_pat1[i]));
  }
  v_min_elem = smallest;
#else
  v_min_elem = k.min_elem * scale;
#endif
  v_tombstone = pattern_length < 0.0 ? 1.0 : 0.0;
  v_color = wire_color;
  v_distance = (which_end == 0u ? dist_a : dist_b) + ext * hw * u.world_per_pixel;
  v_cap = vec2(float(which_end) * seg_len + ext * hw, hw * side);
  v_cap_ends = vec3(seg_len, hw_a, hw_b);
}
#endif

#if defined(ENTRY_vs_point) && !defined(PACKED_WIRES)
// A segment as one point: a square over the quad vs_main would draw for it, of which the fragment
// stage keeps that quad's samples and round ends. The point works in window coordinates, those of
// the fragment position and the sample positions. A software rasteriser keeps every input of every
// point of a frame until the frame is drawn, so the point hands on three records and no more.
uniform vec4 vorn_window_map;
layout(location = 11) flat out vec4 v_point;        // the direction, half the length, the half width
layout(location = 12) flat out vec4 v_point_place;  // the middle, deleted, the change of distance
void main() {
  WireConst k = wire_consts[wire_id];
  vec4 clip_a = u.view_rot * vec4(eye_relative(pos_a, pos_a_low), 1.0);
  vec4 clip_b = u.view_rot * vec4(eye_relative(pos_b, pos_b_low), 1.0);
  vec2 window_a = vorn_window_map.xy + vorn_window_map.zw * clip_a.xy / clip_a.w;
  vec2 window_b = vorn_window_map.xy + vorn_window_map.zw * clip_b.xy / clip_b.w;
  vec2 seg = window_b - window_a;
  float seg_len = length(seg);
  vec2 dir = seg_len > 1e-4 ? seg / seg_len : vec2(1.0, 0.0);
  // Both ends of the segments drawn as points have one width; a wire under a pixel takes the wider.
  float hw = max(end_half_width(taper_ratio.x * k.world_half_width, k.world_half_width, k.half_width),
                 end_half_width(taper_ratio.y * k.world_half_width, k.world_half_width, k.half_width));
  // Orthographic: both ends have the same w.
  vec4 clip = (clip_a + clip_b) * 0.5;
  clip.z -= k.draw_depth * DRAW_ORDER_BIAS * clip.w;
  gl_Position = clip;
  // The box of the quad's rectangle, with a margin for the snapping of its corners.
  vec2 extent = abs(dir) * (0.5 * seg_len + hw) + abs(dir.yx) * hw;
  gl_PointSize = 2.0 * max(extent.x, extent.y) + 0.125;
  v_point = vec4(dir, 0.5 * seg_len, hw);
  v_point_place = vec4((window_a + window_b) * 0.5, k.pattern_length < 0.0 ? 1.0 : 0.0,
                       distance_b - distance_a + 2.0 * hw * u.world_per_pixel);

  float scale = u.linetype_scale;
  v_pat0 = k.pat0 * scale;
  v_pat1 = k.pat1 * scale;
  v_pattern_length = k.pattern_length * scale;
  v_align_end = k.align_end * scale;
  v_align_total = k.align_total;
  v_min_elem = k.min_elem * scale;
  v_color = k.color;
  // The distance at the outer end of the first cap, which the quad's carries to the other.
  v_distance = distance_a - hw * u.world_per_pixel;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
// The entries for continuous wires leave the dash test out, and with it the inputs it reads.
#if defined(ENTRY_fs_main_continuous) || defined(ENTRY_fs_point_continuous)
#define CONTINUOUS_WIRES 1
#endif
layout(location = 0) flat in vec4 v_color;
layout(location = 1) in float v_distance;
layout(location = 2) flat in float v_pattern_length;
layout(location = 3) flat in vec4 v_pat0;
layout(location = 4) flat in vec4 v_pat1;
layout(location = 5) flat in float v_min_elem;
layout(location = 6) flat in float v_align_end;
layout(location = 7) flat in float v_align_total;
layout(location = 8) in vec2 v_cap;
layout(location = 9) flat in vec3 v_cap_ends;
layout(location = 10) flat in float v_tombstone;
layout(location = 0) out vec4 out_color;

float element(int i) { return i < 4 ? v_pat0[i] : v_pat1[i - 4]; }

bool in_dash(float dist, float period) {
  int count = 0;
  for (int i = 0; i < 8; ++i)
    if (element(i) != 0.0) count = i + 1;
  float d;
  if (v_align_total > 0.0) {
    if (dist <= v_align_end || dist >= v_align_total - v_align_end) return true;
    float first = 0.0;
    for (int i = 0; i < 8; ++i) {
      if (element(i) > 0.0) {
        first = element(i);
        break;
      }
    }
    d = trunc_mod(trunc_mod(dist - v_align_end + first, period) + period, period);
  } else {
    d = trunc_mod(trunc_mod(dist, period) + period, period);
  }
  float pos = 0.0;
  float dot_half = 0.75 * u.world_per_pixel;
  for (int i = 0; i < count; ++i) {
    float e = element(i);
    if (e == 0.0) {
      float dd = abs(d - pos);
      if (min(dd, period - dd) <= dot_half) return true;
    } else if (e > 0.0) {
      if (pos <= d && d < pos + e) return true;
      pos += e;
    } else {
      pos -= e;
    }
  }
  return false;
}

// `cap`: the fragment's place from the first end along the segment and across it, in pixels;
// `cap_ends`: the segment's length and the half widths at its ends.
vec4 wire_fragment(vec2 cap, float distance, vec3 cap_ends, float tombstone) {
  // A deleted arena slot writes neither colour nor depth.
  if (tombstone > 0.5) discard;
  // Past an end, the fragment stays within that end's round cap; the segment's length is never
  // negative, so a fragment is past one end at most.
  bool before_first = cap.x < 0.0;
  if (before_first || cap.x > cap_ends.x) {
    vec2 from_end = before_first ? cap : vec2(cap.x - cap_ends.x, cap.y);
    if (length(from_end) > (before_first ? cap_ends.y : cap_ends.z)) discard;
  }
#ifndef CONTINUOUS_WIRES
  if (v_pattern_length > 0.0 && v_min_elem >= u.world_per_pixel) {
    if (!in_dash(distance, v_pattern_length)) discard;
  }
#endif
  return vec4(v_color.rgb, u.transparency_enable > 0.5 ? v_color.a : 1.0);
}

#if defined(ENTRY_fs_main) || defined(ENTRY_fs_main_continuous)
void main() { out_color = wire_fragment(v_cap, v_distance, v_cap_ends, v_tombstone); }
#endif
#if defined(ENTRY_fs_point) || defined(ENTRY_fs_point_continuous)
layout(location = 11) flat in vec4 v_point;
layout(location = 12) flat in vec4 v_point_place;
// Where each sample of the target lies from its pixel's centre.
uniform vec2 vorn_sample_positions[16];
void main() {
  vec2 dir = v_point.xy;
  vec2 across = vec2(-dir.y, dir.x);
  float hw = v_point.w;
  float seg_len = 2.0 * v_point.z;
  // From the first end, at the pixel centre, where the quad's fragment takes its inputs.
  vec2 from_a = gl_FragCoord.xy - v_point_place.xy + dir * v_point.z;
  vec2 cap = vec2(dot(from_a, dir), dot(from_a, across));
  // The quad covers the samples inside its rectangle (the pixel centre on a target of one sample).
  // The loop's bound is the targets' sample count, a constant, so that the compiler unrolls it and
  // reads each sample's offsets without indexing: a software rasteriser runs an indexed read per
  // fragment.
  int mask = 0;
  int samples = clamp(gl_NumSamples, 1, WIRE_TARGET_SAMPLES);
  for (int i = 0; i < WIRE_TARGET_SAMPLES; ++i) {
    if (i >= samples) break;
    vec2 offset = vorn_sample_positions[i] - 0.5;
    vec2 s = cap + vec2(dot(offset, dir), dot(offset, across));
    if (s.x >= -hw && s.x <= seg_len + hw && abs(s.y) <= hw) mask |= 1 << i;
  }
  if (mask == 0) discard;
  gl_SampleMask[0] = mask;
  float along = (cap.x + hw) / (seg_len + 2.0 * hw);
  out_color = wire_fragment(cap, v_distance + along * v_point_place.w, vec3(seg_len, hw, hw), v_point_place.z);
}
#endif
#ifdef ENTRY_fs_black
void main() { out_color = vec4(vec3(0.0), wire_fragment(v_cap, v_distance, v_cap_ends, v_tombstone).a); }
#endif
#endif
)";
}

// A glyph's u holds its atlas page as well as its place on it: 4.3 means page 2 and 0.3 across.
// The step of 2 per page leaves a gap above 1, so a u that lands on or just over the right edge
// still rounds down to its own page. The corners of a glyph must therefore share a page, or
// interpolation would wander through others. The depth shift is scaled by clip.w as for wires, and
// draw_depth comes with the vertex, so glyphs of different order can share a draw.
std::string_view text() {
  // The outline lies where the distance field reads 0.5, which gives half coverage, and larger
  // values are inside. The floor of 1e-4 on the width keeps the two smoothstep edges apart where
  // the field is constant, since equal edges are undefined. Fragments without coverage are
  // discarded so that the empty parts of a glyph's quad leave no depth behind. Both fragment entry
  // names compile to the same body, so text can be built under the name used for continuous wires
  // too. The alpha does not depend on transparency_enable, because the antialiased edge needs it.
  return R"(
#ifdef VERTEX_STAGE
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 pos_low;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 color;
layout(location = 4) in float draw_depth;
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_color;
#ifdef ENTRY_vs_main
void main() {
  vec4 clip = u.view_rot * vec4(eye_relative(pos, pos_low), 1.0);
  clip.z -= draw_depth * DRAW_ORDER_BIAS * clip.w;
  gl_Position = clip;
  v_uv = uv;
  v_color = color;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_color;
layout(location = 0) out vec4 out_color;
// The atlas pages are the layers of one texture; a glyph's u carries its page as an offset of 2 per
// page.
layout(binding = 16) uniform sampler2DArray atlas_tex;
#if defined(ENTRY_fs_main) || defined(ENTRY_fs_main_continuous)
void main() {
  float page = floor(v_uv.x / 2.0);
  // One distance field serves every size: the edge is antialiased over the screen-space width of the
  // distance change.
  float sd = texture(atlas_tex, vec3(v_uv.x - 2.0 * page, v_uv.y, page)).r;
  float aa = max(fwidth(sd), 1e-4);
  float a = smoothstep(0.5 - aa, 0.5 + aa, sd);
  if (a <= 0.0) discard;
  out_color = vec4(v_color.rgb, v_color.a * a);
}
#endif
#endif
)";
}

}  // namespace vorn::shaders
