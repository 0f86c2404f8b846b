#pragma once

// The fullscreen targets: "all", "monitors:N" or "monitors:N,M", the list of labelled choices
// offered for the monitors present, and the monitors a target names.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "i18n/ui_text.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/previewer_message.hpp"

namespace vorn::previewer {

// What every preset naming monitors starts with.
inline constexpr std::string_view kMonitorsPrefix = "monitors:";

// "all", then one choice per monitor, then one per pair of monitors in list order.
std::vector<MonitorPreset> preset_choices(const i18n::UiText& texts, std::span<const MonitorInfo> monitors);

// The monitors the target names, in the target's order: all of them for exactly "all"; for
// "monitors:" the numbers after it, separated by ",", each an optional "+" and digits; a piece
// that is no number or names no monitor present is skipped.
std::vector<MonitorInfo> select_preset_monitors(std::string_view preset, std::span<const MonitorInfo> monitors);

// The union of the monitors a target names now, as (x, y, width, height); none when it names none.
std::optional<std::array<int, 4>> preset_rect(std::string_view preset, std::span<const MonitorInfo> monitors);

}  // namespace vorn::previewer
