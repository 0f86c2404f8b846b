#include "platform/bounded_file.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace vorn::platform {

namespace {

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

BoundedReadError open_error(int err) {
  return err == ENOENT || err == ENOTDIR ? BoundedReadError::NotFound : BoundedReadError::Unreadable;
}

// Reads into any byte container with resize and data().
template <typename Bytes>
std::expected<Bytes, BoundedReadError> read_into(const std::filesystem::path& path, std::size_t cap, int extra_flags = 0) {
  Descriptor file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extra_flags);
  if (file.fd < 0) return std::unexpected(open_error(errno));
  struct stat info{};
  if (::fstat(file.fd, &info) != 0) return std::unexpected(BoundedReadError::Unreadable);
  if (!S_ISREG(info.st_mode)) return std::unexpected(BoundedReadError::NotRegular);
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > cap)
    return std::unexpected(BoundedReadError::TooLarge);
  // Regular files never block; clearing the flag keeps short reads out of the loop below.
  ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);

  Bytes bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      // The file may have grown since fstat: look for one more byte within the cap.
      if (bytes.size() >= cap) {
        char probe = 0;
        const ssize_t n = ::read(file.fd, &probe, 1);
        if (n > 0) return std::unexpected(BoundedReadError::TooLarge);
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      bytes.resize(std::min(cap, bytes.size() + std::max<std::size_t>(4096, bytes.size() / 2)));
    }
    const ssize_t n = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(BoundedReadError::Unreadable);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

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
  return read_into<std::vector<std::uint8_t>>(path, cap);
}

std::expected<std::string, BoundedReadError> read_bounded_text(const std::filesystem::path& path, std::size_t cap) {
  return read_into<std::string>(path, cap);
}

bool is_regular_path(const std::filesystem::path& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::expected<std::vector<std::uint8_t>, BoundedReadError> read_bounded_file_no_follow(const std::filesystem::path& path,
                                                                                       std::size_t cap) {
  return read_into<std::vector<std::uint8_t>>(path, cap, O_NOFOLLOW);
}

}  // namespace vorn::platform
