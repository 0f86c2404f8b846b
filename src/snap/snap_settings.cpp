/*
 * Maps a snap point's kind to its mode through a table and builds the start-up settings.
 */
#include "snap/snap_settings.hpp"

namespace vorn::snap {

std::optional<SnapMode> snap_mode_of(SnapPointKind kind) {
  const auto value = static_cast<std::size_t>(kind);
  // The kind may hold a value past the table's six entries, so the bound is checked before
  // indexing.
  if (value >= kSnapModeOfKind.size()) return std::nullopt;
  return kSnapModeOfKind[value];
}

void ObjectSnapSettings::enable_point_snaps() {
  object_snap = true;
  enabled_modes.insert(SnapMode::Endpoint);
  enabled_modes.insert(SnapMode::Intersection);
  enabled_modes.insert(SnapMode::Nearest);
}

ObjectSnapSettings startup_snap_settings() {
  ObjectSnapSettings settings;
  settings.enable_point_snaps();
  return settings;
}

}  // namespace vorn::snap
