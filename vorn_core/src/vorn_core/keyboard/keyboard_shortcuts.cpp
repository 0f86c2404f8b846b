/*
 * Builds the default shortcut map from a compact table, looks combinations up in it and turns an
 * action's combinations into display text. A table row names a key and a family of modifier
 * variants, and add_variants expands that row into separate map entries, because a lookup compares
 * all modifiers exactly. The label code goes the other way and hides the expanded variants again.
 */
#include "vorn_core/keyboard/keyboard_shortcuts.hpp"

#include <vector>

namespace vorn::keyboard {

namespace {

// Which modifier variants of a key an action is bound to by default.
enum class Variants {
  Plain,          // the key alone
  PlainShift,     // the key, and with SHIFT
  CtrlAny,        // CTRL with every choice of CMD and ALT
  CtrlShiftAny,   // CTRL+SHIFT with every choice of CMD and ALT
  CtrlAnyShift,   // CTRL with every choice of CMD, ALT and SHIFT
};

struct DefaultBinding {
  ShortcutAction action;
  std::string_view key;
  Variants variants;
};

constexpr DefaultBinding default_bindings[] = {
    {ShortcutAction::Help, "F1", Variants::Plain},
    {ShortcutAction::Cancel, "ESCAPE", Variants::PlainShift},
    {ShortcutAction::Confirm, "ENTER", Variants::PlainShift},
    {ShortcutAction::Confirm, "SPACE", Variants::PlainShift},
    {ShortcutAction::NextCircuit, "DOWN", Variants::PlainShift},
    {ShortcutAction::PreviousCircuit, "UP", Variants::PlainShift},
    {ShortcutAction::Undo, "Z", Variants::CtrlAny},
    {ShortcutAction::Redo, "Z", Variants::CtrlShiftAny},
    {ShortcutAction::Redo, "Y", Variants::CtrlAnyShift},
    {ShortcutAction::Save, "S", Variants::CtrlAny},
    {ShortcutAction::SaveAs, "S", Variants::CtrlShiftAny},
    {ShortcutAction::SelectAll, "A", Variants::CtrlAnyShift},
    {ShortcutAction::Open, "O", Variants::CtrlAnyShift},
};

void add_variants(std::map<KeyCombo, std::string>& bindings, const DefaultBinding& binding) {
  std::string action(shortcut_action_name(binding.action));
  auto bind = [&](bool ctrl, bool cmd, bool alt, bool shift) {
    // emplace keeps an entry that is already there, so if two table rows ever produced the same
    // combination, the earlier row would win.
    bindings.emplace(KeyCombo{ctrl, cmd, alt, shift, std::string(binding.key)}, action);
  };
  switch (binding.variants) {
    case Variants::Plain:
      bind(false, false, false, false);
      break;
    case Variants::PlainShift:
      bind(false, false, false, false);
      bind(false, false, false, true);
      break;
    case Variants::CtrlAny:
    case Variants::CtrlShiftAny:
    case Variants::CtrlAnyShift:
      // Bit 0 of the mask is CMD and bit 1 is ALT. CtrlAnyShift passes both tests below and yields
      // 8 bindings; CtrlAny and CtrlShiftAny pass one each and yield 4.
      for (int mask = 0; mask < 4; ++mask) {
        bool cmd = (mask & 1) != 0, alt = (mask & 2) != 0;
        if (binding.variants != Variants::CtrlShiftAny) bind(true, cmd, alt, false);
        if (binding.variants != Variants::CtrlAny) bind(true, cmd, alt, true);
      }
      break;
  }
}

// A strictly smaller modifier set: every flag of `a` is set in `b`, and they differ.
bool modifiers_strict_subset(const KeyCombo& a, const KeyCombo& b) {
  // CTRL is a strict subset of CTRL+ALT, while CTRL+SHIFT and CTRL+ALT are not subsets of each
  // other. Keys are not compared here; the caller does that.
  bool subset = (!a.ctrl || b.ctrl) && (!a.cmd || b.cmd) && (!a.alt || b.alt) && (!a.shift || b.shift);
  bool equal = a.ctrl == b.ctrl && a.cmd == b.cmd && a.alt == b.alt && a.shift == b.shift;
  return subset && !equal;
}

}  // namespace

std::string_view shortcut_action_name(ShortcutAction action) {
  // The enumerator's value is the index, so the name array and the enumeration must keep the same
  // order.
  return shortcut_action_names[static_cast<std::size_t>(action)];
}

std::optional<ShortcutAction> shortcut_action_from_name(std::string_view name) {
  for (std::size_t i = 0; i < shortcut_action_names.size(); ++i)
    if (shortcut_action_names[i] == name) return static_cast<ShortcutAction>(i);
  return std::nullopt;
}

KeyboardShortcuts KeyboardShortcuts::defaults() {
  KeyboardShortcuts shortcuts;
  for (const DefaultBinding& binding : default_bindings) add_variants(shortcuts.bindings, binding);
  return shortcuts;
}

std::optional<std::string_view> KeyboardShortcuts::binding_for(const KeyCombo& combo) const {
  auto it = bindings.find(combo);
  if (it == bindings.end()) return std::nullopt;
  // The view points into the map's string, so it is valid only while that binding exists.
  return std::string_view(it->second);
}

std::string shortcut_label(const std::map<KeyCombo, std::string>& bindings, std::string_view action) {
  std::vector<const KeyCombo*> collected;
  for (const auto& [combo, bound] : bindings)
    if (bound == action) collected.push_back(&combo);
  std::string label;
  for (const KeyCombo* combo : collected) {
    bool covered = false;
    for (const KeyCombo* other : collected)
      if (other->key == combo->key && modifiers_strict_subset(*other, *combo)) covered = true;
    // For the default UNDO, CTRL+Z covers its CMD and ALT variants and is shown alone. For REDO,
    // CTRL+SHIFT+Z and CTRL+Y both remain, since their keys differ.
    if (covered) continue;
    if (!label.empty()) label += " / ";
    label += key_combo_label(*combo);
  }
  return label.empty() ? std::string("未设置") : label;
}

}  // namespace vorn::keyboard
