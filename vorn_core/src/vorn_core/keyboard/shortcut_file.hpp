#pragma once

// keyboard-shortcuts.ini: an INI-like UTF-8 file that rebinds the keyboard actions. It is shared
// with the other programs of the family; each applies only its own section and accepts the
// others' sections without looking into their bindings. A file that is wrong in any way changes
// nothing: the defaults stay and the user gets one notice naming the file and the first error.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "vorn_core/keyboard/keyboard_shortcuts.hpp"

namespace vorn::keyboard {

inline constexpr std::string_view shortcut_file_name = "keyboard-shortcuts.ini";
inline constexpr std::string_view previewer_section = "previewer";
// Largest accepted file; one byte more is refused.
inline constexpr std::size_t shortcut_file_max_bytes = 131072;

inline constexpr std::string_view shortcut_file_too_large = "配置超过 128 KiB";
inline constexpr std::string_view shortcut_file_not_utf8 = "文件必须使用 UTF-8 编码";
inline constexpr std::string_view program_directory_not_found = "无法找到程序目录";
inline constexpr std::string_view program_directory_location = "program directory";

struct ShortcutFileOutcome {
  KeyboardShortcuts shortcuts;
  std::optional<std::string> notice;  // shown by the top-level view while present
};

// The defaults with the requested section's lines applied, or the text of the first error (with
// its line number where it has one).
std::expected<KeyboardShortcuts, std::string> parse_shortcut_file(const KeyboardShortcuts& defaults,
                                                                  std::string_view text,
                                                                  std::string_view section);

// The bindings in force after reading: the parsed file, or the defaults and the notice that names
// `location` and the error (of the read, or of the parse).
ShortcutFileOutcome apply_shortcut_text(const KeyboardShortcuts& defaults,
                                        const std::expected<std::string, std::string>& text_or_error,
                                        std::string_view section, std::string_view location);

// The text of a file's bytes, or the error for bytes that are too many or not UTF-8.
std::expected<std::string, std::string> shortcut_text_from_bytes(std::string bytes);

}  // namespace vorn::keyboard
