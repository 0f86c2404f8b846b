#pragma once

// Files a drawing refers to (SHX fonts among them), looked for as the drawing names them, then in
// the drawing's folder, then by their last path component in that folder. Names may use either
// separator and differ in letter case from the file on disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::text {

std::optional<std::string> resolve_referenced_path(std::string_view name,
                                                   const std::optional<std::filesystem::path>& drawing_folder);

}  // namespace vorn::text
