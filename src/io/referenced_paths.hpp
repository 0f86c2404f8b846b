#pragma once

// Files a drawing names (raster images, underlays, fonts, referenced drawings) found also relative to
// the drawing's folder, and whether two paths name one file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::io {

// Where a drawing-stored file name leads (platform::find_referenced_file), as UTF-8 text (invalid
// sequences replaced).
std::optional<std::string> resolve_referenced_path(std::string_view text, const std::optional<std::filesystem::path>& folder);

// The path when it is absolute, else the current folder joined with it (the path unchanged when the
// current folder cannot be read).
std::filesystem::path absolute_path(const std::filesystem::path& path);

// True when both paths name the same file: the same device and inode when both exist, otherwise
// equal absolute, lexically normalised paths. Letter case counts: A.DXF and a.dxf are two files.
bool paths_refer_to_same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace vorn::io
