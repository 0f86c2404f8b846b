// The DWG save as a file: written under a temporary name beside the target and renamed to it; a
// target that exists is refused before anything is written; a failed save leaves no file. The
// timing lines a save prints when PERF is set.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"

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

// With PERF set (to anything, even nothing) a save prints its objects line, a line per section of
// the paged layouts and its total line, each number of milliseconds with one decimal.
TEST(DwgSave, TimingLinesWhenPerfIsSet) {
  struct Case {
    CadVersion version;
    std::string_view format;
    std::string_view section;  // the tail of the Header section's line
  };
  const Case kCases[] = {{CadVersion::AC1015, "ac15", ""},
                         {CadVersion::AC1018, "ac18", " format=ac18 time=\\d+\\.\\dms bytes=\\d+ pages=1 compressed=true"},
                         {CadVersion::AC1021, "ac21", " format=ac21 time=\\d+\\.\\dms bytes=\\d+ pages=1 encoding=4"},
                         {CadVersion::AC1032, "ac18", " format=ac18 time=\\d+\\.\\dms bytes=\\d+ pages=1 compressed=true"}};
  ::setenv("PERF", "", 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(code_text(c.version)));
    Document d = Document::with_version(c.version);
    (void)d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 0, 0}));
    (void)d.add_entity(Line(Vector3{0, 0, 0}, Vector3{0, 1, 0}));
    ::testing::internal::CaptureStderr();
    const auto bytes = write_dwg_bytes(d);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(bytes.has_value());
    const std::string objects =
        fmt::format("\\[perf\\] dwg-write objects=\\d+\\.\\dms bytes=\\d+ handles=\\d+ format={}\n", c.format);
    EXPECT_TRUE(std::regex_search(err, std::regex(objects))) << err;
    const std::string total = fmt::format("\\[perf\\] dwg-write total=\\d+\\.\\dms version={} entities=2 objects={}\n",
                                          code_text(c.version), d.objects.size());
    EXPECT_TRUE(std::regex_search(err, std::regex(total))) << err;
    const std::string header_section = fmt::format("\\[perf\\] dwg-write-section name=AcDb:Header{}\n", c.section);
    if (c.section.empty())
      EXPECT_EQ(err.find("dwg-write-section"), std::string::npos) << err;
    else
      EXPECT_TRUE(std::regex_search(err, std::regex(header_section))) << err;
  }
  ::unsetenv("PERF");
  ::testing::internal::CaptureStderr();
  (void)write_dwg_bytes(Document::with_version(CadVersion::AC1018));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace zaruziru
