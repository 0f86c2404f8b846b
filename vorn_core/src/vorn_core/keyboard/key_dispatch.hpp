#pragma once

// What a key press does: the action bound to its combination, the character it types for the
// device, or nothing. A press that a text field captured runs only the actions that cannot mean
// anything to the field (help, open, save, save as), and never with CTRL or CMD on a letter the
// field uses for select all, copy, paste, cut, redo or undo.

#include <span>
#include <string_view>
#include <variant>

#include "vorn_core/keyboard/key_events.hpp"
#include "vorn_core/keyboard/keyboard_shortcuts.hpp"

namespace vorn::keyboard {

// The actions a captured press may still run.
inline constexpr std::string_view text_input_actions[] = {"HELP", "OPEN", "SAVE", "SAVEAS"};

bool shortcut_allowed_in_text_input(const KeyCombo& combo, std::string_view action,
                                    std::span<const std::string_view> allowed_actions);

// The character of an unbound key that no widget captured.
struct TypedCharacter {
  char32_t character;

  bool operator==(const TypedCharacter&) const = default;
};

using KeyPressOutcome = std::variant<std::monostate, ShortcutAction, TypedCharacter>;

KeyPressOutcome dispatch_key_press(const KeyboardShortcuts& shortcuts, const KeyPressed& press);

}  // namespace vorn::keyboard
