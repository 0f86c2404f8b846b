#include "io/referenced_paths.hpp"

#include <sys/stat.h>

#include <system_error>

#include "io/path_text.hpp"
#include "platform/bounded_file.hpp"
#include "platform/stored_paths.hpp"

namespace vorn::io {

std::optional<std::string> resolve_referenced_path(std::string_view text,
                                                   const std::optional<std::filesystem::path>& folder) {
  if (text.empty()) return std::nullopt;
  const std::filesystem::path as_given(text);
  if (as_given.is_absolute() && platform::is_regular_path(as_given)) return path_text(as_given);
  if (!folder) return std::nullopt;
  if (auto below = platform::resolve_stored_path(text, *folder); below && platform::is_regular_path(*below))
    return path_text(*below);
  const std::string last = platform::stored_file_name(text);
  if (last.empty()) return std::nullopt;
  if (auto beside = platform::find_entry(*folder, last); beside && platform::is_regular_path(*beside))
    return path_text(*beside);
  return std::nullopt;
}

std::filesystem::path absolute_path(const std::filesystem::path& path) {
  if (path.is_absolute()) return path;
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  if (ec) return path;
  return cwd / path;
}

bool paths_refer_to_same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return absolute_path(a).lexically_normal() == absolute_path(b).lexically_normal();
}

}  // namespace vorn::io
