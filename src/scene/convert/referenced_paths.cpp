#include "scene/convert/referenced_paths.hpp"

#include "platform/bounded_file.hpp"
#include "platform/stored_paths.hpp"

namespace vorn::convert {

std::optional<std::filesystem::path> resolve_referenced_path(std::string_view name,
                                                             const std::optional<std::filesystem::path>& directory) {
  if (name.empty()) return std::nullopt;
  const std::filesystem::path as_given(name);
  if (as_given.is_absolute() && platform::is_regular_path(as_given)) return as_given;
  if (!directory) return std::nullopt;
  if (auto below = platform::resolve_stored_path(name, *directory); below && platform::is_regular_path(*below)) {
    return below;
  }
  const std::string file = platform::stored_file_name(name);
  if (file.empty()) return std::nullopt;
  if (auto beside = platform::find_entry(*directory, file); beside && platform::is_regular_path(*beside)) return beside;
  return std::nullopt;
}

std::optional<std::filesystem::path> drawing_directory(const zaruziru::Document& document) {
  if (!document.source_path || document.source_path->empty()) return std::nullopt;
  return std::filesystem::path(*document.source_path).parent_path();
}

}  // namespace vorn::convert
