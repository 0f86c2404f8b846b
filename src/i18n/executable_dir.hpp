#pragma once

// The folder of the running executable: the shortcut file and the program's "Languages" folder lie
// beside the program.

#include <expected>
#include <filesystem>
#include <string>

namespace vorn::i18n {

struct ExecutableDirError {
  enum class Kind { NoExecutablePath, NoDirectory } kind;
  std::string system_text;  // the system's error text for NoExecutablePath
};

std::expected<std::filesystem::path, ExecutableDirError> executable_dir();

}  // namespace vorn::i18n
