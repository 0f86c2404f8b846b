#include "previewer/panels/settings/display_settings.hpp"

#include <optional>
#include <string>
#include <vector>

#include "i18n/first_start_language.hpp"
#include "i18n/system_languages.hpp"
#include "platform/bounded_file.hpp"

namespace vorn::previewer {
namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t kSettingsFileCap = 1 << 20;

}  // namespace

// The path and the strict reader of the text live with the settings panels.

DisplayCalibration first_start_settings() {
  DisplayCalibration settings;
  const std::vector<std::string> locale_names = i18n::environment_locale_names();
  if (std::optional<std::string> language = i18n::first_start_panel_language(locale_names)) settings.language = *language;
  return settings;
}

DisplayCalibration load_display_settings(const std::filesystem::path& path) {
  auto bytes = platform::read_bounded_text(path, kSettingsFileCap);
  if (!bytes) return first_start_settings();
  std::string_view text = *bytes;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  auto read = read_settings_file(text);
  return read ? std::move(*read) : first_start_settings();
}

}  // namespace vorn::previewer
