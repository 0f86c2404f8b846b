#include "scene/model/picture_search.hpp"

#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/bounded_file.hpp"
#include "platform/stored_paths.hpp"
#include "scene/model/picture_loader.hpp"

namespace vorn::scene {

std::expected<std::filesystem::path, std::string> find_picture_file(std::string_view stored,
                                                                    const std::filesystem::path& drawing_folder,
                                                                    std::span<const std::string_view> folder_names) {
  std::string name(zaruziru::trim_unicode_whitespace(stored));
  if (name.empty()) return std::unexpected(std::string());
  for (char& c : name)
    if (c == '\\') c = '/';
  // A candidate that exists as no regular file is passed over, but named when nothing else is found:
  // a picture named as a device or a folder is told as such, not as missing.
  std::optional<std::filesystem::path> not_regular;
  auto found = [&](const std::optional<std::filesystem::path>& p) {
    if (!p) return false;
    if (platform::is_regular_path(*p)) return true;
    std::error_code ec;
    if (!not_regular && std::filesystem::exists(*p, ec)) not_regular = *p;
    return false;
  };
  // The drawing folder may have been given relative to where the program started; the result is
  // absolute so that the loader never reads against the working folder.
  auto absolute = [](const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path a = std::filesystem::absolute(p, ec);
    return ec ? p : a;
  };
  auto missing = [&]() -> std::unexpected<std::string> {
    if (not_regular) return std::unexpected("not a regular file: " + absolute(*not_regular).string());
    return std::unexpected(std::string("not found beside the drawing"));
  };

  if (name.front() == '/' && !platform::is_foreign_absolute(name)) {
    if (auto p = platform::resolve_stored_path(name, "/"); found(p)) return *p;
  }
  if (drawing_folder.empty()) return missing();
  if (auto p = platform::resolve_stored_path(name, drawing_folder); found(p)) return absolute(*p);
  const std::string file = platform::stored_file_name(name);
  if (file.empty()) return missing();
  if (auto p = platform::resolve_stored_path(file, drawing_folder); found(p)) return absolute(*p);
  for (std::string_view folder : folder_names) {
    if (auto p = platform::resolve_stored_path(std::string(folder) + "/" + file, drawing_folder); found(p))
      return absolute(*p);
  }
  return missing();
}

PictureLoad load_texture_image(std::string_view stored, const std::filesystem::path& drawing_folder) {
  const std::string_view trimmed = zaruziru::trim_unicode_whitespace(stored);
  if (is_http_address(trimmed)) return fetch_remote_image(trimmed);
  const std::expected<std::filesystem::path, std::string> file = find_picture_file(trimmed, drawing_folder);
  if (!file) {
    if (!file.error().empty()) trace_picture_failure(trimmed, file.error());
    return std::unexpected(file.error());
  }
  return fetch_remote_image(file->string());
}

}  // namespace vorn::scene
