/*
 * Turns hatch models into GPU data, uploads them and records their draws, on one of two paths
 * chosen from the device's storage buffer limit. The texture path gives each fill its own vertex
 * buffer, uniform block and data texture; the storage path packs a list of fills into one shared
 * batch. Uploads filter the models first, then build the chosen form for the main or the preview
 * set. Before drawing, the prepare step re-samples curved main fills for the view and, on the
 * storage path, refreshes the visibility flags. Drawing reads the state those steps left, so it
 * must follow them.
 */
#include "scene/pipeline/hatch_gpu.hpp"

#include <algorithm>
#include <cmath>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "scene/convert/fill_interior.hpp"
#include "scene/pipeline/box_tests.hpp"
#include "scene/pipeline/fill_curve_refinement.hpp"
#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/shaders/shader_sources.hpp"

namespace vorn::pipeline {

namespace {

constexpr float kPi = 3.14159265358979f;
// Texels per row of the data texture. The height is rounded up from it, drawable() checks its
// limit with it, and the uniforms carry it as tex_width, so one constant keeps all three in step.
constexpr std::uint32_t kTextureWidth = 1024;

bool finite_point(const std::array<float, 2>& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// A boundary point as the programs read it: (x, y, 0, 0), a non-finite point as the separator.
std::array<float, 4> boundary_entry(const std::array<float, 2>& p) {
  return finite_point(p) ? std::array<float, 4>{p[0], p[1], 0, 0}
                         : std::array<float, 4>{kBoundarySeparator, kBoundarySeparator, 0, 0};
}

// A model without a boundary yields a shared empty list, so callers can loop without a null check.
// The list is static because a reference to it is returned.
const std::vector<std::array<float, 2>>& points_of(const HatchModel& model) {
  static const std::vector<std::array<float, 2>> none;
  return model.boundary ? *model.boundary : none;
}

// The corners mean something only when `any` is true; otherwise they stay at zero, which is not a
// real position of the fill.
struct PointBox {
  bool any = false;
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// Separators and other non-finite points are skipped, since one infinity would stretch the box
// without end. The first finite point sets all four sides, so the zeros of the empty box never
// widen it.
PointBox finite_box(const HatchModel& model) {
  PointBox b;
  for (const auto& p : points_of(model)) {
    if (!finite_point(p)) continue;
    if (!b.any) {
      b = {true, p[0], p[1], p[0], p[1]};
    } else {
      b.xmin = std::min(b.xmin, p[0]);
      b.ymin = std::min(b.ymin, p[1]);
      b.xmax = std::max(b.xmax, p[0]);
      b.ymax = std::max(b.ymax, p[1]);
    }
  }
  return b;
}

const HatchFillKind::Gradient* gradient_of(const HatchModel& m) {
  return std::get_if<HatchFillKind::Gradient>(&m.pattern.fill);
}
const HatchFillKind::Pattern* pattern_of(const HatchModel& m) {
  return std::get_if<HatchFillKind::Pattern>(&m.pattern.fill);
}

// World origins are doubles but the programs take floats, so each is sent as a rounded high part
// and a remainder. For 16777217.0 the high part is 16777216 and the low part is 1, which a single
// float would lose.
std::array<float, 2> high_of(const std::array<double, 2>& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1])};
}
std::array<float, 2> low_of(const std::array<double, 2>& v) {
  const std::array<float, 2> h = high_of(v);
  return {static_cast<float>(v[0] - static_cast<double>(h[0])), static_cast<float>(v[1] - static_cast<double>(h[1]))};
}

// `w` is the fourth value of every vertex: the texture path carries the fill's draw depth there.
std::array<std::array<float, 4>, 6> rectangle_vertices(const std::array<float, 4>& r, float w) {
  return {{{r[0], r[1], 0, w}, {r[2], r[1], 0, w}, {r[2], r[3], 0, w},
           {r[0], r[1], 0, w}, {r[2], r[3], 0, w}, {r[0], r[3], 0, w}}};
}

}  // namespace

// Grows the box of the finite points by one margin on all sides. A solid fill of 30 by 40 at scale
// 1 has a diagonal of 50, so the margin is 10 * 1 + 0.8 * 50 = 50. A pattern replaces the 10 by
// twice its largest family step |dy|. The margin is at least 1, so even a fill of a single point
// gets a rectangle with an area.
std::array<float, 4> covering_rectangle(const HatchModel& model) {
  const PointBox b = finite_box(model);
  float k = 10.0f;
  if (const auto* pattern = pattern_of(model)) {
    float largest = 0.0f;
    for (const PatFamily& f : pattern->families) largest = std::max(largest, std::fabs(f.dy));
    k = 2.0f * largest;
  }
  const float w = b.xmax - b.xmin;
  const float h = b.ymax - b.ymin;
  const float m = std::max(k * model.scale + 0.8f * std::sqrt(w * w + h * h), 1.0f);
  return {b.xmin - m, b.ymin - m, b.xmax + m, b.ymax + m};
}

// The base mode of both paths: 0 for a line pattern, 1 for solid, 2 for a gradient along a
// direction and 3 for one measured by distance. gradient_params() splits the gradient kinds in the
// same way, so a new radial kind must be added in both places.
std::uint32_t hatch_mode(const HatchFillKind& kind) {
  if (std::holds_alternative<HatchFillKind::Solid>(kind.fill)) return 1;
  if (const auto* g = std::get_if<HatchFillKind::Gradient>(&kind.fill))
    return g->kind == GradientKind::Spherical || g->kind == GradientKind::Hemispherical ? 3 : 2;
  return 0;
}

// Gives the extent over which the gradient runs, from the finite boundary points. The range is
// never below 1, also when there are no such points or all of them project to one value. A fill
// that is not a gradient keeps the defaults.
GradientParams gradient_params(const HatchModel& model) {
  GradientParams p;
  const auto* g = gradient_of(model);
  if (!g) return p;
  const auto& points = points_of(model);
  // Radial kinds measure from the local origin (0, 0), not from the middle of the box: points (3,
  // 4) and (6, 8) give a range of 10. The direction and minimum keep their defaults here.
  if (g->kind == GradientKind::Spherical || g->kind == GradientKind::Hemispherical) {
    float largest = 0.0f;
    bool any = false;
    for (const auto& q : points) {
      if (!finite_point(q)) continue;
      largest = any ? std::max(largest, std::sqrt(q[0] * q[0] + q[1] * q[1])) : std::sqrt(q[0] * q[0] + q[1] * q[1]);
      any = true;
    }
    p.grad_range = any ? std::max(largest, 1.0f) : 1.0f;
    return p;
  }
  // Other kinds project each point on the gradient's direction. At 90 degrees the projection is
  // practically y, so points with y from 2 to 7 give a minimum of about 2 and a range of about 5.
  const float a = g->angle_deg * kPi / 180.0f;
  p.grad_cos = std::cos(a);
  p.grad_sin = std::sin(a);
  bool any = false;
  float lo = 0.0f, hi = 0.0f;
  for (const auto& q : points) {
    if (!finite_point(q)) continue;
    const float v = q[0] * p.grad_cos + q[1] * p.grad_sin;
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  }
  p.grad_min = any ? lo : 0.0f;
  p.grad_range = any ? std::max(hi - lo, 1.0f) : 1.0f;
  return p;
}

// Appends to `dashes` instead of replacing it, so that several fills can share one list, each
// family pointing at its own part. The result is empty for a fill that is not a pattern.
std::vector<LineFamilyGpu> hatch_families(const HatchModel& model, std::vector<float>& dashes) {
  std::vector<LineFamilyGpu> out;
  const auto* pattern = pattern_of(model);
  if (!pattern) return out;
  for (const PatFamily& f : pattern->families) {
    LineFamilyGpu g;
    const float a = f.angle_deg * kPi / 180.0f;
    g.cos_a = std::cos(a);
    g.sin_a = std::sin(a);
    g.x0 = f.x0;
    g.y0 = f.y0;
    g.dx = f.dx;
    g.dy = f.dy;
    g.perp_step = f.dy;
    g.along_step = f.dx;
    g.line_width = 0.0f;
    g.period = 0.0f;
    // Dash values may be negative, so the period sums their sizes: {0.5, -0.25} has a period of
    // 0.75. A family without dashes has period 0.
    for (const float d : f.dashes) g.period += std::fabs(d);
    g.n_dashes = static_cast<std::uint32_t>(f.dashes.size());
    // The offset must be read before this family's dashes are appended. With 6 values already in
    // the list, it is 6.
    g.dash_off = static_cast<std::uint32_t>(dashes.size());
    dashes.insert(dashes.end(), f.dashes.begin(), f.dashes.end());
    out.push_back(g);
  }
  return out;
}

// Keeps one entry per point, the non-finite ones included, so the length equals
// boundary_point_count(), which drawable() uses to work out whether the data fits.
std::vector<std::array<float, 4>> boundary_entries(const HatchModel& model) {
  std::vector<std::array<float, 4>> out;
  out.reserve(points_of(model).size());
  for (const auto& p : points_of(model)) out.push_back(boundary_entry(p));
  return out;
}

std::size_t boundary_point_count(const HatchModel& model) { return points_of(model).size(); }

// Lays out all data of one fill in a single run of texels: the boundary, then three texels per
// family, then the dashes four to a texel. The uniforms tell where each part starts.
TexturePathData texture_path_data(const HatchModel& model) {
  TexturePathData d;
  HatchTextureUniforms& u = d.uniforms;
  u.mode = hatch_mode(model.pattern);
  if (const auto* g = gradient_of(model)) {
    // The gradient's kind and its invert flag share the mode word above the base mode. An inverted
    // gradient of kind 3 and base mode 2 gives 2 + (3 << 8) + (1 << 12) = 4866.
    u.mode += static_cast<std::uint32_t>(g->kind) << 8;
    u.mode += static_cast<std::uint32_t>(g->invert ? 1 : 0) << 12;
    u.color2 = g->color2;
  }
  d.rectangle = covering_rectangle(model);
  // `interior` refers into the object that `cut` holds, so `cut` has to live until the vertices
  // are copied.
  const std::shared_ptr<const FillInterior> cut = convert::interior_of(model);
  const std::vector<std::array<float, 2>>& interior = cut->triangles;
  // Without interior triangles the covering rectangle is drawn and the kInteriorDrawn bit stays
  // clear. texture_path_buffers() reads that bit to decide whether the fill may be re-sampled.
  if (interior.empty()) {
    const auto corners = rectangle_vertices(d.rectangle, model.draw_depth);
    d.vertices.assign(corners.begin(), corners.end());
  } else {
    u.mode |= kInteriorDrawn;
    d.vertices.reserve(interior.size());
    for (const auto& [x, y] : interior) d.vertices.push_back({x, y, 0.0f, model.draw_depth});
  }
  d.texels = boundary_entries(model);
  std::vector<float> dashes;
  const std::vector<LineFamilyGpu> families = hatch_families(model, dashes);
  // Only the boundary is in the list yet, so its size is also where the families start. With 5
  // points and 2 families, fam_off is 5 and dash_off is 5 + 3 * 2 = 11. These offsets count
  // texels, whereas a family's own dash_off counts single values within the dashes.
  u.vcount = static_cast<std::uint32_t>(d.texels.size());
  u.fam_off = u.vcount;
  u.dash_off = u.fam_off + 3 * static_cast<std::uint32_t>(families.size());
  for (const LineFamilyGpu& f : families) {
    d.texels.push_back({f.cos_a, f.sin_a, f.x0, f.y0});
    d.texels.push_back({f.dx, f.dy, f.perp_step, f.along_step});
    d.texels.push_back({f.line_width, f.period, static_cast<float>(f.n_dashes), static_cast<float>(f.dash_off)});
  }
  // The last texel is padded with zeros when the number of dashes is not a multiple of four: 6
  // dashes take 2 texels.
  for (std::size_t i = 0; i < dashes.size(); i += 4) {
    std::array<float, 4> t{};
    for (std::size_t k = 0; k < 4 && i + k < dashes.size(); ++k) t[k] = dashes[i + k];
    d.texels.push_back(t);
  }
  // A fill with no data still gets one texel, so that the texture height is at least 1. The list
  // is then padded to whole rows, because the upload writes full rows: 13 texels become 1024.
  if (d.texels.empty()) d.texels.push_back({});
  d.texture_height = static_cast<std::uint32_t>((d.texels.size() + kTextureWidth - 1) / kTextureWidth);
  d.texels.resize(static_cast<std::size_t>(d.texture_height) * kTextureWidth);
  u.color = model.color;
  u.angle_offset = model.angle_offset;
  // A zero or negative scale is raised to a tiny positive one. The covering rectangle above was
  // made from the scale as the model has it.
  u.scale = std::max(model.scale, 1e-6f);
  const GradientParams gp = gradient_params(model);
  u.grad_cos = gp.grad_cos;
  u.grad_sin = gp.grad_sin;
  u.grad_min = gp.grad_min;
  u.grad_range = gp.grad_range;
  u.origin = high_of(model.world_origin);
  u.origin_low = low_of(model.world_origin);
  u.n_families = static_cast<std::uint32_t>(families.size());
  u.tex_width = kTextureWidth;
  return d;
}

// Builds the shared lists of a batch in three passes: per-fill values in parallel, offsets in fill
// order, then the copies in parallel. The offsets depend on all earlier fills, so that pass is
// sequential. The instance index equals the fill's place in `models`, and the vertices, visibility
// flags and world boxes rely on it.
HatchBatchData hatch_batch_data(std::span<const HatchModel* const> models, std::uint64_t max_vertices) {
  const std::size_t count = models.size();
  // Per fill on the pool: its interior (fills come with it cut; the few made without, or whose
  // boundary was replaced, are cut here) and the record's values that walk its boundary.
  std::vector<std::shared_ptr<const FillInterior>> cuts(count);
  HatchBatchData d;
  d.instances.resize(count);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 16), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t n = r.begin(); n < r.end(); ++n) {
      const HatchModel& model = *models[n];
      // Each task writes only the slots of its own fills, in lists sized beforehand, so no lock is
      // needed.
      cuts[n] = convert::interior_of(model);
      HatchInstance& inst = d.instances[n];
      inst.boundary_count = static_cast<std::uint32_t>(points_of(model).size());
      inst.color = model.color;
      if (const auto* g = gradient_of(model)) {
        inst.color2 = g->color2;
        // The invert flag is bit 4 beside the kind, so kind 3 inverted is 19. The texture path
        // holds the same two values eight bits higher, in its mode word.
        inst.grad_kind = static_cast<std::uint32_t>(g->kind) | (g->invert ? 16u : 0u);
      }
      const bool any_finite = finite_box(model).any;
      // A fill without a finite point gets an empty box and starts invisible. It still takes six
      // vertices, all at (0, 0), so that every fill has a range in the vertex buffer.
      inst.aabb = any_finite ? covering_rectangle(model) : std::array<float, 4>{0, 0, 0, 0};
      inst.visible = any_finite ? 1 : 0;
      inst.world_origin = high_of(model.world_origin);
      inst.world_origin_low = low_of(model.world_origin);
      inst.angle_offset = model.angle_offset;
      inst.scale = std::max(model.scale, 1e-6f);
      const GradientParams gp = gradient_params(model);
      inst.grad_cos = gp.grad_cos;
      inst.grad_sin = gp.grad_sin;
      inst.grad_min = gp.grad_min;
      inst.grad_range = gp.grad_range;
      inst.mode = hatch_mode(model.pattern);
      inst.draw_depth = model.draw_depth;
    }
  });

  // In fill order: where each fill's boundary and vertices go, and whether its interior still fits
  // the vertex budget with six vertices for every later fill.
  std::vector<std::uint64_t> first_vertex(count + 1, 0);
  std::uint64_t boundary_total = 0;
  d.visibility.reserve(count);
  d.world_boxes.reserve(count);
  for (std::size_t n = 0; n < count; ++n) {
    HatchInstance& inst = d.instances[n];
    inst.boundary_offset = static_cast<std::uint32_t>(boundary_total);
    boundary_total += inst.boundary_count;
    inst.family_offset = static_cast<std::uint32_t>(d.families.size());
    // This appends to the batch's shared dashes, so it has to run in fill order and not on the
    // pool. The family offset is taken before the insertion for the same reason as the dash
    // offset.
    const std::vector<LineFamilyGpu> families = hatch_families(*models[n], d.dashes);
    d.families.insert(d.families.end(), families.begin(), families.end());
    inst.family_count = static_cast<std::uint32_t>(families.size());
    // Six vertices stay reserved for every later fill, so an early large interior cannot use up
    // their rectangles. With a budget of 30 and interiors of 18, 9 and 6 vertices, the first fits
    // (18 + 12 = 30), the second does not (18 + 9 + 6 = 33) and falls back to a rectangle, and the
    // third fits (24 + 6 = 30).
    const std::uint64_t later_rectangles = 6 * static_cast<std::uint64_t>(count - n - 1);
    const std::size_t triangles = cuts[n]->triangles.size();
    const bool interior = inst.visible != 0 && triangles > 0 && first_vertex[n] + triangles + later_rectangles <= max_vertices;
    // 0 means the vertices are the cut interior itself, 1 that they are the covering rectangle.
    // The vertex pass below and build_hatch_buffers() go by this flag, not by the triangles.
    inst.poly_test = interior ? 0 : 1;
    first_vertex[n + 1] = first_vertex[n] + (interior ? triangles : 6);
    d.visibility.push_back(inst.visible);
    const auto& a = inst.aabb;
    d.world_boxes.push_back({a[0] + inst.world_origin[0], a[1] + inst.world_origin[1], a[2] + inst.world_origin[0],
                             a[3] + inst.world_origin[1]});
  }

  // The boundaries and vertices, each fill's on the pool at its place.
  d.boundary.resize(boundary_total);
  // Both lists get their full size before the tasks start. The offsets give each fill a range of
  // its own, so the tasks can write side by side without moving the storage.
  d.vertices.resize(first_vertex[count]);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 16), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t n = r.begin(); n < r.end(); ++n) {
      const HatchInstance& inst = d.instances[n];
      std::array<float, 4>* boundary = d.boundary.data() + inst.boundary_offset;
      for (const auto& p : points_of(*models[n])) *boundary++ = boundary_entry(p);
      HatchVertex* out = d.vertices.data() + first_vertex[n];
      const auto index = static_cast<std::uint32_t>(n);
      if (inst.poly_test == 0) {
        for (const auto& [x, y] : cuts[n]->triangles) *out++ = {{x, y}, index};
        continue;
      }
      const auto& a = inst.aabb;
      for (const auto& [x, y] : std::array<std::array<float, 2>, 6>{
               {{a[0], a[1]}, {a[2], a[1]}, {a[0], a[3]}, {a[2], a[1]}, {a[2], a[3]}, {a[0], a[3]}}})
        *out++ = {{x, y}, index};
    }
  });
  // There is one entry more than there are fills: fill n owns the vertices from entry n up to
  // entry n + 1, and the last entry is the total. draw() needs that end to skip over a replaced
  // fill.
  d.first_vertices.reserve(first_vertex.size());
  for (const std::uint64_t v : first_vertex) d.first_vertices.push_back(static_cast<std::uint32_t>(v));
  // No storage buffer may be empty.
  if (d.boundary.empty()) d.boundary.push_back({});
  if (d.families.empty()) d.families.push_back(LineFamilyGpu{});
  if (d.dashes.empty()) d.dashes.push_back(0.0f);
  return d;
}

// A fill can be re-sampled only when its curves belong to the boundary it has now; after the
// boundary was replaced the curves would describe another shape. The world box uses the rounded
// high part of the origin, like the boxes of a batch.
std::optional<RefinableFill> refinable_fill(const HatchModel& model) {
  if (!model.curves || !model.boundary || model.curves->boundary != model.boundary) return std::nullopt;
  const PointBox box = finite_box(model);
  if (!box.any) return std::nullopt;
  RefinableFill r;
  r.fill.world_origin = model.world_origin;
  r.fill.boundary = model.boundary;
  r.fill.curves = model.curves;
  const std::array<float, 4> a = covering_rectangle(model);
  const std::array<float, 2> o = high_of(model.world_origin);
  r.world_box = {a[0] + o[0], a[1] + o[1], a[2] + o[0], a[3] + o[1]};
  return r;
}

// An empty result means there is nothing to draw in place of the stored triangles, and prepare()
// then leaves the fill as it was uploaded.
std::vector<std::array<float, 2>> refined_fill_triangles(const RefinableFill& fill, const PlanScreenMap& map) {
  const std::optional<std::vector<std::array<float, 2>>> boundary = refined_fill_boundary(fill.fill, map);
  if (!boundary) return {};
  return convert::boundary_interior_triangles(*boundary);
}

HatchTextureRecord texture_path_buffers(gpu::Device& device, const HatchModel& model,
                                        const gpu::BindGroupLayoutRef& layout) {
  const TexturePathData d = texture_path_data(model);
  HatchTextureRecord r;
  // The mode in the uniform block is written once, here. Other interior triangles can stand in for
  // the stored ones without changing it, but not for a rectangle.
  if (d.uniforms.mode & kInteriorDrawn) r.refinable = refinable_fill(model);
  r.draw_depth = model.draw_depth;
  // The uniform block of this path has no room for the draw depth: without it a fill would lie at
  // depth 0, in front of the wires drawn above it with a negative draw depth (a paper sheet, at -2,
  // would hide half of the sheet's entities).
  r.vertex_buffer = device.create_buffer(
      {"hatch.texture.vbuf", d.vertices.size() * sizeof(d.vertices[0]), gpu::BufferUsage::Vertex},
      gpu::as_bytes_of(d.vertices));
  r.vertex_count = static_cast<std::uint32_t>(d.vertices.size());
  r.uniform_buffer = device.create_buffer(
      {"hatch.texture.uniform", sizeof(HatchTextureUniforms), gpu::BufferUsage::Uniform}, gpu::as_bytes_of(d.uniforms));
  r.data_texture = device.create_texture({"hatch.texture.data_tex", kTextureWidth, d.texture_height, false, 1, 1,
                                          gpu::TextureFormat::Rgba32Float,
                                          gpu::TextureUsage::CopyDst | gpu::TextureUsage::TextureBinding});
  // A row is 1024 texels of four floats, 16 bytes each, which is why the texels were padded to
  // full rows.
  device.write_texture(*r.data_texture, 0, 0, 0, kTextureWidth, d.texture_height, kTextureWidth * 16,
                       gpu::as_bytes_of(d.texels));
  r.bind_group = device.create_bind_group("hatch.texture.bind_group1", layout,
                                          {{0, r.uniform_buffer, 0, 0, nullptr, nullptr},
                                           {1, nullptr, 0, 0, r.data_texture, nullptr}});
  return r;
}

// Both uploads skip this call for an empty list. The device's largest buffer sets the vertex
// budget; interiors beyond it become rectangles.
HatchBatch build_hatch_buffers(gpu::Device& device, const gpu::BindGroupLayoutRef& layout,
                               std::span<const HatchModel* const> models) {
  HatchBatchData d = hatch_batch_data(models, device.limits().max_buffer_size / sizeof(HatchVertex));
  HatchBatch b;
  const auto storage = [&](const char* label, auto& list, std::uint32_t extra) {
    return device.create_buffer({label, list.size() * sizeof(list[0]), gpu::BufferUsage::Storage | extra},
                                gpu::as_bytes_of(list));
  };
  b.vertex_buffer = device.create_buffer({"hatch.vertex", d.vertices.size() * sizeof(HatchVertex), gpu::BufferUsage::Vertex},
                                         gpu::as_bytes_of(d.vertices));
  b.instances = storage("hatch.instances", d.instances, gpu::BufferUsage::CopyDst);
  b.boundary = storage("hatch.boundary", d.boundary, 0);
  b.families = storage("hatch.families", d.families, 0);
  b.dashes = storage("hatch.dashes", d.dashes, 0);
  // The list kept in the batch mirrors what the GPU buffer holds, and prepare() compares against
  // it to find the flags to write. The placeholder for an empty list therefore goes into a copy
  // only.
  std::vector<std::uint32_t> visibility = d.visibility;
  if (visibility.empty()) visibility.push_back(0);
  b.visibility_buffer = storage("hatch.visibility", visibility, gpu::BufferUsage::CopyDst);
  b.bind_group = device.create_bind_group("hatch.bg", layout,
                                          {{0, b.instances, 0, 0, nullptr, nullptr},
                                           {1, b.boundary, 0, 0, nullptr, nullptr},
                                           {2, b.families, 0, 0, nullptr, nullptr},
                                           {3, b.dashes, 0, 0, nullptr, nullptr},
                                           {4, b.visibility_buffer, 0, 0, nullptr, nullptr}});
  // Only fills drawn from their interior are candidates. They are collected in ascending index
  // order, which draw() depends on when it walks the vertex buffer from front to back.
  for (std::size_t n = 0; n < models.size(); ++n) {
    if (d.instances[n].poly_test != 0) continue;
    if (std::optional<RefinableFill> fill = refinable_fill(*models[n])) b.refinable.emplace_back(static_cast<std::uint32_t>(n), std::move(*fill));
  }
  b.visibility = std::move(d.visibility);
  b.world_boxes = std::move(d.world_boxes);
  b.first_vertices = std::move(d.first_vertices);
  b.vertex_count = static_cast<std::uint32_t>(d.vertices.size());
  return b;
}

HatchGpu HatchGpu::pipelines(gpu::Device& device, const gpu::BindGroupLayoutRef& uniform_layout,
                             gpu::TextureFormat color_format, std::uint32_t storage_buffers_per_stage) {
  HatchGpu h;
  // The storage path binds five storage buffers: instances, boundary, families, dashes and
  // visibility. A device that allows fewer per stage takes the texture path.
  h.path = storage_buffers_per_stage < 5 ? HatchPath::Texture : HatchPath::Storage;
  const bool texture = h.path == HatchPath::Texture;
  h.group1_layout = texture ? hatch_texture_layout() : hatch_storage_layout();
  gpu::RenderPipelineDesc d;
  d.label = texture ? "hatch.texture.pipeline" : "hatch.storage.pipeline";
  d.module = texture ? program("hatch.texture.shader", shaders::hatch_texture(), true)
                     : program("hatch.storage.shader", shaders::hatch_storage(), true);
  d.vertex_entry = "vs_main";
  d.fragment_entry = "fs_main";
  // The storage path's vertex is 12 bytes, a position of two floats followed by the fill's index
  // at byte 8. This must agree with the layout of HatchVertex.
  d.buffers = {texture ? texture_fill_vertex_layout()
                       : gpu::VertexBufferLayout{12, gpu::StepMode::Vertex,
                                                 {{gpu::VertexFormat::Float32x2, 0, 0}, {gpu::VertexFormat::Uint32, 8, 1}}}};
  gpu::DepthStencilState ds = gpu::standard_stencil(true, gpu::CompareFunction::LessEqual);
  ds.bias = {1, 1.0f, 0.0f};
  d.depth_stencil = ds;
  d.color = gpu::ColorTargetState{color_format, gpu::kAlphaBlending, true};
  d.sample_count = 4;
  d.layout = {"hatch.pipeline_layout", {uniform_layout, h.group1_layout}};
  h.pipeline = device.create_render_pipeline(std::move(d));
  return h;
}

namespace {

std::size_t family_count(const HatchModel& m) {
  const auto* p = std::get_if<HatchFillKind::Pattern>(&m.pattern.fill);
  return p ? p->families.size() : 0;
}

std::size_t dash_count(const HatchModel& m) {
  const auto* p = std::get_if<HatchFillKind::Pattern>(&m.pattern.fill);
  std::size_t n = 0;
  if (p)
    for (const PatFamily& f : p->families) n += f.dashes.size();
  return n;
}

// The fills to upload: more than two boundary points, and data that fits the device. A texture-path
// fill must fit one data texture; a batch takes fills in order while every buffer stays within one
// storage binding, and leaves out the rest.
std::vector<const HatchModel*> drawable(gpu::Device& device, HatchPath path, std::span<const HatchModel> models) {
  const gpu::Limits& limits = device.limits();
  std::vector<const HatchModel*> out;
  std::uint64_t boundary = 0, families = 0, dashes = 0;
  for (const HatchModel& m : models) {
    if (boundary_point_count(m) <= 2) continue;
    // The same sum as texture_path_data() lays out, with the dashes rounded up to whole texels.
    // 1000 points, 10 families and 7 dashes need 1000 + 30 + 2 = 1032 texels, so two rows.
    const std::uint64_t texels = boundary_point_count(m) + 3 * family_count(m) + (dash_count(m) + 3) / 4;
    if (path == HatchPath::Texture) {
      // Each fill has a texture of its own here, so one that is too large is left out and the
      // later ones are still tried. In a batch the sums are shared, and the first fill that
      // overflows ends the list.
      if ((texels + kTextureWidth - 1) / kTextureWidth > limits.max_texture_dimension) continue;
      out.push_back(&m);
      continue;
    }
    boundary += boundary_point_count(m);
    families += family_count(m);
    dashes += dash_count(m);
    const std::uint64_t n = out.size() + 1;
    // Six vertices per fill is the least a batch needs. hatch_batch_data() adds larger interiors
    // only where the budget still has room for them.
    if (!gpu::fits_buffer(limits, boundary * 16, true) || !gpu::fits_buffer(limits, families * sizeof(LineFamilyGpu), true) ||
        !gpu::fits_buffer(limits, dashes * 4, true) || !gpu::fits_buffer(limits, n * sizeof(HatchInstance), true) ||
        !gpu::fits_buffer(limits, n * 6 * sizeof(HatchVertex)))
      break;
    out.push_back(&m);
  }
  return out;
}

}  // namespace

// Replaces the main fills and returns how many were taken, which can be fewer than were given. An
// empty list leaves nothing to draw from an earlier upload.
std::size_t HatchGpu::upload_hatches(gpu::Device& device, std::span<const HatchModel> models) {
  const std::vector<const HatchModel*> list = drawable(device, path, models);
  if (path == HatchPath::Texture) {
    main_list.clear();
    for (const HatchModel* m : list) main_list.push_back(texture_path_buffers(device, *m, group1_layout));
  } else {
    main_batch.reset();
    if (!list.empty()) main_batch = build_hatch_buffers(device, group1_layout, list);
  }
  return list.size();
}

// The preview set is replaced on its own and leaves the main set as it is. prepare() does not
// touch it, so its fills keep the triangles and visibility they were uploaded with.
std::size_t HatchGpu::upload_preview_hatches(gpu::Device& device, std::span<const HatchModel> models) {
  const std::vector<const HatchModel*> list = drawable(device, path, models);
  if (path == HatchPath::Texture) {
    preview_list.clear();
    for (const HatchModel* m : list) preview_list.push_back(texture_path_buffers(device, *m, group1_layout));
  } else {
    preview_batch.reset();
    if (!list.empty()) preview_batch = build_hatch_buffers(device, group1_layout, list);
  }
  return list.size();
}

namespace {

// The triangles of the fills re-sampled for the view, by candidate, on the pool.
std::vector<std::vector<std::array<float, 2>>> refined_triangles(std::span<const RefinableFill* const> fills,
                                                                 const PlanScreenMap& map) {
  // Result i belongs to fills[i], and each task writes only its own slots. The GPU buffers are
  // made afterwards by the caller, outside the pool.
  std::vector<std::vector<std::array<float, 2>>> out(fills.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, fills.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) out[i] = refined_fill_triangles(*fills[i], map);
  });
  return out;
}

bool fill_box_hidden(const FlatBox& box, const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                     float height, std::span<const std::array<float, 4>> areas) {
  // An empty list of areas means no restriction, so the area test is skipped instead of hiding
  // everything.
  return box_smaller_than(box, view_proj, eye, width, height, 2.0f) || box_offscreen(box, view_proj, eye, width, height) ||
         (!areas.empty() && box_misses_areas(box, view_proj, eye, width, height, areas));
}

}  // namespace

// Must run again when the view changes, as both the flags and the re-sampled triangles hold for
// one view. Returns the number of main fills tested for visibility, hidden ones included, and 0 on
// the texture path, which keeps no flags.
std::size_t HatchGpu::prepare(gpu::Device& device, const Mat4f& view_proj, const std::array<double, 3>& eye,
                              float width, float height, std::span<const std::array<float, 4>> areas,
                              const std::optional<PlanScreenMap>& curves) {
  const bool refine = curves && curves->refine_curves;
  if (path == HatchPath::Texture) {
    std::vector<HatchTextureRecord*> records;
    std::vector<const RefinableFill*> fills;
    for (HatchTextureRecord& r : main_list) {
      // Dropped before any test, so a fill that is now hidden or no longer refined goes back to
      // its stored vertices instead of showing those of an earlier view.
      r.refined_vertex_buffer = {};
      r.refined_vertex_count = 0;
      if (!refine || !r.refinable || fill_box_hidden(r.refinable->world_box, view_proj, eye, width, height, areas)) continue;
      records.push_back(&r);
      fills.push_back(&*r.refinable);
    }
    if (fills.empty()) return 0;
    const auto triangles = refined_triangles(fills, *curves);
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (triangles[i].empty()) continue;
      std::vector<std::array<float, 4>> vertices;
      vertices.reserve(triangles[i].size());
      for (const auto& [x, y] : triangles[i]) vertices.push_back({x, y, 0.0f, records[i]->draw_depth});
      records[i]->refined_vertex_buffer = device.create_buffer(
          {"hatch.texture.refined", vertices.size() * sizeof(vertices[0]), gpu::BufferUsage::Vertex},
          gpu::as_bytes_of(vertices));
      records[i]->refined_vertex_count = static_cast<std::uint32_t>(vertices.size());
    }
    return 0;
  }
  if (!main_batch) return 0;
  HatchBatch& b = *main_batch;
  // Tracks the span from the first to the last changed flag, to write it in one go. If flags 1 and
  // 3 of 5 change, three flags are written from byte 4, the unchanged one between them included.
  // With no change `first` stays at the size and nothing is written; the second test below also
  // covers an empty list.
  std::size_t first = b.visibility.size(), last = 0;
  for (std::size_t i = 0; i < b.visibility.size(); ++i) {
    const bool hidden = fill_box_hidden(b.world_boxes[i], view_proj, eye, width, height, areas);
    const std::uint32_t flag = hidden ? 0 : 1;
    if (flag == b.visibility[i]) continue;
    b.visibility[i] = flag;
    first = std::min(first, i);
    last = std::max(last, i);
  }
  if (first <= last && first < b.visibility.size()) {
    const std::span<const std::uint32_t> changed(b.visibility.data() + first, last + 1 - first);
    device.write_buffer(*b.visibility_buffer, first * 4, std::as_bytes(changed));
  }
  // The ranges and their buffer belong together and are both dropped, so that without refinement
  // draw() uses the stored vertices alone.
  b.refined.clear();
  b.refined_vertex_buffer = {};
  if (refine) {
    std::vector<const RefinableFill*> fills;
    std::vector<std::uint32_t> indices;
    for (const auto& [index, fill] : b.refinable) {
      if (b.visibility[index] == 0) continue;
      fills.push_back(&fill);
      indices.push_back(index);
    }
    const auto triangles = refined_triangles(fills, *curves);
    std::vector<HatchVertex> vertices;
    for (std::size_t i = 0; i < fills.size(); ++i) {
      if (triangles[i].empty()) continue;
      // `first` is the position in the refined buffer before this fill's vertices are added. The
      // ranges therefore lie one after another in fill order, which lets draw() join neighbours.
      b.refined.push_back({indices[i], static_cast<std::uint32_t>(vertices.size()),
                           static_cast<std::uint32_t>(triangles[i].size())});
      // Each vertex carries the index of the original fill, so the re-sampled triangles use the
      // same instance record.
      for (const auto& [x, y] : triangles[i]) vertices.push_back({{x, y}, indices[i]});
    }
    if (!vertices.empty())
      b.refined_vertex_buffer = device.create_buffer(
          {"hatch.refined", vertices.size() * sizeof(HatchVertex), gpu::BufferUsage::Vertex}, gpu::as_bytes_of(vertices));
  }
  return b.visibility.size();
}

// Records the main fills before the preview ones. A batch without re-sampled fills takes a single
// draw of its whole vertex buffer.
void HatchGpu::draw(gpu::CommandEncoder& encoder, const gpu::BindGroupRef& uniform_group,
                    std::uint32_t stencil_reference) const {
  // Setting the pipeline builds its program on first use: a drawing without hatches builds none.
  const bool any = path == HatchPath::Texture ? !main_list.empty() || !preview_list.empty() : main_batch || preview_batch;
  if (!any) return;
  encoder.add(gpu::SetPipeline{pipeline});
  encoder.add(gpu::SetBindGroup{0, uniform_group});
  encoder.add(gpu::SetStencilReference{stencil_reference});
  if (path == HatchPath::Texture) {
    for (const auto* list : {&main_list, &preview_list}) {
      for (const HatchTextureRecord& r : *list) {
        encoder.add(gpu::SetBindGroup{1, r.bind_group});
        const bool refined = r.refined_vertex_count > 0;
        encoder.add(gpu::SetVertexBuffer{0, refined ? r.refined_vertex_buffer : r.vertex_buffer, 0});
        encoder.add(gpu::Draw{refined ? r.refined_vertex_count : r.vertex_count, 1, 0, 0});
      }
    }
    return;
  }
  for (const auto* batch : {&main_batch, &preview_batch}) {
    if (!*batch) continue;
    const HatchBatch& b = **batch;
    encoder.add(gpu::SetBindGroup{1, b.bind_group});
    encoder.add(gpu::SetVertexBuffer{0, b.vertex_buffer, 0});
    // A fill re-sampled for the view is drawn from its triangles in the place of its stored ones, so
    // that fills keep their order; neighbours re-sampled alike go in one draw.
    std::uint32_t done = 0;
    // `done` is the first stored vertex not yet dealt with. With first_vertices {0, 6, 18, 24} and
    // fill 1 re-sampled to 30 vertices, the draws are 6 stored vertices from 0, 30 refined ones,
    // then 6 stored ones from 18.
    for (std::size_t i = 0; i < b.refined.size();) {
      const std::uint32_t first = b.first_vertices[b.refined[i].fill];
      if (first > done) encoder.add(gpu::Draw{first - done, 1, done, 0});
      std::uint32_t count = b.refined[i].count;
      done = b.first_vertices[b.refined[i].fill + 1];
      std::size_t j = i + 1;
      // Joins the next re-sampled fill when it starts just where the last one ended in the stored
      // buffer. Their refined vertices are adjacent too, so the counts can simply be added up.
      for (; j < b.refined.size() && b.first_vertices[b.refined[j].fill] == done; ++j) {
        count += b.refined[j].count;
        done = b.first_vertices[b.refined[j].fill + 1];
      }
      encoder.add(gpu::SetVertexBuffer{0, b.refined_vertex_buffer, 0});
      encoder.add(gpu::Draw{count, 1, b.refined[i].first, 0});
      // The stored buffer is bound again, because the next gap and the rest after the loop are
      // drawn from it.
      encoder.add(gpu::SetVertexBuffer{0, b.vertex_buffer, 0});
      i = j;
    }
    if (b.vertex_count > done) encoder.add(gpu::Draw{b.vertex_count - done, 1, done, 0});
  }
}

}  // namespace vorn::pipeline
