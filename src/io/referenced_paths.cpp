/*
 * Resolves the file names a drawing holds through the platform's search, and compares two paths by
 * file identity first, by their absolute text otherwise.
 */
#include "io/referenced_paths.hpp"

#include <sys/stat.h>

#include <system_error>

#include "io/path_text.hpp"
#include "platform/stored_paths.hpp"

namespace vorn::io {

std::optional<std::string> resolve_referenced_path(std::string_view text,
                                                   const std::optional<std::filesystem::path>& folder) {
  const auto found = platform::find_referenced_file(text, folder);
  if (!found) return std::nullopt;
  return path_text(*found);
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
  // stat follows symbolic links, so a link and its target count as one file, as do two hard links.
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // One failed stat is enough to get here. In folder /d, "a/../x.dxf" equals "/d/x.dxf"; links are
  // not followed.
  return absolute_path(a).lexically_normal() == absolute_path(b).lexically_normal();
}

}  // namespace vorn::io
