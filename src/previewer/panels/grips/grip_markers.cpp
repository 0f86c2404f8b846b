/*
 * Turns the grips of the selected entities into the markers drawn over the viewports.
 * grip_points_in_world gives an entity's grips their roles, build_grip_markers projects such lists
 * into each viewport, and collect_grip_markers keeps those that fall inside it.
 * cached_grip_markers holds the last list, so a build runs only when the key changes or no list is
 * held.
 */
#include "previewer/panels/grips/grip_markers.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "zaruziru/entities/records.hpp"
#include "scene/modify/grip_list.hpp"

namespace vorn::previewer::panels {

void collect_grip_markers(zaruziru::Handle handle, std::span<const WorldGrip> grips,
                          std::span<const std::array<float, 2>> screen, const std::array<float, 4>& rect,
                          const std::optional<ActiveGrip>& active, std::vector<GripMarker>& out) {
  // The two lists run in parallel, screen[i] being the place of grips[i]; the surplus of a longer
  // one is ignored.
  const std::size_t n = std::min(grips.size(), screen.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto [x, y] = screen[i];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    // The right and bottom edges are excluded, so neighbouring viewports do not both claim a grip:
    // with one spanning 0 to 400 and the next starting at 400, x = 400 belongs to the second.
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
  // A selection over the limit gets no markers at all rather than a part of them. The size is
  // taken before duplicates are removed, so repeated handles count towards it.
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
        // The projection is relative to the viewport, so its origin is added. A grip without a
        // projection still gets a NaN entry, which keeps the lists parallel and is skipped later.
        screen.push_back(p ? std::array<float, 2>{viewport.rect[0] + (*p)[0], viewport.rect[1] + (*p)[1]}
                           : std::array<float, 2>{NAN, NAN});
      }
      collect_grip_markers(h, *grips, screen, viewport.rect, active, out);
      // The cap covers all entities and viewports together, so those late in the order may get no
      // markers.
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
  // The test is on the pointer, not on the contents, so an empty list is a hit as well.
  if (cache.key && *cache.key == key && cache.markers) return cache.markers;
  // The build runs before anything is stored; if it throws, the old key and list stay together.
  cache.markers = std::make_shared<const std::vector<GripMarker>>(build());
  cache.key = key;
  return cache.markers;
}

std::vector<WorldGrip> grip_points_in_world(const zaruziru::AnyEntity& entity) {
  using zaruziru::EntityKind;
  const std::vector<entities::GripPoint> grips = modify::grip_points_in_world(entity);
  // The grip lists serve the edits too and say only how a grip is dragged; which grip the marker
  // shows as a text width handle or a hatch centre follows from the kind's own list order.
  std::optional<std::uint64_t> width_handle, hatch_centre;
  switch (entity.kind()) {
    case EntityKind::MText: width_handle = 1; break;
    case EntityKind::MultiLeader:
      if (entity.get_if<zaruziru::MultiLeader>()->content_type == 2 && !grips.empty()) {
        // With five grips the width handle is index 4; the check for an empty list keeps the
        // subtraction from wrapping around.
        width_handle = grips.size() - 1;
      }
      break;
    case EntityKind::Hatch:
      if (!entity.get_if<zaruziru::Hatch>()->pattern_lines.empty()) hatch_centre = 0;
      break;
    default: break;
  }
  std::vector<WorldGrip> out;
  out.reserve(grips.size());
  for (const entities::GripPoint& g : grips) {
    std::uint8_t role = g.segment_grip ? 1 : 0;
    // An unset optional equals no index, so other kinds keep role 0 or 1. A match replaces the
    // segment role set just before.
    if (g.index == width_handle) role = 2;
    if (g.index == hatch_centre) role = 3;
    out.push_back(WorldGrip{g.index, g.position, static_cast<std::uint8_t>(g.drag_by_offset ? 1 : 0), role});
  }
  return out;
}

}  // namespace vorn::previewer::panels
