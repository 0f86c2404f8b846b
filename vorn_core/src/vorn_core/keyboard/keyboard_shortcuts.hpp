#pragma once

// The eleven keyboard actions of the product and their bindings: an ordered map from key
// combination to action name, built from the defaults and the user's shortcut file.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "vorn_core/keyboard/key_combo.hpp"

namespace vorn::keyboard {

enum class ShortcutAction {
  Help,
  Cancel,
  Confirm,
  NextCircuit,
  PreviousCircuit,
  Undo,
  Redo,
  Save,
  SaveAs,
  SelectAll,
  Open,
};

// The upper-case names by which actions are written in the file, stored in the bindings and named
// in labels, in the order of the enumeration.
inline constexpr std::array<std::string_view, 11> shortcut_action_names{
    "HELP", "CANCEL", "CONFIRM", "NEXTCIRCUIT", "PREVIOUSCIRCUIT", "UNDO",
    "REDO", "SAVE",   "SAVEAS",  "SELECTALL",   "OPEN",
};

std::string_view shortcut_action_name(ShortcutAction action);
std::optional<ShortcutAction> shortcut_action_from_name(std::string_view name);

struct KeyboardShortcuts {
  // Each combination bound to at most one action, kept in combination order (which is also the
  // order of the labels).
  std::map<KeyCombo, std::string> bindings;

  // The 51 built-in bindings, with the CMD and ALT variants that make CTRL+Z work while either is
  // also held (matching is exact).
  static KeyboardShortcuts defaults();

  // The action bound to exactly this combination.
  std::optional<std::string_view> binding_for(const KeyCombo& combo) const;

  bool operator==(const KeyboardShortcuts&) const = default;
};

// The text shown for an action's keys: its combinations in map order, leaving out each one that
// another of them covers with fewer modifiers on the same key, joined with " / "; "未设置" when the
// action has none.
std::string shortcut_label(const std::map<KeyCombo, std::string>& bindings, std::string_view action);

}  // namespace vorn::keyboard
