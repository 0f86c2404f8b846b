#include "zaruziru/io/whole_file_write.hpp"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace zaruziru {

namespace {

CadError io_error_from_errno() { return CadError::io(std::error_code(errno, std::generic_category())); }

std::filesystem::path temporary_name(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path name = target;
  name.replace_filename(fmt::format(".{}.{}.{}.tmp", target.filename().string(), ::getpid(), counter.fetch_add(1)));
  return name;
}

bool rename_refusing_existing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link fails as well when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  if (fd >= 0) ::close(fd);
  if (!kept && !path.empty()) ::unlink(path.c_str());
}

CadResult<void> open_temporary_beside(const std::filesystem::path& target, ExistingTarget existing,
                                      TemporaryFile& temp) {
  for (unsigned attempt = 0; temp.fd < 0; ++attempt) {
    temp.path = temporary_name(target);
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.fd < 0 && (errno != EEXIST || attempt > 100)) {
      temp.path.clear();
      return std::unexpected(io_error_from_errno());
    }
  }
  if (existing == ExistingTarget::Replace) {
    struct stat old{};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(temp.fd, old.st_mode & 07777);
  }
  return {};
}

CadResult<void> commit_temporary(TemporaryFile& temp, const std::filesystem::path& target,
                                 ExistingTarget existing) {
  if (::fsync(temp.fd) != 0) return std::unexpected(io_error_from_errno());
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return std::unexpected(io_error_from_errno());
  const bool renamed = existing == ExistingTarget::Refuse ? rename_refusing_existing(temp.path, target)
                                                           : ::rename(temp.path.c_str(), target.c_str()) == 0;
  if (!renamed) return std::unexpected(io_error_from_errno());
  temp.kept = true;
  // The rename itself reaches the disk with the folder.
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace zaruziru
