/*
 * Works out the folders in which UI text is looked for. The per-user base comes from the first
 * usable environment variable, platform::product_path turns it into the languages folder, and
 * default_ui_text_directories sets that beside the build's compiled-in path and the executable's
 * folder.
 */
#include "i18n/ui_text_directories.hpp"

#include <cstdlib>

#include "i18n/executable_dir.hpp"
#include "platform/product_folder.hpp"

#ifndef VORN_BUILD_LANGUAGES_DIR
#error "the build defines VORN_BUILD_LANGUAGES_DIR, the absolute Languages folder of the build"
#endif

namespace vorn::i18n {

namespace {

constexpr const char* languages_folder = "Languages";

const char* non_empty_variable(const char* name) {
  // An empty variable counts as unset, so it never yields an empty path.
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// The folder the per-user product folder lies in.
std::filesystem::path user_data_base() {
  if (const char* local = non_empty_variable("LOCALAPPDATA")) return std::filesystem::path(local);
  // A relative XDG_DATA_HOME such as "data" is passed over and HOME decides.
  if (const char* data = non_empty_variable("XDG_DATA_HOME"); data && std::filesystem::path(data).is_absolute())
    return std::filesystem::path(data);
  if (const char* home = non_empty_variable("HOME")) return std::filesystem::path(home) / ".local" / "share";
  // With no variable usable, the base is the working folder.
  return std::filesystem::path(".");
}

}  // namespace

std::filesystem::path languages_dir() { return platform::product_path(user_data_base(), languages_folder); }

UiTextDirectories default_ui_text_directories() {
  UiTextDirectories dirs;
  dirs.build = std::filesystem::path(VORN_BUILD_LANGUAGES_DIR);
  dirs.user = languages_dir();
  // Without the executable's folder the per-user folder stands in, never the working folder.
  std::expected<std::filesystem::path, ExecutableDirError> exe = executable_dir();
  dirs.program = exe ? *exe / languages_folder : dirs.user;
  return dirs;
}

}  // namespace vorn::i18n
