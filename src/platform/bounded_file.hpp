#pragma once

// Reading a file that a drawing, a settings folder or the user names: only regular files, opened
// without blocking (a FIFO or a device named as a font must not hang a thread), and never more than a
// cap the caller gives, checked before anything is allocated.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace vorn::platform {

enum class BoundedReadError : std::uint8_t {
  NotFound,     // no such file, or a path component is not a folder
  NotRegular,   // a folder, FIFO, socket or device
  TooLarge,     // larger than the cap
  Unreadable,   // any other failure to open or read
};

// Why a file did not open: the kind, and the system's error (EISDIR for a folder, EINVAL for any
// other file that is not a regular one).
struct FileOpenError {
  BoundedReadError kind = BoundedReadError::Unreadable;
  std::error_code system;
};

// The system's text of an open failure, "not a regular file" for what is neither a regular file nor
// a folder.
std::string file_open_error_text(const FileOpenError& error);

// Whether a symbolic link as the last component is followed.
enum class LinkRule : std::uint8_t { Follow, Refuse };

// A regular file opened for reading: the one way the program opens a file that a drawing names (a
// referenced drawing, a picture, a font, an underlay) or that it stamps and hashes. Opening never
// blocks, and anything but a regular file is refused before a byte is read, so that a device such as
// /dev/zero can never be read without end. Reads go no further than the caller asks.
class RegularFile {
 public:
  static std::expected<RegularFile, FileOpenError> open(const std::filesystem::path& path,
                                                        LinkRule links = LinkRule::Follow);

  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // The file's status when it was opened: its size, times, device and inode.
  const struct stat& status() const { return status_; }
  std::uint64_t size() const { return static_cast<std::uint64_t>(status_.st_size); }
  // The descriptor, owned by this object (for a mapping or for a child process to inherit).
  int descriptor() const { return fd_; }

  // Fills `out` from `offset` on, retrying interrupted reads; the count read, fewer only at the end.
  std::expected<std::size_t, std::error_code> read_at(std::uint64_t offset, std::span<std::uint8_t> out) const;

 private:
  explicit RegularFile(int fd) : fd_(fd) {}
  int fd_ = -1;
  struct stat status_ {};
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
