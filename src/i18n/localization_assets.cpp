#include "i18n/localization_assets.hpp"

#include <algorithm>
#include <string>

namespace vorn::i18n {

std::span<const LocalizationAsset> localization_asset_table() { return generated::localization_asset_table; }

std::optional<LocalizationAsset> localization_asset(std::string_view path) {
  std::string key(path);
  std::replace(key.begin(), key.end(), '\\', '/');
  std::span<const LocalizationAsset> table = localization_asset_table();
  auto found = std::lower_bound(table.begin(), table.end(), key,
                                [](const LocalizationAsset& asset, const std::string& k) { return asset.path < k; });
  if (found == table.end() || found->path != key) return std::nullopt;
  return *found;
}

std::vector<std::string_view> localization_files(std::string_view path) {
  if (std::optional<LocalizationAsset> asset = localization_asset(path)) return {asset->bytes};
  return {};
}

std::vector<std::string_view> LocalizationAssets::file_names() {
  std::vector<std::string_view> names;
  for (const LocalizationAsset& asset : localization_asset_table()) names.push_back(asset.path);
  return names;
}

LocalizationAssets::Watcher LocalizationAssets::watch(std::function<void()>) { return {}; }

}  // namespace vorn::i18n
