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

// The per-user product folder: LOCALAPPDATA joined with "Tavrostel" when that variable is set,
// else the XDG data folder (XDG_DATA_HOME, or ~/.local/share) joined with "Tavrostel".
std::filesystem::path product_data_dir();

// The per-user "Languages" folder.
std::filesystem::path languages_dir();

UiTextDirectories default_ui_text_directories();

}  // namespace vorn::i18n
