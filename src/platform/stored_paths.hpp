#pragma once

// File names that drawings store were written on Windows: either separator, any letter case, drive
// letters and network shares. Here they are split on both separators and looked up in the drawing's
// folder, exactly first and then without regard to letter case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// The components of a stored name, split on '/' and '\\', empty ones dropped ("a\\\\b/c" -> a, b, c).
std::vector<std::string> split_stored_path(std::string_view stored);

// A name no folder of this system can hold: a drive letter ("C:\\x", "c:x") or a network share
// ("\\\\server\\share\\x", "//server/share/x").
bool is_foreign_absolute(std::string_view stored);

// The last component of a stored name ("" when it has none).
std::string stored_file_name(std::string_view stored);

// The entry of `folder` whose name is `name`: the exact name when it exists, else the first entry in
// byte order whose name equals it under Unicode case folding. "." and ".." are taken as they are.
std::optional<std::filesystem::path> find_entry(const std::filesystem::path& folder, std::string_view name);

// Where a stored name leads from `base` (the drawing's folder): a POSIX absolute name from the root,
// a foreign absolute one by its last component in `base`, any other below `base`; each component
// found by find_entry. Empty when some component is missing.
std::optional<std::filesystem::path> resolve_stored_path(std::string_view stored, const std::filesystem::path& base);

// A file a drawing names (an image, an underlay, a font, a shape file): an absolute name that is a
// regular file as it stands; else the name below `folder` (resolve_stored_path); else its last
// component in `folder`. Relative names are never looked up in the working folder. None when
// nothing is a regular file or no folder is given for a relative name.
std::optional<std::filesystem::path> find_referenced_file(std::string_view stored,
                                                          const std::optional<std::filesystem::path>& folder);

}  // namespace vorn::platform
