// Reading keyboard-shortcuts.ini from disk: what is silent, what gives the notice.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "i18n/tests/temp_folder.hpp"
#include "i18n/shortcut_file_reader.hpp"

namespace {

using namespace vorn::keyboard;
using vorn::i18n::read_shortcut_file;
using vorn::i18n::testing::TempFolder;

// Spells out the whole notice: the fixed sentence, the path, a full-width colon and the error. A
// change to the wording must be repeated here.
std::string notice_for(const std::filesystem::path& path, std::string_view error) {
  return "快捷键配置未应用，已使用原默认键。" + path.string() + "：" + std::string(error);
}

TEST(ShortcutFileReader, MissingFileOrFolderIsSilent) {
  TempFolder dir;
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  for (const auto& path : {dir.path / "keyboard-shortcuts.ini", dir.path / "none" / "keyboard-shortcuts.ini"}) {
    ShortcutFileOutcome outcome = read_shortcut_file(defaults, path, "previewer");
    EXPECT_EQ(outcome.shortcuts, defaults);
    EXPECT_FALSE(outcome.notice) << path;
  }
  // A path through a regular file (ENOTDIR) counts as missing too.
  std::filesystem::path file = dir.write("plain", "x");
  EXPECT_FALSE(read_shortcut_file(defaults, file / "keyboard-shortcuts.ini", "previewer").notice);
}

TEST(ShortcutFileReader, BadFilesKeepTheDefaultsWithANotice) {
  TempFolder dir;
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  // The section line takes 12 bytes, so the newlines bring the total to one byte over the limit of
  // 131072.
  std::string big = "[previewer]\n" + std::string(shortcut_file_max_bytes + 1 - 12, '\n');
  ASSERT_EQ(big.size(), 131073u);
  auto too_large = dir.write("large.ini", big);
  ShortcutFileOutcome outcome = read_shortcut_file(defaults, too_large, "previewer");
  EXPECT_EQ(outcome.shortcuts, defaults);
  EXPECT_EQ(outcome.notice, notice_for(too_large, "配置超过 128 KiB"));

  // The byte E4 is "ä" in Latin-1; in UTF-8 it opens a three-byte sequence, which the newline
  // breaks off.
  auto latin1 = dir.write("latin1.ini", "[previewer]\nHELP = \xE4\n");
  EXPECT_EQ(read_shortcut_file(defaults, latin1, "previewer").notice, notice_for(latin1, "文件必须使用 UTF-8 编码"));

  auto folder = dir.path / "folder.ini";
  std::filesystem::create_directory(folder);
  // Checks just that a notice exists, as the text for this case comes from the platform reader.
  EXPECT_TRUE(read_shortcut_file(defaults, folder, "previewer").notice.has_value());

  // A FIFO in place of the file must not hang the start.
  auto fifo = dir.path / "fifo.ini";
  // Nothing opens the writing end, so a blocking open for reading would wait here for good.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ShortcutFileOutcome from_fifo = read_shortcut_file(defaults, fifo, "previewer");
  EXPECT_EQ(from_fifo.shortcuts, defaults);
  EXPECT_TRUE(from_fifo.notice.has_value());

  auto bad = dir.write("bad.ini", "UNDO = CTRL+U\n");
  EXPECT_EQ(read_shortcut_file(defaults, bad, "previewer").notice, notice_for(bad, "第 1 行：请先写配置节名称"));
}

TEST(ShortcutFileReader, ExactLimitAndAGoodFile) {
  TempFolder dir;
  KeyboardShortcuts defaults = KeyboardShortcuts::defaults();
  std::string text = "[previewer]\nHELP = F2\n";
  // The 22 bytes of text are padded with blanks up to the limit itself. The padding forms a last
  // line that the parser skips as blank.
  text += std::string(shortcut_file_max_bytes - text.size(), ' ');
  auto path = dir.write("keyboard-shortcuts.ini", text);
  ShortcutFileOutcome outcome = read_shortcut_file(defaults, path, "previewer");
  EXPECT_FALSE(outcome.notice);
  // A missing notice alone would also fit a file that was not found; the new binding proves that
  // this one was read and applied.
  EXPECT_EQ(outcome.shortcuts.binding_for(*parse_key_combo("F2")), "HELP");
}

TEST(ShortcutFileReader, FileLiesBesideTheExecutable) {
  auto path = vorn::i18n::shortcut_file_path();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->filename(), "keyboard-shortcuts.ini");
  // Ties the folder to the running program by looking for the test binary itself, so renaming that
  // target breaks this check.
  EXPECT_TRUE(std::filesystem::exists(path->parent_path() / "i18n_keyboard_tests"));
}

}  // namespace
