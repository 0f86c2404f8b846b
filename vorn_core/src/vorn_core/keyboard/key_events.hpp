#pragma once

// Key presses of the GUI toolkit in a toolkit-free form, and the key-press message the application
// receives for each: the combination (when the key is one a shortcut can name), the character the
// key types, and whether a widget such as a focused text field captured the press.

#include <optional>
#include <string>
#include <variant>

#include "vorn_core/keyboard/key_combo.hpp"

namespace vorn::keyboard {

// A named key, spelt as in the W3C UI Events key values ("ArrowUp", "PageDown", "Escape", "Enter",
// "Tab", "F5", "Space", "Control", "Meta", "CapsLock").
struct NamedKey {
  std::string name;
};

// A key that types: its text as the toolkit reports it.
struct CharacterKey {
  std::string text;
};

// A key the toolkit cannot identify.
struct UnidentifiedKey {};

using KeyValue = std::variant<NamedKey, CharacterKey, UnidentifiedKey>;

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool logo = false;

  bool operator==(const KeyModifiers&) const = default;
};

// The toolkit's keyboard events that matter to shortcuts.
struct KeyPressEvent {
  KeyValue key;
  KeyModifiers modifiers;
  bool captured = false;  // a widget (typically a focused text field) handled the press
};
struct KeyReleaseEvent {
  KeyValue key;
  KeyModifiers modifiers;
};
struct ModifiersChangeEvent {
  KeyModifiers modifiers;
};
using KeyboardEvent = std::variant<KeyPressEvent, KeyReleaseEvent, ModifiersChangeEvent>;

// The application's messages made from them.
struct KeyPressed {
  std::optional<KeyCombo> combo;            // absent for keys no shortcut can name
  std::optional<char32_t> typed_character;  // only without CTRL, ALT and the logo key
  bool captured = false;

  bool operator==(const KeyPressed&) const = default;
};
struct ModifiersChanged {
  KeyModifiers modifiers;

  bool operator==(const ModifiersChanged&) const = default;
};
using KeyboardMessage = std::variant<KeyPressed, ModifiersChanged>;

// The combination of a key press: the key's name parsed as a combination, with the held modifiers
// in place of any the name carried. None for modifier keys themselves and for keys outside the
// accepted names.
std::optional<KeyCombo> key_event_combo(const KeyValue& key, const KeyModifiers& modifiers);

// The message of one keyboard event: a press always yields KeyPressed, a modifier change
// ModifiersChanged, a release nothing.
std::optional<KeyboardMessage> shortcut_for_key_event(const KeyboardEvent& event);

KeyPressed key_pressed_message(const KeyPressEvent& event);

}  // namespace vorn::keyboard
