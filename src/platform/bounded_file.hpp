#pragma once

// Reading a file that a drawing, a settings folder or the user names: only regular files, opened
// without blocking (a FIFO or a device named as a font must not hang a thread), and never more than a
// cap the caller gives, checked before anything is allocated.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace vorn::platform {

enum class BoundedReadError : std::uint8_t {
  NotFound,     // no such file, or a path component is not a folder
  NotRegular,   // a folder, FIFO, socket or device
  TooLarge,     // larger than the cap
  Unreadable,   // any other failure to open or read
};

// The text of an error for notes and logs: "not found", "not a regular file", "larger than N bytes",
// "cannot be read".
std::string bounded_read_error_text(BoundedReadError error, std::size_t cap);

// The whole file, at most `cap` bytes. A file that grows while it is read is cut at the cap and
// reported as too large.
std::expected<std::vector<std::uint8_t>, BoundedReadError> read_bounded_file(const std::filesystem::path& path,
                                                                             std::size_t cap);

// The same, as text (no decoding: the bytes as they are).
std::expected<std::string, BoundedReadError> read_bounded_text(const std::filesystem::path& path, std::size_t cap);

// True when the path names an existing regular file (symbolic links followed); never blocks.
bool is_regular_path(const std::filesystem::path& path);

// read_bounded_file for a file that must not be reached through a symbolic link: a final component
// that is a link fails (as Unreadable).
std::expected<std::vector<std::uint8_t>, BoundedReadError> read_bounded_file_no_follow(const std::filesystem::path& path,
                                                                                       std::size_t cap);

}  // namespace vorn::platform
