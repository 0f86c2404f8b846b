/*
 * Turns one hatch model into the vertex, uniform, boundary and line family blocks of a wipeout
 * fill, then uploads them. wipeout_data does all the arithmetic without a device, and
 * wipeout_buffers calls it and creates one buffer per block plus the bind group. Positions are
 * stored relative to an anchor that can differ from the model's origin, so the rectangle and the
 * boundary points carry the same shift while the anchor itself travels in the uniforms. Changing
 * the anchor in one place without the others would move the fill.
 */
#include "scene/pipeline/wipeout_gpu.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::pipeline {

namespace {

constexpr float kPi = 3.14159265358979f;

bool finite_point(const std::array<float, 2>& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// The anchor of the fill: the origin snapped to the lattice of the pattern's first family, so that
// the lines of that family continue from one fill to the next.
std::array<double, 2> fill_anchor(const HatchModel& model) {
  const std::array<double, 2>& o = model.world_origin;
  const auto* pattern = std::get_if<HatchFillKind::Pattern>(&model.pattern.fill);
  if (!pattern || pattern->families.empty()) return o;
  const PatFamily& f = pattern->families.front();
  const float theta = f.angle_deg * kPi / 180.0f + model.angle_offset;
  const double c = std::cos(static_cast<double>(theta));
  const double s = std::sin(static_cast<double>(theta));
  // The origin in the family's own axes: along its lines and across them. Each part is rounded to
  // a whole number of steps and the result is rotated back. With angle 0, dy 2 and scale 1, an
  // origin y of 5.3 gives 5.3 / 2 = 2.65, rounded to 3, so the anchor's y is 6.
  double across = o[1] * c - o[0] * s;
  double along = o[0] * c + o[1] * s;
  const double spacing = static_cast<double>(f.dy) * model.scale;
  const double shift = static_cast<double>(f.dx) * model.scale;
  // A zero step has no lattice to round to and would divide by zero, so that coordinate keeps its
  // value.
  if (std::fabs(spacing) > 1e-12) across = std::round(across / spacing) * spacing;
  if (std::fabs(shift) > 1e-12) along = std::round(along / shift) * shift;
  return {along * c - across * s, along * s + across * c};
}

}  // namespace

WipeoutData wipeout_data(const HatchModel& model) {
  WipeoutData d;
  WipeoutUniforms& u = d.uniforms;
  const std::vector<std::array<float, 2>> none;
  const auto& points = model.boundary ? *model.boundary : none;

  u.mode = std::holds_alternative<HatchFillKind::Solid>(model.pattern.fill)      ? 1
           : std::holds_alternative<HatchFillKind::Gradient>(model.pattern.fill) ? 2
                                                                                  : 0;
  // Box of the finite points.
  bool any = false;
  // Kept in the model's local coordinates, before any shift; it becomes the world box at the end.
  std::array<float, 4> box{};
  for (const auto& p : points) {
    if (!finite_point(p)) continue;
    box = any ? std::array<float, 4>{std::min(box[0], p[0]), std::min(box[1], p[1]), std::max(box[2], p[0]),
                                     std::max(box[3], p[1])}
              : std::array<float, 4>{p[0], p[1], p[0], p[1]};
    any = true;
  }

  if (const auto* g = std::get_if<HatchFillKind::Gradient>(&model.pattern.fill)) {
    // Radial kinds are drawn as linear gradients along the angle here.
    const float a = g->angle_deg * kPi / 180.0f;
    u.grad_cos = std::cos(a);
    u.grad_sin = std::sin(a);
    u.color2 = g->color2;
    bool seen = false;
    float lo = 0, hi = 0;
    for (const auto& p : points) {
      if (!finite_point(p)) continue;
      // The point's distance along the gradient direction. At angle 0, points with x from 2 to 10
      // give grad_min 2 and grad_range 8. The points need no shift here because only a pattern
      // fill moves the anchor off the origin.
      const float v = p[0] * u.grad_cos + p[1] * u.grad_sin;
      lo = seen ? std::min(lo, v) : v;
      hi = seen ? std::max(hi, v) : v;
      seen = true;
    }
    u.grad_min = seen ? lo : 0.0f;
    // The floor keeps the range above zero when all points project to one value; without a finite
    // point the range is 1.
    u.grad_range = seen ? std::max(hi - lo, 1e-4f) : 1.0f;
  }

  const std::array<float, 4> rect = covering_rectangle(model);
  const std::array<double, 2> anchor = fill_anchor(model);
  // Subtracted in double before narrowing, so that large coordinates keep their small difference.
  // With origin y 5.3 and anchor y 6 the shift is -0.7: a local y of 1 is stored as 0.3, and 6 +
  // 0.3 is again 5.3 + 1.
  const std::array<float, 2> shift{static_cast<float>(model.world_origin[0] - anchor[0]),
                                   static_cast<float>(model.world_origin[1] - anchor[1])};
  const float x0 = rect[0] + shift[0], y0 = rect[1] + shift[1], x1 = rect[2] + shift[0], y1 = rect[3] + shift[1];
  d.vertices = {{{x0, y0, 0, 0}, {x1, y0, 0, 0}, {x1, y1, 0, 0}, {x0, y0, 0, 0}, {x1, y1, 0, 0}, {x0, y1, 0, 0}}};

  // Points past the block's size are left out of the boundary, though the box and the gradient
  // range above still count them.
  const std::size_t used = std::min<std::size_t>(points.size(), kMaxHatchBoundaryVerts);
  for (std::size_t i = 0; i < used; ++i) {
    const auto& p = points[i];
    // A non-finite point marks a break between loops. It keeps its place in the list as a
    // separator entry, which is not shifted.
    d.boundary[i] = finite_point(p) ? std::array<float, 4>{p[0] + shift[0], p[1] + shift[1], 0, 0}
                                    : std::array<float, 4>{kBoundarySeparator, kBoundarySeparator, 0, 0};
  }
  u.vcount = static_cast<std::uint32_t>(used);

  if (const auto* pattern = std::get_if<HatchFillKind::Pattern>(&model.pattern.fill)) {
    std::uint32_t dashes = 0;
    for (const PatFamily& f : pattern->families) {
      if (d.families.n_families >= kMaxFamilies || dashes >= kMaxDashes) break;
      LineFamilyGpu& g = d.families.families[d.families.n_families++];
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
      // All families share one dash table, and each remembers where its part starts: after a
      // family of 2 dashes, the next one has offset 2.
      g.dash_off = dashes;
      g.period = 0.0f;
      g.n_dashes = 0;
      for (const float v : f.dashes) {
        if (dashes >= kMaxDashes) break;
        d.families.dash_values[dashes++] = v;
        // Lengths can be negative, so the period sums their absolute values: 0.5 and -0.25 make
        // 0.75. A family cut short by the full table has a period and count that cover only the
        // dashes stored.
        g.period += std::fabs(v);
        ++g.n_dashes;
      }
    }
  }

  u.color = model.color;
  u.angle_offset = model.angle_offset;
  u.scale = model.scale;
  u.origin = {static_cast<float>(anchor[0]), static_cast<float>(anchor[1])};
  // What the float origin lost in rounding. An anchor x of 16777217 becomes 16777216 in origin and
  // 1 in origin_low.
  u.origin_low = {static_cast<float>(anchor[0] - static_cast<double>(u.origin[0])),
                  static_cast<float>(anchor[1] - static_cast<double>(u.origin[1]))};
  u.draw_depth = model.draw_depth;
  // The box was taken from unshifted points, so it is moved by the model's origin and not by the
  // anchor. Without a finite point world_box stays empty.
  if (any) {
    const float ox = static_cast<float>(model.world_origin[0]);
    const float oy = static_cast<float>(model.world_origin[1]);
    d.world_box = std::array<float, 4>{box[0] + ox, box[1] + oy, box[2] + ox, box[3] + oy};
  }
  return d;
}

WipeoutRecord wipeout_buffers(gpu::Device& device, const HatchModel& model, const gpu::BindGroupLayoutRef& layout) {
  const WipeoutData d = wipeout_data(model);
  WipeoutRecord r;
  r.vertex_buffer = device.create_buffer({"hatch.vbuf", sizeof(d.vertices), gpu::BufferUsage::Vertex},
                                         gpu::as_bytes_of(d.vertices));
  r.uniforms = device.create_buffer({"hatch.uniforms", sizeof(d.uniforms), gpu::BufferUsage::Uniform},
                                    gpu::as_bytes_of(d.uniforms));
  r.boundary = device.create_buffer({"hatch.boundary", sizeof(d.boundary), gpu::BufferUsage::Uniform},
                                    gpu::as_bytes_of(d.boundary));
  r.families = device.create_buffer({"hatch.families", sizeof(d.families), gpu::BufferUsage::Uniform},
                                    gpu::as_bytes_of(d.families));
  // The binding numbers 0, 1 and 2 must agree with the layout passed in.
  r.bind_group = device.create_bind_group("hatch.bind_group1", layout,
                                          {{0, r.uniforms, 0, 0, nullptr, nullptr},
                                           {1, r.boundary, 0, 0, nullptr, nullptr},
                                           {2, r.families, 0, 0, nullptr, nullptr}});
  r.world_box = d.world_box;
  return r;
}

}  // namespace vorn::pipeline
