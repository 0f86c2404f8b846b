/*
 * Follows a key press through its two stages. shortcut_for_key_event turns a raw event into a
 * message holding the combination, the typed character and the captured flag; dispatch_key_press
 * then looks the combination up in the bindings and yields an action, a typed character or
 * nothing. The later tests probe the rule for presses captured by a text field and a binding to an
 * unknown action.
 */
#include <gtest/gtest.h>

#include "vorn_core/keyboard/key_dispatch.hpp"
#include "vorn_core/keyboard/key_events.hpp"

namespace {

using namespace vorn::keyboard;

// The parameters start with ctrl, while the KeyModifiers initialiser starts with shift, so the
// first two swap places here. mods(false) stands for no modifiers.
KeyModifiers mods(bool ctrl, bool shift = false, bool alt = false, bool logo = false) {
  return KeyModifiers{shift, ctrl, alt, logo};
}

struct EventCase {
  const char* name;
  KeyValue key;
  KeyModifiers modifiers;
  std::optional<const char*> label;  // label of the combination, or none
  // Expected for character keys pressed plain or with shift. Ctrl, alt or logo suppresses it, and
  // named keys, Space included, give none.
  std::optional<char32_t> typed;
};

// Modifier keys pressed alone still produce a message, but one without a combination. The label is
// upper-cased while the typed character keeps its case: "ä" is labelled "Ä" and typed as U'ä'.
const EventCase event_cases[] = {
    {"shift alone", NamedKey{"Shift"}, mods(false, true), std::nullopt, std::nullopt},
    {"control alone", NamedKey{"Control"}, mods(true), std::nullopt, std::nullopt},
    {"meta alone", NamedKey{"Meta"}, mods(false, false, false, true), std::nullopt, std::nullopt},
    {"super alone", NamedKey{"Super"}, mods(false), std::nullopt, std::nullopt},
    {"caps lock", NamedKey{"CapsLock"}, mods(false), std::nullopt, std::nullopt},
    {"unidentified", UnidentifiedKey{}, mods(false), std::nullopt, std::nullopt},
    {"ctrl a", CharacterKey{"a"}, mods(true), "CTRL+A", std::nullopt},
    {"shift z", CharacterKey{"Z"}, mods(false, true), "SHIFT+Z", U'Z'},
    {"alt letter", CharacterKey{"q"}, mods(false, false, true), "ALT+Q", std::nullopt},
    {"logo letter", CharacterKey{"q"}, mods(false, false, false, true), "CMD+Q", std::nullopt},
    {"digit", CharacterKey{"7"}, mods(false), "7", U'7'},
    {"comma", CharacterKey{","}, mods(false), "COMMA", U','},
    {"plus", CharacterKey{"+"}, mods(true), "CTRL+PLUS", std::nullopt},
    {"umlaut", CharacterKey{"ä"}, mods(false), "Ä", U'ä'},
    {"arrow", NamedKey{"ArrowUp"}, mods(false, true), "SHIFT+UP", std::nullopt},
    {"page down", NamedKey{"PageDown"}, mods(false), "PAGEDOWN", std::nullopt},
    {"escape", NamedKey{"Escape"}, mods(false), "ESCAPE", std::nullopt},
    {"enter", NamedKey{"Enter"}, mods(false), "ENTER", std::nullopt},
    {"space", NamedKey{"Space"}, mods(false), "SPACE", std::nullopt},
    {"f5", NamedKey{"F5"}, mods(true), "CTRL+F5", std::nullopt},
    {"turkish i", CharacterKey{"i"}, mods(true), "CTRL+I", std::nullopt},
};

TEST(KeyEvents, PressesBecomeKeyPressedMessages) {
  for (const EventCase& c : event_cases) {
    // Sent as captured throughout, so that the flag can be seen to survive the conversion even for
    // keys that have no combination.
    std::optional<KeyboardMessage> message = shortcut_for_key_event(KeyPressEvent{c.key, c.modifiers, true});
    ASSERT_TRUE(message.has_value()) << c.name;
    // get_if gives null when the variant holds another message type; the assertion then ends the
    // test before the pointer is used.
    const auto* pressed = std::get_if<KeyPressed>(&*message);
    ASSERT_NE(pressed, nullptr) << c.name;
    EXPECT_TRUE(pressed->captured) << c.name;
    EXPECT_EQ(pressed->typed_character, c.typed) << c.name;
    if (c.label) {
      ASSERT_TRUE(pressed->combo.has_value()) << c.name;
      EXPECT_EQ(key_combo_label(*pressed->combo), *c.label) << c.name;
    } else {
      EXPECT_FALSE(pressed->combo.has_value()) << c.name;
    }
  }
}

TEST(KeyEvents, ReleasesYieldNothingAndModifierChangesPassOn) {
  EXPECT_FALSE(shortcut_for_key_event(KeyReleaseEvent{CharacterKey{"a"}, {}}));
  auto change = shortcut_for_key_event(ModifiersChangeEvent{mods(false, true)});
  ASSERT_TRUE(change.has_value());
  EXPECT_EQ(std::get<ModifiersChanged>(*change).modifiers, mods(false, true));
}

struct DispatchCase {
  const char* name;
  KeyValue key;
  KeyModifiers modifiers;
  bool captured;
  KeyPressOutcome outcome;
};

// Captured presses must also pass the text input rule. Ctrl+S saves even from a field, but Ctrl+Z
// stays there because UNDO is one of the field's own actions. Enter confirms and 7 is typed when
// uncaptured, yet both yield monostate when captured. Ctrl+Z with the logo key still undoes, since
// the defaults bind that variant too.
const DispatchCase dispatch_cases[] = {
    {"captured ctrl+s saves", CharacterKey{"s"}, mods(true), true, ShortcutAction::Save},
    {"captured ctrl+alt+o opens", CharacterKey{"o"}, mods(true, false, true), true, ShortcutAction::Open},
    {"captured f1 helps", NamedKey{"F1"}, mods(false), true, ShortcutAction::Help},
    {"captured ctrl+shift+s saves as", CharacterKey{"S"}, mods(true, true), true, ShortcutAction::SaveAs},
    {"captured ctrl+z stays with the field", CharacterKey{"z"}, mods(true), true, std::monostate{}},
    {"captured ctrl+a stays with the field", CharacterKey{"a"}, mods(true), true, std::monostate{}},
    {"captured shift+f1 is unbound", NamedKey{"F1"}, mods(false, true), true, std::monostate{}},
    {"captured enter", NamedKey{"Enter"}, mods(false), true, std::monostate{}},
    {"captured escape", NamedKey{"Escape"}, mods(false), true, std::monostate{}},
    {"captured down", NamedKey{"ArrowDown"}, mods(false), true, std::monostate{}},
    {"captured 7", CharacterKey{"7"}, mods(false), true, std::monostate{}},
    {"enter confirms", NamedKey{"Enter"}, mods(false), false, ShortcutAction::Confirm},
    {"unbound 7 types", CharacterKey{"7"}, mods(false), false, TypedCharacter{U'7'}},
    {"ctrl+z undoes", CharacterKey{"z"}, mods(true), false, ShortcutAction::Undo},
    {"meta+ctrl+z undoes", CharacterKey{"z"}, mods(true, false, false, true), false, ShortcutAction::Undo},
    {"ctrl+y redoes", CharacterKey{"y"}, mods(true), false, ShortcutAction::Redo},
    {"down steps the circuit", NamedKey{"ArrowDown"}, mods(false), false, ShortcutAction::NextCircuit},
    {"shift alone does nothing", NamedKey{"Shift"}, mods(false, true), false, std::monostate{}},
    {"unbound ctrl+q does nothing", CharacterKey{"q"}, mods(true), false, std::monostate{}},
};

TEST(KeyDispatch, DefaultBindings) {
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  for (const DispatchCase& c : dispatch_cases) {
    // Builds the message directly instead of going through the event variant, so there is no
    // optional to unwrap.
    KeyPressed pressed = key_pressed_message(KeyPressEvent{c.key, c.modifiers, c.captured});
    EXPECT_EQ(dispatch_key_press(defaults, pressed), c.outcome) << c.name;
  }
}

TEST(KeyDispatch, TextInputRule) {
  auto c = [](const char* text) { return *parse_key_combo(text); };
  // The clipboard combinations CMD+V and CTRL+X stay with the field even when bound to SAVE or
  // OPEN. ALT+V is no clipboard combination and passes.
  EXPECT_FALSE(shortcut_allowed_in_text_input(c("CMD+V"), "SAVE", text_input_actions));
  EXPECT_FALSE(shortcut_allowed_in_text_input(c("CTRL+X"), "OPEN", text_input_actions));
  EXPECT_TRUE(shortcut_allowed_in_text_input(c("ALT+V"), "SAVE", text_input_actions));
  // The same combination is allowed for SAVE and refused for UNDO: here the action decides,
  // through the text_input_actions list.
  EXPECT_TRUE(shortcut_allowed_in_text_input(c("CTRL+B"), "SAVE", text_input_actions));
  EXPECT_FALSE(shortcut_allowed_in_text_input(c("CTRL+B"), "UNDO", text_input_actions));
  // Shift with a letter is ordinary typing, so it cannot fire a shortcut inside a field. A
  // function key types nothing and may.
  EXPECT_FALSE(shortcut_allowed_in_text_input(c("SHIFT+B"), "SAVE", text_input_actions));
  EXPECT_TRUE(shortcut_allowed_in_text_input(c("SHIFT+F2"), "SAVE", text_input_actions));
  EXPECT_FALSE(shortcut_allowed_in_text_input(c("ENTER"), "HELP", text_input_actions));
}

TEST(KeyDispatch, UnknownActionNamesDoNothing) {
  KeyboardShortcuts shortcuts;
  // Written straight into the map because the file parser refuses unknown action names. F2 types
  // no character and the press is uncaptured, so the empty outcome can come from nothing but the
  // unknown name.
  shortcuts.bindings[*parse_key_combo("F2")] = "DANCE";
  EXPECT_EQ(dispatch_key_press(shortcuts, key_pressed_message(KeyPressEvent{NamedKey{"F2"}, {}, false})),
            KeyPressOutcome(std::monostate{}));
}

}  // namespace
