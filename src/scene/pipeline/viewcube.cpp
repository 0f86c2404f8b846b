/*
 * Builds, labels and draws a cube with bevelled edges and a compass ring below it, for choosing a
 * view direction. Plain functions produce the meshes, outlines, label atlas and label quads on the
 * CPU, and ViewCubeRenderer uploads them and records the passes. Each cube region carries its
 * number divided by 25, which the outlines and the hover highlight rely on. In a frame, resize
 * comes first, then prepare, which writes uniforms and label quads from the current sizes, then
 * encode, which draws multisampled, resolves and blends the result into the target. The default
 * label rasterizer and translator are shared by the process behind one mutex.
 */
#include "scene/pipeline/viewcube.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "i18n/tr.hpp"
#include "scene/pipeline/box_tests.hpp"
#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::pipeline {

namespace {

using V3 = std::array<float, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The negated comparison also catches a NaN length, so degenerate input gives the zero vector and
// no division by zero.
V3 normalize(const V3& v) {
  const float len = std::sqrt(dot(v, v));
  if (!(len > 0.0f)) return {0, 0, 0};
  return {v[0] / len, v[1] / len, v[2] / len};
}
V3 scaled(const V3& v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }
V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Takes the corners in order around the quad and adds four vertices of its own, because
// neighbouring quads differ in normal and region. With `orient` the winding is made to face away
// from the origin, which suits shapes built around it. Top and bottom pass the same corner order:
// the top's computed normal is +z and stays, the bottom's is +z too but its centre lies at -z, so
// it is flipped.
void push_quad(ViewCubeMesh& mesh, V3 p0, V3 p1, V3 p2, V3 p3, float region_f, bool orient) {
  V3 n = normalize(cross(sub(p1, p0), sub(p2, p0)));
  if (orient) {
    const V3 c = normalize(scaled(add(add(p0, p1), add(p2, p3)), 0.25f));
    if (dot(n, c) < 0.0f) {
      // Swapping the second and fourth corners reverses the winding but keeps the outline and the
      // 0-2 diagonal. The normal must then be computed again.
      std::swap(p1, p3);
      n = normalize(cross(sub(p1, p0), sub(p2, p0)));
    }
  }
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (const V3& p : {p0, p1, p2, p3}) mesh.vertices.push_back({p, n, kViewCubeSurface, region_f});
  for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

// A point with coordinate `axis` at `value` and the two others given in axis order.
V3 on_axis(int axis, float value, float first, float second) {
  V3 p{};
  p[static_cast<std::size_t>(axis)] = value;
  // The order is cyclic: for axis 1 (y), `first` goes to z and `second` to x.
  p[static_cast<std::size_t>((axis + 1) % 3)] = first;
  p[static_cast<std::size_t>((axis + 2) % 3)] = second;
  return p;
}

// One side of the cube: axis 0, 1 or 2 for x, y or z, and a sign of 1 or -1 that also serves as
// the coordinate of the face plane.
struct FaceSide {
  int axis;
  float sign;
};

}  // namespace

// Six faces, twelve bevels and eight corners give regions 0 to 25, stored as 0 to 1. The order of
// the three tables is therefore part of the contract with whoever passes a hover id. Face squares
// span -0.8 to 0.8 on planes at 1 or -1, and the bevels and corners close the gaps between them.
// The result has 96 vertices and 132 indices.
ViewCubeMesh view_cube_mesh() {
  ViewCubeMesh mesh;
  // Faces 0..5: top, bottom, front (-y), back (+y), right (+x), left (-x).
  constexpr std::array<FaceSide, 6> faces{{{2, 1}, {2, -1}, {1, -1}, {1, 1}, {0, 1}, {0, -1}}};
  for (std::size_t id = 0; id < faces.size(); ++id) {
    const FaceSide f = faces[id];
    push_quad(mesh, on_axis(f.axis, f.sign, 0.8f, 0.8f), on_axis(f.axis, f.sign, -0.8f, 0.8f),
              on_axis(f.axis, f.sign, -0.8f, -0.8f), on_axis(f.axis, f.sign, 0.8f, -0.8f),
              static_cast<float>(id) / 25.0f, true);
  }
  // Edge bevels 6..17: the strip between two face squares.
  constexpr std::array<std::pair<FaceSide, FaceSide>, 12> edges{{
      {{2, 1}, {1, -1}}, {{2, 1}, {1, 1}}, {{2, 1}, {0, 1}}, {{2, 1}, {0, -1}},
      {{2, -1}, {1, -1}}, {{2, -1}, {1, 1}}, {{2, -1}, {0, 1}}, {{2, -1}, {0, -1}},
      {{1, -1}, {0, 1}}, {{1, -1}, {0, -1}}, {{1, 1}, {0, 1}}, {{1, 1}, {0, -1}},
  }};
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const auto [a, b] = edges[k];
    // The axis numbers add up to 3, so this yields the axis along which the strip runs: top (2)
    // and front (1) leave 0, the x axis.
    const int third = 3 - a.axis - b.axis;
    const auto point = [&](float a_value, float b_value, float t) {
      V3 p{};
      p[static_cast<std::size_t>(a.axis)] = a_value;
      p[static_cast<std::size_t>(b.axis)] = b_value;
      p[static_cast<std::size_t>(third)] = t;
      return p;
    };
    // The first two points lie on the border of a's square and the last two on that of b's, so no
    // gap opens. Region 6, top and front, runs through (0.8, -0.8, 1), (-0.8, -0.8, 1), (-0.8, -1,
    // 0.8) and (0.8, -1, 0.8).
    push_quad(mesh, point(a.sign, 0.8f * b.sign, 0.8f), point(a.sign, 0.8f * b.sign, -0.8f),
              point(0.8f * a.sign, b.sign, -0.8f), point(0.8f * a.sign, b.sign, 0.8f),
              static_cast<float>(6 + k) / 25.0f, true);
  }
  // Corners 18..25.
  constexpr std::array<std::array<float, 3>, 8> corners{{{1, -1, 1}, {-1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
                                                         {1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}};
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const float sx = corners[k][0], sy = corners[k][1], sz = corners[k][2];
    // The three points are the nearest corners of the three face squares that meet here. Mirroring
    // a corner reverses its winding, so the outward test is needed: (1, -1, 1) keeps its order,
    // while (-1, -1, 1) has two points swapped.
    V3 p0{0.8f * sx, 0.8f * sy, sz}, p1{0.8f * sx, sy, 0.8f * sz}, p2{sx, 0.8f * sy, 0.8f * sz};
    V3 n = normalize(cross(sub(p1, p0), sub(p2, p0)));
    const V3 c = normalize(scaled(add(add(p0, p1), p2), 1.0f / 3.0f));
    if (dot(n, c) < 0.0f) {
      std::swap(p1, p2);
      n = normalize(cross(sub(p1, p0), sub(p2, p0)));
    }
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const float region = static_cast<float>(18 + k) / 25.0f;
    for (const V3& p : {p0, p1, p2}) mesh.vertices.push_back({p, n, kViewCubeSurface, region});
    for (const std::uint32_t i : {0u, 1u, 2u}) mesh.indices.push_back(base + i);
  }
  return mesh;
}

// Makes 64 flat quads between radii 1.4 and 1.74 in the plane z = -1, level with the cube's
// bottom. Their region is -1, outside the 0 to 1 used by the cube, so a ring vertex never matches
// a cube region.
ViewCubeMesh view_cube_ring() {
  ViewCubeMesh ring;
  constexpr float kTau = 6.28318530718f;
  for (int i = 0; i < 64; ++i) {
    const float a0 = static_cast<float>(i) / 64.0f * kTau;
    const float a1 = static_cast<float>(i + 1) / 64.0f * kTau;
    const auto base = static_cast<std::uint32_t>(ring.vertices.size());
    for (const auto& [r, a] : std::array<std::pair<float, float>, 4>{{{1.4f, a0}, {1.4f, a1}, {1.74f, a1}, {1.74f, a0}}})
      ring.vertices.push_back({{r * std::cos(a), r * std::sin(a), -1.0f}, {0, 0, 1}, kViewCubeSurface, -1.0f});
    for (const std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) ring.indices.push_back(base + k);
  }
  return ring;
}

// Finds each region's border by counting edges: one used by a single triangle of a region is
// border, one used by two is inside. A face square has six triangle edges, its diagonal counts
// twice and drops out, and four remain. The region belongs to the key, so an edge between a face
// and a bevel stays in both outlines.
std::vector<std::array<float, 3>> region_outline_edges(const ViewCubeMesh& mesh) {
  using Quantized = std::array<std::int32_t, 3>;
  // Comparing in millionths lets points that were computed separately match. The ring needs this
  // where it closes: the sine of the rounded full turn is about 0.0000002, not 0, yet both ends
  // round to 0. The clamp keeps the integer conversion in range.
  const auto quantize = [](const V3& p) {
    Quantized q{};
    for (int i = 0; i < 3; ++i) {
      const double v = std::round(static_cast<double>(p[static_cast<std::size_t>(i)]) * 1'000'000.0);
      q[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
    }
    return q;
  };
  using Key = std::tuple<float, Quantized, Quantized>;
  const auto key_of = [&](float region, const V3& a, const V3& b) {
    Quantized qa = quantize(a), qb = quantize(b);
    // Two neighbouring triangles may walk their common edge in opposite directions, so the ends
    // are ordered to give one key.
    if (qb < qa) std::swap(qa, qb);
    return Key{region, qa, qb};
  };
  std::map<Key, int> counts;
  const auto edges_of = [&](std::size_t t, auto&& visit) {
    const std::uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
    // The first vertex speaks for the triangle, which requires all three to carry the same region.
    const float region = mesh.vertices[i[0]].region_f;
    for (int e = 0; e < 3; ++e) visit(region, mesh.vertices[i[e]].pos, mesh.vertices[i[(e + 1) % 3]].pos);
  };
  // Counting has to finish before the second walk can tell whether an edge is shared. An
  // incomplete triangle at the end of the indices is ignored.
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    edges_of(t, [&](float r, const V3& a, const V3& b) { ++counts[key_of(r, a, b)]; });
  std::vector<std::array<float, 3>> lines;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    edges_of(t, [&](float r, const V3& a, const V3& b) {
      if (counts[key_of(r, a, b)] != 1) return;
      // Points go out in pairs, two for each segment, as the line-list pipeline reads them.
      lines.push_back(a);
      lines.push_back(b);
    });
  return lines;
}

// An orthographic view into a square of 129 pixels, where one unit measures s pixels. The offset t
// moves the centre to the upper right so that a point 2 units to its right lands at pixel 117,
// which leaves 12 to the edge. The negative z factor gives points nearer the viewer a smaller
// depth, as the Less comparison expects.
Mat4f view_cube_projection() {
  const float s = kViewCubeScale * 0.36f;
  const float t = 64.5f - 2.0f * s - 12.0f;
  return {{{s / 64.5f, 0, 0, 0}, {0, s / 64.5f, 0, 0}, {0, 0, -0.00025f * s, 0}, {t / 64.5f, t / 64.5f, 0.5f, 1}}};
}

// Rounds up to a multiple of 128 so that small size changes keep the textures: 0 and 128 give 128,
// 129 gives 256.
std::uint32_t view_cube_allocation(std::uint32_t requested) {
  const std::uint32_t v = std::max(requested, 1u);
  return (v + 127) / 128 * 128;
}

// The English strings double as lookup keys for the translator, and their order is that of face
// regions 0 to 5. Without a translator they are shown as they are.
std::array<std::string, 6> view_cube_face_labels(const Translator& tr) {
  constexpr std::array<const char*, 6> english{"ViewCube Top",   "ViewCube Bottom", "ViewCube Front",
                                               "ViewCube Back",  "ViewCube Right",  "ViewCube Left"};
  std::array<std::string, 6> out;
  for (std::size_t i = 0; i < english.size(); ++i) out[i] = tr ? tr(english[i]) : std::string(english[i]);
  return out;
}

// Packs the labels in rows, left to right, with 3 pixels between them so that linear filtering
// does not pick up a neighbour. A label that is missing, or does not fit, keeps its default entry.
LabelAtlas pack_label_atlas(const std::array<std::optional<LabelImage>, 10>& images) {
  LabelAtlas atlas;
  atlas.pixels.assign(static_cast<std::size_t>(kLabelAtlasWidth) * kLabelAtlasHeight, 0);
  std::uint32_t x = 3, y = 3, shelf = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (!images[i]) continue;
    const LabelImage& img = *images[i];
    const std::uint32_t w = img.width, h = img.height;
    // With labels of 100 x 30, the first four start at x = 3, 106, 209 and 312. The fifth would
    // end at 515, so it opens a new row at y = 3 + 30 + 3 = 36.
    if (x + w >= 510) {
      y = y + shelf + 3;
      x = 3;
      shelf = h;
    } else {
      shelf = std::max(shelf, h);
    }
    if (y + h >= 254) break;  // this and the later labels stay out
    // An image with fewer pixels than its size claims would be read past its end. It is left out,
    // and x stays put for the next one.
    if (img.pixels.size() < static_cast<std::size_t>(w) * h) continue;
    for (std::uint32_t row = 0; row < h; ++row)
      std::copy_n(img.pixels.begin() + static_cast<std::ptrdiff_t>(row) * w, w,
                  atlas.pixels.begin() + static_cast<std::ptrdiff_t>((y + row) * kLabelAtlasWidth + x));
    // Texture coordinates are fractions of the atlas. The width-to-height ratio is kept so that
    // the quads can have one height and still not distort the text.
    atlas.entries[i] = {static_cast<float>(x) / kLabelAtlasWidth, static_cast<float>(y) / kLabelAtlasHeight,
                        static_cast<float>(x + w) / kLabelAtlasWidth, static_cast<float>(y + h) / kLabelAtlasHeight,
                        static_cast<float>(w) / static_cast<float>(h)};
    x = x + w + 3;
  }
  return atlas;
}

// Slots 0 to 5 hold the faces and 6 to 9 the compass letters, the same order view_cube_label_quads
// assumes. One failed label discards the whole atlas, so the caller never gets a partly labelled
// cube this way.
std::optional<LabelAtlas> view_cube_label_atlas(const std::array<std::string, 6>& face_texts,
                                                const LabelRasterizer& rasterize) {
  if (!rasterize) return std::nullopt;
  std::array<std::optional<LabelImage>, 10> images;
  const std::array<std::string, 4> compass{"N", "E", "S", "W"};
  for (std::size_t i = 0; i < 10; ++i) {
    images[i] = rasterize(i < 6 ? face_texts[i] : compass[i - 6]);
    if (!images[i]) return std::nullopt;  // the font machinery cannot be set up
  }
  return pack_label_atlas(images);
}

// Turns each visible label into two triangles whose positions are already pixels of the 129 x 129
// square, with the depth kept for testing against the cube. The projection is applied here on the
// CPU, so it has to be the one prepare hands to the cube's shader.
std::vector<ViewCubeLabelVertex> view_cube_label_quads(const std::array<ViewCubeLabelEntry, 10>& entries,
                                                       const Mat4f& cube_rotation, const Mat4f& ring_rotation,
                                                       const std::array<float, 4>& label_color) {
  // Centre, right and up are given before rotation. The pointer refers to one of the caller's
  // matrices and is used within this call alone.
  struct Label {
    V3 centre, right, up;
    const Mat4f* rotation;
    bool facing_test;
    V3 normal;
  };
  // Each row holds the normal, the reading direction and the up direction. Right crossed with up
  // equals the normal, which keeps the text from appearing mirrored when seen from outside.
  constexpr std::array<std::array<V3, 3>, 6> faces{{
      {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
      {{{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}},
      {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
      {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
  }};
  constexpr std::array<std::array<float, 2>, 4> compass{{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
  const Mat4f projection = view_cube_projection();
  std::vector<ViewCubeLabelVertex> out;
  for (std::size_t i = 0; i < 10; ++i) {
    const ViewCubeLabelEntry& e = entries[i];
    if (!(e.aspect > 0.0f)) continue;
    Label label;
    if (i < 6) {
      const V3 n = faces[i][0];
      // The fourth component is 0 so that a translation in the matrix would not affect the
      // direction.
      const std::array<float, 4> turned = transform(cube_rotation, {n[0], n[1], n[2], 0.0f});
      // The z of the turned unit normal is the sine of the angle between the face and the line of
      // sight, so 0.12 hides a label within about 7 degrees of edge-on.
      if (normalize({turned[0], turned[1], turned[2]})[2] < 0.12f) continue;  // turned away or edge-on
      // The factor lifts the label just above the face at 1, so that the depth test does not
      // reject it.
      label = {scaled(n, 1.002f), faces[i][1], faces[i][2], &cube_rotation, true, n};
    } else {
      const auto d = compass[i - 6];
      // A radius of 1.57 is the middle of the ring's 1.4 and 1.74, and -0.996 lies slightly above
      // its plane at -1. Compass letters turn with the ring and have no facing test.
      label = {{1.57f * d[0], 1.57f * d[1], -0.996f}, {1, 0, 0}, {0, 1, 0}, &ring_rotation, false, {}};
    }
    // Every label is 0.46 units high, and its width follows the image: a ratio of 2 gives 0.92,
    // against 1.6 for a face square.
    const float hw = 0.23f * e.aspect, hh = 0.23f;
    const V3 tl = add(sub(label.centre, scaled(label.right, hw)), scaled(label.up, hh));
    const V3 tr = add(add(label.centre, scaled(label.right, hw)), scaled(label.up, hh));
    const V3 br = sub(add(label.centre, scaled(label.right, hw)), scaled(label.up, hh));
    const V3 bl = sub(sub(label.centre, scaled(label.right, hw)), scaled(label.up, hh));
    std::array<std::array<float, 3>, 4> px{};
    bool ok = true;
    const std::array<V3, 4> quad{tl, tr, br, bl};
    for (std::size_t k = 0; k < 4; ++k) {
      const std::array<float, 4> rotated = transform(*label.rotation, {quad[k][0], quad[k][1], quad[k][2], 1.0f});
      const std::array<float, 4> clip = transform(projection, rotated);
      if (std::fabs(clip[3]) < 1e-6f) {
        ok = false;
        break;
      }
      // Maps -1..1 to 0..129 and turns y over, since pixel rows count from the top: the clip-space
      // centre becomes (64.5, 64.5).
      px[k] = {(clip[0] / clip[3] + 1.0f) * 0.5f * 129.0f, (1.0f - clip[1] / clip[3]) * 0.5f * 129.0f, clip[2] / clip[3]};
    }
    if (!ok) continue;
    const auto vertex = [&](std::size_t k, float u, float v) { out.push_back({px[k], {u, v}, label_color}); };
    vertex(0, e.u_left, e.v_top);
    vertex(1, e.u_right, e.v_top);
    vertex(2, e.u_right, e.v_bottom);
    vertex(0, e.u_left, e.v_top);
    vertex(2, e.u_right, e.v_bottom);
    vertex(3, e.u_left, e.v_bottom);
  }
  return out;
}

namespace {

// Must be held while either default below is read or replaced. The statics inside functions are
// created at first use, so other static initializers may call the setters.
std::mutex& hooks_lock() {
  static std::mutex m;
  return m;
}
LabelRasterizer& default_rasterizer() {
  static LabelRasterizer r;
  return r;
}
// The interface language's texts unless the application installs another translation.
Translator& default_translator() {
  static Translator t = [](const std::string& english) { return i18n::tr(english); };
  return t;
}

// One layout object serves all renderers, and the pipeline and its bind groups refer to the same
// one.
gpu::BindGroupLayoutRef vc_layout() {
  static const auto l = std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{
      "vc.bgl", {{0, gpu::ShaderStage::Vertex | gpu::ShaderStage::Fragment, gpu::BindingKind::UniformBuffer}}});
  return l;
}
gpu::BindGroupLayoutRef vc_composite_layout() {
  static const auto l = std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{
      "vc.composite_bgl",
      {{0, gpu::ShaderStage::Fragment, gpu::BindingKind::FloatTexture, 1},
       {1, gpu::ShaderStage::Fragment, gpu::BindingKind::FilteringSampler},
       {2, gpu::ShaderStage::Fragment, gpu::BindingKind::UniformBuffer}}});
  return l;
}
// Here the sampler is binding 1 and the texture binding 2, unlike the composite layout, where the
// texture comes first. The bind group entries must follow the layout they are made for.
gpu::BindGroupLayoutRef vc_text_layout() {
  static const auto l = std::make_shared<const gpu::BindGroupLayout>(gpu::BindGroupLayout{
      "vc.text_bgl",
      {{0, gpu::ShaderStage::Vertex, gpu::BindingKind::UniformBuffer},
       {1, gpu::ShaderStage::Fragment, gpu::BindingKind::FilteringSampler},
       {2, gpu::ShaderStage::Fragment, gpu::BindingKind::FloatTexture, 1}}});
  return l;
}

template <class T>
gpu::BufferRef buffer_of(gpu::Device& device, const char* label, const std::vector<T>& data, std::uint32_t usage) {
  return device.create_buffer({label, data.size() * sizeof(T), usage}, gpu::as_bytes_of(data));
}

}  // namespace

// Affects renderers created afterwards; existing ones keep the copy they took in their
// constructor.
void set_default_label_rasterizer(LabelRasterizer rasterize) {
  std::lock_guard lock(hooks_lock());
  default_rasterizer() = std::move(rasterize);
}

// Existing renderers keep their translator. Installing an empty one makes later renderers show the
// English texts.
void set_interface_translator(Translator tr) {
  std::lock_guard lock(hooks_lock());
  default_translator() = std::move(tr);
}

// Empty hooks are filled from the process defaults by copy, so prepare can call them later without
// the lock. The meshes and outlines never change and are uploaded once; what varies per frame goes
// through buffers created with CopyDst.
ViewCubeRenderer::ViewCubeRenderer(gpu::Device& device, gpu::TextureFormat target_format, LabelRasterizer rasterize,
                                   Translator tr)
    : format_(target_format), rasterize_(std::move(rasterize)), tr_(std::move(tr)) {
  {
    std::lock_guard lock(hooks_lock());
    if (!rasterize_) rasterize_ = default_rasterizer();
    if (!tr_) tr_ = default_translator();
  }
  const ViewCubeMesh cube = view_cube_mesh();
  const ViewCubeMesh ring = view_cube_ring();
  const std::vector<std::array<float, 3>> cube_lines = region_outline_edges(cube);
  const std::vector<std::array<float, 3>> ring_lines = region_outline_edges(ring);
  vb_ = buffer_of(device, "vc.vb", cube.vertices, gpu::BufferUsage::Vertex);
  ring_vb_ = buffer_of(device, "vc.ring_vb", ring.vertices, gpu::BufferUsage::Vertex);
  line_vb_ = buffer_of(device, "vc.line_vb", cube_lines, gpu::BufferUsage::Vertex);
  ring_line_vb_ = buffer_of(device, "vc.ring_line_vb", ring_lines, gpu::BufferUsage::Vertex);
  ib_ = buffer_of(device, "vc.ib", cube.indices, gpu::BufferUsage::Index);
  ring_ib_ = buffer_of(device, "vc.ring_ib", ring.indices, gpu::BufferUsage::Index);
  index_count_ = static_cast<std::uint32_t>(cube.indices.size());
  ring_index_count_ = static_cast<std::uint32_t>(ring.indices.size());
  line_count_ = static_cast<std::uint32_t>(cube_lines.size());
  ring_line_count_ = static_cast<std::uint32_t>(ring_lines.size());
  // Cube and ring need separate uniform buffers: prepare writes both before the draws run, and a
  // single buffer would leave both with the rotation written last.
  ub_ = device.create_buffer({"vc.ub", sizeof(ViewCubeUniforms), gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst});
  ring_ub_ = device.create_buffer({"vc.ring_ub", sizeof(ViewCubeUniforms), gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst});
  bgl_ = vc_layout();
  bg_ = device.create_bind_group("vc.bg", bgl_, {{0, ub_, 0, 0, nullptr, nullptr}});
  ring_bg_ = device.create_bind_group("vc.ring_bg", bgl_, {{0, ring_ub_, 0, 0, nullptr, nullptr}});

  const gpu::ShaderModuleRef module = program("vc.shader", shaders::viewcube(), false);
  gpu::RenderPipelineDesc pipe;
  pipe.label = "vc.pipe";
  pipe.module = module;
  pipe.vertex_entry = "vs_main";
  pipe.fragment_entry = "fs_main";
  // The 40 bytes are position, normal and colour at 12 each plus the region at 4, and have to
  // match the vertex struct in mesh.vertices.
  pipe.buffers = {{40, gpu::StepMode::Vertex,
                   {{gpu::VertexFormat::Float32x3, 0, 0},
                    {gpu::VertexFormat::Float32x3, 12, 1},
                    {gpu::VertexFormat::Float32x3, 24, 2},
                    {gpu::VertexFormat::Float32, 36, 3}}}};
  gpu::DepthStencilState depth;
  depth.depth_write = true;
  depth.depth_compare = gpu::CompareFunction::Less;
  // The depth format has a stencil part, and zero masks keep these pipelines from using or
  // changing it.
  depth.stencil_read_mask = 0;
  depth.stencil_write_mask = 0;
  pipe.depth_stencil = depth;
  pipe.color = gpu::ColorTargetState{format_, gpu::kReplaceBlending, true};
  pipe.sample_count = 4;
  pipe.layout = {"vc.layout", {bgl_}};
  // Copied before the original is moved away, so the line pipeline inherits the layout, sample
  // count and depth settings.
  gpu::RenderPipelineDesc line = pipe;
  pipe_ = device.create_render_pipeline(std::move(pipe));
  line.label = "vc.line_pipe";
  line.vertex_entry = "line_vs_main";
  line.fragment_entry = "line_fs_main";
  line.buffers = {{12, gpu::StepMode::Vertex, {{gpu::VertexFormat::Float32x3, 0, 0}}}};
  line.topology = gpu::Topology::LineList;
  line.depth_stencil->depth_write = false;
  // Outlines lie on the filled surface, so equal depth has to pass. They write no depth
  // themselves.
  line.depth_stencil->depth_compare = gpu::CompareFunction::LessEqual;
  line_pipe_ = device.create_render_pipeline(std::move(line));

  composite_uniform_ = device.create_buffer({"vc.composite_uniform", 16, gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst});
  composite_sampler_ = device.create_sampler({"vc.composite_sampler",
                                              {gpu::AddressMode::ClampToEdge, gpu::AddressMode::ClampToEdge,
                                               gpu::AddressMode::ClampToEdge},
                                              gpu::FilterMode::Nearest, gpu::FilterMode::Nearest, gpu::FilterMode::Nearest,
                                              std::nullopt, 0.0f, 32.0f});
  composite_bgl_ = vc_composite_layout();
  gpu::RenderPipelineDesc composite;
  composite.label = "vc.composite_pipe";
  composite.module = program("vc.composite_shader", shaders::viewcube_composite(), false);
  composite.vertex_entry = "vs_main";
  composite.fragment_entry = "fs_main";
  // The multisampled image is cleared to transparent black, so resolving an edge pixel already
  // scales its colour by coverage. Blending with ordinary alpha would scale it a second time and
  // darken the edges.
  composite.color = gpu::ColorTargetState{format_, gpu::kPremultipliedBlending, true};
  composite.sample_count = 1;
  composite.layout = {"vc.composite_layout", {composite_bgl_}};
  composite_pipe_ = device.create_render_pipeline(std::move(composite));

  // Labels.
  text_atlas_ = device.create_texture({"vc.text_atlas", kLabelAtlasWidth, kLabelAtlasHeight, false, 1, 1,
                                       gpu::TextureFormat::R8Unorm,
                                       gpu::TextureUsage::CopyDst | gpu::TextureUsage::TextureBinding});
  text_sampler_ = device.create_sampler({"vc.text_sampler",
                                         {gpu::AddressMode::ClampToEdge, gpu::AddressMode::ClampToEdge,
                                          gpu::AddressMode::ClampToEdge},
                                         gpu::FilterMode::Linear, gpu::FilterMode::Linear, gpu::FilterMode::Nearest,
                                         std::nullopt, 0.0f, 32.0f});
  const std::array<float, 4> screen{129, 129, 0, 0};
  text_uniform_ = device.create_buffer({"vc.text_uniform", 16, gpu::BufferUsage::Uniform | gpu::BufferUsage::CopyDst},
                                       gpu::as_bytes_of(screen));
  text_bgl_ = vc_text_layout();
  text_bg_ = device.create_bind_group("vc.text_bg", text_bgl_,
                                      {{0, text_uniform_, 0, 0, nullptr, nullptr},
                                       {1, nullptr, 0, 0, nullptr, text_sampler_},
                                       {2, nullptr, 0, 0, text_atlas_, nullptr}});
  gpu::RenderPipelineDesc text;
  text.label = "vc.text_pipe";
  text.module = program("vc.text_shader", shaders::viewcube_text(), false);
  text.vertex_entry = "vs_main";
  text.fragment_entry = "fs_main";
  text.buffers = {{36, gpu::StepMode::Vertex,
                   {{gpu::VertexFormat::Float32x3, 0, 0},
                    {gpu::VertexFormat::Float32x2, 12, 1},
                    {gpu::VertexFormat::Float32x4, 20, 2}}}};
  gpu::DepthStencilState text_depth = depth;
  text_depth.depth_write = false;
  text_depth.depth_compare = gpu::CompareFunction::LessEqual;
  text.depth_stencil = text_depth;
  text.color = gpu::ColorTargetState{format_, gpu::kAlphaBlending, true};
  text.sample_count = 4;
  text.layout = {"vc.text_layout", {text_bgl_}};
  text_pipe_ = device.create_render_pipeline(std::move(text));
  // Room for all ten labels: 10 x 6 vertices x 36 bytes = 2160.
  text_vb_ = device.create_buffer({"vc.text_vb", 2160, gpu::BufferUsage::Vertex | gpu::BufferUsage::CopyDst});

  texts_ = view_cube_face_labels(tr_);
  const std::optional<LabelAtlas> atlas = view_cube_label_atlas(texts_, rasterize_);
  // Without labels the texture is still filled with zeros, so its contents are defined when the
  // bind group is used.
  upload_atlas(device, atlas ? *atlas : LabelAtlas{std::vector<std::uint8_t>(kLabelAtlasWidth * kLabelAtlasHeight, 0), {}});

  // Targets start at 1 x 1.
  requested_ = {1, 1};
  // Zero matches no result of view_cube_allocation for an ordinary size, so the first resize
  // replaces the 1 x 1 targets. They exist so that encode has valid textures before that.
  allocated_ = {0, 0};
  depth_ = device.create_texture({"vc.depth_texture", 1, 1, false, 1, 4, gpu::TextureFormat::Depth24PlusStencil8,
                                  gpu::TextureUsage::RenderAttachment});
  msaa_ = device.create_texture({"vc.msaa_texture", 1, 1, false, 1, 4, format_, gpu::TextureUsage::RenderAttachment});
  resolve_ = device.create_texture({"vc.resolve_texture", 1, 1, false, 1, 1, format_,
                                    gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
  composite_bg_ = device.create_bind_group("vc.composite_bg", composite_bgl_,
                                           {{0, nullptr, 0, 0, resolve_, nullptr},
                                            {1, nullptr, 0, 0, nullptr, composite_sampler_},
                                            {2, composite_uniform_, 0, 0, nullptr, nullptr}});
}

// Pixels and entries are replaced together because the entries are positions within those pixels.
// The texture object stays the same, so its bind group remains valid.
void ViewCubeRenderer::upload_atlas(gpu::Device& device, const LabelAtlas& atlas) {
  device.write_texture(*text_atlas_, 0, 0, 0, kLabelAtlasWidth, kLabelAtlasHeight, kLabelAtlasWidth,
                       std::as_bytes(std::span(atlas.pixels)));
  entries_ = atlas.entries;
}

// The requested size is stored on every call, but the textures are made again just when the
// rounded size changes: going from 200 to 250 stays at 256. Call prepare afterwards, since the
// composite scale depends on both sizes.
void ViewCubeRenderer::resize(gpu::Device& device, std::uint32_t width, std::uint32_t height) {
  requested_ = {width, height};
  const std::array<std::uint32_t, 2> allocation{view_cube_allocation(width), view_cube_allocation(height)};
  if (allocation == allocated_) return;
  depth_ = device.create_texture({"vc.depth_texture", allocation[0], allocation[1], false, 1, 4,
                                  gpu::TextureFormat::Depth24PlusStencil8, gpu::TextureUsage::RenderAttachment});
  msaa_ = device.create_texture({"vc.msaa_texture", allocation[0], allocation[1], false, 1, 4, format_,
                                 gpu::TextureUsage::RenderAttachment});
  resolve_ = device.create_texture({"vc.resolve_texture", allocation[0], allocation[1], false, 1, 1, format_,
                                    gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::TextureBinding});
  // The bind group refers to the resolve texture, so it has to be made anew together with it.
  composite_bg_ = device.create_bind_group("vc.composite_bg", composite_bgl_,
                                           {{0, nullptr, 0, 0, resolve_, nullptr},
                                            {1, nullptr, 0, 0, nullptr, composite_sampler_},
                                            {2, composite_uniform_, 0, 0, nullptr, nullptr}});
  allocated_ = allocation;
}

void ViewCubeRenderer::prepare(gpu::Device& device, const Mat4f& cube_rotation, const Mat4f& ring_rotation,
                               bool hover_present, std::uint64_t hover_id,
                               const std::array<float, 4>& label_color) {
  const Mat4f projection = view_cube_projection();
  ViewCubeUniforms cube{projection, cube_rotation, {-1.0f, 0, 0, 0}};
  // The division is the same as in view_cube_mesh, so the value equals the region's exactly.
  // Without a hover it stays -1, outside the cube's range, and the ring always gets -1.
  if (hover_present) cube.hover_region = {static_cast<float>(hover_id) / 25.0f, 0, 0, 0};
  device.write_buffer(*ub_, 0, gpu::as_bytes_of(cube));
  const ViewCubeUniforms ring{projection, ring_rotation, {-1.0f, 0, 0, 0}};
  device.write_buffer(*ring_ub_, 0, gpu::as_bytes_of(ring));
  // The share of the allocated texture that is in use: 200 requested of 256 allocated gives
  // 0.78125. The lower bound covers a call before the first resize.
  const std::array<float, 4> composite{
      static_cast<float>(requested_[0]) / static_cast<float>(std::max(allocated_[0], 1u)),
      static_cast<float>(requested_[1]) / static_cast<float>(std::max(allocated_[1], 1u)), 0, 0};
  device.write_buffer(*composite_uniform_, 0, gpu::as_bytes_of(composite));

  // Labels: a language switch rebuilds the atlas.
  const std::array<std::string, 6> texts = view_cube_face_labels(tr_);
  if (texts != texts_) {
    if (const std::optional<LabelAtlas> atlas = view_cube_label_atlas(texts, rasterize_)) upload_atlas(device, *atlas);
    // Stored even when the atlas could not be made, so the failure is not repeated every frame;
    // the old labels stay visible.
    texts_ = texts;
  }
  // Follows the atlas update because it reads the entries that update replaces.
  const std::vector<ViewCubeLabelVertex> quads = view_cube_label_quads(entries_, cube_rotation, ring_rotation, label_color);
  if (!quads.empty()) device.write_buffer(*text_vb_, 0, gpu::as_bytes_of(quads));
  // A count of zero makes encode leave out the text pass, so old quads left in the buffer are not
  // drawn.
  label_vertices_ = static_cast<std::uint32_t>(quads.size());
  const std::array<float, 4> screen{129, 129, 0, 0};
  device.write_buffer(*text_uniform_, 0, gpu::as_bytes_of(screen));
}

// Records commands and changes no state, so it draws what the last prepare wrote. The rectangle is
// the area of the target in which the cube takes the upper right corner.
void ViewCubeRenderer::encode(gpu::CommandEncoder& encoder, const gpu::ColorTarget& target, std::int64_t x,
                              std::int64_t y, std::uint32_t width, std::uint32_t height) const {
  const std::uint32_t w = std::max(requested_[0], 1u);
  const std::uint32_t h = std::max(requested_[1], 1u);
  const gpu::SetViewport viewport{0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
  // Depth is stored at the end of the pass because the labels are tested against it in the next
  // one.
  gpu::DepthStencilAttachment depth{depth_, gpu::LoadOp::Clear, 1.0f, gpu::StoreOp::Store,
                                    true, gpu::LoadOp::Clear, 0, gpu::StoreOp::Store};
  encoder.begin_render_pass("vc.pass",
                            gpu::ColorAttachment{{msaa_, std::nullopt}, gpu::LoadOp::Clear, {0, 0, 0, 0}, gpu::StoreOp::Store, nullptr},
                            depth);
  encoder.add(viewport);
  encoder.add(gpu::SetPipeline{pipe_});
  encoder.add(gpu::SetBindGroup{0, bg_});
  encoder.add(gpu::SetVertexBuffer{0, vb_, 0});
  encoder.add(gpu::SetIndexBuffer{ib_});
  encoder.add(gpu::DrawIndexed{index_count_, 1, 0, 0, 0});
  encoder.add(gpu::SetBindGroup{0, ring_bg_});
  encoder.add(gpu::SetVertexBuffer{0, ring_vb_, 0});
  encoder.add(gpu::SetIndexBuffer{ring_ib_});
  encoder.add(gpu::DrawIndexed{ring_index_count_, 1, 0, 0, 0});
  // Lines come after both fills, so the depth already written hides those on the far side.
  encoder.add(gpu::SetPipeline{line_pipe_});
  encoder.add(gpu::SetBindGroup{0, bg_});
  encoder.add(gpu::SetVertexBuffer{0, line_vb_, 0});
  encoder.add(gpu::Draw{line_count_, 1, 0, 0});
  encoder.add(gpu::SetBindGroup{0, ring_bg_});
  encoder.add(gpu::SetVertexBuffer{0, ring_line_vb_, 0});
  encoder.add(gpu::Draw{ring_line_count_, 1, 0, 0});

  if (label_vertices_ > 0) {
    // The label pass continues the same images, so it loads what the first pass stored; clearing
    // would erase the cube or let labels show through it.
    depth.depth_load = gpu::LoadOp::Load;
    depth.stencil_load = gpu::LoadOp::Load;
    encoder.begin_render_pass("vc.text_pass",
                              gpu::ColorAttachment{{msaa_, std::nullopt}, gpu::LoadOp::Load, {}, gpu::StoreOp::Store, nullptr},
                              depth);
    encoder.add(viewport);
    encoder.add(gpu::SetPipeline{text_pipe_});
    encoder.add(gpu::SetBindGroup{0, text_bg_});
    encoder.add(gpu::SetVertexBuffer{0, text_vb_, 0});
    encoder.add(gpu::Draw{label_vertices_, 1, 0, 0});
  }

  // A pass without draws, there for its resolve into the single-sample texture. Keeping it
  // separate means the resolve happens once, with or without a label pass before it.
  encoder.begin_render_pass("vc.resolve_pass",
                            gpu::ColorAttachment{{msaa_, std::nullopt}, gpu::LoadOp::Load, {}, gpu::StoreOp::Store, resolve_},
                            std::nullopt);

  encoder.begin_render_pass("vc.composite_pass",
                            gpu::ColorAttachment{target, gpu::LoadOp::Load, {}, gpu::StoreOp::Store, nullptr}, std::nullopt);
  // The smaller of the two sizes keeps the image within the given rectangle. With x = 0, a width
  // of 800 and 129 requested, it starts at 671 and ends at the right edge.
  const std::uint32_t cw = std::min(width, w);
  const std::uint32_t ch = std::min(height, h);
  encoder.add(gpu::SetViewport{static_cast<float>(x + width - cw), static_cast<float>(y), static_cast<float>(cw),
                               static_cast<float>(ch), 0, 1});
  encoder.add(gpu::SetPipeline{composite_pipe_});
  encoder.add(gpu::SetBindGroup{0, composite_bg_});
  // No vertex buffer is bound: the shader makes the two triangles from the vertex index.
  encoder.add(gpu::Draw{6, 1, 0, 0});
}

}  // namespace vorn::pipeline
