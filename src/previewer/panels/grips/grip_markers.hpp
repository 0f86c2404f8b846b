#pragma once

// The grip markers the drawing area draws over the selected entities: one per grip per viewport
// that shows it, built in ascending handle order so that the same selection always keeps the same
// markers when the list is cut, and kept until something that moves a grip changes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "zaruziru/document/document.hpp"

namespace vorn::previewer::panels {

// Markers are made for 1 to 1000 selected entities; a list holds at most 8192.
inline constexpr std::size_t kMaxGripEntities = 1000;
inline constexpr std::size_t kMaxGripMarkers = 8192;

// One grip of an entity in world coordinates.
struct WorldGrip {
  std::uint64_t index = 0;
  zaruziru::Vector3 position;
  std::uint8_t kind = 0;  // 0 reshapes the entity, 1 moves it whole
  std::uint8_t role = 0;  // 0 ordinary, 1 segment midpoint, 2 text width handle, 3 hatch centre
};

// The grip being dragged.
struct ActiveGrip {
  zaruziru::Handle handle;
  std::uint64_t index = 0;
  bool operator==(const ActiveGrip&) const = default;
};

struct GripMarker {
  zaruziru::Handle handle;
  std::uint64_t grip = 0;
  std::array<float, 2> screen{0.0f, 0.0f};
  std::array<double, 3> world{0.0, 0.0, 0.0};
  std::uint8_t role = 0;
  std::uint8_t kind = 0;
  bool hot = false;
};

using GripMarkers = std::shared_ptr<const std::vector<GripMarker>>;

// One viewport of the drawing area: its pixel rectangle (x, y, width, height) and how a world
// point lands in it, relative to its top-left corner (none when it cannot be projected).
struct GripViewport {
  std::array<float, 4> rect{0.0f, 0.0f, 0.0f, 0.0f};
  std::function<std::optional<std::array<float, 2>>(const zaruziru::Vector3&)> project;
};

// Appends the markers of one entity's grips that land inside the viewport: left and top edges
// included, right and bottom excluded, non-finite points left out.
void collect_grip_markers(zaruziru::Handle handle, std::span<const WorldGrip> grips,
                          std::span<const std::array<float, 2>> screen, const std::array<float, 4>& rect,
                          const std::optional<ActiveGrip>& active, std::vector<GripMarker>& out);

// The markers of the selection: entities in ascending handle order (missing ones dropped), each
// entity's grips in every viewport in turn; the list is cut to 8192 after the viewport that
// reaches it. Empty for no selection or more than 1000 entities.
std::vector<GripMarker> build_grip_markers(
    std::vector<zaruziru::Handle> selected,
    const std::function<std::optional<std::vector<WorldGrip>>(zaruziru::Handle)>& grips_of,
    std::span<const GripViewport> viewports, const std::optional<ActiveGrip>& active);

// What a built list depends on: the document, the selection, the views, edits made in place, the
// drawing area's size (bit for bit) and the grip being dragged.
struct GripOverlayKey {
  std::uint64_t document_stamp = 0;
  std::uint64_t selection_generation = 0;
  std::uint64_t view_changes = 0;
  std::uint64_t entity_edits = 0;
  std::uint32_t width_bits = 0;
  std::uint32_t height_bits = 0;
  std::optional<ActiveGrip> active;
  bool operator==(const GripOverlayKey&) const = default;
};

struct GripOverlayCache {
  std::optional<GripOverlayKey> key;
  GripMarkers markers;
};

// The cached list for the key, or the list `build` makes, stored for it.
GripMarkers cached_grip_markers(GripOverlayCache& cache, const GripOverlayKey& key,
                                const std::function<std::vector<GripMarker>()>& build);

// The grips of an entity in world coordinates, by entity kind, with what each marker shows: the
// grips that move the whole entity, lightweight polyline segment midpoints, text width handles and
// hatch centres; none for kinds without grips.
std::vector<WorldGrip> grip_points_in_world(const zaruziru::AnyEntity& entity);

}  // namespace vorn::previewer::panels
