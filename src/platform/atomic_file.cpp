#include "platform/atomic_file.hpp"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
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

}  // namespace

std::error_code write_file_atomically(const std::filesystem::path& path, std::span<const char> bytes) {
  static std::atomic<unsigned> counter{0};
  Temporary temp;
  for (unsigned attempt = 0; temp.fd < 0; ++attempt) {
    temp.path = path;
    temp.path.replace_filename(
        fmt::format(".{}.{}.{}.tmp", path.filename().string(), ::getpid(), counter.fetch_add(1)));
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (temp.fd < 0 && (errno != EEXIST || attempt > 100)) {
      const auto error = last_error();
      temp.path.clear();
      return error;
    }
  }
  struct stat existing{};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(temp.fd, existing.st_mode & 07777);

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(temp.fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(temp.fd) != 0) return last_error();
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return last_error();
  if (::rename(temp.path.c_str(), path.c_str()) != 0) return last_error();
  temp.kept = true;
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace vorn::platform
