// Files a drawing names, found beside it, and whether two paths name one file.

#include <sys/stat.h>

#include "io/referenced_paths.hpp"
#include "io_test_support.hpp"

namespace vorn::io {
namespace {

using test::TempFolder;
using test::write_file;

TEST(ReferencedPaths, FoundAsGivenBelowTheFolderOrByLastComponent) {
  TempFolder dir;
  write_file(dir / "sub" / "Pic.png", "p");
  write_file(dir / "flat.png", "p");
  const auto d = dir.path();
  EXPECT_EQ(resolve_referenced_path((d / "flat.png").string(), std::nullopt), (d / "flat.png").string());
  // Separators and letter case may differ from the disk, but the result has the disk's own
  // spelling.
  EXPECT_EQ(resolve_referenced_path("sub\\pic.PNG", d), (d / "sub" / "Pic.png").string());
  EXPECT_EQ(resolve_referenced_path("C:\\elsewhere\\FLAT.png", d), (d / "flat.png").string());
  // Nothing lies at the relative path, so its last component is tried in the folder.
  EXPECT_EQ(resolve_referenced_path("../x/flat.png", d), (d / "flat.png").string());
  // Without a folder a relative name has nothing to be resolved against, so the result is empty.
  EXPECT_FALSE(resolve_referenced_path("flat.png", std::nullopt).has_value());
  EXPECT_FALSE(resolve_referenced_path("none.png", d).has_value());
  // A folder is no file: the next candidates are tried.
  EXPECT_FALSE(resolve_referenced_path("sub", d).has_value());
}

TEST(ReferencedPaths, SameFileByIdentityNeverByLetterCase) {
  TempFolder dir;
  const auto a = write_file(dir / "A.DXF", "x");
  // Needs a file system that tells letter case apart; otherwise this would overwrite A.DXF.
  write_file(dir / "a.dxf", "y");
  EXPECT_TRUE(paths_refer_to_same_file(a, dir / "." / "A.DXF"));
  EXPECT_FALSE(paths_refer_to_same_file(a, dir / "a.dxf"));
  ASSERT_EQ(::symlink(a.c_str(), (dir / "link.dxf").c_str()), 0);
  EXPECT_TRUE(paths_refer_to_same_file(a, dir / "link.dxf"));
  // Neither path exists, so there is no file identity to compare; they match once x/.. is folded
  // away.
  EXPECT_TRUE(paths_refer_to_same_file(dir / "x" / ".." / "none", dir / "none"));
}

}  // namespace
}  // namespace vorn::io
