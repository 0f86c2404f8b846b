/*
 * Turns a toolkit keyboard event into the application's message. For a press, key_text supplies
 * the text that parse_key_combo reads, and the modifiers held at that moment complete the
 * combination. The typed character is worked out separately from the same event, so either result
 * can be absent while the other is present.
 */
#include "vorn_core/keyboard/key_events.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::keyboard {

namespace {

struct KeyText {
  std::string text;
  bool ok = false;
};

// The text that parse_key_combo reads for a key: a named key's name, or a character key's text
// with "+" and "," spelt out (both would otherwise be read as separators or refused).
KeyText key_text(const KeyValue& key) {
  if (const auto* named = std::get_if<NamedKey>(&key)) return {named->name, true};
  if (const auto* character = std::get_if<CharacterKey>(&key)) {
    if (character->text == ",") return {"COMMA", true};
    if (character->text == "+") return {"PLUS", true};
    return {character->text, true};
  }
  return {};
}

}  // namespace

std::optional<KeyCombo> key_event_combo(const KeyValue& key, const KeyModifiers& modifiers) {
  KeyText text = key_text(key);
  if (!text.ok) return std::nullopt;
  std::expected<KeyCombo, std::string> parsed = parse_key_combo(text.text);
  if (!parsed) return std::nullopt;
  KeyCombo combo = std::move(*parsed);
  // All four flags are overwritten, so a modifier that the key's own text might have parsed to
  // does not survive.
  combo.ctrl = modifiers.ctrl;
  combo.cmd = modifiers.logo;
  combo.alt = modifiers.alt;
  combo.shift = modifiers.shift;
  return combo;
}

KeyPressed key_pressed_message(const KeyPressEvent& event) {
  KeyPressed message;
  message.combo = key_event_combo(event.key, event.modifiers);
  const auto* character = std::get_if<CharacterKey>(&event.key);
  // SHIFT is left out because it takes part in typing: SHIFT with a letter still types, CTRL with
  // it does not.
  bool command_held = event.modifiers.ctrl || event.modifiers.alt || event.modifiers.logo;
  if (character && !character->text.empty() && !command_held) {
    std::size_t pos = 0;
    // One code point is kept, even when the key's text is longer.
    message.typed_character = zaruziru::utf8_next(character->text, pos);
  }
  message.captured = event.captured;
  return message;
}

std::optional<KeyboardMessage> shortcut_for_key_event(const KeyboardEvent& event) {
  if (const auto* press = std::get_if<KeyPressEvent>(&event)) return KeyboardMessage(key_pressed_message(*press));
  if (const auto* change = std::get_if<ModifiersChangeEvent>(&event))
    return KeyboardMessage(ModifiersChanged{change->modifiers});
  return std::nullopt;
}

}  // namespace vorn::keyboard
