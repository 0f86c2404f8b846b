/*
 * Parses a shortcut text into a KeyCombo and writes a KeyCombo back as text. The parser splits at
 * plus signs, trims and upper-cases each token, then tries it as a modifier before taking it as
 * the ordinary key. The lookup tables hold upper-case names and match exactly, so they depend on
 * that preparation. Aliases are resolved before the key is stored, which makes differently written
 * shortcuts compare equal.
 */
#include "vorn_core/keyboard/key_combo.hpp"

#include <array>
#include <optional>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::keyboard {

namespace {

enum class Modifier { Ctrl, Cmd, Alt, Shift };

struct ModifierName {
  std::string_view name;
  Modifier modifier;
};

// Several spellings share one flag, so "CTRL+CONTROL+A" is refused as a repeated modifier.
constexpr std::array<ModifierName, 10> modifier_names{{
    {"CTRL", Modifier::Ctrl},
    {"CONTROL", Modifier::Ctrl},
    {"CMD", Modifier::Cmd},
    {"COMMAND", Modifier::Cmd},
    {"META", Modifier::Cmd},
    {"SUPER", Modifier::Cmd},
    {"WIN", Modifier::Cmd},
    {"ALT", Modifier::Alt},
    {"OPTION", Modifier::Alt},
    {"SHIFT", Modifier::Shift},
}};

constexpr std::array<std::string_view, 15> named_keys{
    "UP",     "DOWN",   "LEFT",     "RIGHT",  "ENTER",  "SPACE",  "ESCAPE",    "TAB",
    "HOME",   "END",    "PAGEUP",   "PAGEDOWN", "INSERT", "DELETE", "BACKSPACE",
};

struct KeyAlias {
  std::string_view written;
  std::string_view canonical;
};

// Each canonical name must itself pass one of the key checks in parse_key_combo. PLUS is needed
// because a literal plus sign is always read as a separator.
constexpr std::array<KeyAlias, 9> key_aliases{{
    {"ESC", "ESCAPE"},
    {"RETURN", "ENTER"},
    {"SPACEBAR", "SPACE"},
    {"ARROWUP", "UP"},
    {"ARROWDOWN", "DOWN"},
    {"ARROWLEFT", "LEFT"},
    {"ARROWRIGHT", "RIGHT"},
    {"PLUS", "+"},
    {"COMMA", ","},
}};

constexpr std::string_view empty_token_error = "组合键中有空项（加号键请写 PLUS）";

std::optional<Modifier> modifier_of(std::string_view token) {
  for (const ModifierName& m : modifier_names)
    if (m.name == token) return m.modifier;
  return std::nullopt;
}

// Returns a reference so that the parser can test for a repeat and set the flag through the same
// access. Shift leaves the switch so that every path returns a flag.
bool& flag_of(KeyCombo& combo, Modifier modifier) {
  switch (modifier) {
    case Modifier::Ctrl: return combo.ctrl;
    case Modifier::Cmd: return combo.cmd;
    case Modifier::Alt: return combo.alt;
    case Modifier::Shift: break;
  }
  return combo.shift;
}

bool is_named_key(std::string_view name) {
  for (std::string_view n : named_keys)
    if (n == name) return true;
  return false;
}

std::string_view canonical_key_name(std::string_view name) {
  for (const KeyAlias& alias : key_aliases)
    if (alias.written == name) return alias.canonical;
  return name;
}

bool is_control_character(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Exactly one character that can stand for a key on its own: not a control character and not
// white space (the space has its name, SPACE).
bool is_single_key_character(std::string_view name) {
  if (name.empty()) return false;
  std::size_t pos = 0;
  char32_t c = zaruziru::utf8_next(name, pos);
  // utf8_next has moved `pos` past the first character, so bytes left over mean a second one. The
  // two bytes of "Ä" pass as one character.
  if (pos != name.size()) return false;
  if (c == 0xFFFD && name != "\xEF\xBF\xBD") return false;  // an invalid byte is no character
  if (is_control_character(c)) return false;
  return !zaruziru::trim_unicode_whitespace(name).empty();
}

}  // namespace

bool is_function_key_name(std::string_view name) {
  // At most two digits can follow the F, which also keeps `number` from overflowing.
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return false;
  int number = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  // The test of the first digit refuses "F05", which would otherwise be a second spelling of F5.
  return name[1] != '0' && number >= 1 && number <= 35;
}

std::expected<KeyCombo, std::string> parse_key_combo(std::string_view text) {
  KeyCombo combo;
  bool have_key = false;
  std::size_t start = 0;
  while (true) {
    std::size_t plus = text.find('+', start);
    // After a trailing plus, `start` equals the text size, and substr then gives an empty view.
    // "CTRL+", "CTRL++" and an empty text thus all end in the empty-token error.
    std::string_view raw = text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    std::string token = zaruziru::unicode_upper(zaruziru::trim_unicode_whitespace(raw));
    if (token.empty()) return std::unexpected(std::string(empty_token_error));
    if (std::optional<Modifier> modifier = modifier_of(token)) {
      bool& flag = flag_of(combo, *modifier);
      if (flag) return std::unexpected(fmt::format("修饰键 {} 重复", token));
      flag = true;
    } else {
      if (have_key) return std::unexpected(std::string("一个组合只能有一个普通键"));
      // `name` may view `token`, which dies at the end of this pass, so the combination stores its
      // own copy.
      std::string_view name = canonical_key_name(token);
      if (!is_named_key(name) && !is_function_key_name(name) && !is_single_key_character(name))
        return std::unexpected(fmt::format("不支持的键 {}", token));
      combo.key = std::string(name);
      have_key = true;
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  // Reached with modifiers alone, as in "CTRL+SHIFT".
  if (!have_key) return std::unexpected(std::string("组合键缺少普通键"));
  return combo;
}

std::string key_combo_label(const KeyCombo& combo) {
  std::string label;
  auto part = [&](std::string_view text) {
    if (!label.empty()) label += '+';
    label += text;
  };
  if (combo.ctrl) part("CTRL");
  if (combo.cmd) part("CMD");
  if (combo.alt) part("ALT");
  if (combo.shift) part("SHIFT");
  // A bare plus sign would give "CTRL++", which the parser refuses; "CTRL+PLUS" reads back as the
  // same key.
  if (combo.key == "+")
    part("PLUS");
  else if (combo.key == ",")
    part("COMMA");
  else
    part(combo.key);
  return label;
}

}  // namespace vorn::keyboard
