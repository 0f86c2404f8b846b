#pragma once

// One keyboard shortcut: up to four modifier keys and exactly one ordinary key. The same value is
// written by users in keyboard-shortcuts.ini, stored in the bindings, compared against key presses
// and shown in the keyboard hints of the panel texts.

#include <compare>
#include <expected>
#include <string>
#include <string_view>

namespace vorn::keyboard {

struct KeyCombo {
  bool ctrl = false;
  bool cmd = false;  // the logo key (the toolkit's Meta modifier)
  bool alt = false;
  bool shift = false;
  // Canonical upper-case name of the ordinary key: a named key ("ENTER"), a function key ("F5") or
  // one character ("A", "Ä", "+", ",").
  std::string key;

  // Flags first (false before true, in field order), then the key byte by byte, so every
  // combination without modifiers comes before those with one.
  auto operator<=>(const KeyCombo&) const = default;
  bool operator==(const KeyCombo&) const = default;
};

// Parses "CTRL+SHIFT+S", "shift + ctrl + s", "F1", "CTRL+PLUS": modifiers and one key joined by
// "+", in any order. The error is the text shown to the user (without a line number).
std::expected<KeyCombo, std::string> parse_key_combo(std::string_view text);

// "F" followed by 1 to 35 written without sign or leading zero.
bool is_function_key_name(std::string_view name);

// The display and file form: CTRL, CMD, ALT, SHIFT in this order, then the key ("+" as PLUS, ","
// as COMMA), joined by "+". Parsing a label gives back the same combination.
std::string key_combo_label(const KeyCombo& combo);

}  // namespace vorn::keyboard
