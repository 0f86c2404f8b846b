// The DWG save as a file: written under a temporary name beside the target and renamed to it; a
// target that exists is refused before anything is written; a failed save leaves no file.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "document/document.hpp"
#include "io/dwg/dwg_reader.hpp"
#include "io/dwg/dwg_writer.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path path = fs::temp_directory_path() / ("vorn_dwg_save_" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
  }
};

TEST(DwgSave, WritesTheFileAndLeavesNothingElse) {
  Folder folder;
  const fs::path target = folder.path / "drawing.dwg";
  const Document d = Document::with_version(CadVersion::AC1018);
  auto report = write_dwg(d, target);
  ASSERT_TRUE(report.has_value()) << report.error().message();
  EXPECT_EQ(folder.entries(), 1u);
  EXPECT_EQ(fs::file_size(target), write_dwg_bytes(d)->size());
  EXPECT_TRUE(read_dwg_file(target).has_value());
}

TEST(DwgSave, RefusesAnExistingTarget) {
  Folder folder;
  const fs::path target = folder.path / "drawing.dwg";
  { std::ofstream(target) << "keep me"; }
  auto report = write_dwg(Document::with_version(CadVersion::AC1018), target);
  ASSERT_FALSE(report.has_value());
  EXPECT_EQ(report.error().kind, CadErrorKind::Io);
  EXPECT_EQ(fs::file_size(target), 7u);
  EXPECT_EQ(folder.entries(), 1u);
}

TEST(DwgSave, AFailedSaveLeavesNoFile) {
  Folder folder;
  Document d = Document::with_version(CadVersion::Unknown);
  auto report = write_dwg(d, folder.path / "drawing.dwg");
  ASSERT_FALSE(report.has_value());
  EXPECT_EQ(report.error().kind, CadErrorKind::UnsupportedVersion);
  EXPECT_EQ(report.error().text, "Unknown version");
  EXPECT_EQ(folder.entries(), 0u);
}

TEST(DwgSave, SameBytesInTwoRuns) {
  Document d = Document::with_version(CadVersion::AC1032);
  EXPECT_EQ(*write_dwg_bytes(d), *write_dwg_bytes(d));
}

}  // namespace
}  // namespace zaruziru
