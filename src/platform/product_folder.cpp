/*
 * Gives the path of an item in the product's folder, first copying it from an earlier folder if it
 * is not there yet. The earlier item stays in place, and the path is returned even when nothing
 * exists there.
 */
#include "platform/product_folder.hpp"

#include <array>
#include <system_error>

namespace vorn::platform {

namespace {

constexpr std::array<std::string_view, 2> kEarlierFolders{"Tavrostel", "Quorvane"};

bool exists_here(const std::filesystem::path& p) {
  std::error_code error;
  // Looks at the link itself, so a dangling link also counts as present and is left alone.
  return std::filesystem::exists(std::filesystem::symlink_status(p, error));
}

}  // namespace

std::filesystem::path product_path(const std::filesystem::path& base, const std::filesystem::path& relative) {
  const std::filesystem::path target = base / kProductFolder / relative;
  if (exists_here(target)) return target;
  for (const std::string_view earlier : kEarlierFolders) {
    const std::filesystem::path source = base / earlier / relative;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(source, error);
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status)) continue;
    std::filesystem::create_directories(target.parent_path(), error);
    if (!error) std::filesystem::copy(source, target, std::filesystem::copy_options::recursive, error);
    // A partial copy would pass for a complete one on the next call.
    if (error) {
      std::error_code ignored;
      std::filesystem::remove_all(target, ignored);
    }
    break;
  }
  return target;
}

}  // namespace vorn::platform
