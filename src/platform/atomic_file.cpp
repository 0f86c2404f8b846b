#include "platform/atomic_file.hpp"

#include <atomic>
#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace vorn::platform {

namespace {

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

struct Temporary {
  std::filesystem::path path;
  int fd = -1;
  bool kept = false;
  ~Temporary() {
    if (fd >= 0) ::close(fd);
    if (!kept && !path.empty()) ::unlink(path.c_str());
  }
};

// The hidden name of a temporary beside `path`.
std::filesystem::path temporary_name(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path name = path;
  name.replace_filename(fmt::format(".{}.{}.{}.tmp", path.filename().string(), ::getpid(), counter.fetch_add(1)));
  return name;
}

// Replaces `path` whole with what `fill` writes into a temporary beside it, synced and renamed
// over the target, then the folder synced. The temporary is an unnamed file while it is filled, so
// that a program killed meanwhile leaves nothing behind; it gets its hidden name only for the
// rename. Where the file system has no unnamed files it is named from the start. Names are made
// exclusively and never through a symbolic link.
std::error_code replace_whole(const std::filesystem::path& path, const std::function<std::error_code(int)>& fill) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  Temporary temp;
  temp.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  for (unsigned attempt = 0; temp.fd < 0; ++attempt) {
    temp.path = temporary_name(path);
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (temp.fd < 0 && (errno != EEXIST || attempt > 100)) {
      const auto error = last_error();
      temp.path.clear();
      return error;
    }
  }
  struct stat existing{};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(temp.fd, existing.st_mode & 07777);

  if (const std::error_code error = fill(temp.fd)) return error;
  if (::fsync(temp.fd) != 0) return last_error();
  if (temp.path.empty()) {
    const std::string unnamed = fmt::format("/proc/self/fd/{}", temp.fd);
    for (unsigned attempt = 0;; ++attempt) {
      temp.path = temporary_name(path);
      if (::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, temp.path.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
      if (errno != EEXIST || attempt > 100) {
        const auto error = last_error();
        temp.path.clear();
        return error;
      }
    }
  }
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return last_error();
  if (::rename(temp.path.c_str(), path.c_str()) != 0) return last_error();
  temp.kept = true;
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::error_code write_all(int fd, std::span<const char> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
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
  if (in < 0) return last_error();
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{in};
  struct stat info{};
  if (::fstat(in, &info) != 0) return last_error();
  if (!S_ISREG(info.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  return replace_whole(target, [&](int out) -> std::error_code {
    off_t offset = 0;
    for (;;) {
      const ssize_t n = ::sendfile(out, in, &offset, std::size_t{1} << 30);
      if (n < 0) {
        if (errno == EINTR) continue;
        return last_error();
      }
      if (n == 0) return {};
    }
  });
}

}  // namespace vorn::platform
