#pragma once

// Finding and reading keyboard-shortcuts.ini beside the executable.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "vorn_core/keyboard/shortcut_file.hpp"

namespace vorn::i18n {

// The full path of the shortcut file, or the error text for the notice.
std::expected<std::filesystem::path, std::string> shortcut_file_path();

// The bindings in force: a missing file (or a missing folder on its path) leaves the defaults
// without a notice; a file that cannot be read, is not a regular file, is too large, is not UTF-8
// or does not parse leaves the defaults with the notice.
keyboard::ShortcutFileOutcome read_shortcut_file(const keyboard::KeyboardShortcuts& defaults,
                                                 const std::filesystem::path& path, std::string_view section);

// The start-up sequence: the defaults, the file beside the executable, the notice.
keyboard::ShortcutFileOutcome load_keyboard_shortcuts();

}  // namespace vorn::i18n
