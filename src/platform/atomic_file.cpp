#include "platform/atomic_file.hpp"

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "zaruziru/io/whole_file_write.hpp"

namespace vorn::platform {

namespace {

// Replaces `path` whole with what `fill` writes into a temporary beside it, synced and renamed
// over the target, then the folder synced. The temporary is an unnamed file while it is filled, so
// that a program killed meanwhile leaves nothing behind; it gets its hidden name only for the
// rename. Where the file system has no unnamed files it is named from the start. Names are made
// exclusively and never through a symbolic link.
std::error_code replace_whole(const std::filesystem::path& path, const std::function<std::error_code(int)>& fill) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  zaruziru::TemporaryFile temp;
  temp.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  const auto next_name = [&path] { return zaruziru::hidden_temporary_name(path); };
  if (temp.fd < 0)
    if (const std::error_code error = zaruziru::create_temporary(temp, next_name)) return error;
  zaruziru::take_mode(temp.fd, path);

  if (const std::error_code error = fill(temp.fd)) return error;
  if (::fsync(temp.fd) != 0) return zaruziru::last_os_error();
  if (temp.path.empty()) {
    const std::string unnamed = fmt::format("/proc/self/fd/{}", temp.fd);
    for (unsigned attempt = 0;; ++attempt) {
      temp.path = next_name();
      if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, temp.path.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
      if (errno != EEXIST || attempt > 100) {
        const auto error = zaruziru::last_os_error();
        temp.path.clear();
        return error;
      }
    }
  }
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return zaruziru::last_os_error();
  if (const std::error_code error = zaruziru::replace_file(temp.path, path)) return error;
  temp.kept = true;
  (void)zaruziru::sync_folder_of(path);
  return {};
}

std::error_code write_all(int fd, std::span<const char> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return zaruziru::last_os_error();
    }
    written += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

std::error_code write_file_atomically(const std::filesystem::path& path, std::span<const char> bytes) {
  return replace_whole(path, [&](int fd) { return write_all(fd, bytes); });
}

std::error_code copy_file_atomically(const std::filesystem::path& source, const std::filesystem::path& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return zaruziru::last_os_error();
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{in};
  struct stat info{};
  if (::fstat(in, &info) != 0) return zaruziru::last_os_error();
  if (!S_ISREG(info.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  return replace_whole(target, [&](int out) -> std::error_code {
    off_t offset = 0;
    for (;;) {
      const ssize_t n = ::sendfile(out, in, &offset, std::size_t{1} << 30);
      if (n < 0) {
        if (errno == EINTR) continue;
        return zaruziru::last_os_error();
      }
      if (n == 0) return {};
    }
  });
}

}  // namespace vorn::platform
