#pragma once

// Paths as text: file names are bytes on this system, and what the viewer shows or records of them
// is UTF-8 with every invalid sequence replaced by U+FFFD.

#include <filesystem>
#include <string>
#include <string_view>

namespace vorn::io {

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);
// The path as UTF-8 text, invalid sequences replaced.
std::string path_text(const std::filesystem::path& path);
// The extension without its dot, as text and lower-cased in ASCII; empty when there is none.
std::string lower_extension(const std::filesystem::path& path);

}  // namespace vorn::io
