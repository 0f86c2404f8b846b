// The fill programs: the interior triangles of a fill, or one rectangle over it with the per-pixel
// even-odd boundary test, then the solid or gradient colour, or the pattern's line families with
// their dashes and dots. The three programs differ only in where they read a fill's data: uniform
// blocks (wipeouts), a data texture, or storage buffers shared by a whole batch.

#include <string>

#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::shaders {

namespace {

// The vertex stage of all three: the anchor's high part minus the eye's, plus the local position,
// the anchor's low part and the eye's low part.
constexpr std::string_view kFillPosition = R"(
vec4 fill_clip_position(vec2 origin, vec2 origin_low, vec3 p) {
  precise vec3 hi = vec3(origin.x - u.eye_high.x, origin.y - u.eye_high.y, -u.eye_high.z);
  precise vec3 lo = vec3(p.x + origin_low.x - u.eye_low.x, p.y + origin_low.y - u.eye_low.y, p.z - u.eye_low.z);
  precise vec3 rel = hi + lo;
  return u.view_rot * vec4(rel, 1.0);
}
)";

// The fragment algorithm; each program supplies the accessors declared first.
constexpr std::string_view kFillFragment = R"(
#ifdef FRAGMENT_STAGE
struct LineFamily {
  float cos_a;
  float sin_a;
  float x0;
  float y0;
  float dx;
  float dy;
  float perp_step;
  float along_step;
  float line_width;
  float period;
  uint n_dashes;
  uint dash_off;
};

uint boundary_vertex_count();
vec2 boundary_vertex(uint i);
uint family_count();
LineFamily family_at(uint i);
float dash_at(uint i);

void edge_test(vec2 p, vec2 a, vec2 c, inout bool inside) {
  if ((a.y > p.y) != (c.y > p.y)) {
    float x = (c.x - a.x) * (p.y - a.y) / (c.y - a.y) + a.x;
    if (p.x < x) inside = !inside;
  }
}

// Even-odd ray casting over every loop; a vertex of magnitude 1e29 or more ends a loop, and every loop
// is closed implicitly.
bool inside_boundary(vec2 p) {
  bool inside = false;
  bool has_previous = false;
  vec2 previous = vec2(0.0);
  vec2 first = vec2(0.0);
  uint n = boundary_vertex_count();
  for (uint i = 0u; i < n; ++i) {
    vec2 v = boundary_vertex(i);
    if (abs(v.x) >= 1e29 || abs(v.y) >= 1e29) {
      if (has_previous) edge_test(p, previous, first, inside);
      has_previous = false;
      continue;
    }
    if (has_previous) {
      edge_test(p, previous, v, inside);
    } else {
      first = v;
    }
    previous = v;
    has_previous = true;
  }
  if (has_previous) edge_test(p, previous, first, inside);
  return inside;
}

bool family_hit(vec2 xz, vec2 ddx, vec2 ddy, LineFamily f, float cos_off, float sin_off, float scale) {
  float ca = f.cos_a * cos_off - f.sin_a * sin_off;
  float sa = f.sin_a * cos_off + f.cos_a * sin_off;
  float ox = (f.x0 * cos_off - f.y0 * sin_off) * scale;
  float oz = (f.x0 * sin_off + f.y0 * cos_off) * scale;
  float px = xz.x - ox;
  float pz = xz.y - oz;
  float step = f.perp_step * scale;
  float perp = -px * sa + pz * ca;
  float k = roundEven(perp / step);
  float dperp = perp - k * step;
  float d = abs(dperp);
  float half_px = 0.5 * length(vec2(-ddx.x * sa + ddx.y * ca, -ddy.x * sa + ddy.y * ca));
  float wpx = length(vec2(ddx.x, ddy.x));
  float wpy = length(vec2(ddx.y, ddy.y));
  if (d > 2.0 * half_px) return false;
  if (f.n_dashes == 0u) return d <= half_px;
  float along_step = f.along_step * scale;
  float period = f.period * scale;
  float along = px * ca + pz * sa;
  float t = along - k * along_step;
  float t_mod = trunc_mod(trunc_mod(t, period) + period, period);
  float pos = 0.0;
  for (uint j = 0u; j < f.n_dashes; ++j) {
    float v = dash_at(f.dash_off + j) * scale;
    if (v > 0.0) {
      if (d <= half_px && pos <= t_mod && t_mod < pos + v) return true;
      pos += v;
    } else if (v < 0.0) {
      pos -= v;
    } else {
      // A dot lights exactly the one screen pixel that holds its centre, at any pattern angle.
      float dt = (t - pos) - roundEven((t - pos) / period) * period;
      float owx = -dt * ca + dperp * sa;
      float owy = -dt * sa - dperp * ca;
      if (abs(owx / wpx) <= 0.5 && abs(owy / wpy) <= 0.5) return true;
    }
  }
  return false;
}

bool pattern_hit(vec2 xz, vec2 ddx, vec2 ddy, float angle_offset, float scale) {
  float cos_off = cos(angle_offset);
  float sin_off = sin(angle_offset);
  uint n = family_count();
  for (uint i = 0u; i < n; ++i)
    if (family_hit(xz, ddx, ddy, family_at(i), cos_off, sin_off, scale)) return true;
  return false;
}

// The share of a pixel's square that lies less than t across the lines from its centre, the square
// spanning a and b across them along its two sides (a and b positive): the distribution of a sum of
// two even spreads, rising over the narrower, level over the rest.
float across_share(float t, float a, float b) {
  float lo = min(a, b), hi = max(a, b);
  float x = clamp(abs(t), 0.0, 0.5 * (lo + hi));
  float below;
  if (x <= 0.5 * (hi - lo)) {
    below = 0.5 + x / hi;
  } else {
    float rest = 0.5 * (lo + hi) - x;
    below = 1.0 - rest * rest / (2.0 * lo * hi);
  }
  return t < 0.0 ? 1.0 - below : below;
}

// The part of the pixel at xz that one family's lines leave unlit, for a family whose lines lie closer
// than two pixels: each line is a band one pixel wide that lights the share of the pixel's square it
// covers (times the drawn share of its dashes and dots), and the lines over one pixel combine as
// blended translucent lines do, each leaving unlit its share of what the others leave, so that lines
// however dense never light the whole pixel unless one covers it. Past 16 lines over the pixel each
// covers little, and their product is their exponential mean.
float family_unlit(vec2 xz, vec2 ddx, vec2 ddy, LineFamily f, float cos_off, float sin_off, float scale) {
  float ca = f.cos_a * cos_off - f.sin_a * sin_off;
  float sa = f.sin_a * cos_off + f.cos_a * sin_off;
  float ox = (f.x0 * cos_off - f.y0 * sin_off) * scale;
  float oz = (f.x0 * sin_off + f.y0 * cos_off) * scale;
  float perp = -(xz.x - ox) * sa + (xz.y - oz) * ca;
  float step = abs(f.perp_step * scale);
  // The pixel's two sides across the lines, and one pixel across them (the band of a line).
  float side_x = max(abs(-ddx.x * sa + ddx.y * ca), 1e-30);
  float side_y = max(abs(-ddy.x * sa + ddy.y * ca), 1e-30);
  float band = length(vec2(side_x, side_y));
  float drawn = 1.0;
  float period = abs(f.period * scale);
  if (f.n_dashes > 0u && period > 0.0) {
    float length_drawn = 0.0;
    for (uint j = 0u; j < f.n_dashes; ++j) {
      float v = dash_at(f.dash_off + j) * scale;
      // A dot lights one pixel.
      length_drawn += v > 0.0 ? v : (v == 0.0 ? u.world_per_pixel : 0.0);
    }
    drawn = min(1.0, length_drawn / period);
  }
  float reach = 0.5 * (side_x + side_y + band);
  float first = ceil((perp - reach) / step);
  float last = floor((perp + reach) / step);
  if (last - first >= 16.0) return exp(-drawn * band / step);
  float unlit = 1.0;
  for (float k = first; k <= last; k += 1.0) {
    float offset = k * step - perp;
    float covered = across_share(offset + 0.5 * band, side_x, side_y) - across_share(offset - 0.5 * band, side_x, side_y);
    unlit *= 1.0 - drawn * clamp(covered, 0.0, 1.0);
  }
  return unlit;
}

// Data-texture and batched programs: when every family lies below two pixels apart, the share of the
// pixel at xz its lines light (the families lighting independently of each other); else -1.
float dense_coverage(vec2 xz, vec2 ddx, vec2 ddy, float angle_offset, float scale) {
  uint n = family_count();
  if (n == 0u || !(u.world_per_pixel > 0.0)) return -1.0;
  for (uint i = 0u; i < n; ++i) {
    float s = abs(family_at(i).perp_step) * scale;
    if (s <= 0.0 || s / u.world_per_pixel >= 2.0) return -1.0;
  }
  float cos_off = cos(angle_offset);
  float sin_off = sin(angle_offset);
  float unlit = 1.0;
  for (uint i = 0u; i < n; ++i) unlit *= family_unlit(xz, ddx, ddy, family_at(i), cos_off, sin_off, scale);
  return 1.0 - unlit;
}

// Lights that share of the pixel's samples, the remainder spread over neighbouring pixels by an
// ordered dither; the samples left unlit keep what lies under the fill in draw order, as the gaps
// between its lines would. False when no sample is lit.
bool cover_samples(float coverage) {
  const float order[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
  ivec2 p = ivec2(gl_FragCoord.xy) & 3;
  float threshold = (order[p.y * 4 + p.x] + 0.5) / 16.0;
  int samples = clamp(gl_NumSamples, 1, 31);
  int lit = min(samples, int(floor(coverage * float(samples) + threshold)));
  if (lit <= 0) return false;
  gl_SampleMask[0] = (1 << lit) - 1;
  return true;
}

// Data-texture and batched programs: the gradient kinds.
vec4 gradient_color(vec2 xz, uint base, uint kind, bool inverted, vec4 color, vec4 color2, vec4 params) {
  if (base == 3u) {
    float d = length(xz - params.xy);
    float t = clamp(d / params.w, 0.0, 1.0);
    if (kind == 3u) t = sqrt(t);
    if (inverted) t = 1.0 - t;
    // The second colour sits at the centre, the first at the rim.
    return mix(color2, color, t);
  }
  float t = clamp((xz.x * params.x + xz.y * params.y - params.z) / params.w, 0.0, 1.0);
  if (kind == 1u) t = 1.0 - abs(2.0 * t - 1.0);
  if (kind == 4u) t = t * t;
  if (inverted) t = 1.0 - t;
  return mix(color, color2, t);
}
#endif
)";

// Everything a fill needs sits in uniform blocks of fixed size: 1024 boundary entries, loop
// separators included, 16 families and 128 dash values, four to a vec4, so dash 6 is
// dash_values[1][2]. The min() calls keep reads inside the arrays, and an outline beyond the limit
// is cut there. Mode is compared whole, without flag bits: 1 is solid, 2 a linear ramp, anything
// else the pattern. The derivatives are taken before the first discard, because GLSL leaves them
// undefined in non-uniform control flow. Changing a limit means changing its array, its clamp and
// the buffer that fills it together.
constexpr std::string_view kWipeout = R"(
layout(std140, binding = 16) uniform HatchUniforms {
  vec4 color;
  vec4 color2;
  uint mode;
  uint vcount;
  float angle_offset;
  float scale;
  float grad_cos;
  float grad_sin;
  float grad_min;
  float grad_range;
  vec2 origin;
  vec2 origin_low;
  float draw_depth;
  float _pad0;
  vec2 _pad1;
} h;

#ifdef VERTEX_STAGE
layout(location = 0) in vec3 pos;
layout(location = 0) out vec2 v_xz;
#ifdef ENTRY_vs_main
void main() {
  vec4 clip = fill_clip_position(h.origin, h.origin_low, pos);
  clip.z -= h.draw_depth * DRAW_ORDER_BIAS * clip.w;
  gl_Position = clip;
  v_xz = pos.xy;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(std140, binding = 17) uniform Boundary { vec4 verts[1024]; } boundary;
layout(std140, binding = 18) uniform FamilyBatch {
  LineFamily families[16];
  vec4 dash_values[32];
  uint n_families;
  uint _pad0;
  uint _pad1;
  uint _pad2;
} fam;
layout(location = 0) in vec2 v_xz;
layout(location = 0) out vec4 out_color;

uint boundary_vertex_count() { return min(h.vcount, 1024u); }
vec2 boundary_vertex(uint i) { return boundary.verts[i].xy; }
uint family_count() { return min(fam.n_families, 16u); }
LineFamily family_at(uint i) { return fam.families[i]; }
float dash_at(uint i) { return i < 128u ? fam.dash_values[i / 4u][i % 4u] : 0.0; }

#ifdef ENTRY_fs_main
void main() {
  vec2 ddx = dFdx(v_xz);
  vec2 ddy = dFdy(v_xz);
  if (!inside_boundary(v_xz)) discard;
  if (h.mode == 1u) {
    out_color = h.color;
    return;
  }
  if (h.mode == 2u) {
    float t = clamp((v_xz.x * h.grad_cos + v_xz.y * h.grad_sin - h.grad_min) / h.grad_range, 0.0, 1.0);
    out_color = mix(h.color, h.color2, t);
    return;
  }
  // The densest family decides: below two pixels between lines the fill is solid.
  uint n = family_count();
  if (u.world_per_pixel > 0.0 && n > 0u) {
    float s = 1e30;
    for (uint i = 0u; i < n; ++i) {
      float spacing = abs(family_at(i).perp_step) * h.scale;
      if (spacing > 0.0) s = min(s, spacing);
    }
    if (s / u.world_per_pixel < 2.0) {
      out_color = h.color;
      return;
    }
  }
  if (pattern_hit(v_xz, ddx, ddy, h.angle_offset, h.scale)) {
    out_color = h.color;
    return;
  }
  discard;
}
#endif
#endif
)";

// One data texture holds the boundary from texel 0, the families from fam_off at three texels
// each, and the dashes from dash_off at four to a texel. With fam_off 100 and tex_width 64, family
// 2 starts at texel 106, which is column 42 of row 1. A family's own dash_off counts single values
// from the fill's first dash, while h.dash_off counts texels. Mode is packed: bits 0 to 7 the
// base, 8 to 11 the gradient kind, 12 inversion, 16 no boundary test. So 0x11102 is an inverted,
// mirrored linear gradient drawn as interior triangles.
constexpr std::string_view kHatchTexture = R"(
layout(std140, binding = 16) uniform HatchUniforms {
  vec4 color;
  vec4 color2;
  uint mode;
  uint vcount;
  float angle_offset;
  float scale;
  float grad_cos;
  float grad_sin;
  float grad_min;
  float grad_range;
  vec2 origin;
  vec2 origin_low;
  uint n_families;
  uint fam_off;
  uint dash_off;
  uint tex_width;
} h;

#ifdef VERTEX_STAGE
// x, y, z and the fill's draw depth.
layout(location = 0) in vec4 pos;
layout(location = 0) out vec2 v_xz;
#ifdef ENTRY_vs_main
void main() {
  vec4 clip = fill_clip_position(h.origin, h.origin_low, pos.xyz);
  clip.z -= pos.w * DRAW_ORDER_BIAS * clip.w;
  gl_Position = clip;
  v_xz = pos.xy;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(binding = 17) uniform sampler2D data_tex;
layout(location = 0) in vec2 v_xz;
layout(location = 0) out vec4 out_color;

vec4 texel(uint i) {
  uint w = max(h.tex_width, 1u);
  return texelFetch(data_tex, ivec2(int(i % w), int(i / w)), 0);
}
uint boundary_vertex_count() { return h.vcount; }
vec2 boundary_vertex(uint i) { return texel(i).xy; }
uint family_count() { return h.n_families; }
LineFamily family_at(uint i) {
  vec4 a = texel(h.fam_off + 3u * i);
  vec4 b = texel(h.fam_off + 3u * i + 1u);
  vec4 c = texel(h.fam_off + 3u * i + 2u);
  return LineFamily(a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y, uint(c.z), uint(c.w));
}
float dash_at(uint i) { return texel(h.dash_off + i / 4u)[i % 4u]; }

#ifdef ENTRY_fs_main
void main() {
  vec2 ddx = dFdx(v_xz);
  vec2 ddy = dFdy(v_xz);
  gl_SampleMask[0] = -1;
  // Drawn as its interior triangles, the fill needs no boundary test.
  if ((h.mode & 0x10000u) == 0u && !inside_boundary(v_xz)) discard;
  uint base = h.mode & 0xffu;
  uint kind = (h.mode >> 8u) & 0xfu;
  bool inverted = ((h.mode >> 12u) & 1u) != 0u;
  if (base == 1u) {
    out_color = h.color;
    return;
  }
  if (base == 2u || base == 3u) {
    out_color = gradient_color(v_xz, base, kind, inverted, h.color, h.color2,
                               vec4(h.grad_cos, h.grad_sin, h.grad_min, h.grad_range));
    return;
  }
  // Lines too dense for the screen light the share of the pixels they would cover.
  float coverage = dense_coverage(v_xz, ddx, ddy, h.angle_offset, h.scale);
  if (coverage >= 0.0) {
    if (!cover_samples(coverage)) discard;
    out_color = h.color;
    return;
  }
  if (pattern_hit(v_xz, ddx, ddy, h.angle_offset, h.scale)) {
    out_color = h.color;
    return;
  }
  discard;
}
#endif
#endif
)";

// Many fills share one draw, each vertex naming its fill by instance_index, which reaches the
// fragment stage flat because an index cannot be interpolated. The shared accessors take no fill
// argument, so `current` must be set before the first of them is called. HatchInstance takes 128
// bytes under std430, and the buffer must match it field by field. Here a family's dash_off
// indexes the whole batch's dash buffer directly. Mode holds the base alone; grad_kind holds the
// kind in bits 0 to 3 and inversion in bit 4, so 0x11 is kind 1 inverted.
constexpr std::string_view kHatchStorage = R"(
struct HatchInstance {
  vec4 color;
  vec4 color2;
  vec4 aabb;
  vec2 world_origin;
  vec2 world_origin_low;
  float angle_offset;
  float scale;
  float grad_cos;
  float grad_sin;
  float grad_min;
  float grad_range;
  uint mode;
  uint visible;
  uint boundary_offset;
  uint boundary_count;
  uint family_offset;
  uint family_count;
  float draw_depth;
  uint poly_test;
  uint grad_kind;
  uint _pad2;
};
layout(std430, binding = 16) readonly buffer Instances { HatchInstance instances[]; };
layout(std430, binding = 20) readonly buffer Visibility { uint visibility[]; };

#ifdef VERTEX_STAGE
layout(location = 0) in vec2 local_xy;
layout(location = 1) in uint instance_index;
layout(location = 0) out vec2 v_xz;
layout(location = 1) flat out uint v_instance;
#ifdef ENTRY_vs_main
void main() {
  v_instance = instance_index;
  if (visibility[instance_index] == 0u) {
    // Outside the clip volume: the fill produces no fragment at all.
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    v_xz = vec2(0.0);
    return;
  }
  HatchInstance inst = instances[instance_index];
  vec4 clip = fill_clip_position(inst.world_origin, inst.world_origin_low, vec3(local_xy, 0.0));
  clip.z -= inst.draw_depth * DRAW_ORDER_BIAS * clip.w;
  gl_Position = clip;
  v_xz = local_xy;
}
#endif
#endif

#ifdef FRAGMENT_STAGE
layout(std430, binding = 17) readonly buffer BoundaryEntries { vec4 boundary[]; };
layout(std430, binding = 18) readonly buffer Families { LineFamily families[]; };
layout(std430, binding = 19) readonly buffer Dashes { float dashes[]; };
layout(location = 0) in vec2 v_xz;
layout(location = 1) flat in uint v_instance;
layout(location = 0) out vec4 out_color;

uint current = 0u;
uint boundary_vertex_count() { return instances[current].boundary_count; }
vec2 boundary_vertex(uint i) { return boundary[instances[current].boundary_offset + i].xy; }
uint family_count() { return instances[current].family_count; }
LineFamily family_at(uint i) { return families[instances[current].family_offset + i]; }
float dash_at(uint i) { return dashes[i]; }

#ifdef ENTRY_fs_main
void main() {
  vec2 ddx = dFdx(v_xz);
  vec2 ddy = dFdy(v_xz);
  gl_SampleMask[0] = -1;
  current = v_instance;
  HatchInstance inst = instances[current];
  if (inst.poly_test == 1u && !inside_boundary(v_xz)) discard;
  if (inst.mode == 1u) {
    out_color = inst.color;
    return;
  }
  if (inst.mode == 2u || inst.mode == 3u) {
    out_color = gradient_color(v_xz, inst.mode, inst.grad_kind & 0xfu, ((inst.grad_kind >> 4u) & 1u) != 0u, inst.color,
                               inst.color2, vec4(inst.grad_cos, inst.grad_sin, inst.grad_min, inst.grad_range));
    return;
  }
  // Lines too dense for the screen light the share of the pixels they would cover.
  float coverage = dense_coverage(v_xz, ddx, ddy, inst.angle_offset, inst.scale);
  if (coverage >= 0.0) {
    if (!cover_samples(coverage)) discard;
    out_color = inst.color;
    return;
  }
  if (pattern_hit(v_xz, ddx, ddy, inst.angle_offset, inst.scale)) {
    out_color = inst.color;
    return;
  }
  discard;
}
#endif
#endif
)";

// The order of the parts matters, since GLSL needs a name declared before its use. A program calls
// fill_clip_position and lays out its data with LineFamily, so both go ahead of it; the shared
// algorithm in turn calls accessors that it only declares and the program defines after it.
// LineFamily exists in the fragment stage alone, so a block using it has to stay inside that
// guard.
std::string compose(std::string_view program) {
  // Subtracting the high parts first keeps small offsets that a float would lose far from the
  // origin: near 1,000,000 floats lie 0.0625 apart, so 0.01 added there vanishes, but with equal
  // high parts hi is 0 and the 0.01 survives in lo. `precise` stops the shader compiler from
  // regrouping the sums and losing this again.
  std::string text(kFillPosition);
  // The boundary test counts crossings to the right of the point. For the square (0, 0), (4, 0),
  // (4, 4), (0, 4) and the point (1, 2), the edge at x = 4 flips the state to inside, and the
  // closing edge at x = 0 leaves it, as 1 < 0 is false. Comparing both ends with the same strict
  // test counts a vertex level with the point once, and lets horizontal edges through without
  // dividing by zero. In a dash list positive values draw, negative ones skip and zero is a dot:
  // 2, -1, 0, -1 draws from 0 to 2 and dots at 3.
  text += kFillFragment;
  // The program's accessors must return positions and dashes in the fill's local units, because
  // v_xz carries the local position and not the world one. Each vertex stage multiplies its depth
  // shift by clip.w, so that after the perspective divide the shift is draw depth times
  // DRAW_ORDER_BIAS at any distance; without that factor the order of coplanar fills would weaken
  // with distance.
  text += program;
  return text;
}

}  // namespace

// Differs from the other two where lines crowd: the narrowest non-zero spacing alone decides, and
// below two pixels the whole fill turns solid. Spacings of 0.25 and 1.0 at 0.2 world units per
// pixel are 1.25 and 5 pixels, so this program fills solid, while the others, which need every
// family that dense, still test the lines one by one.
std::string_view wipeout() {
  // The string is composed on the first call, which C++ guards against concurrent callers, and
  // lives until the program exits. The returned view relies on that: over a local string it would
  // dangle.
  static const std::string text = compose(kWipeout);
  return text;
}

std::string_view hatch_texture() {
  static const std::string text = compose(kHatchTexture);
  return text;
}

// Shares the crowded-line coverage with the data-texture program, turned into samples by a 4 by 4
// dither. Coverage 0.3 of 4 samples is 1.2: three pixels in sixteen light two samples and the rest
// one, 1.19 on average. With one sample, five pixels in sixteen light. A fill whose visibility
// entry is 0 has its vertices all moved to (2, 2, 2), outside the clip volume, so its triangles
// are dropped before any fragment runs, provided that no triangle mixes the vertices of two fills.
std::string_view hatch_storage() {
  static const std::string text = compose(kHatchStorage);
  return text;
}

}  // namespace vorn::shaders
