#include "previewer/display_settings.hpp"

#include "platform/bounded_file.hpp"

namespace vorn::previewer {
namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t kSettingsFileCap = 1 << 20;

}  // namespace

// The path and the strict reader of the text live with the settings panels.

DisplayCalibration load_display_settings(const std::filesystem::path& path) {
  auto bytes = platform::read_bounded_text(path, kSettingsFileCap);
  if (!bytes) return DisplayCalibration{};
  std::string_view text = *bytes;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return read_settings_file(text).value_or(DisplayCalibration{});
}

}  // namespace vorn::previewer
