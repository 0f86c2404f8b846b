#pragma once

#include <filesystem>
#include <optional>

#include "zaruziru/document/document.hpp"

namespace vorn::convert {

// The folder of the drawing's own file, where the files it names are looked for
// (platform::find_referenced_file); none for a drawing without a path.
std::optional<std::filesystem::path> drawing_directory(const zaruziru::Document& document);

}  // namespace vorn::convert
