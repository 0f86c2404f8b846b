/*
 * Opens regular files and reads them whole into memory under a byte limit. RegularFile::open
 * checks the type on the open descriptor and returns an object that owns it, and read_at does
 * positioned reads on it. The whole-file readers share read_into and differ only in container and
 * link rule. It compares the size recorded at opening with the cap, then reads until nothing more
 * comes, because that size may be out of date.
 */
#include "platform/bounded_file.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

namespace vorn::platform {

namespace {

std::error_code system_error(int err) { return {err, std::generic_category()}; }

// A link refused through O_NOFOLLOW fails with ELOOP and so counts as Unreadable.
BoundedReadError open_error(int err) {
  return err == ENOENT || err == ENOTDIR ? BoundedReadError::NotFound : BoundedReadError::Unreadable;
}

// Reads into any byte container with resize and data().
template <typename Bytes>
std::expected<Bytes, BoundedReadError> read_into(const std::filesystem::path& path, std::size_t cap, LinkRule links) {
  auto file = RegularFile::open(path, links);
  if (!file) return std::unexpected(file.error().kind);
  if (file->size() > cap) return std::unexpected(BoundedReadError::TooLarge);

  Bytes bytes;
  bytes.resize(static_cast<std::size_t>(file->size()));
  std::size_t filled = 0;
  // The recorded size is only a first guess. With size 0, cap 10000 and data that keeps coming,
  // the buffer grows to 4096, 8192 and then 10000 bytes, after which the probe decides.
  for (;;) {
    if (filled == bytes.size()) {
      // The file may have grown since it was opened: look for one more byte within the cap.
      if (bytes.size() >= cap) {
        // The buffer may not pass the cap, so the extra byte goes into a local: nothing read means
        // the file fits exactly, one byte means it is too large.
        std::uint8_t probe = 0;
        auto got = file->read_at(filled, std::span(&probe, 1));
        if (!got) return std::unexpected(BoundedReadError::Unreadable);
        if (*got > 0) return std::unexpected(BoundedReadError::TooLarge);
        break;
      }
      bytes.resize(std::min(cap, bytes.size() + std::max<std::size_t>(4096, bytes.size() / 2)));
    }
    auto got = file->read_at(filled, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()) + filled, bytes.size() - filled));
    if (!got) return std::unexpected(BoundedReadError::Unreadable);
    if (*got == 0) break;
    filled += *got;
  }
  // Drops the unfilled tail, which also covers a file that shrank after it was opened.
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::string file_open_error_text(const FileOpenError& error) {
  // A folder keeps the system's own message; for a FIFO or device the stored EINVAL would only say
  // "Invalid argument".
  if (error.kind == BoundedReadError::NotRegular && error.system != std::errc::is_a_directory) return "not a regular file";
  return error.system.message();
}

std::expected<RegularFile, FileOpenError> RegularFile::open(const std::filesystem::path& path, LinkRule links) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == LinkRule::Refuse ? O_NOFOLLOW : 0);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return std::unexpected(FileOpenError{open_error(errno), system_error(errno)});
  // Owns the descriptor from here on, so each early return below closes it.
  RegularFile file(fd);
  if (::fstat(fd, &file.status_) != 0) return std::unexpected(FileOpenError{BoundedReadError::Unreadable, system_error(errno)});
  if (S_ISDIR(file.status_.st_mode)) return std::unexpected(FileOpenError{BoundedReadError::NotRegular, system_error(EISDIR)});
  if (!S_ISREG(file.status_.st_mode) || file.status_.st_size < 0)
    return std::unexpected(FileOpenError{BoundedReadError::NotRegular, system_error(EINVAL)});
  // Regular files never block; clearing the flag keeps short reads out of the callers' loops.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), status_(other.status_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and leave the object holding -1.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    status_ = other.status_;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<std::size_t, std::error_code> RegularFile::read_at(std::uint64_t offset, std::span<std::uint8_t> out) const {
  std::size_t got = 0;
  while (got < out.size()) {
    // pread leaves the descriptor's own position alone, so reads at different offsets do not
    // disturb each other.
    const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(system_error(errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::string bounded_read_error_text(BoundedReadError error, std::size_t cap) {
  switch (error) {
    case BoundedReadError::NotFound: return "not found";
    case BoundedReadError::NotRegular: return "not a regular file";
    case BoundedReadError::TooLarge: return fmt::format("larger than {} bytes", cap);
    case BoundedReadError::Unreadable: return "cannot be read";
  }
  return "cannot be read";
}

std::expected<std::vector<std::uint8_t>, BoundedReadError> read_bounded_file(const std::filesystem::path& path,
                                                                             std::size_t cap) {
  return read_into<std::vector<std::uint8_t>>(path, cap, LinkRule::Follow);
}

std::expected<std::string, BoundedReadError> read_bounded_text(const std::filesystem::path& path, std::size_t cap) {
  return read_into<std::string>(path, cap, LinkRule::Follow);
}

bool is_regular_path(const std::filesystem::path& path) {
  // stat opens nothing, so a FIFO cannot block here; any failure counts as false.
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::expected<std::vector<std::uint8_t>, BoundedReadError> read_bounded_file_no_follow(const std::filesystem::path& path,
                                                                                       std::size_t cap) {
  return read_into<std::vector<std::uint8_t>>(path, cap, LinkRule::Refuse);
}

}  // namespace vorn::platform
