#include "zaruziru/io/whole_file_write.hpp"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace zaruziru {

std::error_code last_os_error() { return {errno, std::generic_category()}; }

TemporaryFile::~TemporaryFile() {
  if (fd >= 0) ::close(fd);
  if (!kept && !path.empty()) ::unlink(path.c_str());
}

std::filesystem::path hidden_temporary_name(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path name = target;
  name.replace_filename(fmt::format(".{}.{}.{}.tmp", target.filename().string(), ::getpid(), counter.fetch_add(1)));
  return name;
}

std::error_code create_temporary(TemporaryFile& temp, const std::function<std::filesystem::path()>& next_name) {
  for (int attempt = 0;; ++attempt) {
    std::filesystem::path name = next_name();
    // O_EXCL alone already refuses a link at the name; O_NOFOLLOW says so where it is read.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp.path = std::move(name);
      temp.fd = fd;
      return {};
    }
    if (errno != EEXIST || attempt >= 1000) return last_os_error();
  }
}

void take_mode(int temp_fd, const std::filesystem::path& target) {
  struct stat info{};
  if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::fchmod(temp_fd, info.st_mode & 07777);
}

void take_mode_and_owner(int temp_fd, const std::filesystem::path& target) {
  struct stat info{};
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  // The owner first: changing it may clear set-id bits, which the mode then puts back.
  if (::fchown(temp_fd, info.st_uid, info.st_gid) != 0) {
    // Not every user may give a file away; the mode is still kept.
  }
  ::fchmod(temp_fd, info.st_mode & 07777);
}

std::error_code replace_file(const std::filesystem::path& temp, const std::filesystem::path& target) {
  if (::rename(temp.c_str(), target.c_str()) != 0) return last_os_error();
  return {};
}

std::error_code move_file(const std::filesystem::path& temp, const std::filesystem::path& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return last_os_error();
  // A file system without the no-replace rename: a hard link also fails when the name is taken.
  if (::link(temp.c_str(), target.c_str()) != 0) return last_os_error();
  ::unlink(temp.c_str());
  return {};
}

std::error_code sync_folder_of(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_os_error();
  std::error_code result;
  if (::fsync(fd) != 0) result = last_os_error();
  ::close(fd);
  return result;
}

std::filesystem::path real_save_target(const std::filesystem::path& target) {
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) return target;
  std::filesystem::path real = std::filesystem::canonical(target, error);
  if (!error) return real;
  // A dangling link: the file is made where the link points.
  const std::filesystem::path pointed = std::filesystem::read_symlink(target, error);
  if (error) return target;
  return pointed.is_absolute() ? pointed : target.parent_path() / pointed;
}

CadResult<void> open_temporary_beside(const std::filesystem::path& target, ExistingTarget existing,
                                      TemporaryFile& temp) {
  if (const std::error_code error = create_temporary(temp, [&target] { return hidden_temporary_name(target); }))
    return std::unexpected(CadError::io(error));
  if (existing == ExistingTarget::Replace) take_mode(temp.fd, target);
  return {};
}

CadResult<void> commit_temporary(TemporaryFile& temp, const std::filesystem::path& target,
                                 ExistingTarget existing) {
  if (::fsync(temp.fd) != 0) return std::unexpected(CadError::io(last_os_error()));
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return std::unexpected(CadError::io(last_os_error()));
  const std::error_code renamed =
      existing == ExistingTarget::Refuse ? move_file(temp.path, target) : replace_file(temp.path, target);
  if (renamed) return std::unexpected(CadError::io(renamed));
  temp.kept = true;
  // The rename itself reaches the disk with the folder; the file is in place whatever this says.
  (void)sync_folder_of(target);
  return {};
}

}  // namespace zaruziru
