/*
 * Finds the shortcut file beside the program, reads it within a size bound and ends in a
 * ShortcutFileOutcome. load_keyboard_shortcuts drives the other two functions: a path error goes
 * straight to apply_shortcut_text, and a path goes through read_shortcut_file, which ends there
 * too unless the file is missing. Errors travel as text inside std::expected until they become the
 * notice.
 */
#include "i18n/shortcut_file_reader.hpp"

#include "i18n/executable_dir.hpp"
#include "platform/bounded_file.hpp"

namespace vorn::i18n {

std::expected<std::filesystem::path, std::string> shortcut_file_path() {
  std::expected<std::filesystem::path, ExecutableDirError> dir = executable_dir();
  if (!dir) {
    // This kind gets the fixed message; other kinds pass on the system's own text.
    if (dir.error().kind == ExecutableDirError::Kind::NoDirectory)
      return std::unexpected(std::string(keyboard::program_directory_not_found));
    return std::unexpected(dir.error().system_text);
  }
  return *dir / keyboard::shortcut_file_name;
}

keyboard::ShortcutFileOutcome read_shortcut_file(const keyboard::KeyboardShortcuts& defaults,
                                                 const std::filesystem::path& path, std::string_view section) {
  // The bounded reader opens without blocking and reads regular files only: a FIFO put in place of
  // the file must not hang the start.
  std::expected<std::string, platform::BoundedReadError> bytes =
      platform::read_bounded_text(path, keyboard::shortcut_file_max_bytes);
  // Starts out as a valid empty string, so a case that does not return must assign it. Otherwise
  // an unreadable file would parse like an empty one, giving the defaults without a notice.
  std::expected<std::string, std::string> text;
  if (bytes) {
    text = keyboard::shortcut_text_from_bytes(std::move(*bytes));
  } else {
    switch (bytes.error()) {
      case platform::BoundedReadError::NotFound:
        return {defaults, std::nullopt};
      case platform::BoundedReadError::TooLarge:
        text = std::unexpected(std::string(keyboard::shortcut_file_too_large));
        break;
      case platform::BoundedReadError::NotRegular:
      case platform::BoundedReadError::Unreadable:
        text = std::unexpected(platform::bounded_read_error_text(bytes.error(), keyboard::shortcut_file_max_bytes));
        break;
    }
  }
  return keyboard::apply_shortcut_text(defaults, text, section, path.string());
}

keyboard::ShortcutFileOutcome load_keyboard_shortcuts() {
  keyboard::KeyboardShortcuts defaults = keyboard::KeyboardShortcuts::defaults();
  std::expected<std::filesystem::path, std::string> path = shortcut_file_path();
  if (!path)
    return keyboard::apply_shortcut_text(defaults, std::unexpected(path.error()), keyboard::previewer_section,
                                         keyboard::program_directory_location);
  return read_shortcut_file(defaults, *path, keyboard::previewer_section);
}

}  // namespace vorn::i18n
