#include "previewer/panels/grips/grip_markers.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "entities/grips/grip_lists.hpp"
#include "entities/records/planar.hpp"

namespace vorn::previewer::panels {

using zaruziru::Vector3;

void collect_grip_markers(zaruziru::Handle handle, std::span<const WorldGrip> grips,
                          std::span<const std::array<float, 2>> screen, const std::array<float, 4>& rect,
                          const std::optional<ActiveGrip>& active, std::vector<GripMarker>& out) {
  const std::size_t n = std::min(grips.size(), screen.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto [x, y] = screen[i];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if (!(x >= rect[0] && x < rect[0] + rect[2] && y >= rect[1] && y < rect[1] + rect[3])) continue;
    const WorldGrip& g = grips[i];
    out.push_back(GripMarker{handle, g.index, {x, y}, {g.position.x, g.position.y, g.position.z}, g.role, g.kind,
                             active && active->handle == handle && active->index == g.index});
  }
}

std::vector<GripMarker> build_grip_markers(
    std::vector<zaruziru::Handle> selected,
    const std::function<std::optional<std::vector<WorldGrip>>(zaruziru::Handle)>& grips_of,
    std::span<const GripViewport> viewports, const std::optional<ActiveGrip>& active) {
  std::vector<GripMarker> out;
  if (selected.empty() || selected.size() > kMaxGripEntities) return out;
  // The selection is a hash set: its order changes from run to run, and with it which markers
  // would survive the cut. Handle order keeps the list the same for the same selection.
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::vector<std::array<float, 2>> screen;
  for (const zaruziru::Handle h : selected) {
    const std::optional<std::vector<WorldGrip>> grips = grips_of(h);
    if (!grips) continue;
    for (const GripViewport& viewport : viewports) {
      screen.clear();
      for (const WorldGrip& g : *grips) {
        std::optional<std::array<float, 2>> p = viewport.project ? viewport.project(g.position) : std::nullopt;
        screen.push_back(p ? std::array<float, 2>{viewport.rect[0] + (*p)[0], viewport.rect[1] + (*p)[1]}
                           : std::array<float, 2>{NAN, NAN});
      }
      collect_grip_markers(h, *grips, screen, viewport.rect, active, out);
      if (out.size() >= kMaxGripMarkers) {
        out.resize(kMaxGripMarkers);
        return out;
      }
    }
  }
  return out;
}

GripMarkers cached_grip_markers(GripOverlayCache& cache, const GripOverlayKey& key,
                                const std::function<std::vector<GripMarker>()>& build) {
  if (cache.key && *cache.key == key && cache.markers) return cache.markers;
  cache.markers = std::make_shared<const std::vector<GripMarker>>(build());
  cache.key = key;
  return cache.markers;
}

Vector3 object_to_world(const Vector3& p, const Vector3& n) {
  if (n.x == 0.0 && n.y == 0.0 && n.z == 1.0) return p;
  if (std::abs(n.x) <= 1e-10 && std::abs(n.y) <= 1e-10 && std::abs(n.z - 1.0) <= 1e-10) {
    return {p.x + n.x * p.z, p.y + n.y * p.z, n.z * p.z};
  }
  const auto cross = [](const Vector3& a, const Vector3& b) {
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  Vector3 ax = (std::abs(n.x) < 1.0 / 64.0 && std::abs(n.y) < 1.0 / 64.0) ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
  const double length = std::max(std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z), 1e-12);
  ax = {ax.x / length, ax.y / length, ax.z / length};
  const Vector3 ay = cross(n, ax);
  return {p.x * ax.x + p.y * ay.x + p.z * n.x, p.x * ax.y + p.y * ay.y + p.z * n.y,
          p.x * ax.z + p.y * ay.z + p.z * n.z};
}

namespace {

std::vector<WorldGrip> from_builder(const std::vector<entities::GripPoint>& grips,
                                    const std::optional<Vector3>& normal = std::nullopt) {
  std::vector<WorldGrip> out;
  out.reserve(grips.size());
  for (const entities::GripPoint& g : grips) {
    out.push_back(WorldGrip{g.index, normal ? object_to_world(g.position, *normal) : g.position,
                            static_cast<std::uint8_t>(g.drag_by_offset ? 1 : 0),
                            static_cast<std::uint8_t>(g.segment_grip ? 1 : 0)});
  }
  return out;
}

std::vector<WorldGrip> corners(std::span<const Vector3> points, const std::optional<Vector3>& normal = std::nullopt) {
  std::vector<WorldGrip> out;
  for (std::size_t i = 0; i < points.size(); ++i) {
    out.push_back(WorldGrip{i, normal ? object_to_world(points[i], *normal) : points[i], 0, 0});
  }
  return out;
}

}  // namespace

std::vector<WorldGrip> grip_points_in_world(const zaruziru::AnyEntity& e) {
  using namespace zaruziru;
  if (const auto* v = e.get_if<Point>()) return {WorldGrip{0, v->location, 0, 0}};
  if (const auto* v = e.get_if<Line>()) return from_builder(entities::line_grip_points(*v));
  if (const auto* v = e.get_if<Circle>()) return from_builder(entities::circle_grip_points(*v), v->normal);
  if (const auto* v = e.get_if<Arc>()) return from_builder(entities::arc_grip_points(*v), v->normal);
  if (const auto* v = e.get_if<Ellipse>()) return from_builder(entities::ellipse_grip_points(*v));
  if (const auto* v = e.get_if<LwPolyline>()) {
    std::vector<entities::GripPoint> grips = entities::lwpolyline_grip_points(*v);
    for (entities::GripPoint& g : grips) g.position.z = v->elevation;
    return from_builder(grips, v->normal);
  }
  if (const auto* v = e.get_if<Viewport>()) return from_builder(entities::viewport_grip_points(*v));
  if (const auto* v = e.get_if<Ole2Frame>()) return from_builder(entities::ole_frame_grip_points(*v));
  if (const auto* v = e.get_if<RasterImage>()) return from_builder(entities::image_grip_points(*v));
  if (const auto* v = e.get_if<Wipeout>()) return from_builder(entities::wipeout_grip_points(*v));
  if (const auto* v = e.get_if<Underlay>()) return from_builder(entities::underlay_grip_points(*v));
  if (const auto* v = e.get_if<Leader>()) return from_builder(entities::leader_grip_points(*v));
  if (const auto* v = e.get_if<Dimension>()) return from_builder(entities::dimension_grip_points(*v));
  if (const auto* v = e.get_if<Solid>()) return corners(v->corners, v->normal);
  if (const auto* v = e.get_if<Face3D>()) return corners(v->corners);
  if (const auto* v = e.get_if<Ray>()) {
    return {WorldGrip{0, v->base_point, 0, 0}, WorldGrip{1, v->base_point + v->direction * 10.0, 1, 0}};
  }
  if (const auto* v = e.get_if<XLine>()) {
    return {WorldGrip{0, v->base_point, 0, 0}, WorldGrip{1, v->base_point + v->direction * 10.0, 1, 0}};
  }
  return {};
}

}  // namespace vorn::previewer::panels
