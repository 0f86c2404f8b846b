#pragma once

// The serial panel's results live in the drawing as ordinary block references: SN markers (extended
// data "Single" plus a record named after the unit's SN) and the counter (extended data "TOTALBLK",
// attributes TOTAL and SUBTOTAL). The index finds them, and the drawing texts that carry an SN,
// without a scan of the drawing per report.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::previewer::serial {

inline constexpr std::string_view kMarkerApplication = "Single";
inline constexpr std::string_view kCounterApplication = "TOTALBLK";
inline constexpr std::uint8_t kOnColorIndex = 3;
inline constexpr std::uint8_t kOffColorIndex = 1;

struct SerialMarkerIndex {
  std::vector<zaruziru::Handle> markers;
  std::vector<zaruziru::Handle> counters;
  // Application name of every extended-data record -> the entities carrying it, in document order.
  std::unordered_map<std::string, std::vector<zaruziru::Handle>> by_app;
  // Trimmed text of every TEXT, MTEXT, ATTDEF and ATTRIB -> the entities.
  std::unordered_map<std::string, std::vector<zaruziru::Handle>> by_text;
  std::uint64_t change_stamp = 0;
  std::uint64_t entity_count = 0;
};

SerialMarkerIndex collect_serial_markers(const scene::Scene& scene);

// Built for the scene's present document stamp and entity count.
bool marker_index_current(const std::optional<SerialMarkerIndex>& index, const scene::Scene& scene);
// Rebuilds the index unless it is current.
SerialMarkerIndex& bring_marker_index_up_to_date(std::optional<SerialMarkerIndex>& index, const scene::Scene& scene);
// After an edit the index accounts for itself (a recolouring, a counter bump): it stays current.
void restamp_marker_index(SerialMarkerIndex& index, const scene::Scene& scene);

// Adds one to (or, with reset, zeroes) every TOTAL and SUBTOTAL attribute of the INSERT; whether one
// matched.
bool bump_counter_attributes(zaruziru::Insert& insert, bool reset);
// The counter value after one more: a non-number restarts at 1; whole numbers have no fraction.
std::string next_counter_value(std::string_view value);

// Bumps (or resets) every counter block; the number of blocks changed. The document is not marked
// changed: the counters are a display of the device state.
std::size_t update_serial_counters(scene::Scene& scene, std::optional<SerialMarkerIndex>& index, bool reset);

// Whether the entity carries extended data of the application.
bool has_application(const zaruziru::AnyEntity& entity, std::string_view application);

}  // namespace vorn::previewer::serial
