#pragma once

// Small state files (settings, the language choice, the last folder) and the backup of a saved
// drawing are replaced whole (zaruziru/io/whole_file_write): a hidden temporary beside the target,
// made exclusively and never through a symbolic link, written, synced and renamed over the target,
// so that a crash leaves the old file or the new one.

#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace vorn::platform {

// Writes the bytes to `path` as above; the folder must exist. A replaced file keeps its mode.
std::error_code write_file_atomically(const std::filesystem::path& path, std::span<const char> bytes);

inline std::error_code write_file_atomically(const std::filesystem::path& path, std::string_view text) {
  return write_file_atomically(path, std::span<const char>(text.data(), text.size()));
}

// Copies the regular file `source` to `target` the same way (the copy is whole or absent); a
// source that is no regular file fails at once.
std::error_code copy_file_atomically(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace vorn::platform
