/*
 * Decides whether a key press triggers a bound action, types a character or does nothing. The
 * binding lookup comes first; without a combination or binding, the typed character is passed on
 * unless the press is captured. A captured press with a binding must also pass the text-input
 * filter.
 */
#include "vorn_core/keyboard/key_dispatch.hpp"

#include <algorithm>

namespace vorn::keyboard {

namespace {

KeyPressOutcome typed_or_nothing(const KeyPressed& press) {
  if (press.typed_character && !press.captured) return TypedCharacter{*press.typed_character};
  return std::monostate{};
}

bool is_text_editing_letter(std::string_view key) {
  return key.size() == 1 && std::string_view("ACVXYZ").find(key[0]) != std::string_view::npos;
}

}  // namespace

bool shortcut_allowed_in_text_input(const KeyCombo& combo, std::string_view action,
                                    std::span<const std::string_view> allowed_actions) {
  // Comes before the list of allowed actions, so CTRL+C stays with the field even when bound to a
  // listed action.
  if ((combo.ctrl || combo.cmd) && is_text_editing_letter(combo.key)) return false;
  if (std::find(allowed_actions.begin(), allowed_actions.end(), action) == allowed_actions.end()) return false;
  // SHIFT alone leaves the key to the field (typing a capital), unless it is a function key.
  if (combo.ctrl || combo.cmd || combo.alt) return true;
  // SHIFT+F3 passes here, SHIFT+A does not.
  return is_function_key_name(combo.key);
}

KeyPressOutcome dispatch_key_press(const KeyboardShortcuts& shortcuts, const KeyPressed& press) {
  if (!press.combo) return typed_or_nothing(press);
  std::optional<std::string_view> action = shortcuts.binding_for(*press.combo);
  if (!action) return typed_or_nothing(press);
  if (press.captured && !shortcut_allowed_in_text_input(*press.combo, *action, text_input_actions))
    return std::monostate{};
  // A bound name that matches no known action still uses up the press: its typed character is not
  // passed on.
  if (std::optional<ShortcutAction> known = shortcut_action_from_name(*action)) return *known;
  return std::monostate{};
}

}  // namespace vorn::keyboard
