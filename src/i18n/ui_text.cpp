/*
 * Builds a store of texts per language and answers lookups from it. Loading parses the built-in
 * tables, merges the JSON files of the build's, the program's and the user's folders over them in
 * that order, then settles the language and copies the finished English table as the fallback.
 * Lookups rewrite key names at the time of the call, so a change of language or shortcuts needs no
 * rebuilding. Files that cannot be read or parsed are passed over, and the store keeps what it
 * had.
 */
#include "i18n/ui_text.hpp"

#include <algorithm>
#include <array>
#include <ranges>
#include <system_error>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "i18n/panel_tables.hpp"
#include "platform/atomic_file.hpp"
#include "platform/bounded_file.hpp"

namespace vorn::i18n {

namespace {

// Handed to the bounded reads: 1 MiB for a table, and 64 KiB for a language.config below.
constexpr std::size_t table_file_max_bytes = 1 << 20;
constexpr std::size_t language_config_max_bytes = 64 << 10;

// The prompts that name the confirm and cancel keys, and the messages that name save-as.
constexpr std::array<std::string_view, 12> confirm_cancel_keys{
    "path.drawHint",        "viewer.pickPoint",       "path.pickTextHint",         "viewer.pickMarkers",
    "circuit.manualHint",   "path.branchOnePath",     "path.batchPickHint",        "viewer.pickArrowPoint",
    "serial.scaleSelectHint", "viewer.pickLandingPoint", "cad.prompt.eraseConfirm", "circuit.manualPointPrompt",
};
constexpr std::array<std::string_view, 2> save_as_keys{"save.fileInUse", "save.externalModified"};

// The wordings of the two keys in the built-in texts, longest first, so that "Enter, Space" goes as
// a whole before "Enter" alone.
constexpr std::array<std::string_view, 9> confirm_wordings{
    "Enter, Space", "Enter、Space", "Enter、空格", "Enter/Space", "Enter, space", "Enter or Space",
    "Enter",        "Space",        "空格",
};
constexpr std::array<std::string_view, 2> cancel_wordings{"Esc", "ESC"};
// Wordings are first turned into these placeholders and only then into labels. Put in directly,
// the label "ESCAPE" for "Esc" would be hit again by the pass for "ESC" and become "ESCAPEAPE".
constexpr std::string_view confirm_placeholder = "{keyboard.confirm}";
constexpr std::string_view cancel_placeholder = "{keyboard.cancel}";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern is found at every position, so the loop below would not end.
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Continues behind the inserted text, so a replacement that contains the pattern is not
    // replaced again.
    pos += to.size();
  }
}

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// Copies every text of the file's table into the table of its code.
void merge_table(std::map<std::string, UiTextTable, std::less<>>& tables, std::string code, UiTextTable table) {
  // Creates the table when the code is new. For a known code, only the keys that the file names
  // are replaced.
  UiTextTable& target = tables[std::move(code)];
  for (auto& [key, text] : table) target.insert_or_assign(key, std::move(text));
}

void load_folder(std::map<std::string, UiTextTable, std::less<>>& tables, const std::filesystem::path& dir) {
  std::error_code error;
  // A missing or unreadable folder sets `error` instead of throwing and adds nothing.
  std::filesystem::directory_iterator it(dir, error);
  if (error) return;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return;
    const std::filesystem::path& path = it->path();
    std::string extension = path.extension().string();
    std::string code = path.stem().string();
    // The file name without its extension becomes the language code, so it has to be valid UTF-8
    // like the texts. The extension must match in letter case too.
    if (extension != ".json" || !zaruziru::is_valid_utf8(code)) continue;
    std::expected<std::string, platform::BoundedReadError> text = platform::read_bounded_text(path, table_file_max_bytes);
    if (!text || !zaruziru::is_valid_utf8(*text)) continue;
    std::optional<UiTextTable> table = parse_ui_text_table(*text);
    // The store is touched only after reading, the UTF-8 check and parsing have succeeded, so a
    // bad file cannot leave a table half merged.
    if (table) merge_table(tables, std::move(code), std::move(*table));
  }
}

std::optional<LanguageConfigCandidate> language_config_in(const std::filesystem::path& dir) {
  std::filesystem::path path = dir / language_config_name;
  std::error_code error;
  // Also serves as the test for existence: without the file this fails and there is no candidate.
  std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  std::expected<std::string, platform::BoundedReadError> text = platform::read_bounded_text(path, language_config_max_bytes);
  if (!text || !zaruziru::is_valid_utf8(*text)) return std::nullopt;
  // A view into `text`, which ends with this function; the candidate therefore gets its own copy.
  std::string_view code = zaruziru::trim_unicode_whitespace(*text);
  if (code.empty()) return std::nullopt;
  return LanguageConfigCandidate{written, std::string(code)};
}

void write_language_config(const std::filesystem::path& dir, std::string_view code) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // A failure stays silent, and the caller keeps its new language in memory.
  if (error) return;
  // Written whole to a temporary file and renamed, so a crash never leaves half a choice.
  platform::write_file_atomically(dir / language_config_name, code);
}

}  // namespace

std::optional<LanguageConfigCandidate> find_language_config(std::span<const std::filesystem::path> dirs,
                                                            std::optional<LanguageConfigCandidate> best) {
  for (const std::filesystem::path& dir : dirs) {
    std::optional<LanguageConfigCandidate> candidate = language_config_in(dir);
    // The `>=` gives a tie to the candidate looked at later: in `load`, the program's file wins
    // over a build's file of the same time.
    if (candidate && (!best || candidate->written >= best->written)) best = std::move(candidate);
  }
  return best;
}

UiText UiText::load(std::string_view settings_language) {
  return load(settings_language, default_ui_text_directories());
}

namespace {

void add_built_in_tables(UiText& store) {
  for (const BuiltInPanelTable& built_in : built_in_panel_tables())
    if (std::optional<UiTextTable> table = parse_ui_text_table(built_in.json))
      store.tables.insert_or_assign(std::string(built_in.code), std::move(*table));
  // Needed here for `built_in`, which merges no folders; `load` takes the copy again later.
  if (auto english = store.tables.find("en"); english != store.tables.end()) store.fallback = english->second;
}

}  // namespace

UiText UiText::built_in(std::string_view language) {
  UiText store;
  add_built_in_tables(store);
  store.current_language = store.find_language(language).value_or("en");
  return store;
}

UiText UiText::load(std::string_view settings_language, const UiTextDirectories& dirs) {
  UiText store;
  add_built_in_tables(store);
  const std::array<std::filesystem::path, 3> folders{dirs.build, dirs.program, dirs.user};
  // Later folders overwrite earlier ones key by key, so the user's text wins over the program's,
  // and the program's over the build's.
  for (const std::filesystem::path& folder : folders) load_folder(store.tables, folder);

  // The user's own choice wins. The files of the build and beside the program are the default an
  // installer set, the newer of the two, for a user who has not chosen yet: one user's choice never
  // becomes the next user's of the same installation.
  std::optional<LanguageConfigCandidate> config = language_config_in(folders[2]);
  // The build's candidate is the one to beat, and subspan(1, 1) is the program's folder alone. The
  // user's folder is left out because it has just given no candidate.
  if (!config) config = find_language_config(std::span(folders).subspan(1, 1), language_config_in(folders[0]));
  std::string wanted = config ? config->code : std::string(settings_language);
  // A configured "xx" goes on to the default language, not back to the settings. If that has no
  // table either, the first code in the map is used, or "en" when there are no tables.
  if (std::optional<std::string> code = store.find_language(wanted))
    store.current_language = *code;
  else if (std::optional<std::string> fallback_code = store.find_language(default_panel_language))
    store.current_language = *fallback_code;
  else
    store.current_language = store.tables.empty() ? "en" : store.tables.begin()->first;

  // Taken again because an en.json in one of the folders may have changed or added English texts
  // since the built-in tables were copied.
  if (auto english = store.tables.find("en"); english != store.tables.end()) store.fallback = english->second;
  store.program_languages_dir = dirs.program;
  store.user_languages_dir = dirs.user;
  return store;
}

std::optional<std::string> UiText::find_language(std::string_view requested) const {
  // The map hands out its codes in byte order, which makes the choice among several matches
  // stable: "zh" gives zh-CN, not zh-TW.
  return find_language_code(std::views::keys(tables), requested);
}

std::string UiText::get(std::string_view key) const {
  // Works on a copy, so rewriting key names below never alters the tables. A key present with an
  // empty text counts as found and does not fall back.
  std::string text;
  auto current = tables.find(current_language);
  if (current != tables.end() && current->second.contains(key))
    text = current->second.find(key)->second;
  else if (auto english = fallback.find(key); english != fallback.end())
    text = english->second;
  else
    text = std::string(key);
  if (!shortcuts) return text;

  if (contains(confirm_cancel_keys, key)) {
    std::string confirm = keyboard::shortcut_label(shortcuts->bindings, "CONFIRM");
    std::string cancel = keyboard::shortcut_label(shortcuts->bindings, "CANCEL");
    // With the default keys the texts already name them as they should be shown.
    if (confirm == "ENTER / SPACE" && cancel == "ESCAPE") return text;
    // Both kinds of wording are replaced before either label goes in, so a confirm label that
    // contains "ESC" is not taken for the cancel key.
    for (std::string_view wording : confirm_wordings) replace_all(text, wording, confirm_placeholder);
    for (std::string_view wording : cancel_wordings) replace_all(text, wording, cancel_placeholder);
    replace_all(text, confirm_placeholder, confirm);
    replace_all(text, cancel_placeholder, cancel);
  } else if (contains(save_as_keys, key)) {
    // The search respects letter case, so a label such as "CTRL+SHIFT+S" is not matched again.
    replace_all(text, "Ctrl+Shift+S", keyboard::shortcut_label(shortcuts->bindings, "SAVEAS"));
  }
  return text;
}

std::string UiText::format(std::string_view key,
                           std::span<const std::pair<std::string_view, std::string_view>> arguments) const {
  std::string text = get(key);
  // Later pairs also see the values put in by earlier ones, so the order of the arguments matters
  // when a value contains a marker. Markers without a pair stay in the text.
  for (const auto& [name, value] : arguments) replace_all(text, "{" + std::string(name) + "}", value);
  return text;
}

bool UiText::set_language(std::string_view requested) {
  std::optional<std::string> code = find_language(requested);
  // Returns before anything is changed, so a failed request leaves both the language and the file
  // alone.
  if (!code) return false;
  current_language = *code;
  // Only the user's folder: the program's may be read-only and is shared by every user.
  write_language_config(user_languages_dir, current_language);
  return true;
}

// Replaces the whole earlier set; the next lookup already uses it.
void UiText::set_shortcuts(const keyboard::KeyboardShortcuts& bindings) { shortcuts = bindings; }

}  // namespace vorn::i18n
