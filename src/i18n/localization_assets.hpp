#pragma once

// The twelve Fluent resources built into the executable, one "quorvane.ftl" per locale folder. The
// bytes stay in the program's read-only data and are handed out without copying.

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorn::i18n {

struct LocalizationAsset {
  std::string_view path;   // "de-DE/quorvane.ftl"
  std::string_view bytes;  // UTF-8 without byte-order mark, lines ending in CR LF
};

inline constexpr std::string_view localization_domain = "quorvane";

// The entry stored at the path (backslashes read as slashes; nothing else is normalised).
std::optional<LocalizationAsset> localization_asset(std::string_view path);

// The asset source the runtime reads through: the file's bytes, or nothing.
std::vector<std::string_view> localization_files(std::string_view path);

struct LocalizationAssets {
  // The paths in table order (byte order).
  static std::vector<std::string_view> file_names();

  // The resources never change, so the watcher drops the callback and never fires.
  struct Watcher {};
  static Watcher watch(std::function<void()> on_change);
};

std::span<const LocalizationAsset> localization_asset_table();

namespace generated {
extern const LocalizationAsset localization_asset_table[12];
}  // namespace generated

}  // namespace vorn::i18n
