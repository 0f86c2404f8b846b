/*
 * Pins the naming rules for saving a drawing: the temporary name, the backup name, the extension a
 * drawing ends up with, and which existing names count as a DWG that must not be overwritten. Most
 * cases are tables of inputs with the literal result expected for each. Only the last test puts
 * files on disk, in a fresh directory it removes at the end.
 */
#include "io/save/save_paths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace vorn::io {
namespace {

TEST(SavePaths, TemporaryNamesBesideTheTarget) {
  struct Case {
    const char* target;
    const char* expected;
  };
  // The second and third arguments, 4120 and 0, appear in the name in that order. A missing
  // extension becomes .dwg, an existing one keeps its case, a target without a file name gets the
  // stem "drawing", and a byte that is not valid UTF-8 becomes U+FFFD (EF BF BD).
  const Case cases[] = {
      {"/plans/hall.dxf", "/plans/.hall.vqs-save-4120-0.dxf"},
      {"/plans/plan.DXF", "/plans/.plan.vqs-save-4120-0.DXF"},
      {"/plans/plan", "/plans/.plan.vqs-save-4120-0.dwg"},
      {"hall.dwg", "./.hall.vqs-save-4120-0.dwg"},
      {"/plans/", "/plans/.drawing.vqs-save-4120-0.dwg"},
      {"/plans/a.b.dxf", "/plans/.a.b.vqs-save-4120-0.dxf"},
      {"/plans/bad\xff.dxf", "/plans/.bad\xef\xbf\xbd.vqs-save-4120-0.dxf"},
  };
  for (const Case& c : cases) EXPECT_EQ(temp_save_path(c.target, 4120, 0), std::filesystem::path(c.expected)) << c.target;
  EXPECT_EQ(temp_save_path("/p/x.dxf", 7, 1).filename(), ".x.vqs-save-7-1.dxf");
}

TEST(SavePaths, CounterGivesEachSaveItsOwnNumber) {
  // The starting value is read instead of assumed to be 0, because earlier calls in the same
  // process may have advanced the counter.
  const std::uint64_t first = next_temp_save_counter();
  EXPECT_EQ(next_temp_save_counter(), first + 1);
}

// The .bak is added after the full name instead of replacing the extension; otherwise hall.dxf and
// hall.dwg in one folder would share hall.bak.
TEST(SavePaths, BackupsOfDxfAndDwgStayApart) {
  EXPECT_EQ(backup_save_path("/p/hall.dxf"), "/p/hall.dxf.bak");
  EXPECT_EQ(backup_save_path("/p/hall.dwg"), "/p/hall.dwg.bak");
  EXPECT_EQ(backup_save_path("/p/hall"), "/p/hall.bak");
}

TEST(SavePaths, DrawingExtensions) {
  struct Case {
    const char* path;
    const char* default_extension;
    const char* expected;
  };
  // Only dwg and dxf, in any case, are kept: plan.DXF stays although the default is dwg, while
  // .txt and .dxfx are replaced. In a.b/plan the dot belongs to the folder, so the extension is
  // appended.
  const Case cases[] = {
      {"plan", "dwg", "plan.dwg"},      {"plan.txt", "dwg", "plan.dwg"}, {"plan.DXF", "dwg", "plan.DXF"},
      {"plan", "dxf", "plan.dxf"},      {"plan.dWg", "dxf", "plan.dWg"}, {"plan.dxfx", "dxf", "plan.dxf"},
      {"a.b/plan", "dxf", "a.b/plan.dxf"},
  };
  for (const Case& c : cases) EXPECT_EQ(ensure_drawing_extension(c.path, c.default_extension), std::filesystem::path(c.expected)) << c.path;
  EXPECT_EQ(default_save_extension("/x/site.DXF"), "dxf");
  EXPECT_EQ(default_save_extension("/x/site.dwg"), "dwg");
  EXPECT_EQ(default_save_extension("/x/"), "dwg");
  EXPECT_TRUE(is_dxf_path("a.Dxf"));
  EXPECT_FALSE(is_dxf_path("a.dxf2"));
  EXPECT_FALSE(is_dxf_path("dxf"));
}

// The one test of "never overwrite a DWG file" that the dialog, the save command and the save ask:
// anything at a name that is no DXF file, a dangling link too.
TEST(SavePaths, ADwgOverwriteIsAnythingAtANameThatIsNoDxfFile) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-dwg-target-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so the string has to be mutable and becomes
  // a path only after the call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  for (const char* name : {"hall.dwg", "hall.DWG", "plan.dxf", "plan.DXF", "hall"}) std::ofstream(dir / name) << "x";
  // gone.dwg is never created, so a check that follows links would find nothing at dangling.dwg
  // and let the link be overwritten.
  std::filesystem::create_symlink("gone.dwg", dir / "dangling.dwg");
  struct Case {
    const char* name;
    bool refused;
  };
  const Case cases[] = {
      {"hall.dwg", true}, {"hall.DWG", true},      {"hall", true},          {"dangling.dwg", true},
      {"new.dwg", false}, {"plan.dxf", false},     {"plan.DXF", false},     {"gone.dwg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_existing_dwg_target(dir / c.name), c.refused) << c.name;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorn::io
