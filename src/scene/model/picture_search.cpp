#include "scene/model/picture_search.hpp"

#include <string>

#include "zaruziru/document/unicode_text.hpp"
#include "platform/bounded_file.hpp"
#include "platform/stored_paths.hpp"
#include "scene/model/picture_loader.hpp"

namespace vorn::scene {

std::optional<std::filesystem::path> find_picture_file(std::string_view stored, const std::filesystem::path& drawing_folder,
                                                       std::span<const std::string_view> folder_names) {
  std::string name(zaruziru::trim_unicode_whitespace(stored));
  if (name.empty()) return std::nullopt;
  for (char& c : name)
    if (c == '\\') c = '/';
  // The drawing folder may have been given relative to where the program started; the result is
  // absolute so that the loader never reads against the working folder.
  auto found = [](const std::optional<std::filesystem::path>& p) { return p && platform::is_regular_path(*p); };
  auto absolute = [](const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path a = std::filesystem::absolute(p, ec);
    return ec ? p : a;
  };

  if (name.front() == '/' && !platform::is_foreign_absolute(name)) {
    if (auto p = platform::resolve_stored_path(name, "/"); found(p)) return p;
  }
  if (drawing_folder.empty()) return std::nullopt;
  if (auto p = platform::resolve_stored_path(name, drawing_folder); found(p)) return absolute(*p);
  const std::string file = platform::stored_file_name(name);
  if (file.empty()) return std::nullopt;
  if (auto p = platform::resolve_stored_path(file, drawing_folder); found(p)) return absolute(*p);
  for (std::string_view folder : folder_names) {
    if (auto p = platform::resolve_stored_path(std::string(folder) + "/" + file, drawing_folder); found(p))
      return absolute(*p);
  }
  return std::nullopt;
}

std::optional<DecodedImage> load_texture_image(std::string_view stored, const std::filesystem::path& drawing_folder) {
  const std::string_view trimmed = zaruziru::trim_unicode_whitespace(stored);
  if (is_http_address(trimmed)) return fetch_remote_image(trimmed);
  const std::optional<std::filesystem::path> file = find_picture_file(trimmed, drawing_folder);
  if (!file) {
    if (!trimmed.empty()) trace_picture_failure(trimmed, "file not found beside the drawing");
    return std::nullopt;
  }
  return fetch_remote_image(file->string());
}

}  // namespace vorn::scene
