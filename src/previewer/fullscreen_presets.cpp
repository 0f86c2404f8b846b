/*
 * Builds the fullscreen choices for the monitors present and resolves a chosen target string back
 * into monitors and a rectangle. The strings preset_choices makes are the ones
 * select_preset_monitors parses, so both must keep the same prefix and comma form. A target is
 * matched by monitor number against the list passed in, so its rectangle follows a monitor that
 * moved or changed size. No state is kept between calls.
 */
#include "previewer/fullscreen_presets.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "previewer/panels/settings/number_fields.hpp"

namespace vorn::previewer {
namespace {

using Arguments = std::array<std::pair<std::string_view, std::string_view>, 4>;

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. `from` must not be empty, as an empty pattern matches everywhere.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::vector<MonitorPreset> preset_choices(const i18n::UiText& texts, std::span<const MonitorInfo> monitors) {
  std::vector<MonitorPreset> choices;
  // An empty list also lands here, so "all" is offered even when no monitor was found.
  if (monitors.size() < 2) {
    choices.push_back({"all", texts.get("monitor.full")});
  } else {
    const std::string count = fmt::format("{}", monitors.size());
    const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"count", count}}};
    choices.push_back({"all", texts.format("monitor.all", args)});
  }
  const std::string primary = texts.get("monitor.primary");
  for (const MonitorInfo& m : monitors) {
    const std::string number = fmt::format("{}", m.number);
    const std::string width = fmt::format("{}", m.width());
    const std::string height = fmt::format("{}", m.height());
    // The array holds views, so the texts need names that live until the format call returns.
    const Arguments args{{{"number", number},
                          {"primary", m.primary ? std::string_view(primary) : std::string_view()},
                          {"width", width},
                          {"height", height}}};
    choices.push_back({fmt::format("{}{}", kMonitorsPrefix, m.number), texts.format("monitor.single", args)});
  }
  const std::string span = texts.get("monitor.span");
  // Starting j behind i gives each pair once: monitors 1, 2 and 3 make "1,2", "1,3" and "2,3",
  // seven choices in all with "all" and the single ones.
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    for (std::size_t j = i + 1; j < monitors.size(); ++j) {
      const std::string left = fmt::format("{}", monitors[i].number);
      const std::string right = fmt::format("{}", monitors[j].number);
      choices.push_back({fmt::format("{}{},{}", kMonitorsPrefix, left, right),
                         replace_all(replace_all(span, "{left}", left), "{right}", right)});
    }
  }
  return choices;
}

std::vector<MonitorInfo> select_preset_monitors(std::string_view preset, std::span<const MonitorInfo> monitors) {
  if (preset == "all") return {monitors.begin(), monitors.end()};
  std::vector<MonitorInfo> chosen;
  if (!preset.starts_with(kMonitorsPrefix)) return chosen;
  std::string_view rest = preset.substr(kMonitorsPrefix.size());
  while (true) {
    const std::size_t comma = rest.find(',');
    // For the last piece comma is npos and substr takes the whole rest. "monitors:2,x,1" yields
    // monitor 2, skips "x", then yields monitor 1.
    const std::optional<std::uint64_t> number = parse_unsigned(rest.substr(0, comma));
    if (number) {
      for (const MonitorInfo& m : monitors) {
        if (m.number == *number) {
          chosen.push_back(m);
          break;
        }
      }
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return chosen;
}

std::optional<std::array<int, 4>> preset_rect(std::string_view preset, std::span<const MonitorInfo> monitors) {
  const std::vector<MonitorInfo> chosen = select_preset_monitors(preset, monitors);
  const std::optional<PixelRect> r = union_rect(chosen);
  if (!r) return std::nullopt;
  // Corners become a size: (1920, 0, 3840, 1080) turns into (1920, 0, 1920, 1080).
  return std::array<int, 4>{(*r)[0], (*r)[1], (*r)[2] - (*r)[0], (*r)[3] - (*r)[1]};
}

}  // namespace vorn::previewer
