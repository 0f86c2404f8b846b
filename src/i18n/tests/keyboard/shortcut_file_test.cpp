/*
 * Tests the default bindings, their labels and the parser that applies a shortcut file to them.
 * The parser returns either a complete new set of bindings or the first error, mostly with its
 * line number. apply_shortcut_text wraps that result: on an error it keeps the defaults and
 * composes the notice. Expected messages are compared in full, so the wording counts as part of
 * the behaviour.
 */
#include <gtest/gtest.h>

#include <string>

#include "vorn_core/keyboard/keyboard_shortcuts.hpp"
#include "vorn_core/keyboard/shortcut_file.hpp"

namespace {

using namespace vorn::keyboard;

// The text must parse, as the result is dereferenced unchecked.
KeyCombo combo_of(const char* text) { return *parse_key_combo(text); }

TEST(KeyboardShortcuts, DefaultsBindFiftyOneCombinations) {
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  EXPECT_EQ(defaults.bindings.size(), 51u);
  const std::pair<const char*, const char*> labels[] = {
      {"HELP", "F1"},          {"CANCEL", "ESCAPE"},           {"CONFIRM", "ENTER / SPACE"},
      {"NEXTCIRCUIT", "DOWN"}, {"PREVIOUSCIRCUIT", "UP"},      {"UNDO", "CTRL+Z"},
      {"REDO", "CTRL+Y / CTRL+SHIFT+Z"}, {"SAVE", "CTRL+S"},   {"SAVEAS", "CTRL+SHIFT+S"},
      {"SELECTALL", "CTRL+A"}, {"OPEN", "CTRL+O"},
  };
  for (const auto& [action, label] : labels) EXPECT_EQ(shortcut_label(defaults.bindings, action), label) << action;
  // These variants carry extra modifiers; they are bound although the labels above leave them out.
  const std::pair<const char*, const char*> bound[] = {
      {"CTRL+CMD+ALT+SHIFT+Y", "REDO"}, {"CTRL+ALT+Z", "UNDO"},     {"SHIFT+ESCAPE", "CANCEL"},
      {"CTRL+CMD+ALT+S", "SAVE"},       {"CTRL+ALT+SHIFT+O", "OPEN"}, {"SHIFT+SPACE", "CONFIRM"},
  };
  for (const auto& [combo, action] : bound) EXPECT_EQ(defaults.binding_for(combo_of(combo)), action) << combo;
  // Extra modifiers are not accepted everywhere: F1 has no shift variant, and CMD does not stand
  // in for CTRL.
  EXPECT_FALSE(defaults.binding_for(combo_of("SHIFT+F1")));
  EXPECT_FALSE(defaults.binding_for(combo_of("CMD+Z")));
}

TEST(KeyboardShortcuts, LabelsLeaveOutVariantsWithExtraModifiers) {
  std::map<KeyCombo, std::string> bindings;
  // CTRL+SHIFT+Y is CTRL+Y plus a modifier, so the label drops it. CTRL+SHIFT+Z stays because
  // plain CTRL+Z is not bound to X, and it in turn hides the variant with ALT.
  for (const char* c : {"CTRL+Y", "CTRL+SHIFT+Y", "CTRL+SHIFT+Z", "CTRL+ALT+SHIFT+Z"}) bindings[combo_of(c)] = "X";
  EXPECT_EQ(shortcut_label(bindings, "X"), "CTRL+Y / CTRL+SHIFT+Z");
  bindings.clear();
  for (const char* c : {"ENTER", "SHIFT+ENTER", "SPACE", "SHIFT+SPACE"}) bindings[combo_of(c)] = "CONFIRM";
  EXPECT_EQ(shortcut_label(bindings, "CONFIRM"), "ENTER / SPACE");
  EXPECT_EQ(shortcut_label(bindings, "UNDO"), "未设置");
  EXPECT_EQ(shortcut_label(bindings, "confirm"), "未设置");  // names are compared byte for byte
}

struct FileCase {
  const char* name;
  std::string text;
  const char* error;  // nullptr: parses
};

// Must stay above file_cases: both are built at start-up in order of definition, and the table
// joins this string into its texts.
const std::string previewer = "[previewer]\n";

// The conflict with an unchanged action is the one error without a line number. Section names
// ignore case and outer blanks. Lines in another program's section may name unknown actions, as
// FOO does, but still need an equals sign. A hash after a binding belongs to the key text, so
// comments need their own line.
const FileCase file_cases[] = {
    {"empty", "", nullptr},
    {"comments and blanks", "\n  # note\n; other\n\n", nullptr},
    {"section alone", previewer, nullptr},
    {"binding before section", "UNDO = CTRL+U\n", "第 1 行：请先写配置节名称"},
    {"conflict with unchanged action", previewer + "SAVE = CTRL+Z\n",
     "组合键 CTRL+Z 与未修改动作 UNDO 冲突；请同时改键或将它设为 NONE"},
    {"second line for an action", previewer + "undo = ctrl+u\nUndo = ctrl+y\n",
     "第 3 行：动作 UNDO 重复，请将所有键写在同一行"},
    {"combination bound twice", previewer + "SAVE = CTRL+S\nSAVEAS = CTRL+S\n",
     "第 3 行：组合键 CTRL+S 同时分配给 SAVE 和 SAVEAS"},
    {"combination twice on one line", previewer + "REDO = CTRL+Y | CTRL+Y\n",
     "第 2 行：组合键 CTRL+Y 同时分配给 REDO 和 REDO"},
    {"empty part", previewer + "HELP = F1 |\n", "第 2 行：组合键中有空项（加号键请写 PLUS）"},
    {"no end-of-line comments", previewer + "HELP = F1 # help\n", "第 2 行：不支持的键 F1 # HELP"},
    {"other program's section", "[Editor]\nFOO = BAR\n", nullptr},
    {"line without equals in another section", "[editor]\njust text\n",
     "第 2 行：应写为 动作 = 组合键（多个键用 | 分隔）"},
    {"unknown section", "[other]\n", "第 1 行：未知配置节 [other]"},
    {"repeated section", "[previewer]\n\n[hyl]\n\n[previewer]\n", "第 5 行：配置节 [previewer] 重复"},
    {"section without bracket", "[previewer] ; main\n", "第 1 行：节名称缺少 ]"},
    {"lone bracket", "[\n", "第 1 行：节名称缺少 ]"},
    {"unknown action", previewer + "JUMP = F2\n", "第 2 行：未知动作 JUMP"},
    {"bad combination", previewer + "HELP = CTRL\n", "第 2 行：组合键缺少普通键"},
    {"trimmed section name", "[ Previewer ]\nHELP = F2\n", nullptr},
    {"upper-case section in the Turkish locale too", "[PREVIEWER]\nHELP = F2\n", nullptr},
};

TEST(ShortcutFile, ParsesOrNamesTheFirstError) {
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  for (const FileCase& c : file_cases) {
    auto parsed = parse_shortcut_file(defaults, c.text, previewer_section);
    if (c.error) {
      ASSERT_FALSE(parsed.has_value()) << c.name;
      EXPECT_EQ(parsed.error(), c.error) << c.name;
    } else {
      // The streamed message is evaluated just on failure, so error() is not called on a result
      // that holds a value.
      EXPECT_TRUE(parsed.has_value()) << c.name << ": " << parsed.error();
    }
  }
}

TEST(ShortcutFile, RebindingReplacesEveryDefaultOfTheAction) {
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  auto parsed = parse_shortcut_file(defaults, previewer + "SAVE = CTRL+S | F2\nSELECTALL = NONE\n", "previewer");
  ASSERT_TRUE(parsed.has_value());
  // The label follows the order of the map, not of the file: F2 has no modifiers and sorts before
  // CTRL+S.
  EXPECT_EQ(shortcut_label(parsed->bindings, "SAVE"), "F2 / CTRL+S");
  // CTRL+ALT+S was a default variant of SAVE. Rebinding removes such variants even when the file
  // names CTRL+S again.
  EXPECT_FALSE(parsed->binding_for(combo_of("CTRL+ALT+S")));
  EXPECT_FALSE(parsed->binding_for(combo_of("CTRL+A")));
  EXPECT_EQ(shortcut_label(parsed->bindings, "SELECTALL"), "未设置");
  EXPECT_EQ(shortcut_label(parsed->bindings, "UNDO"), "CTRL+Z");
  // SAVE loses its 4 defaults and SELECTALL its 8, then SAVE gains 2, which leaves 41.
  EXPECT_EQ(parsed->bindings.size(), 51u - 4 - 8 + 2);
}

TEST(ShortcutFile, SwappingKeysBetweenTwoRebound) {
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  // SAVE may take CTRL+Z because the next line moves UNDO away. The first line alone is a
  // conflict, so clashes with defaults can be judged only once the whole file has been read.
  auto parsed = parse_shortcut_file(defaults, previewer + "SAVE = CTRL+Z\nUNDO = CTRL+U\n", "previewer");
  ASSERT_TRUE(parsed.has_value()) << parsed.error();
  EXPECT_EQ(parsed->binding_for(combo_of("CTRL+Z")), "SAVE");
  EXPECT_EQ(parsed->binding_for(combo_of("CTRL+U")), "UNDO");
  // CTRL+ALT+Z goes as well: a file binds exactly the combinations it writes and gets no variants
  // with extra modifiers.
  for (const char* gone : {"CTRL+ALT+Z", "CTRL+S", "CTRL+ALT+S"}) EXPECT_FALSE(parsed->binding_for(combo_of(gone))) << gone;
}

TEST(ShortcutFile, NoneLeavesAnActionWithoutKeys) {
  // The word NONE is accepted in lower case too.
  auto parsed = parse_shortcut_file(KeyboardShortcuts::defaults(), previewer + "UNDO = none\n", "previewer");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_FALSE(parsed->binding_for(combo_of("CTRL+Z")));
  EXPECT_EQ(shortcut_label(parsed->bindings, "UNDO"), "未设置");
}

TEST(ShortcutFile, ByteOrderMarksAndCrLfKeepLineNumbers) {
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  std::string plain = "[previewer]\n# x\nJUMP = F2\n";
  std::string marked = "\xEF\xBB\xBF\xEF\xBB\xBF[previewer]\r\n# x\r\nJUMP = F2\r\n";
  auto a = parse_shortcut_file(defaults, plain, "previewer");
  auto b = parse_shortcut_file(defaults, marked, "previewer");
  ASSERT_FALSE(a.has_value());
  ASSERT_FALSE(b.has_value());
  EXPECT_EQ(a.error(), "第 3 行：未知动作 JUMP");
  EXPECT_EQ(b.error(), a.error());
  auto good = parse_shortcut_file(defaults, "\xEF\xBB\xBF[previewer]\r\nHELP = F2\r\n", "previewer");
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->binding_for(combo_of("F2")), "HELP");
}

TEST(ShortcutFile, SizeLimit) {
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  // Fills up to exactly the limit, which is still accepted; one more newline is refused by the
  // parser and by shortcut_text_from_bytes alike.
  std::string exact = previewer + std::string(shortcut_file_max_bytes - previewer.size(), '\n');
  ASSERT_EQ(exact.size(), 131072u);
  EXPECT_TRUE(parse_shortcut_file(defaults, exact, "previewer").has_value());
  auto over = parse_shortcut_file(defaults, exact + "\n", "previewer");
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error(), "配置超过 128 KiB");
  EXPECT_EQ(shortcut_text_from_bytes(exact + "\n").error(), "配置超过 128 KiB");
  // The byte FF cannot occur anywhere in UTF-8.
  EXPECT_EQ(shortcut_text_from_bytes("[previewer]\n\xFF").error(), "文件必须使用 UTF-8 编码");
}

TEST(ShortcutFile, NoticeNamesLocationAndError) {
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  ShortcutFileOutcome bad = apply_shortcut_text(defaults, std::string("UNDO = CTRL+U"), "previewer", "/opt/x/keyboard-shortcuts.ini");
  EXPECT_EQ(bad.shortcuts, defaults);
  EXPECT_EQ(bad.notice, "快捷键配置未应用，已使用原默认键。/opt/x/keyboard-shortcuts.ini：第 1 行：请先写配置节名称");
  // An error passed in place of the text skips parsing and lands in the notice behind the given
  // location, which need not be a path.
  ShortcutFileOutcome no_dir = apply_shortcut_text(defaults, std::unexpected(std::string("无法找到程序目录")),
                                                   "previewer", program_directory_location);
  EXPECT_EQ(no_dir.notice, "快捷键配置未应用，已使用原默认键。program directory：无法找到程序目录");
  // The last line needs no newline at its end.
  ShortcutFileOutcome good = apply_shortcut_text(defaults, std::string("[previewer]\nHELP = F2"), "previewer", "x");
  EXPECT_FALSE(good.notice);
  EXPECT_EQ(good.shortcuts.binding_for(combo_of("F2")), "HELP");
}

}  // namespace
