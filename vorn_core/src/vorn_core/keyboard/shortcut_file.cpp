/*
 * Reads the shortcut file's text into a new set of bindings, or into an error that leaves the
 * defaults in force. parse_shortcut_file splits the text into lines and feeds them in order to a
 * SectionReader, which remembers the current section and collects the action lines of the
 * requested one. Once all lines have passed, merge replaces the defaults of the collected actions.
 * The first error ends the work, and since the defaults are never modified in place, no
 * half-applied state can result. apply_shortcut_text turns such an error into the user's notice.
 */
#include "vorn_core/keyboard/shortcut_file.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::keyboard {

namespace {

constexpr std::array<std::string_view, 3> known_sections{"hyl", "editor", "previewer"};
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Section names are compared lower-cased in the root locale: "[PREVIEWER]" is "previewer" under a
// Turkish locale too.
std::string unicode_lower(std::string_view text) {
  // Pure ASCII text takes a short path that needs no ICU conversion.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return zaruziru::ascii_lower(text);
  icu::UnicodeString s =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toLower(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

struct ActionLine {
  std::string action;
  std::vector<KeyCombo> combos;
};

// Why a line fails; reported with its line number.
using LineError = std::string;

class SectionReader {
 public:
  SectionReader(const KeyboardShortcuts& defaults, std::string_view section) : section_(section) {
    // The accepted action names are those that hold a binding in the given defaults, so an action
    // without a default binding would be reported as unknown.
    for (const auto& [combo, action] : defaults.bindings) known_actions_.insert(action);
  }

  // Expects a line already trimmed of whitespace, since comments and headers are recognised by
  // their first character.
  std::expected<void, LineError> read_line(std::string_view line) {
    if (line.empty() || line.front() == '#' || line.front() == ';') return {};
    if (line.front() == '[') return read_section_header(line);
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return std::unexpected(LineError("应写为 动作 = 组合键（多个键用 | 分隔）"));
    if (!current_section_) return std::unexpected(LineError("请先写配置节名称"));
    // Lines of other sections get this far only with an "=" in them; their actions and keys are
    // not examined. A line without "=" has already failed, whatever its section.
    if (*current_section_ != section_) return {};
    return read_binding(line.substr(0, equals), line.substr(equals + 1));
  }

  std::vector<ActionLine>& lines() { return lines_; }

 private:
  std::expected<void, LineError> read_section_header(std::string_view line) {
    if (line.back() != ']' || line.size() < 2) return std::unexpected(LineError("节名称缺少 ]"));
    std::string name = unicode_lower(zaruziru::trim_unicode_whitespace(line.substr(1, line.size() - 2)));
    if (std::find(known_sections.begin(), known_sections.end(), name) == known_sections.end())
      return std::unexpected(fmt::format("未知配置节 [{}]", name));
    // The name is lower-cased before this test, so "[Editor]" after "[editor]" counts as a repeat.
    if (!seen_sections_.insert(name).second) return std::unexpected(fmt::format("配置节 [{}] 重复", name));
    current_section_ = std::move(name);
    return {};
  }

  std::expected<void, LineError> read_binding(std::string_view action_text, std::string_view value_text) {
    std::string action = zaruziru::unicode_upper(zaruziru::trim_unicode_whitespace(action_text));
    if (!known_actions_.contains(action)) return std::unexpected(fmt::format("未知动作 {}", action));
    for (const ActionLine& earlier : lines_)
      if (earlier.action == action)
        return std::unexpected(fmt::format("动作 {} 重复，请将所有键写在同一行", action));
    ActionLine line{action, {}};
    std::string_view value = zaruziru::trim_unicode_whitespace(value_text);
    // NONE leaves the list of combinations empty but still records the line, so merge removes the
    // action's defaults and adds nothing in their place.
    if (!zaruziru::ascii_iequals(value, "NONE")) {
      std::size_t start = 0;
      while (true) {
        std::size_t bar = value.find('|', start);
        std::string_view part =
            value.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        // An empty value, or a bar at either end, gives an empty part, which goes to
        // parse_key_combo like any other.
        std::expected<KeyCombo, std::string> combo = parse_key_combo(part);
        if (!combo) return std::unexpected(combo.error());
        // This also catches a combination written twice on one line; the message then names the
        // same action twice.
        if (auto first = bound_by_.find(*combo); first != bound_by_.end())
          return std::unexpected(
              fmt::format("组合键 {} 同时分配给 {} 和 {}", key_combo_label(*combo), first->second, action));
        // Copies the combination, so this must come before the move on the next statement.
        bound_by_.emplace(*combo, action);
        line.combos.push_back(std::move(*combo));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
      }
    }
    lines_.push_back(std::move(line));
    return {};
  }

  std::string_view section_;
  std::set<std::string> known_actions_;
  std::set<std::string> seen_sections_;
  std::optional<std::string> current_section_;
  std::vector<ActionLine> lines_;
  std::map<KeyCombo, std::string> bound_by_;  // combinations of the section so far, with their action
};

// The defaults without the rebound actions, then each rebound action's combinations (actions in
// byte order of their names); a combination still held by an action the file leaves alone fails.
std::expected<KeyboardShortcuts, std::string> merge(const KeyboardShortcuts& defaults,
                                                    std::vector<ActionLine>& lines) {
  KeyboardShortcuts merged = defaults;
  // All old bindings of the rebound actions go before any new one is added. This lets two actions
  // swap keys in one file without meeting each other's defaults.
  std::erase_if(merged.bindings, [&](const auto& binding) {
    return std::any_of(lines.begin(), lines.end(), [&](const ActionLine& l) { return l.action == binding.second; });
  });
  // No two lines share a combination by now, so the order cannot change the resulting map. It
  // fixes which conflict is reported when there are several.
  std::sort(lines.begin(), lines.end(), [](const ActionLine& a, const ActionLine& b) { return a.action < b.action; });
  for (const ActionLine& line : lines)
    for (const KeyCombo& combo : line.combos) {
      // With SAVE moved to CTRL+Z and no line for UNDO, the default UNDO binding is still in the
      // map and the insertion fails. A line that moves UNDO or sets it to NONE resolves this.
      auto [it, inserted] = merged.bindings.emplace(combo, line.action);
      if (!inserted)
        return std::unexpected(fmt::format("组合键 {} 与未修改动作 {} 冲突；请同时改键或将它设为 NONE",
                                           key_combo_label(combo), it->second));
    }
  return merged;
}

}  // namespace

std::expected<KeyboardShortcuts, std::string> parse_shortcut_file(const KeyboardShortcuts& defaults,
                                                                  std::string_view text,
                                                                  std::string_view section) {
  // The limit counts the bytes as given, including any byte order marks removed below.
  if (text.size() > shortcut_file_max_bytes) return std::unexpected(std::string(shortcut_file_too_large));
  while (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  SectionReader reader(defaults, section);
  std::size_t line_number = 0;
  std::size_t start = 0;
  // "<=" lets empty text, or text ending in a newline, produce one last empty line, which
  // read_line accepts.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t stop = end == std::string_view::npos ? text.size() : end;
    std::string_view line = text.substr(start, stop - start);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    ++line_number;
    std::expected<void, LineError> read = reader.read_line(zaruziru::trim_unicode_whitespace(line));
    if (!read) return std::unexpected(fmt::format("第 {} 行：{}", line_number, read.error()));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Conflicts found while merging concern the file as a whole, so they carry no line number.
  return merge(defaults, reader.lines());
}

ShortcutFileOutcome apply_shortcut_text(const KeyboardShortcuts& defaults,
                                        const std::expected<std::string, std::string>& text_or_error,
                                        std::string_view section, std::string_view location) {
  std::string error;
  if (text_or_error) {
    std::expected<KeyboardShortcuts, std::string> parsed = parse_shortcut_file(defaults, *text_or_error, section);
    if (parsed) return {std::move(*parsed), std::nullopt};
    error = std::move(parsed.error());
  } else {
    error = text_or_error.error();
  }
  return {defaults, fmt::format("快捷键配置未应用，已使用原默认键。{}：{}", location, error)};
}

std::expected<std::string, std::string> shortcut_text_from_bytes(std::string bytes) {
  // The size is tested first, so oversized input is refused without scanning it for valid UTF-8.
  if (bytes.size() > shortcut_file_max_bytes) return std::unexpected(std::string(shortcut_file_too_large));
  if (!zaruziru::is_valid_utf8(bytes)) return std::unexpected(std::string(shortcut_file_not_utf8));
  return bytes;
}

}  // namespace vorn::keyboard
