/*
 * Works out how large view-relative POINT figures must be for a view and rescales already built
 * wires to that size. view_point_half_size gives the exact half size, point_size_step rounds it,
 * and scale_point_figures turns a half size into a factor against the built one. Coordinates held
 * as a high and a low float are joined in double, moved along the line from the point, and split
 * again.
 */
#include "scene/view/point_figures.hpp"

#include <algorithm>
#include <cmath>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

// Steps per doubling of the size: a step changes the size by about 9 %.
constexpr double kStepsPerOctave = 8.0;

Point3f scaled(const Point3f& p, const Point3f& low, const zaruziru::Vector3& at, double k, Point3f& new_low) {
  Point3f out{};
  const double c[3] = {at.x, at.y, at.z};
  for (int i = 0; i < 3; ++i) {
    const double v = static_cast<double>(p[i]) + static_cast<double>(low[i]);
    const SplitCoordinate s = vorn::split_high_low(c[i] + (v - c[i]) * k);
    out[i] = s.high;
    new_low[i] = s.low;
  }
  return out;
}

// Scales a list of points in high and low parts about the point; run breaks stay as they are.
template <class List>
void scale_points(List& points, List& low, const zaruziru::Vector3& at, double k) {
  // A missing or short low list is filled with zeros first, so that low[i] exists for every point.
  if (low.size() < points.size()) low.resize(points.size(), Point3f{0.0f, 0.0f, 0.0f});
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!std::isfinite(points[i][0])) continue;
    Point3f new_low{};
    points.set(i, scaled(points[i], low[i], at, k, new_low));
    low.set(i, new_low);
  }
}

void scale_wire(WireModel& w, const zaruziru::Vector3& at, double k) {
  scale_points(w.points, w.points_low, at, k);
  scale_points(w.pick_tris, w.pick_tris_low, at, k);
  for (SnapPoint& s : w.snap_pts) {
    const double c[3] = {at.x, at.y, at.z};
    for (int i = 0; i < 3; ++i) s.position[i] = c[i] + (s.position[i] - c[i]) * k;
  }
  // The old box is kept when no point is finite; otherwise the first finite point replaces it, so
  // that the box can shrink as well as grow.
  float box[4] = {w.aabb[0], w.aabb[1], w.aabb[2], w.aabb[3]};
  bool any = false;
  for (std::size_t i = 0; i < w.points.size(); ++i) {
    const Point3f& p = w.points[i];
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
    const float x = p[0] + w.points_low[i][0], y = p[1] + w.points_low[i][1];
    if (!any) {
      box[0] = box[2] = x;
      box[1] = box[3] = y;
      any = true;
    }
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
  }
  if (any) w.aabb = {box[0], box[1], box[2], box[3]};
}

}  // namespace

std::optional<double> view_point_half_size(const zaruziru::HeaderVariables& header, double view_height) {
  // Written as a negated comparison so that a NaN size is turned away too.
  if (header.pdmode == 0 || !(header.pdsize <= 0.0)) return std::nullopt;
  if (!std::isfinite(view_height) || !(view_height > 0.0)) return std::nullopt;
  // With a view height of 200, a size of 0 gives 5 % and a half size of 5; a size of -10 gives a
  // half size of 10.
  const double percent = header.pdsize == 0.0 ? 5.0 : -header.pdsize;
  const double half = 0.5 * percent / 100.0 * view_height;
  if (!std::isfinite(half) || !(half > 0.0)) return std::nullopt;
  return half;
}

PointSizeStep point_size_step(double half_size) {
  // A half size of 3 gives log2 = 1.585, times 8 = 12.68, so step 13 and a rounded half size of
  // 2^(13/8), about 3.08.
  const double step = std::round(std::log2(half_size) * kStepsPerOctave);
  // The limits keep the step within 32 bits and the size finite and above zero, from 2^-1000 to
  // 2^1000.
  const double clamped = std::clamp(step, -8000.0, 8000.0);
  return {static_cast<std::int32_t>(clamped), std::exp2(clamped / kStepsPerOctave)};
}

std::shared_ptr<const WireList> scale_point_figures(const zaruziru::Document& document, const WireList& wires,
                                                    double half_size) {
  const auto point_of = [&](const WireModel& w) -> const zaruziru::Point* {
    const std::optional<std::uint64_t> h = parse_wire_handle(w.name);
    return h ? document.get_entity_as<zaruziru::Point>(zaruziru::Handle{*h}) : nullptr;
  };
  std::shared_ptr<WireList> out;
  const double k = half_size / kBuiltPointHalfSize;
  for (std::size_t i = 0; i < wires.size(); ++i) {
    const zaruziru::Point* point = point_of(wires[i]);
    if (!point) continue;
    // The list is copied once, at the first match, and keeps its order, so index i means the same
    // wire in both lists.
    if (!out) out = std::make_shared<WireList>(wires);
    scale_wire((*out)[i], point->location, k);
  }
  return out;
}

}  // namespace vorn::scene
