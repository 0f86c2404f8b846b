// The panel text store over temporary folders.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "i18n/tests/temp_folder.hpp"
#include "i18n/ui_text.hpp"
#include "vorn_core/keyboard/shortcut_file.hpp"

namespace {

using namespace vorn::i18n;
using vorn::i18n::testing::TempFolder;
namespace fs = std::filesystem;

// The three folders are only named here, not created. A test that writes nothing into one of them
// runs with that folder missing, which loading has to accept as an empty source.
class UiTextFolders : public ::testing::Test {
 protected:
  // Declared before `dirs`, whose initialiser reads `temp.path`: members are built in the order of
  // declaration.
  TempFolder temp;
  UiTextDirectories dirs{temp.path / "build" / "Languages", temp.path / "program" / "Languages",
                         temp.path / "user" / "Languages"};

  fs::path write(const fs::path& dir, const std::string& name, const std::string& text) {
    fs::create_directories(dir);
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // test loads it or sets its time. Binary mode keeps byte-order marks and line ends as given.
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  UiText load(std::string_view settings = "zh-CN") { return UiText::load(settings, dirs); }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(UiTextFolders, BuiltInTablesAloneAndTheSettingsLanguage) {
  UiText text = load();
  EXPECT_EQ(text.current_language, "zh-CN");
  EXPECT_EQ(text.tables.size(), 10u);
  // The size of the built-in English table: adding or removing a built-in English key changes this
  // number.
  EXPECT_EQ(text.fallback.size(), 402u);
  EXPECT_EQ(text.program_languages_dir, dirs.program);
  EXPECT_FALSE(text.shortcuts.has_value());
  EXPECT_EQ(load("en-US").current_language, "en");
  // "xx" matches no table, so the default panel language is taken.
  EXPECT_EQ(load("xx").current_language, "zh-CN");
  std::vector<std::string> names;
  // The map is walked in byte order of the codes, so the expected names follow the codes and not
  // the names themselves: zh-CN comes before zh-TW.
  for (const auto& [code, table] : text.tables) names.push_back(table.at("LanguageName"));
  EXPECT_EQ(names, (std::vector<std::string>{"བོད་ཡིག", "Deutsch", "English", "Français", "Italiano", "日本語",
                                              "한국어", "Português", "简体中文", "繁體中文"}));
}

TEST_F(UiTextFolders, LanguageConfigChoosesTheLanguage) {
  // Beside the program alone: the installer's default.
  fs::path installed = write(dirs.program, "language.config", " en \n");
  // The text " en \n" is trimmed to "en" before matching, and a file that counts outranks the "de"
  // of the settings.
  EXPECT_EQ(load("de").current_language, "en");
  // The user's choice wins, older, as old or newer than the installer's.
  fs::path chosen = write(dirs.user, "language.config", "de");
  // The installer's file is made 10 s older, equally old and 10 s newer than the user's. Times are
  // compared between the build's and the program's files alone, so the result stays "de".
  for (const auto shift : {std::chrono::seconds(-10), std::chrono::seconds(0), std::chrono::seconds(10)}) {
    fs::last_write_time(installed, fs::last_write_time(chosen) + shift);
    EXPECT_EQ(load().current_language, "de") << shift.count();
  }
  // A blank choice of the user's does not count: the installer's default is used.
  write(dirs.user, "language.config", " \n");
  EXPECT_EQ(load().current_language, "en");
  // Between the build's and the program's defaults the newer wins.
  fs::path built = write(dirs.build, "language.config", "fr");
  // The times are set by hand, so the test needs no waiting and does not depend on the resolution
  // of the file system's clock.
  fs::last_write_time(built, fs::last_write_time(installed) + std::chrono::seconds(10));
  EXPECT_EQ(load().current_language, "fr");
  fs::last_write_time(built, fs::last_write_time(installed) - std::chrono::seconds(10));
  EXPECT_EQ(load().current_language, "en");
  // A choice that matches no table gives zh-CN, not the settings' language.
  write(dirs.build, "language.config", "xx");
  fs::remove(installed);
  fs::remove(chosen);
  // Only the build's "xx" is left. It still counts as a choice, so the "de" of the settings is not
  // consulted, and the failed match ends at zh-CN.
  EXPECT_EQ(load("de").current_language, "zh-CN");
  // A blank file does not count; a byte-order mark is no white space and names no table.
  write(dirs.build, "language.config", " \n\t");
  EXPECT_EQ(load("de").current_language, "de");
  // The literal is split because a hex escape takes in every hex digit that follows: written
  // together, the "e" of "en" would become part of the last escape.
  write(dirs.build, "language.config", "\xEF\xBB\xBF" "en");
  EXPECT_EQ(load("de").current_language, "zh-CN");
}

TEST_F(UiTextFolders, TableFilesAddLanguagesAndReplaceTexts) {
  write(dirs.user, "en.json", R"({"panel.title": "MY TITLE"})");
  write(dirs.program, "nl.json", R"({"LanguageName": "Nederlands", "panel.close": "Sluiten"})");
  // The extension is compared exactly, so ".JSON" and ".Json" are passed over while "EN.json"
  // below makes a table of its own. These names are separate files only on a file system that
  // tells letter case apart.
  write(dirs.program, "EN.JSON", R"({"panel.close": "x"})");
  write(dirs.program, "en.Json", R"({"panel.close": "x"})");
  write(dirs.program, "EN.json", R"({"panel.close": "upper"})");
  write(dirs.program, "fr.json", "\xEF\xBB\xBF{\"panel.close\": \"x\"}");
  write(dirs.program, "it.json", "{\"panel.close\": \"\xE9\"}");
  write(dirs.program, "pt.json", "[]");
  write(dirs.build, "ja.json", R"({"panel.close": "閉じる"})");
  // A folder with a table's name cannot be read as text; loading has to step over it and go on.
  fs::create_directories(dirs.build / "ko.json");
  UiText text = load("en");
  EXPECT_EQ(text.get("panel.title"), "MY TITLE");
  // Still the built-in text: the user's en.json replaced one key, and "EN.json" went to the table
  // "EN", not to "en".
  EXPECT_EQ(text.get("panel.close"), "Close");
  // Shows that the fallback is taken after the folders are merged, so a replaced English text also
  // reaches the other languages.
  EXPECT_EQ(text.fallback.at("panel.title"), "MY TITLE");
  EXPECT_EQ(text.tables.size(), 12u);  // nl and EN added
  // A new code starts from an empty table, so "EN" holds its single text and nothing copied from
  // "en".
  EXPECT_EQ(text.tables.at("EN").size(), 1u);
  EXPECT_EQ(text.tables.at("ja").at("panel.close"), "閉じる");
  // The files with a byte-order mark and with bytes that are not UTF-8 are skipped: the built-in
  // texts stay.
  EXPECT_EQ(text.tables.at("fr").at("panel.close"), "Fermer");
  EXPECT_EQ(text.tables.at("it").at("panel.close"), "Chiudi");
  ASSERT_TRUE(text.set_language("nl"));
  EXPECT_EQ(text.get("panel.close"), "Sluiten");
  // The file for nl has no subtitle, so the text comes from the English fallback.
  EXPECT_EQ(text.get("panel.subtitle"), "Physical-scale display control");
}

// Opening a FIFO for reading normally waits for a writer, and none comes here. A regression would
// therefore show as a test that never ends, not as a failed expectation.
TEST_F(UiTextFolders, AFifoInPlaceOfATableDoesNotHang) {
  fs::create_directories(dirs.program);
  ASSERT_EQ(::mkfifo((dirs.program / "de.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dirs.program / "language.config").c_str(), 0600), 0);
  UiText text = load("de");
  // Both FIFOs are passed over: the built-in German table remains, and with no language.config
  // that counts the settings decide.
  EXPECT_EQ(text.current_language, "de");
}

TEST_F(UiTextFolders, SwitchingWritesTheMatchedCodeToTheUsersFolderOnly) {
  // An installer's default beside the program, older than anything written next.
  fs::path installed = write(dirs.program, "language.config", "ja");
  fs::last_write_time(installed, fs::last_write_time(installed) - std::chrono::hours(1));
  UiText text = load();
  ASSERT_EQ(text.current_language, "ja");
  // "en-GB" is cut to "en" at the hyphen. The matched code is what gets stored, not the requested
  // one.
  EXPECT_TRUE(text.set_language("en-GB"));
  EXPECT_EQ(text.current_language, "en");
  EXPECT_EQ(read(dirs.user / "language.config"), "en");
  EXPECT_EQ(read(installed), "ja") << "the program's folder is the installation's, not the user's";
  // Neither step matches: no code equals "ZH-TW", and the prefix test on its part "ZH" respects
  // letter case, so "zh-CN" does not begin with it. Memory and file must both stay as they were.
  EXPECT_FALSE(text.set_language("ZH-TW"));
  EXPECT_EQ(text.current_language, "en");
  EXPECT_EQ(read(dirs.user / "language.config"), "en");
  // The next start reads the choice back, also when the installer's default is newer.
  fs::last_write_time(installed, fs::last_write_time(dirs.user / "language.config") + std::chrono::seconds(10));
  EXPECT_EQ(load("de").current_language, "en");
  // Another user of the same installation starts in the installer's default.
  UiTextDirectories other = dirs;
  // This folder does not exist, as for a user who has never chosen a language.
  other.user = temp.path / "other" / "Languages";
  EXPECT_EQ(UiText::load("de", other).current_language, "ja");
  // An unwritable folder changes the language in memory all the same.
  UiText blocked = load();
  // A plain file stands where a parent folder is needed, so creating the folder fails even for a
  // user whom permissions would not stop.
  write(temp.path, "file", "x");
  blocked.program_languages_dir = temp.path / "file" / "Languages";
  blocked.user_languages_dir = temp.path / "file" / "Languages";
  EXPECT_TRUE(blocked.set_language("de"));
  EXPECT_EQ(blocked.current_language, "de");
}

// An empty `code` means that the request must match no table.
struct MatchCase {
  const char* requested;
  std::optional<std::string> code;
};

// "pt_BR" is cut at the underscore to "pt". "zh_TW" is cut to "zh" and takes the first code
// beginning with "zh-", which is zh-CN; only the exact "zh-TW" reaches the table of that name.
const MatchCase match_cases[] = {
    {"en-US", "en"}, {"EN", "en"},     {"pt_BR", "pt"}, {"zh", "zh-CN"},     {"zh_TW", "zh-CN"},
    {"zh-tw", "zh-CN"}, {"ZH-TW", std::nullopt}, {"xx", std::nullopt}, {"zh-TW", "zh-TW"}, {"de", "de"},
};

TEST_F(UiTextFolders, MatchingRequestedCodes) {
  UiText text = load();
  for (const MatchCase& c : match_cases) EXPECT_EQ(text.find_language(c.requested), c.code) << c.requested;
}

TEST_F(UiTextFolders, LookupsFallBackToEnglishThenTheKey) {
  // Every built-in table has every key: a table file that lacks one shows it in English.
  write(dirs.user, "de.json", R"({"LanguageName": "Deutsch", "panel.close": "Zu"})");
  write(dirs.user, "nl.json", R"({"LanguageName": "Nederlands", "panel.close": "Sluiten"})");
  UiText text = load("de");
  // The user's de.json replaces single texts, so the built-in German ones it does not name are
  // still there.
  EXPECT_EQ(text.get("viewport.fitActive"), "Aktive Ansicht einpassen");
  EXPECT_EQ(text.get("panel.close"), "Zu");
  EXPECT_EQ(text.get("panel.unknown"), "panel.unknown");
  ASSERT_TRUE(text.set_language("nl"));
  EXPECT_EQ(text.get("panel.close"), "Sluiten");
  EXPECT_EQ(text.get("message.pickPrompt"), "Pick an anchor point in the drawing…");
  ASSERT_TRUE(text.set_language("en"));
  const std::pair<std::string_view, std::string_view> monitor[] = {
      {"number", "2"}, {"primary", ""}, {"width", "1920"}, {"height", "1080"}};
  // An empty value removes its marker: "{number}{primary}" becomes "2" with no gap left behind.
  EXPECT_EQ(text.format("monitor.single", monitor), "Display 2 · 1920×1080");
  EXPECT_EQ(text.format("monitor.single", {}), "Display {number}{primary} · {width}×{height}");
  const std::pair<std::string_view, std::string_view> error[] = {{"error", "disk full"}};
  EXPECT_EQ(text.format("save.genericFailed", error), "The drawing could not be saved.\n\ndisk full");
  // Pairs apply one after another, on the text the earlier ones made.
  const std::pair<std::string_view, std::string_view> chained[] = {{"error", "{count}"}, {"count", "3"}};
  // The first pair turns "{error}" into "{count}", and the second turns that into "3". In the
  // opposite order "{count}" would remain in the text.
  EXPECT_EQ(text.format("message.invalid", chained), "Invalid setting: 3");
}

TEST(UiTextDirectories, TheUserFolderFollowsLocalAppData) {
  // The pointer from getenv may go stale once the variable is set again, so the old values are
  // copied into strings before the first setenv.
  const char* old = std::getenv("LOCALAPPDATA");
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const char* old_data = std::getenv("XDG_DATA_HOME");
  std::optional<std::string> saved_data = old_data ? std::optional<std::string>(old_data) : std::nullopt;
  TempFolder temp;
  ::setenv("LOCALAPPDATA", temp.path.c_str(), 1);
  EXPECT_EQ(languages_dir(), temp.path / "vorn" / "Languages");
  UiTextDirectories dirs = default_ui_text_directories();
  EXPECT_EQ(dirs.user, temp.path / "vorn" / "Languages");
  EXPECT_EQ(dirs.program.filename(), "Languages");
  EXPECT_TRUE(dirs.build.is_absolute());
  // A table in the user's folder reaches the store.
  fs::create_directories(dirs.user);
  std::ofstream(dirs.user / "en.json") << R"({"panel.title": "FROM THE USER"})";
  // This overload takes the default directories, so it reads the table just written through the
  // changed environment.
  UiText text = UiText::load("en");
  EXPECT_EQ(text.get("panel.title"), "FROM THE USER");
  ::unsetenv("LOCALAPPDATA");
  ::setenv("XDG_DATA_HOME", temp.path.c_str(), 1);
  // With LOCALAPPDATA unset, XDG_DATA_HOME supplies the base folder.
  EXPECT_EQ(languages_dir(), temp.path / "vorn" / "Languages");
  ::unsetenv("XDG_DATA_HOME");
  // Restored only if it was set before; otherwise the unsetenv above has already left it as it
  // was.
  if (saved) ::setenv("LOCALAPPDATA", saved->c_str(), 1);
  // The program's own data folder comes back, or a later language choice lands in the user's.
  if (saved_data) ::setenv("XDG_DATA_HOME", saved_data->c_str(), 1);
}

using vorn::keyboard::KeyboardShortcuts;

// Parsing starts from the defaults, so a command that the text does not name keeps its default
// keys. The "previewer" argument goes with the section header in the tests' texts.
KeyboardShortcuts bindings_from(const std::string& file) {
  auto parsed = vorn::keyboard::parse_shortcut_file(KeyboardShortcuts::defaults(), file, "previewer");
  EXPECT_TRUE(parsed.has_value()) << parsed.error();
  return *parsed;
}

TEST_F(UiTextFolders, KeyboardLabelsInPrompts) {
  UiText text = load("en");
  std::string draw_hint = text.get("path.drawHint");
  text.set_shortcuts(KeyboardShortcuts::defaults());
  // With the default confirm and cancel keys the lookup returns the text unrewritten.
  EXPECT_EQ(text.get("path.drawHint"), draw_hint);
  // The save-as messages have no such shortcut: even the default label is put in, which changes
  // the letter case. "{error}" stays, since only `format` fills markers.
  EXPECT_EQ(text.get("save.fileInUse"),
            "The destination is in use by another program. Close it there, or use CTRL+SHIFT+S to save a new "
            "copy.\n\n{error}");

  text.set_shortcuts(bindings_from("[previewer]\nCONFIRM = F5 | CTRL+ENTER\n"));
  EXPECT_EQ(text.get("path.drawHint"),
            "Click in the drawing to add vertices; press F5 / CTRL+ENTER to finish, ESCAPE to cancel.");
  EXPECT_EQ(text.get("path.branchOnePath"),
            "Select one or more line-number blocks and exactly one branch path; press F5 / CTRL+ENTER, or "
            "right-click to confirm.");
  // This key is in neither list of rewritten prompts, so the bindings leave it alone.
  EXPECT_EQ(text.get("panel.title"), "TRUE-SIZE  1:1");

  ASSERT_TRUE(text.set_language("zh-CN"));
  EXPECT_EQ(text.get("viewer.pickMarkers"), "请选择一个或多个多媒体标记对象；按 F5 / CTRL+ENTER或右键确认。");
  // The Chinese hint names the confirm key by a word that is not among the known wordings, so that
  // part stays and only the cancel key is rewritten.
  EXPECT_EQ(text.get("path.drawHint"), "点击图纸添加顶点，按回车完成，按 ESCAPE 取消。");
  EXPECT_EQ(text.get("circuit.manualPointPrompt"), "选择路径点；按 F5 / CTRL+ENTER、鼠标右键或 ESCAPE 结束选择。");

  text.set_shortcuts(bindings_from("[previewer]\nSAVEAS = F12\nCANCEL = Q\n"));
  EXPECT_EQ(text.get("save.externalModified"),
            "源图纸已被其他程序修改。为防止数据丢失，本次未覆盖源文件。请按 F12 另存为新文件。\n\n{error}");
  // These bindings replace the earlier set whole, so confirm is back at its default. One changed
  // key is enough for both to be rewritten, hence "ENTER / SPACE" beside "Q".
  EXPECT_EQ(text.get("serial.scaleSelectHint"), "请选择要放大的 Single 标记，按 ENTER / SPACE 确认，按 Q 取消。");
}

}  // namespace
