#include "io/save/file_replacement.hpp"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/save/save_paths.hpp"

namespace vorn::io {

std::error_code last_os_error() { return {errno, std::generic_category()}; }

std::expected<TempSaveFile, std::error_code> create_temp_save_file(const std::filesystem::path& target) {
  const auto pid = static_cast<std::uint64_t>(::getpid());
  for (int attempt = 0;; ++attempt) {
    TempSaveFile temp;
    temp.path = temp_save_path(target, pid, next_temp_save_counter());
    temp.fd = ::open(temp.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (temp.fd >= 0) return temp;
    if (errno != EEXIST || attempt >= 1000) return std::unexpected(last_os_error());
  }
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

std::string os_error_text(const std::error_code& error) { return error.message(); }

}  // namespace vorn::io
