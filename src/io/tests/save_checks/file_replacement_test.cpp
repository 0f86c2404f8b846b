#include "io/save/file_replacement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "io/save/save_paths.hpp"

namespace vorn::io {
namespace {

class ReplacementFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-replace-XXXXXX").string();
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
  const std::uint64_t next = next_temp_save_counter() + 1;
  for (std::uint64_t n = next; n < next + 3; ++n) std::filesystem::create_symlink(victim, temp_save_path(target, pid, n));
  auto temp = create_temp_save_file(target);
  ASSERT_TRUE(temp.has_value()) << temp.error().message();
  EXPECT_FALSE(std::filesystem::is_symlink(temp->path));
  EXPECT_EQ(temp->path.parent_path(), dir_);
  EXPECT_TRUE(temp->path.filename().string().starts_with(".hall.vqs-save-"));
  ::close(temp->fd);
  EXPECT_EQ(read(victim), "keep me");
}

TEST_F(ReplacementFolder, ReplaceKeepsModeAndMoveNeverOverwrites) {
  const std::filesystem::path target = dir_ / "plan.dxf";
  write(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  auto temp = create_temp_save_file(target);
  ASSERT_TRUE(temp.has_value());
  take_mode_and_owner(temp->fd, target);
  ASSERT_EQ(::write(temp->fd, "new", 3), 3);
  ::close(temp->fd);
  EXPECT_FALSE(replace_file(temp->path, target));
  EXPECT_EQ(read(target), "new");
  struct stat info{};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  const std::filesystem::path other = dir_ / "other.dwg";
  write(other, "theirs");
  auto second = create_temp_save_file(other);
  ASSERT_TRUE(second.has_value());
  ::close(second->fd);
  const std::error_code refused = move_file(second->path, other);
  EXPECT_EQ(refused, std::errc::file_exists);
  EXPECT_EQ(read(other), "theirs");
  EXPECT_FALSE(move_file(second->path, dir_ / "fresh.dwg"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "fresh.dwg"));
  EXPECT_FALSE(std::filesystem::exists(second->path));
  EXPECT_FALSE(sync_folder_of(target));
}

TEST_F(ReplacementFolder, LinkedTargetIsSavedBesideItsRealFile) {
  std::filesystem::create_directory(dir_ / "real");
  const std::filesystem::path real = dir_ / "real" / "site.dxf";
  write(real, "x");
  std::filesystem::create_symlink(real, dir_ / "link.dxf");
  EXPECT_EQ(real_save_target(dir_ / "link.dxf"), std::filesystem::canonical(real));
  EXPECT_EQ(real_save_target(real), real);
  std::filesystem::create_symlink("gone.dxf", dir_ / "dangling.dxf");
  EXPECT_EQ(real_save_target(dir_ / "dangling.dxf"), dir_ / "gone.dxf");
}

}  // namespace
}  // namespace vorn::io
