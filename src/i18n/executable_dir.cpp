/*
 * Resolves Linux's link to the running program's own file and returns its parent folder, reporting
 * an unreadable link and a path without a folder as two kinds of error.
 */
#include "i18n/executable_dir.hpp"

#include <system_error>

namespace vorn::i18n {

std::expected<std::filesystem::path, ExecutableDirError> executable_dir() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected(ExecutableDirError{ExecutableDirError::Kind::NoExecutablePath, error.message()});
  std::filesystem::path dir = exe.parent_path();
  if (dir.empty()) return std::unexpected(ExecutableDirError{ExecutableDirError::Kind::NoDirectory, {}});
  return dir;
}

}  // namespace vorn::i18n
