/*
 * Gives the parent folder of the document's source path; a bare file name yields an empty path,
 * not none.
 */
#include "scene/convert/referenced_paths.hpp"

namespace vorn::convert {

std::optional<std::filesystem::path> drawing_directory(const zaruziru::Document& document) {
  if (!document.source_path || document.source_path->empty()) return std::nullopt;
  return std::filesystem::path(*document.source_path).parent_path();
}

}  // namespace vorn::convert
