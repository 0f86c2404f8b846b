/*
 * Ties each switch to its environment variable through one table and answers questions about its
 * value. The enum value is the index into that table, which a compile-time check guards. The
 * presence and on/off queries both go through switch_value, which asks the environment anew at
 * each call.
 */
#include "zaruziru/switches/switches.hpp"

#include <array>
#include <cstdlib>

namespace zaruziru {

namespace {

struct SwitchName {
  Switch which;
  std::string_view name;
};

constexpr std::array kSwitches = std::to_array<SwitchName>({
    {Switch::Perf, "PERF"},
    {Switch::Log, "VQS_LOG"},
    {Switch::GlStorageBuffers, "VQS_GL_STORAGE_BUFFERS"},
    {Switch::WireGpuPatch, "VQS_WIRE_GPU_PATCH"},
    {Switch::WireLod, "VQS_WIRE_LOD"},
    {Switch::PanReuse, "VQS_PAN_REUSE"},
    {Switch::HighlightReuse, "VQS_HIGHLIGHT_REUSE"},
    {Switch::ZoomInterim, "VQS_ZOOM_INTERIM"},
    {Switch::HatchLod, "VQS_HATCH_LOD"},
    {Switch::TextBox, "VQS_TEXT_BOX"},
    {Switch::NoResidentMemo, "VQS_NO_RESIDENT_MEMO"},
    {Switch::TessAngle, "VQS_TESS_ANGLE"},
    {Switch::ViewCube, "VQS_VIEWCUBE"},
    {Switch::RemotePictures, "VORN_REMOTE_PICTURES"},
    {Switch::DiagnosticTrace, "CAD_DIAGNOSTIC_TRACE"},
    {Switch::DiagnosticTraceOld, "TVL_DIAGNOSTIC_TRACE"},
});

constexpr bool listed_in_order() {
  for (std::size_t i = 0; i < kSwitches.size(); ++i)
    if (static_cast<std::size_t>(kSwitches[i].which) != i) return false;
  return true;
}
// Swapping two rows stops the build here; otherwise switch_name would return another switch's
// variable. A new switch needs its row at the place it has in the enum.
static_assert(listed_in_order(), "the names are indexed by the switch");

constexpr std::array kAllSwitches = [] {
  std::array<Switch, kSwitches.size()> all{};
  for (std::size_t i = 0; i < kSwitches.size(); ++i) all[i] = kSwitches[i].which;
  return all;
}();

}  // namespace

std::string_view switch_name(Switch s) { return kSwitches[static_cast<std::size_t>(s)].name; }

std::span<const Switch> all_switches() { return kAllSwitches; }

std::optional<std::string_view> switch_value(Switch s) {
  // The names are literals, so each is a terminated string.
  const char* value = std::getenv(switch_name(s).data());
  if (!value) return std::nullopt;
  // The view points into the environment's own storage, so a caller that keeps the value past a
  // change of the environment must copy it.
  return std::string_view(value);
}

bool switch_present(Switch s) { return switch_value(s).has_value(); }

// The comparison is case-sensitive: "OFF" and an empty value both give true, even when `unset` is
// false.
bool switch_on_from(std::optional<std::string_view> value, bool unset) {
  if (!value) return unset;
  return !(*value == "0" || *value == "no" || *value == "off" || *value == "false");
}

bool switch_on(Switch s, bool unset) { return switch_on_from(switch_value(s), unset); }

}  // namespace zaruziru
