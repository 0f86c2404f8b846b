/*
 * Checks how the folder of the last picked file is kept between runs. Remembering a file stores
 * its parent folder in memory and in a small text file, and a later object given the same text
 * file reads it back. A folder is handed out only while it exists. The place of the text file
 * comes from environment variables, which the tests change and put back, so these tests must not
 * share a process with threads that read the environment.
 */
#include "io/last_directory.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace vorn::io {
namespace {

// Gives each test its own folder tree. The parent folders of file_ are left out on purpose of
// SetUp, so remembering a folder has to create them.
class LastDirectoryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-lastdir-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    file_ = root_ / "appdata" / "vorn" / "last_dir.txt";
    std::filesystem::create_directories(root_ / "plans");
    std::filesystem::create_directories(root_ / "other");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string content() {
    std::ifstream in(file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path root_;
  std::filesystem::path file_;
};

TEST_F(LastDirectoryFolder, RemembersAcrossRuns) {
  {
    // The inner scope ends this object before the next one starts, so the second can know the
    // folder only from the file.
    LastDirectory first(file_);
    EXPECT_EQ(first.get(), std::nullopt);
    first.remember(root_ / "plans" / "hall.dxf");
    EXPECT_EQ(first.get(), root_ / "plans");
  }
  EXPECT_EQ(content(), (root_ / "plans").string());
  LastDirectory next_run(file_);
  EXPECT_EQ(next_run.get(), root_ / "plans");
}

TEST_F(LastDirectoryFolder, SameFolderIsNotWrittenAgain) {
  LastDirectory memory(file_);
  memory.remember(root_ / "plans" / "a.dxf");
  // Deleting the file makes a write visible: if the same folder were written again, the file would
  // be back.
  std::filesystem::remove(file_);
  memory.remember(root_ / "plans" / "b.dwg");
  EXPECT_FALSE(std::filesystem::exists(file_));
  memory.remember(root_ / "other" / "c.dwg");
  EXPECT_EQ(content(), (root_ / "other").string());
}

TEST_F(LastDirectoryFolder, VanishedFolderIsForgottenUntilTheNextPick) {
  LastDirectory memory(file_);
  memory.remember(root_ / "plans" / "a.dxf");
  // The folder vanishes while the object still holds it, so get has to look at the disk and not
  // only at its memory.
  std::filesystem::remove_all(root_ / "plans");
  EXPECT_EQ(memory.get(), std::nullopt);
  memory.remember(root_ / "other" / "b.dxf");
  EXPECT_EQ(memory.get(), root_ / "other");
  // A pick whose folder does not exist changes nothing.
  memory.remember(root_ / "missing" / "c.dxf");
  EXPECT_EQ(memory.get(), root_ / "other");
}

TEST_F(LastDirectoryFolder, HandEditedFileIsTrimmed) {
  struct Case {
    std::string text;
    bool remembered;
  };
  // Blanks and line ends around a path are dropped. A path to no existing folder, bytes that are
  // not valid UTF-8 and a text of blanks alone each give no folder.
  const Case cases[] = {
      {"  " + (root_ / "plans").string() + "\r\n", true},
      {(root_ / "plans").string(), true},
      {(root_ / "plans" / "nothing").string(), false},
      {"\xff\xfe", false},
      {"   ", false},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << c.text;
    EXPECT_EQ(load_remembered_dir(file_).has_value(), c.remembered) << c.text;
  }
  EXPECT_EQ(load_remembered_dir(std::nullopt), std::nullopt);
  EXPECT_EQ(load_remembered_dir(root_ / "no-such-file"), std::nullopt);
}

// The folder an earlier release remembered in its folder "Quorvane" is still remembered.
TEST_F(LastDirectoryFolder, TheFolderOfAnEarlierReleaseIsKept) {
  const char* appdata = std::getenv("APPDATA");
  // Copied, because the pointer from getenv may become invalid once setenv changes the variable.
  const std::string saved = appdata ? appdata : "";
  const std::filesystem::path earlier = root_ / "appdata" / "Quorvane" / "last_dir.txt";
  std::filesystem::create_directories(earlier.parent_path());
  std::ofstream(earlier, std::ios::binary) << (root_ / "plans").string();
  ::setenv("APPDATA", (root_ / "appdata").c_str(), 1);
  const std::optional<std::filesystem::path> file = last_dir_file();
  // The environment is restored before the first assertion, which would otherwise leave the test's
  // value behind on failure.
  if (appdata) {
    ::setenv("APPDATA", saved.c_str(), 1);
  } else {
    ::unsetenv("APPDATA");
  }
  // The place returned is the present one, although only the earlier file was written; the check
  // below shows that its content is still found.
  ASSERT_EQ(file, file_);
  LastDirectory memory(file);
  EXPECT_EQ(memory.get(), root_ / "plans");
}

// APPDATA is asked first; XDG_CONFIG_HOME decides only once APPDATA is unset.
TEST(LastDirectoryPlace, ApplicationDataFolderFirst) {
  const char* appdata = std::getenv("APPDATA");
  const std::string saved = appdata ? appdata : "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string saved_config = config ? config : "";
  ::setenv("APPDATA", "/roaming", 1);
  EXPECT_EQ(last_dir_file(), std::filesystem::path("/roaming/vorn/last_dir.txt"));
  ::unsetenv("APPDATA");
  ::setenv("XDG_CONFIG_HOME", "/config", 1);
  EXPECT_EQ(last_dir_file(), std::filesystem::path("/config/vorn/last_dir.txt"));
  ::unsetenv("XDG_CONFIG_HOME");
  if (appdata) ::setenv("APPDATA", saved.c_str(), 1);
  // The program's own configuration folder comes back, or a later save lands in the user's.
  if (config) ::setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
}

}  // namespace
}  // namespace vorn::io
