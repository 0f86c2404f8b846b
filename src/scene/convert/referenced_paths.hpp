#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "document/document.hpp"

namespace vorn::convert {

// A file a drawing names (a shape file, a font): the name as it stands when it is a regular file,
// else below the drawing's folder, else its last component in that folder; none when nothing exists.
std::optional<std::filesystem::path> resolve_referenced_path(std::string_view name,
                                                             const std::optional<std::filesystem::path>& directory);

// The folder of the drawing's own file, or none for a drawing without a path.
std::optional<std::filesystem::path> drawing_directory(const zaruziru::Document& document);

}  // namespace vorn::convert
