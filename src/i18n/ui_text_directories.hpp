#pragma once

// Where panel text tables and "language.config" are looked for: the build's folder, the folder
// beside the executable, and the per-user product folder, each joined with "Languages".

#include <filesystem>

namespace vorn::i18n {

struct UiTextDirectories {
  std::filesystem::path build;    // fixed when the program is built
  std::filesystem::path program;  // beside the executable; its "language.config" is an installer's default
  std::filesystem::path user;     // the per-user product folder's "Languages"
};

// The per-user "Languages" folder: in the product folder "vorn" under LOCALAPPDATA when that
// variable is set, else under the XDG data folder (XDG_DATA_HOME, or ~/.local/share); an earlier
// release's folder is carried over (platform/product_folder.hpp).
std::filesystem::path languages_dir();

UiTextDirectories default_ui_text_directories();

}  // namespace vorn::i18n
