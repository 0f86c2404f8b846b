/*
 * Checks the file operations a save is built from, on real files in a folder made for each test. A
 * temporary file is created beside the target, takes over the target's mode, is closed, and then
 * either replaces the target or moves to a name that must still be free. A link as target is first
 * resolved to the file it names. The operations report through error codes, so an expectation of
 * false means success.
 */
#include "zaruziru/io/whole_file_write.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "io/save/save_paths.hpp"

namespace vorn::io {
namespace {

using zaruziru::move_file;
using zaruziru::real_save_target;
using zaruziru::replace_file;
using zaruziru::sync_folder_of;
using zaruziru::take_mode_and_owner;
using zaruziru::TemporaryFile;

class ReplacementFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-replace-XXXXXX").string();
    // mkdtemp writes the name it chose into the pattern itself, so the pattern is copied to dir_
    // only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path dir_;
};

TEST_F(ReplacementFolder, TemporaryFileIsNeverWrittenThroughAPlantedLink) {
  const std::filesystem::path target = dir_ / "hall.dxf";
  const std::filesystem::path victim = dir_ / "victim.txt";
  write(victim, "keep me");
  // Links planted under the next few names the process will try.
  const auto pid = static_cast<std::uint64_t>(::getpid());
  // The planted names depend on the process number and this counter: if the call gives 4, links
  // are made for 5, 6 and 7, and creation has to get past them.
  const std::uint64_t next = next_temp_save_counter() + 1;
  for (std::uint64_t n = next; n < next + 3; ++n) std::filesystem::create_symlink(victim, temp_save_path(target, pid, n));
  TemporaryFile temp;
  const std::error_code made = create_temp_save_file(target, temp);
  ASSERT_FALSE(made) << made.message();
  EXPECT_FALSE(std::filesystem::is_symlink(temp.path));
  EXPECT_EQ(temp.path.parent_path(), dir_);
  EXPECT_TRUE(temp.path.filename().string().starts_with(".hall.vqs-save-"));
  ::close(std::exchange(temp.fd, -1));
  EXPECT_EQ(read(victim), "keep me");
}

TEST_F(ReplacementFolder, ReplaceKeepsModeAndMoveNeverOverwrites) {
  const std::filesystem::path target = dir_ / "plan.dxf";
  write(target, "old");
  // Set outright, so the expected mode does not depend on the umask.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  TemporaryFile temp;
  ASSERT_FALSE(create_temp_save_file(target, temp));
  // Has to happen before the replacement, after which the old file's mode can no longer be read
  // from the target.
  take_mode_and_owner(temp.fd, target);
  ASSERT_EQ(::write(temp.fd, "new", 3), 3);
  ::close(std::exchange(temp.fd, -1));
  EXPECT_FALSE(replace_file(temp.path, target));
  temp.kept = true;
  EXPECT_EQ(read(target), "new");
  struct stat info{};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  const std::filesystem::path other = dir_ / "other.dwg";
  write(other, "theirs");
  TemporaryFile second;
  ASSERT_FALSE(create_temp_save_file(other, second));
  ::close(std::exchange(second.fd, -1));
  const std::error_code refused = move_file(second.path, other);
  // Unlike replace_file, move_file refuses a name that is taken; the source stays where it is and
  // is moved to a free name next.
  EXPECT_EQ(refused, std::errc::file_exists);
  EXPECT_EQ(read(other), "theirs");
  EXPECT_FALSE(move_file(second.path, dir_ / "fresh.dwg"));
  second.kept = true;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "fresh.dwg"));
  EXPECT_FALSE(std::filesystem::exists(second.path));
  EXPECT_FALSE(sync_folder_of(target));
}

TEST_F(ReplacementFolder, LinkedTargetIsSavedBesideItsRealFile) {
  std::filesystem::create_directory(dir_ / "real");
  const std::filesystem::path real = dir_ / "real" / "site.dxf";
  write(real, "x");
  std::filesystem::create_symlink(real, dir_ / "link.dxf");
  EXPECT_EQ(real_save_target(dir_ / "link.dxf"), std::filesystem::canonical(real));
  EXPECT_EQ(real_save_target(real), real);
  // The link's text is relative and its file does not exist, so the result is formed from the
  // link's own folder.
  std::filesystem::create_symlink("gone.dxf", dir_ / "dangling.dxf");
  EXPECT_EQ(real_save_target(dir_ / "dangling.dxf"), dir_ / "gone.dxf");
}

}  // namespace
}  // namespace vorn::io
